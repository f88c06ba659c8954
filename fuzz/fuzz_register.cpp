// The keyword register "Data/Lemmata.txt": parse, register order, exact and
// partial look-ups and keyword suggestions. First line of the input: the
// word looked for; the rest: the register file.
#include "search/Lemmata.h"

#include "FuzzSupport.h"

#include <cstdlib>

using namespace folianto;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray all = fuzz::Bytes(data, size);
    const qsizetype cut = all.indexOf('\n');
    // Without a line break, the whole input is the register file and "haus" is looked for.
    const QByteArray word = cut < 0 ? QByteArray("haus") : all.left(cut);
    const QByteArray file = cut < 0 ? all : all.mid(cut + 1);

    // Each register kind loads the same bytes into a new register with the same four group names.
    for (RegisterKind kind : { RegisterKind::Normal, RegisterKind::Group3AsGroup0 }) {
        Lemmata lemmata({ QStringLiteral("Stichw\u00f6rter"), QStringLiteral("Personen"), QStringLiteral("Orte"),
                            QStringLiteral("Werke") },
            QString(), kind);
        lemmata.LoadFromBytes(file);
        const int count = lemmata.Count();
        // Groups run from -1 through MaxGroups, one past each end of the range the loop below
        // requires.
        for (int group = -1; group <= Lemmata::MaxGroups; ++group)
            lemmata.GroupSize(group);
        for (int i = 0; i < std::min(count, 100); ++i) {
            lemmata.Keyword(i);
            lemmata.Key(i);
            if (lemmata.Group(i) < 0 || lemmata.Group(i) >= Lemmata::MaxGroups)
                std::abort();
        }
        const int at = lemmata.LowerBound(word);
        // LowerBound may return count itself, for a word that sorts after every entry.
        if (at < 0 || at > count)
            std::abort();
        lemmata.FindKeywordPage(word);
        lemmata.SuggestKeywords(KeywordWordList({ word }), -1);
        lemmata.SuggestKeywords(word.split(' '), 1);
        RegisterKey(word);
        // Only a non-empty register has a last keyword to compare against.
        if (count > 0)
            CompareRegisterOrder(word, lemmata.Keyword(count - 1));
    }
    return 0;
}
