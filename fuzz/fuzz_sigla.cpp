// The sigla of a volume, the printed editions its book pages refer to: the
// binary "sigel.lib" (names, then per name where its sorted entries stand,
// each entry a book page above a screen page) or the plain list "sigel.dat".
// First byte: which form (bit 0) and a book page to ask for; the rest: the file.
#include "volume/Sigels.h"

#include "FuzzSupport.h"

#include <cstdlib>

using namespace folianto;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // Two folders made once, one for each form: "sigel.lib" is looked for
    // first, so the plain list needs a folder without it.
    static const QString binaryFolder = fuzz::ScratchFile(QStringLiteral("binary/"));
    static const QString plainFolder = fuzz::ScratchFile(QStringLiteral("plain/"));
    static const bool made = [] {
        fuzz::WriteFile(binaryFolder, QStringLiteral("sigel.lib"), {});
        fuzz::WriteFile(plainFolder, QStringLiteral("sigel.dat"), {});
        return true;
    }();
    (void)made;

    const bool binary = (data[0] & 1) == 0;
    const QString& folder = binary ? binaryFolder : plainFolder;
    fuzz::Overwrite(folder + (binary ? QStringLiteral("sigel.lib") : QStringLiteral("sigel.dat")),
        fuzz::Bytes(data + 1, size - 1));

    Sigels sigla(folder, nullptr);
    sigla.HasBookPages();
    const QList<QByteArray> names = sigla.ListNames();
    const auto asked = static_cast<std::uint16_t>(data[0] >> 1);
    int count = 0;
    for (const QByteArray& name : names) {
        if (++count > 32)
            break;
        for (std::uint16_t bookPage : { std::uint16_t(0), std::uint16_t(1), asked, std::uint16_t(0xFFFF) }) {
            const Sigels::Result result = sigla.BookPageToScreenPage(name, bookPage);
            if (result.screenPage < 0 || result.index < -1 || (binary && result.index < 0))
                std::abort();
        }
    }
    sigla.BookPageToScreenPage("kein Sigel", asked);
    return 0;
}
