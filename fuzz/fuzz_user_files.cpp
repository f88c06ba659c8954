// The user's own files handed to the program (a double click, the command
// line, a second start): the kind and volume told from the name and the first
// kilobytes, and the contents selection file read against a small tree, marks
// restricted and the pages of the checked entries collected. First byte: the
// file's extension; the rest: the file.
#include "app/UserFile.h"
#include "search/Fundstellen.h"
#include "volume/Inhalt.h"
#include "volume/InhaltMarks.h"
#include "volume/SelectionFile.h"

#include "FuzzSupport.h"

#include <cstdlib>

using namespace folianto;

namespace {

const Inhalt& smallTree()
{
    static const Inhalt contents = [] {
        Inhalt tree;
        tree.SetVolumeTitle("Band");
        tree.LoadBytes("Titel\r A\r  A1\r  A2\r B\r\n C\r\n", QByteArray("1\r\n2\r\n3\r\n5\r\n8\r\n9\r\n"));
        return tree;
    }();
    return contents;
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static constexpr const char* Extensions[] = { ".tq05", ".tqx03", ".tqx12", ".aus05", ".aux-45", ".tqz", ".txt",
        "" };
    const QString path = fuzz::ScratchFile(QStringLiteral("Datei") + QLatin1String(Extensions[data[0] & 7]));
    const QByteArray bytes = fuzz::Bytes(data + 1, size - 1);
    fuzz::Overwrite(path, bytes);
    const UserFile file = ClassifyUserFile(path);
    if ((file.kind == UserFileKind::Unknown || file.kind == UserFileKind::SearchPackage) && file.volumeNumber)
        std::abort();

    const Inhalt& contents = smallTree();
    InhaltMarks marks(contents);
    const QByteArray before = marks.StateDigits();
    const int major = (data[0] & 8) ? -45 : 5;
    if (!SelectionFile::Parse(bytes, major, 1, marks)) {
        if (marks.StateDigits() != before)
            std::abort(); // a refused file leaves the marks as they were
        return 0;
    }
    // What was read is written back the same way.
    InhaltMarks again(contents);
    if (!SelectionFile::Parse(SelectionFile::Format(major, 1, marks), major, 1, again)
        || again.StateDigits() != marks.StateDigits())
        std::abort();
    Fundstellen selection(1, contents.LastPage());
    marks.FillSelection(contents, selection);
    marks.Restrict(contents);
    for (int node = 0; node < marks.NodeCount(); ++node)
        marks.Visible(node);
    marks.ShowAll();
    return 0;
}
