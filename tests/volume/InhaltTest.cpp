/*
 * Checks the contents tree loader, which reads a title file of indented lines and a start-page
 * table built by TreeDka, then answers parent and sibling links, page-to-entry lookups, page
 * counts and ranges, per-level divisions and page paths. Other tests feed it damaged, truncated or
 * mismatched tables and require them to be refused without reading out of bounds. The check-mark
 * state is turned into a page selection, and selection files must round-trip and be refused when
 * they belong to another volume or tree. small() builds the four-entry tree most tests share, and
 * checkInvariants runs every query after each damaged load.
 */
#include "volume/ContentsBytes.h"
#include "volume/VolumeDirs.h"

#include "search/Fundstellen.h"
#include "volume/Inhalt.h"
#include "volume/InhaltMarks.h"
#include "volume/SelectionFile.h"

#include <QTemporaryDir>

#include <limits>

#include <gtest/gtest.h>

using namespace folianto;
using namespace folianto::testing;

namespace {

using Range = Inhalt::PageRange;

// Titel / Teil A (1) / Kap 1 (3) / Kap 2 (5) / Teil B (8); last page 10.
const QByteArray SmallDki = "Titel\r\n Teil A\r\n  Kap 1\r\n  Kap 2\r\n Teil B\r\n";
// Start pages for the five lines. As the tests read them, each value is the start of the entry one
// line further down: 1 for Teil A, 3 for Kap 1, 5 for Kap 2 and 8 for Teil B. The final 11 is one
// past the last page, so LastPage is 10.
const QByteArray SmallDka = TreeDka({ 1, 3, 5, 8, 11 });

// Each call parses afresh, so every test gets its own tree that it may mark or reload.
Inhalt small()
{
    Inhalt contents;
    contents.LoadBytes(SmallDki, SmallDka);
    return contents;
}

// Collects the pages of the set from 1 to last. Pages beyond the set's own range are asked too, as
// with last 12 against a set of 1 to 10.
std::vector<int> pagesOf(const Fundstellen& set, int last)
{
    std::vector<int> pages;
    for (int p = 1; p <= last; ++p) {
        if (set.Contains(p))
            pages.push_back(p);
    }
    return pages;
}

}

TEST(Inhalt, ReadsTheTreeAndItsStartPages)
{
    const Inhalt contents = small();
    ASSERT_TRUE(contents.IsLoaded());
    EXPECT_TRUE(contents.HasPageNumbers());
    ASSERT_EQ(contents.EntryCount(), 4);
    EXPECT_EQ(contents.LastPage(), 10);
    EXPECT_EQ(contents.Title(1), "Teil A");
    EXPECT_EQ(contents.node(2).parent, 1);
    EXPECT_EQ(contents.node(3).parent, 1);
    EXPECT_EQ(contents.node(4).parent, Inhalt::TitleNode);
    EXPECT_EQ(contents.node(1).nextSibling, 4);
    // The first entry never reads as the title node, but the map keeps its start.
    EXPECT_EQ(contents.node(1).page, 2);
    // The table's start of 1 still sends page 1 to Teil A in the page map.
    EXPECT_EQ(contents.EntryOfPage(1), 1);

    // Page 0, pages past the end such as 11, and negative pages all fall back to the title node 0.
    // Page 4 still belongs to Kap 1 and page 7 to Kap 2, because each entry owns the pages up to
    // the next start.
    const std::vector<std::pair<int, int>> pageToEntry = { { 0, 0 }, { 2, 1 }, { 3, 2 }, { 4, 2 }, { 5, 3 },
        { 7, 3 }, { 8, 4 }, { 10, 4 }, { 11, 0 }, { -5, 0 } };
    for (const auto& [page, entry] : pageToEntry)
        EXPECT_EQ(contents.EntryOfPage(page), entry) << page;

    EXPECT_EQ(contents.EntryPageCount(0), 10);
    // Teil A counts 6 pages, from its node page 2 to page 7, the page before Teil B at 8. The
    // title counts all 10.
    EXPECT_EQ(contents.EntryPageCount(1), 6);
    EXPECT_EQ(contents.EntryPageCount(2), 2);
    EXPECT_EQ(contents.EntryPageCount(3), 3);
    EXPECT_EQ(contents.EntryPageCount(4), 3);
    EXPECT_EQ(contents.EntryPageRange(4), (Range{ 8, 10 }));
    EXPECT_EQ(contents.EntryPageRange(0), (Range{ 1, 10 }));
    // Level 0 divides the volume among the top-level entries, and level 1 among their children. A
    // level with no entries gives an empty list.
    EXPECT_EQ(contents.LevelPageDivs(0), (std::vector<Range>{ { 2, 7 }, { 8, 10 } }));
    EXPECT_EQ(contents.LevelPageDivs(1), (std::vector<Range>{ { 3, 4 }, { 5, 7 } }));
    EXPECT_TRUE(contents.LevelPageDivs(3).empty());
    // Page 6 lies in Kap 2 under Teil A, so the path fills the first two slots from the outermost
    // title and leaves three empty.
    EXPECT_EQ(contents.PagePath(6), (std::array<QByteArray, 5>{ "Teil A", "Kap 2", "", "", "" }));
}

TEST(Inhalt, FollowingEntryOnTheLowestPageEndsTheRangeBeforeItStarts)
{
    // Damaged start pages: the range must not wrap round to the highest page.
    constexpr int lowest = std::numeric_limits<int>::min();
    Inhalt contents;
    contents.LoadBytes("Titel\r\n Teil A\r\n Teil B\r\n", TreeDka({ 3, lowest, 11 }));
    ASSERT_TRUE(contents.IsLoaded());
    ASSERT_EQ(contents.node(2).page, lowest);
    // With Teil B at INT_MIN, its start minus one would overflow. The range of Teil A instead ends
    // at INT_MIN, below its own first page.
    const Range range = contents.EntryPageRange(1);
    EXPECT_EQ(range.last, lowest);
    EXPECT_LT(range.last, range.first);
}

TEST(Inhalt, LineEndsCountAsTheFileFormatSays)
{
    // CR CR ends two lines, LF LF one, CR LF one; titles keep trailing blanks.
    Inhalt contents;
    // The lines here are T, ' A ', an empty line made by the second CR, ' B' and ' C'. The empty
    // line still takes a table slot (99), so B reads 4, C reads 6, and the final 9 gives last page
    // 8.
    contents.LoadBytes("T\r A \r\r B\n\n C\r\n", TreeDka({ 1, 99, 4, 6, 9 }));
    ASSERT_EQ(contents.EntryCount(), 3);
    EXPECT_EQ(contents.Title(1), "A ");
    EXPECT_EQ(contents.node(2).page, 4);
    EXPECT_EQ(contents.node(3).page, 6);
    EXPECT_EQ(contents.LastPage(), 8);
}

TEST(Inhalt, CountWidthOfTheStartPagesFollowsTheCarriageReturns)
{
    // The title file holds crs carriage returns in all. With 65534 the table uses two-byte counts;
    // with 65535 it uses four-byte counts.
    for (const int crs : { 65534, 65535 }) {
        const int width = crs < 65535 ? 2 : 4;
        const QByteArray dki = "T\r A\r" + QByteArray(crs - 2, '\r');
        // There is one start per line, all 5 except the final 21, so the last page is 20 at either
        // width.
        std::vector<int> starts(static_cast<std::size_t>(crs), 5);
        starts.back() = 21;
        Inhalt contents;
        contents.LoadBytes(dki, TreeDka(starts, width));
        EXPECT_TRUE(contents.HasPageNumbers()) << crs;
        EXPECT_EQ(contents.LastPage(), 20) << crs;
        // Read with the other width the table makes no sense and is not used.
        contents.LoadBytes(dki, TreeDka(starts, 6 - width));
        EXPECT_FALSE(contents.HasPageNumbers()) << crs;
        EXPECT_EQ(contents.LastPage(), 0) << crs;
    }
}

TEST(Inhalt, CountsBeyondTheStartPageFileAreRefused)
{
    // Four-byte counts: a count near 2^32 (or read as negative) must not be taken.
    const QByteArray dki = "T\r A\r" + QByteArray(65533, '\r');
    // 0xFFFFFFFF and 0x80000000 turn negative if read as signed. 0x3FFFFFFF stays positive but is
    // still far more than the table holds.
    for (const std::int64_t count : { std::int64_t(0xFFFFFFFF), std::int64_t(0x80000000), std::int64_t(0x3FFFFFFF) }) {
        for (int block = 0; block < 4; ++block) {
            QByteArray dka = TreeDka(std::vector<int>(65535, 5), 4);
            // Each block is one count and N + 1 integers; put the huge count into this one.
            const qsizetype at = block < 3 ? block * (4 + 8) : 3 * (4 + 8);
            dka.replace(at, 4, Le32(count));
            Inhalt contents;
            contents.LoadBytes(dki, dka);
            EXPECT_FALSE(contents.HasPageNumbers()) << count << " " << block;
            EXPECT_EQ(contents.LastPage(), 0);
        }
    }
}

TEST(Inhalt, DepthRules)
{
    Inhalt contents;
    // C sits two levels below B, a jump the loader rejects. The entries before it, A and B, stay
    // loaded.
    EXPECT_FALSE(contents.LoadBytes("T\n A\n  B\n    C\n D\n", TreeDka({ 2, 3, 4, 5, 6 })));
    EXPECT_EQ(contents.LoadError(), QStringLiteral("Baum korrupt"));
    EXPECT_TRUE(contents.IsLoaded());
    EXPECT_EQ(contents.EntryCount(), 2);
    EXPECT_EQ(contents.LastPage(), 4); // from the failing line's place in the table

    // Without a start table the same depths load. D returns to level 1, so its parent is the title
    // and A's next sibling is D.
    EXPECT_TRUE(contents.LoadBytes("T\n A\n  B\n   C\n D\n", std::nullopt));
    EXPECT_EQ(contents.node(4).parent, Inhalt::TitleNode);
    EXPECT_EQ(contents.node(1).nextSibling, 4);

    // A first entry two levels deep has no parent to hang on, so nothing is loaded.
    EXPECT_FALSE(contents.LoadBytes("T\n  A\n", std::nullopt));
    EXPECT_EQ(contents.EntryCount(), 0);
}

TEST(Inhalt, PageCountsNeverGoNegative)
{
    Inhalt contents;
    // B starts where A does; C starts before B; D has no page and E one far beyond the volume.
    contents.LoadBytes("T\n V\n A\n B\n C\n D\n E\n", TreeDka({ 1, 5, 5, 3, 0, 2000000000, 10 }));
    // Entries V to E start on 1, 5, 5, 3, 0 and 2000000000, and the final 10 makes LastPage 9. A
    // ends where B starts, B is followed by C which starts earlier, C is followed by D with page
    // 0, and E starts past the volume. Each of these counts comes out as 0.
    EXPECT_EQ(contents.EntryPageCount(2), 0);
    EXPECT_EQ(contents.EntryPageCount(3), 0);
    EXPECT_EQ(contents.EntryPageCount(4), 0);
    EXPECT_EQ(contents.EntryPageCount(6), 0);
    // Pages one beyond each end must still map to a valid node.
    for (int page = -1; page <= contents.LastPage() + 1; ++page) {
        const int entry = contents.EntryOfPage(page);
        EXPECT_TRUE(entry >= 0 && entry < contents.NodeCount());
    }
    EXPECT_EQ(contents.LastPage(), 9);
}

TEST(Inhalt, WithoutStartPagesEveryPageAnswersTheTitleNode)
{
    Inhalt contents;
    contents.LoadBytes(SmallDki, std::nullopt);
    EXPECT_FALSE(contents.HasPageNumbers());
    EXPECT_EQ(contents.EntryCount(), 4);
    EXPECT_EQ(contents.node(3).page, 0);
    EXPECT_EQ(contents.LastPage(), 0);
    EXPECT_EQ(contents.EntryOfPage(1), Inhalt::TitleNode);
    EXPECT_EQ(contents.PagePath(1), (std::array<QByteArray, 5>{}));
    // A table shorter than the titles is not read past its end.
    contents.LoadBytes(SmallDki, TreeDka({ 1, 3 }));
    EXPECT_FALSE(contents.HasPageNumbers());
}

TEST(Inhalt, PagePathPutsTheDeepestTitleLast)
{
    Inhalt contents;
    // Each line is one level deeper: a to f sit at depths 1 to 6 and start on pages 1 to 6.
    contents.LoadBytes("T\n a\n  b\n   c\n    d\n     e\n      f\n",
        TreeDka({ 1, 2, 3, 4, 5, 6, 7 }));
    // Up to depth three, titles fill from the front. d at depth 4 goes into the last slot and
    // leaves slot 3 empty. At page 6 the path keeps a to d and puts f last, so e at depth 5 is
    // dropped.
    EXPECT_EQ(contents.PagePath(4), (std::array<QByteArray, 5>{ "a", "b", "c", "", "d" }));
    EXPECT_EQ(contents.PagePath(6), (std::array<QByteArray, 5>{ "a", "b", "c", "d", "f" }));
    EXPECT_EQ(contents.PagePath(2), (std::array<QByteArray, 5>{ "a", "b", "", "", "" }));
}

TEST(Inhalt, TheVolumeFilesAreFoundWithoutRegardToCase)
{
    QTemporaryDir dir;
    // The folder and file names are spelled in different cases, and Load still finds both.
    PutFile(dir.path(), QStringLiteral("DATA/TREE.DKI"), SmallDki);
    PutFile(dir.path(), QStringLiteral("DATA/tree.DKA"), SmallDka);
    Inhalt contents{ VolumeFolder(dir.path()) };
    EXPECT_TRUE(contents.Load());
    EXPECT_EQ(contents.LastPage(), 10);
    // Unload returns the state to NotLoaded and drops every node.
    contents.Unload();
    EXPECT_EQ(contents.LoadState(), Inhalt::State::NotLoaded);
    EXPECT_EQ(contents.NodeCount(), 0);

    QTemporaryDir empty;
    Inhalt none{ VolumeFolder(empty.path()) };
    // On a folder without the files, Load reports true while the state stays Loading.
    EXPECT_TRUE(none.Load());
    EXPECT_EQ(none.LoadState(), Inhalt::State::Loading);
}

TEST(InhaltMarks, SelectionFollowsTheCheckMarks)
{
    const Inhalt contents = small();
    // Fresh marks are all checked, so every page from 1 to 10 is selected.
    InhaltMarks marks(contents);
    Fundstellen selection(1, 10);
    marks.FillSelection(contents, selection);
    EXPECT_EQ(pagesOf(selection, 12), (std::vector<int>{ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 }));

    // Kap 1's pages 3 to 4 and Teil B's 8 to 10 drop out. Pages 1 and 2 stay with the mixed title
    // and Teil A, and Kap 2 keeps pages 5 to 7.
    marks.SetState(0, InhaltMarks::Mixed);
    marks.SetState(1, InhaltMarks::MixedPressed);
    marks.SetState(2, InhaltMarks::Unchecked);
    marks.SetState(3, InhaltMarks::Checked);
    marks.SetState(4, InhaltMarks::UncheckedPressed);
    marks.FillSelection(contents, selection);
    EXPECT_EQ(pagesOf(selection, 12), (std::vector<int>{ 1, 2, 5, 6, 7 }));

    // Restrict hides entries whose state is unchecked, pressed or not, until ShowAll brings them
    // back.
    marks.Restrict(contents);
    EXPECT_TRUE(marks.Visible(1));
    EXPECT_FALSE(marks.Visible(2));
    EXPECT_TRUE(marks.Visible(3));
    EXPECT_FALSE(marks.Visible(4));
    marks.ShowAll();
    EXPECT_TRUE(marks.Visible(4));
}

TEST(SelectionFile, SavedAndLoadedGivesTheSamePages)
{
    const Inhalt contents = small();
    InhaltMarks marks(contents);
    // Teil A and both chapters are unchecked. Page 1 still comes back selected under the mixed
    // title, and Teil B keeps pages 8 to 10.
    marks.SetState(0, InhaltMarks::Mixed);
    marks.SetState(1, InhaltMarks::Unchecked);
    marks.SetState(2, InhaltMarks::Unchecked);
    marks.SetState(3, InhaltMarks::Unchecked);
    QTemporaryDir dir;
    // The extension is built from the volume number. Major 5 and minor 2 are written into the file
    // and checked again on load.
    const QString path = dir.path() + QStringLiteral("/wahl.") + SelectionFile::Extension(5);
    ASSERT_TRUE(SelectionFile::Save(path, 5, 2, marks));

    InhaltMarks loaded(contents);
    ASSERT_TRUE(SelectionFile::Load(path, 5, 2, loaded));
    Fundstellen before(1, 10), after(1, 10);
    marks.FillSelection(contents, before);
    loaded.FillSelection(contents, after);
    EXPECT_EQ(pagesOf(after, 10), pagesOf(before, 10));
    EXPECT_EQ(pagesOf(after, 10), (std::vector<int>{ 1, 8, 9, 10 }));
}

TEST(SelectionFile, OnlyTheFileOfThisVolumeAndTreeIsTaken)
{
    const Inhalt contents = small();
    struct Case
    {
        QByteArray bytes;
        bool accepted;
    };
    // The first line may say anything, as the second case shows, but it must be there: without it
    // CDMajor lands on the first line and the file is refused. A wrong minor or major, a digit row
    // of the wrong length, a digit 9 or a trailing empty line are all refused.
    const std::vector<Case> cases = {
        { "Folianto Auswahldatei\r\nCDMajor=5\r\nCDMinor=2\r\n40004\r\n", true },
        { "irgendwas\nCDMajor=5\nCDMinor=2\n00000", true },
        { "Folianto Auswahldatei\r\nCDMajor=5\r\nCDMinor=3\r\n40004\r\n", false },
        { "Folianto Auswahldatei\r\nCDMajor=6\r\nCDMinor=2\r\n40004\r\n", false },
        { "Folianto Auswahldatei\r\nCDMajor=5\r\nCDMinor=2\r\n4000\r\n", false },
        { "Folianto Auswahldatei\r\nCDMajor=5\r\nCDMinor=2\r\n40009\r\n", false },
        { "Folianto Auswahldatei\r\nCDMajor=5\r\nCDMinor=2\r\n40004\r\n\r\n", false },
        { "CDMajor=5\r\nCDMinor=2\r\n40004\r\n", false },
    };
    for (const Case& c : cases) {
        InhaltMarks marks(contents);
        EXPECT_EQ(SelectionFile::Parse(c.bytes, 5, 2, marks), c.accepted) << c.bytes.constData();
        // A refused file leaves the marks at their all-checked default, digit 2 for each of the
        // five nodes.
        if (!c.accepted) {
            EXPECT_EQ(marks.StateDigits(), "22222");
        }
    }
    // Positive numbers get two digits with zero padding. A negative number gives aux followed by
    // its sign, so -45 becomes aux-45.
    EXPECT_EQ(SelectionFile::Extension(5), QStringLiteral("aus05"));
    EXPECT_EQ(SelectionFile::Extension(68), QStringLiteral("aus68"));
    EXPECT_EQ(SelectionFile::Extension(-45), QStringLiteral("aux-45"));
    EXPECT_EQ(SelectionFile::DialogFilter(5), QStringLiteral("Auswahldatei|*.aus05"));
    InhaltMarks marks(contents);
    // Save reports false when the target folder does not exist.
    EXPECT_FALSE(SelectionFile::Save(QStringLiteral("/nonexistent-folder/x.aus05"), 5, 2, marks));
}

namespace {

// Runs every query over its whole range after a load. Damage that slips through then shows as an
// out-of-range entry, a negative count, an overlong title or a failure inside a query.
void checkInvariants(const Inhalt& contents)
{
    ASSERT_TRUE(contents.IsLoaded());
    for (int page = -1; page <= contents.LastPage() + 2; ++page) {
        const int entry = contents.EntryOfPage(page);
        ASSERT_TRUE(entry >= 0 && entry < contents.NodeCount());
        contents.PagePath(page);
    }
    for (int node = 0; node < contents.NodeCount(); ++node) {
        ASSERT_GE(contents.EntryPageCount(node), 0);
        contents.EntryPageRange(node);
        ASSERT_LE(contents.Title(node).size(), 64);
    }
    for (int level = 0; level < 4; ++level)
        contents.LevelPageDivs(level);
    InhaltMarks marks(contents);
    // LastPage can be 0 after damage, so the selection starts at page 1 and is at least one page
    // wide.
    Fundstellen selection(1, std::max(1, contents.LastPage()));
    marks.FillSelection(contents, selection);
}

}

TEST(Inhalt, DamagedFilesNeverReadOutOfBounds)
{
    Inhalt contents;
    // First the title file is damaged with the table intact, then the table with the titles
    // intact.
    for (const bool damageDka : { false, true }) {
        const QByteArray original = damageDka ? SmallDka : SmallDki;
        auto load = [&](const QByteArray& bytes) {
            // The same Inhalt is reloaded every time, so each load must replace all state left by
            // the one before.
            contents.LoadBytes(damageDka ? SmallDki : bytes, damageDka ? bytes : SmallDka);
            checkInvariants(contents);
        };
        // Tries every prefix shorter than the whole file.
        for (qsizetype length = 0; length < original.size(); ++length)
            load(original.left(length));
        for (qsizetype i = 0; i < original.size(); ++i) {
            QByteArray changed = original;
            // Every byte position takes all 256 values in turn while the rest of the file stays
            // unchanged.
            for (int value = 0; value < 256; ++value) {
                changed[i] = static_cast<char>(value);
                load(changed);
            }
        }
    }
}
