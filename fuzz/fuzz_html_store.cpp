// The packed HTML pages: the line index "Html/HTMLs.idx" and the data file it
// points into, read page by page as the HTML window does.
#include "volume/HTMLStream.h"
#include "volume/VolumeFolder.h"

#include "FuzzSupport.h"

using namespace folianto;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<QByteArray> parts = fuzz::SplitParts(data, size, 2);
    // One volume folder for every input, both files rewritten each time.
    static const QString folder = [] {
        const QString path = fuzz::ScratchFolder();
        fuzz::WriteFile(path, QStringLiteral("Html/HTMLs.idx"), {});
        return path;
    }();
    fuzz::Overwrite(folder + QStringLiteral("/Html/HTMLs.idx"), parts[0]);
    fuzz::Overwrite(folder + QStringLiteral("/Html/HTMLs.dat"), parts[1]);
    HTMLStream store { VolumeFolder(folder) };
    store.OpenIndex();
    // Ask for the name of every line (what stands before the separator in
    // front of the offset digits), and for the line itself.
    int asked = 0;
    for (const QByteArray& line : parts[0].split('\n')) {
        if (++asked > 64)
            break;
        const QByteArray trimmed = line.trimmed();
        store.ReadHtml(trimmed);
        qsizetype digits = trimmed.lastIndexOf('\t');
        while (digits > 0 && trimmed[digits - 1] >= '0' && trimmed[digits - 1] <= '9')
            --digits;
        if (digits >= 2) {
            store.ReadHtml(trimmed.left(digits - 1));
            // A loose page is a file looked up by name: mostly work of the
            // file system, so a few names do.
            if (asked <= 8)
                store.Page(trimmed.left(digits - 1));
        }
    }
    store.OpenIndexBytes(parts[0]);
    store.ReadHtml("index");
    store.CloseIndex();
    return 0;
}
