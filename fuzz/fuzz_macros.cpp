// User text files and the macro list: the coding detection and line reading of
// "makros.txt", the list it loads (sorted, each name once), every name checked,
// a search expression expanded through the macros (cycles, unknown names and
// growth), the meaning typed in the edit dialog normalised, and the list saved
// and read back unchanged. Parts: the file, then the expression.
#include "annotations/Makros.h"
#include "annotations/UserTextFile.h"

#include "FuzzSupport.h"
#include "FuzzVolume.h"

#include <QStringDecoder>

#include <cstdlib>

using namespace folianto;

namespace {

void checkList(const Makros& macros)
{
    for (int i = 1; i < macros.Count(); ++i) {
        if (macros.At(i - 1).name == macros.At(i).name)
            std::abort();
    }
    for (int i = 0; i < macros.Count(); ++i) {
        if (macros.IndexOf(macros.At(i).name) != i)
            std::abort();
        macros.CheckName(macros.At(i).name);
        macros.CheckName(macros.At(i).name, macros.At(i).name);
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::EnsureCoreApplication();
    const std::vector<QByteArray> parts = fuzz::SplitParts(data, size, 2);
    const QByteArray& file = parts[0];

    // The coding and the text decoded from it agree with what is written back.
    const QString decoded = DecodeUserText(file);
    if (DecodeUserText(EncodeUserText(decoded)) != decoded)
        std::abort();

    static const QString path = fuzz::ScratchFile(QStringLiteral("makros.txt"));
    static const QString copy = fuzz::ScratchFile(QStringLiteral("makros-kopie.txt"));
    fuzz::Overwrite(path, file);
    Makros macros(path);
    if (!macros.LoadMacros()) {
        // The file is there and small: it reads, unless it is marked as UTF-8
        // without being UTF-8 (its bytes would not survive the next save).
        QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = strict(QByteArrayView(file).sliced(3 * (DetectTextCoding(file) == TextCoding::Utf8WithBom)));
        if (DetectTextCoding(file) != TextCoding::Utf8WithBom || !strict.hasError())
            std::abort();
        return 0;
    }
    checkList(macros);

    const QString expression = QString::fromUtf8(parts[1]);
    const MacroExpansion expansion = macros.Expand(expression);
    // Unless the expansion was given up, every reference is resolved or dropped,
    // and an expression that had references stays within the bound.
    if (!expansion.endless
        && (expansion.text.contains(QLatin1Char('<'))
            || (expression.contains(QLatin1Char('<')) && expansion.text.size() > Makros::MaxExpandedLength)))
        std::abort();
    if (expression.size() < 256) {
        // The same once more the way the search field does it (each problem
        // shown); only for short expressions, so that a long one's time is
        // not counted twice.
        fuzz::SilentPrompts prompts(Answer::No);
        if (macros.ExpandMacros(expression, prompts) != expansion.text)
            std::abort();
    }
    Makros::References(expression);
    const QString meaning = Makros::NormalizeMeaning(expression);
    if (meaning.contains(QLatin1Char('\n')) || meaning.contains(QLatin1Char('\r'))
        || meaning.contains(QStringLiteral("  ")))
        std::abort();

    // What is saved reads back as the same list.
    Makros saved(copy);
    for (int i = 0; i < macros.Count(); ++i)
        saved.AddMacro(macros.At(i).name, macros.At(i).meaning);
    if (!saved.SaveMacros())
        std::abort();
    Makros again(copy);
    if (!again.LoadMacros() || again.Count() != macros.Count())
        std::abort();
    for (int i = 0; i < macros.Count(); ++i) {
        if (again.At(i).name != macros.At(i).name || again.At(i).meaning != macros.At(i).meaning)
            std::abort();
    }
    return 0;
}
