/*
 * Checks the store of HTML pages kept as an index file and a data file. Each index line maps a
 * name to an offset and length in the data, and ReadHtml or Page return exactly that slice or an
 * empty array. The tests write the files into a temporary volume folder, open the index and then
 * look up names. Damaged index lines, short data and names that point outside the folder must each
 * give an empty result rather than a wrong slice.
 */
#include "volume/VolumeDirs.h"

#include "volume/HTMLStream.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace folianto;
using namespace folianto::testing;

namespace {

// Index lines: name, one separator, offset, TAB, length.
const QByteArray Index = "Page1|0\t5\r\nPage10 5\t6\r\nohne Tab 3\r\nX|abc\t2\r\nLeer|11\t0\r\nWeit|8\t100\r\nPage1|5\t6\r\n";
// The offsets in Index split this data into "Hello" (offset 0, length 5) and "World!" (offset 5,
// length 6), and 5 + 6 = 11 is the whole length.
const QByteArray Data = "HelloWorld!";

}

TEST(HTMLStream, ReadsPagesOfExactlyTheirName)
{
    QTemporaryDir dir;
    PutFile(dir.path(), QStringLiteral("HTML/htmls.idx"), Index);
    PutFile(dir.path(), QStringLiteral("HTML/HTMLs.DAT"), Data);
    HTMLStream store{ VolumeFolder(dir.path()) };
    store.OpenIndex();
    struct Case
    {
        QByteArray name;
        QByteArray text;
    };
    // Only an exact match counts. "Page" is only a prefix, "page1" differs in case, "X" has a
    // non-numeric offset, "Leer" has length zero and "ohne Tab" lacks the TAB before its length,
    // so each of these gives empty. The later Page1 line at offset 5 is ignored.
    const std::vector<Case> cases = {
        { "Page1", "Hello" }, // the first line of the name counts
        { "Page10", "World!" },
        { "Page", "" },
        { "page1", "" },
        { "X", "" },
        { "Leer", "" },
        { "Weit", "" }, // beyond the end of the data
        { "ohne Tab", "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(store.ReadHtml(c.name), c.text) << c.name.constData();
    // Once CloseIndex has run, no lookup succeeds, even for a name that was found before.
    store.CloseIndex();
    EXPECT_EQ(store.ReadHtml("Page1"), QByteArray());
}

TEST(HTMLStream, SingleFilesComeFirstAndStayInsideTheFolder)
{
    QTemporaryDir dir;
    // The folder and file names are cased differently from the first test, and both spellings are
    // expected to be found.
    PutFile(dir.path(), QStringLiteral("Html/HTMLs.idx"), Index);
    PutFile(dir.path(), QStringLiteral("Html/HTMLs.dat"), Data);
    PutFile(dir.path(), QStringLiteral("Html/Page1"), "<p>aus der Datei</p>");
    PutFile(dir.path(), QStringLiteral("geheim.htm"), "geheim");
    HTMLStream store{ VolumeFolder(dir.path()) };
    store.OpenIndex();
    // A single file named like the page is read instead of the index entry of the same name.
    // Page10 has no such file, so it comes from the index.
    EXPECT_EQ(store.Page("Page1"), "<p>aus der Datei</p>");
    EXPECT_EQ(store.Page("Page10"), "World!");
    // Neither a parent step nor an absolute path to a file outside the folder returns its
    // contents.
    EXPECT_EQ(store.Page("../geheim.htm"), QByteArray());
    EXPECT_EQ(store.Page(dir.path().toUtf8() + "/geheim.htm"), QByteArray());
    HTMLStream missing{ VolumeFolder(dir.path() + QStringLiteral("/nirgends")) };
    missing.OpenIndex();
    EXPECT_EQ(missing.PageCount(), 0);
}

TEST(HTMLStream, DamagedIndexLinesAreSkipped)
{
    QTemporaryDir dir;
    PutFile(dir.path(), QStringLiteral("Html/HTMLs.dat"), Data);
    HTMLStream store{ VolumeFolder(dir.path()) };
    const QByteArray index = "Page1|0\t5\nPage10|5\t6\n";
    // Each byte of a two-line index is replaced in turn by all 256 values. Whatever gets parsed, a
    // result must be a slice of Data, and an empty result passes too.
    for (qsizetype i = 0; i < index.size(); ++i) {
        QByteArray changed = index;
        for (int value = 0; value < 256; ++value) {
            changed[i] = static_cast<char>(value);
            store.OpenIndexBytes(changed);
            for (const QByteArray& name : { QByteArray("Page1"), QByteArray("Page10") }) {
                const QByteArray text = store.ReadHtml(name);
                EXPECT_TRUE(Data.contains(text));
            }
        }
        // Every prefix of the index is also loaded, so lines cut off in the middle are covered.
        store.OpenIndexBytes(index.left(i));
        EXPECT_TRUE(Data.contains(store.ReadHtml("Page1")));
    }
}

TEST(HTMLStream, ShortOrChangedDataGivesWholePagesOrNone)
{
    QTemporaryDir dir;
    PutFile(dir.path(), QStringLiteral("Html/HTMLs.idx"), "Page1|0\t5\nPage10|5\t6\n");
    HTMLStream store{ VolumeFolder(dir.path()) };
    store.OpenIndex();
    // The data file is rewritten while the index stays open, so each read must see the current
    // length. Page1 needs 5 bytes and Page10 needs 5 + 6 = 11, and a shorter file gives empty
    // rather than a partial page.
    for (qsizetype length = 0; length <= Data.size(); ++length) {
        PutFile(dir.path(), QStringLiteral("Html/HTMLs.dat"), Data.left(length));
        EXPECT_EQ(store.ReadHtml("Page1"), length >= 5 ? QByteArray("Hello") : QByteArray()) << length;
        EXPECT_EQ(store.ReadHtml("Page10"), length >= 11 ? QByteArray("World!") : QByteArray()) << length;
    }
    // A changed byte of the data changes that page's text and nothing else.
    QByteArray changed = Data;
    // Offset 7 lies inside Page10 (bytes 5 to 10), two bytes into "World!", so its 'r' becomes a
    // zero byte and Page1 is untouched.
    changed[7] = '\0';
    PutFile(dir.path(), QStringLiteral("Html/HTMLs.dat"), changed);
    EXPECT_EQ(store.ReadHtml("Page1"), "Hello");
    EXPECT_EQ(store.ReadHtml("Page10"), QByteArray("Wo\0ld!", 6));
}
