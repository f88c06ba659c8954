/*
 * Checks the contents-tree writer against the reader Inhalt. BuildContentsTree turns entries of
 * level, Windows-1252 title and start page into two byte arrays: dki with the indented titles and
 * dka with count tables and start pages. WriteContentsTree puts them under a Data folder. The
 * tests read the result back, check the exact byte layout and the growth of the count width, and
 * expect any entry the reader would take differently to be refused with an error. Without a last
 * page no start-page file may remain, and a synthetic volume must come with a tree of its own.
 */
#include "volume/ContentsBytes.h"

#include "authoring/ContentsTreeWriter.h"
#include "authoring/SyntheticVolume.h"
#include "volume/Inhalt.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace folianto;
using namespace folianto::authoring;
using namespace folianto::testing;

TEST(ContentsTreeWriter, WrittenTreeReadsBackWithItsPages)
{
    // "Straße" in Windows-1252; a trailing blank belongs to the title.
    const std::vector<ContentsEntry> entries = {
        { 1, "Teil A", 1 },
        { 2, "Stra\xDF" "e ", 3 },
        { 3, "Tief", 3 },
        { 1, "Teil B", 8 },
        { 2, "Ende", 10 },
    };
    QTemporaryDir dir;
    QString error;
    // The files go into the Data subfolder, which Inhalt finds through VolumeFolder on the parent.
    ASSERT_TRUE(WriteContentsTree(dir.path() + QStringLiteral("/Data"), "Band", entries, 12, &error))
        << error.toStdString();

    Inhalt contents{ VolumeFolder(dir.path()) };
    ASSERT_TRUE(contents.Load());
    ASSERT_TRUE(contents.HasPageNumbers());
    ASSERT_EQ(contents.EntryCount(), 5);
    EXPECT_EQ(contents.LastPage(), 12);
    for (int i = 1; i <= 5; ++i) {
        const ContentsEntry& entry = entries[static_cast<std::size_t>(i - 1)];
        EXPECT_EQ(contents.Title(i), entry.title) << i;
        EXPECT_EQ(contents.node(i).level, entry.level) << i;
        // The first entry never reads as the title node.
        EXPECT_EQ(contents.node(i).page, i == 1 ? 2 : entry.page) << i;
    }
    // Entry 3 hangs under entry 2, while entry 4 at level 1 hangs under the title node rather than
    // under entry 1.
    EXPECT_EQ(contents.node(3).parent, 2);
    EXPECT_EQ(contents.node(4).parent, Inhalt::TitleNode);
    EXPECT_EQ(contents.EntryOfPage(1), 1);
    // Pages 3, 9 and 12 go to the last entry starting at or before them: 3 to entry 3, 9 to entry
    // 4 (from 8), 12 to entry 5 (from 10).
    EXPECT_EQ(contents.EntryOfPage(3), 3);
    EXPECT_EQ(contents.EntryOfPage(9), 4);
    EXPECT_EQ(contents.EntryOfPage(12), 5);
    // An entry's pages run to the next entry at the same or a higher level: entry 2 covers 3 to 7
    // (5 pages), and entry 5 covers 10 to 12 (3 pages).
    EXPECT_EQ(contents.EntryPageCount(5), 3);
    EXPECT_EQ(contents.EntryPageCount(2), 5);
}

TEST(ContentsTreeWriter, BytesFollowTheFileLayout)
{
    const std::vector<ContentsEntry> entries = { { 1, "A", 2 }, { 2, "B", 4 } };
    const auto files = BuildContentsTree("Titel", entries, 9);
    ASSERT_TRUE(files);
    // One title line, then each entry indented by as many blanks as its level, all ending in CR
    // LF.
    EXPECT_EQ(files->dki, "Titel\r\n A\r\n  B\r\n");
    // Three lines: three blocks of count 2 and three integers, then the start pages.
    const QByteArray table = CountBytes(2, 2) + Le32(2) + Le32(4) + Le32(10);
    // The last integer is 10, one past the last page 9; dka holds four tables of the same size,
    // with the start pages in the last.
    ASSERT_EQ(files->dka.size(), 4 * table.size());
    EXPECT_EQ(files->dka.right(table.size()), table);
    EXPECT_EQ(files->dka.left(2), CountBytes(2, 2));
}

TEST(ContentsTreeWriter, CountWidthGrowsWithTheLines)
{
    // 65534 lines keep two-byte counts, 65535 need four.
    for (const int lines : { 65534, 65535 }) {
        const int width = lines < 65535 ? 2 : 4;
        // lines - 1 entries plus the title line make lines lines; all start at page 1 except the
        // last, at 40.
        std::vector<ContentsEntry> entries(static_cast<std::size_t>(lines - 1), ContentsEntry{ 1, "x", 1 });
        entries.back().page = 40;
        const auto files = BuildContentsTree("T", entries, 50);
        ASSERT_TRUE(files);
        // Each of the four tables holds a count of width bytes and four bytes per line: 65534
        // lines give 4 × (2 + 262136) bytes.
        EXPECT_EQ(files->dka.size(), 4 * (width + 4 * qsizetype(lines))) << lines;
        EXPECT_EQ(files->dka.right(width + 4 * qsizetype(lines)).left(width), CountBytes(lines - 1, width)) << lines;
        Inhalt contents;
        contents.LoadBytes(files->dki, files->dka);
        EXPECT_TRUE(contents.HasPageNumbers()) << lines;
        EXPECT_EQ(contents.LastPage(), 50) << lines;
        // Page 45 lies between the last entry's start at 40 and the last page 50.
        EXPECT_EQ(contents.EntryOfPage(45), lines - 1) << lines;
    }
}

TEST(ContentsTreeWriter, RefusesWhatTheReaderWouldTakeDifferently)
{
    struct Case
    {
        const char* what;
        std::vector<ContentsEntry> entries;
        int lastPage;
    };
    const std::vector<Case> cases = {
        { "first level 2", { { 2, "A", 1 } }, 5 },
        { "step of two levels", { { 1, "A", 1 }, { 3, "B", 2 } }, 5 },
        { "level 0", { { 1, "A", 1 }, { 0, "B", 2 } }, 5 },
        { "leading blank", { { 1, " A", 1 } }, 5 },
        { "line end in title", { { 1, "A\rB", 1 } }, 5 },
        { "page 0", { { 1, "A", 0 } }, 5 },
        { "page falls", { { 1, "A", 3 }, { 1, "B", 2 } }, 5 },
        { "page beyond the last", { { 1, "A", 6 } }, 5 },
        { "negative last page", { { 1, "A", 1 } }, -1 },
    };
    for (const Case& c : cases) {
        QString error;
        EXPECT_FALSE(BuildContentsTree("T", c.entries, c.lastPage, &error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
    }
    // A line break in the volume title is refused even without entries.
    EXPECT_FALSE(BuildContentsTree("\nT", {}, 5));
}

TEST(ContentsTreeWriter, WithoutPagesNoStartPageFileRemains)
{
    QTemporaryDir dir;
    const QString data = dir.path() + QStringLiteral("/Data");
    const std::vector<ContentsEntry> entries = { { 1, "A", 1 }, { 2, "B", 0 } };
    // A page of 0 is refused while start pages are in use.
    ASSERT_FALSE(WriteContentsTree(data, "T", entries, 4));
    // With only the first entry the tree has pages, so a Tree.dka is written.
    ASSERT_TRUE(WriteContentsTree(data, "T", { entries.data(), 1 }, 4));
    ASSERT_TRUE(QFile::exists(data + QStringLiteral("/Tree.dka")));
    // A last page of 0 writes without pages, which accepts page 0 and removes the Tree.dka from
    // before, so the reader reports no page numbers.
    ASSERT_TRUE(WriteContentsTree(data, "T", entries, 0));
    EXPECT_FALSE(QFile::exists(data + QStringLiteral("/Tree.dka")));
    Inhalt contents{ VolumeFolder(dir.path()) };
    contents.Load();
    EXPECT_FALSE(contents.HasPageNumbers());
    EXPECT_EQ(contents.EntryCount(), 2);
    EXPECT_EQ(contents.node(2).parent, 1);
}

TEST(ContentsTreeWriter, SyntheticVolumesGetATree)
{
    // The synthetic text is built from this word list, so the test is skipped without it.
    if (!QFile::exists(QStringLiteral("/usr/share/dict/ngerman")))
        GTEST_SKIP() << "word list of the package wngerman missing";
    QTemporaryDir dir;
    SyntheticOptions options;
    options.pages = 25;
    options.words = 500;
    options.outDir = dir.path();
    QString error;
    ASSERT_TRUE(WriteSyntheticVolume(options, {}, &error)) << error.toStdString();
    Inhalt contents{ VolumeFolder(dir.path()) };
    ASSERT_TRUE(contents.Load());
    // A heading every ten pages: pages 1, 11 and 21.
    ASSERT_EQ(contents.EntryCount(), 3);
    EXPECT_EQ(contents.LastPage(), 25);
    EXPECT_EQ(contents.EntryOfPage(15), 2);
    // The last heading starts at page 21 of 25, so it covers five pages.
    EXPECT_EQ(contents.EntryPageCount(3), 5);
    EXPECT_FALSE(contents.Title(3).isEmpty());
}
