#include "volume/ContentsBytes.h"

#include "search/Fundstellen.h"
#include "volume/Inhalt.h"
#include "volume/InhaltModel.h"
#include "volume/InhaltNavigation.h"

#include <gtest/gtest.h>

using namespace folianto;
using namespace folianto::testing;

namespace {

// 0 Titel (1) / 1 Romane (2) / 2 Kurze Romane (3) / 3 Weltgeschichten und Romane (5)
// / 4 Anhang (7) / 5 Briefe (9) / 6 Geschichte der Briefe (10); last page 12.
const QByteArray NovelsDki = "Titel\n Romane\n  Kurze Romane\n  Weltgeschichten und Romane\n   Anhang\n"
                             " Briefe\n  Geschichte der Briefe\n";

void loadNovels(Inhalt& contents)
{
    contents.LoadBytes(NovelsDki, TreeDka({ 1, 3, 5, 7, 9, 10, 13 }));
    contents.SetVolumeTitle("Titel");
}

WordPatternList patterns(const char* words)
{
    auto list = CompileTitlePatterns(QString::fromLatin1(words), false, false);
    EXPECT_TRUE(list.has_value());
    return list.value_or(WordPatternList{});
}

}

TEST(InhaltPageIndex, FindsTheLastNodeInTreeOrderStartingAtOrBeforeThePage)
{
    // Rising starts: the same answer as the page map, but for page 1, which
    // belongs to the title node in the tree although the file gives it to the
    // first entry.
    Inhalt novels;
    loadNovels(novels);
    const InhaltPageIndex index(novels);
    for (int page = 2; page <= novels.LastPage(); ++page)
        EXPECT_EQ(index.NodeAtPage(page), novels.EntryOfPage(page)) << page;
    EXPECT_EQ(index.NodeAtPage(0), Inhalt::TitleNode);
    EXPECT_EQ(index.NodeAtPage(1), Inhalt::TitleNode);
    EXPECT_EQ(index.NodeAtPage(8), 4);

    // Starts out of order, as damaged data may have them: still the last
    // node in tree order, as a backward walk over the tree would find it.
    Inhalt shuffled;
    shuffled.LoadBytes("T\n A\n B\n  C\n D\n E\n", TreeDka({ 1, 9, 4, 4, 6, 12 }));
    const InhaltPageIndex shuffledIndex(shuffled);
    for (int page = 0; page <= 13; ++page) {
        int expected = Inhalt::TitleNode;
        for (int node = shuffled.NodeCount() - 1; node >= 0; --node) {
            if (shuffled.node(node).page <= page) {
                expected = node;
                break;
            }
        }
        EXPECT_EQ(shuffledIndex.NodeAtPage(page), expected) << page;
    }
}

TEST(InhaltNavigation, AncestorPageRangeClimbsToTheLevelAsked)
{
    Inhalt novels;
    loadNovels(novels);
    struct Case
    {
        int node;
        int level;
        AncestorRange expected;
    };
    const Case cases[] = {
        { 4, 0, { 1, 12, true } },  // the whole volume
        { 4, 1, { 2, 8, true } },   // "Romane" ends before "Briefe"
        { 4, 2, { 5, 8, true } },   // the last child runs to its parent's end
        { 4, 3, { 7, 8, true } },
        { 4, 4, { 1, 1, false } },  // deeper than the node
        { 6, 1, { 9, 12, true } },  // nothing follows: the page count
        { 0, 1, { 1, 1, false } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(AncestorPageRange(novels, c.node, c.level, 12), c.expected) << c.node << " " << c.level;
}

TEST(InhaltNavigation, ShowLevelExpandsAboveTheLevelAndKeepsDeeperStates)
{
    Inhalt novels;
    loadNovels(novels);
    // Level 2: entries of levels 1 and 2 visible, the level-2 entry with children collapsed.
    EXPECT_EQ(ShowLevelExpanded(novels, 2, {}), std::vector<int>({ 0, 1, 5 }));
    EXPECT_EQ(ShowLevelExpanded(novels, 1, {}), std::vector<int>({ 0 }));
    // Deeper nodes keep what they had, hidden below their collapsed ancestors.
    EXPECT_EQ(ShowLevelExpanded(novels, 1, [](int) { return true; }), std::vector<int>({ 0, 3 }));
    EXPECT_EQ(ShowLevelExpanded(novels, 9, {}), std::vector<int>({ 0, 1, 3, 5 }));
}

TEST(InhaltNavigation, TitleSearchOrAndUndModesAndTheRestriction)
{
    Inhalt novels;
    loadNovels(novels);
    // "und": every word somewhere in the title, as part of longer words, in any order.
    const WordPatternList both = patterns("rom geschichte");
    EXPECT_EQ(FindNextTitle(novels, Inhalt::NoNode, both, WordListMode::AllPatterns), 3);
    EXPECT_EQ(FindNextTitle(novels, 3, both, WordListMode::AllPatterns), Inhalt::NoNode);
    // "oder": one word is enough; the search goes on after the last hit.
    EXPECT_EQ(FindNextTitle(novels, Inhalt::NoNode, both, WordListMode::AnyPattern), 1);
    EXPECT_EQ(FindNextTitle(novels, 3, both, WordListMode::AnyPattern), 6);
    // Hidden in collapsed branches is no obstacle; the title node is searched too.
    EXPECT_EQ(FindNextTitle(novels, Inhalt::NoNode, patterns("TIT"), WordListMode::AnyPattern), 0);
    EXPECT_EQ(FindNextTitle(novels, 0, patterns("anh"), WordListMode::AnyPattern), 4);

    // Restricted: entries starting outside the selection are passed over.
    Fundstellen selection(1, 12);
    for (int page : { 1, 2, 3, 4, 9, 10, 11, 12 })
        selection.Add(page);
    EXPECT_EQ(FindNextTitle(novels, Inhalt::NoNode, both, WordListMode::AllPatterns, &selection), Inhalt::NoNode);
    EXPECT_EQ(FindNextTitle(novels, 1, both, WordListMode::AnyPattern, &selection), 2);

    EXPECT_FALSE(CompileTitlePatterns(QStringLiteral("[a"), false, false).has_value());
    EXPECT_TRUE(CompileTitlePatterns(QStringLiteral("  "), false, false).has_value());
}

TEST(InhaltNavigation, CopiedTextIndentsByLevelAndEndsEachLine)
{
    Inhalt novels;
    loadNovels(novels);
    EXPECT_EQ(ContentsText(novels, { 0, 1, 2, 3, 5 }),
        QStringLiteral("Titel\t12\r\n\tRomane\t7\r\n\t\tKurze Romane\t2\r\n\t\tWeltgeschichten und Romane\t4\r\n"
                       "\tBriefe\t4\r\n"));

    // Counts of four digits and more carry thousands dots.
    Inhalt big;
    big.LoadBytes("T\n A\n B\n", TreeDka({ 1, 3, 12346 }));
    EXPECT_EQ(ContentsText(big, { 0, 2 }), QStringLiteral("\t12.345\r\n\tB\t12.343\r\n"));
}

TEST(InhaltModel, SharesOneTreeAndKeepsMarksPerView)
{
    Inhalt novels;
    loadNovels(novels);
    InhaltModel first(novels);
    InhaltModel second(novels);
    ASSERT_EQ(first.rowCount(), 1);
    const QModelIndex title = first.index(0, 0);
    EXPECT_EQ(first.data(title).toString(), QStringLiteral("Titel"));
    EXPECT_EQ(first.data(first.index(0, 1)).toString(), QStringLiteral("12"));
    EXPECT_EQ(first.rowCount(title), 2);
    // Every node reached from the root finds its way back up.
    for (int node = 0; node < novels.NodeCount(); ++node) {
        const QModelIndex index = first.indexOfNode(node);
        EXPECT_EQ(InhaltModel::nodeOf(index), node);
        EXPECT_EQ(first.index(index.row(), 0, first.parent(index)), index);
    }
    EXPECT_TRUE(first.flags(first.indexOfNode(4)).testFlag(Qt::ItemNeverHasChildren));

    // No check boxes until they are switched on.
    EXPECT_FALSE(first.data(title, Qt::CheckStateRole).isValid());
    EXPECT_FALSE(first.setData(first.indexOfNode(3), Qt::Unchecked, Qt::CheckStateRole));
    first.setCheckBoxesShown(true);
    EXPECT_TRUE(first.setData(first.indexOfNode(3), Qt::Unchecked, Qt::CheckStateRole));
    // The subtree follows, the ancestors become mixed.
    EXPECT_EQ(first.marks().State(4), InhaltMarks::Unchecked);
    EXPECT_EQ(first.marks().State(1), InhaltMarks::Mixed);
    EXPECT_EQ(first.data(title, Qt::CheckStateRole).value<int>(), static_cast<int>(Qt::PartiallyChecked));
    EXPECT_EQ(second.marks().State(4), InhaltMarks::Checked);

    Fundstellen selection(1, 12);
    first.marks().FillSelection(novels, selection);
    std::vector<int> pages;
    for (int page = 1; page <= 12; ++page) {
        if (selection.Contains(page))
            pages.push_back(page);
    }
    EXPECT_EQ(pages, std::vector<int>({ 1, 2, 3, 4, 9, 10, 11, 12 }));

    // Ticking the last unticked child makes the ancestors whole again.
    first.setNodeChecked(3, true);
    EXPECT_EQ(first.marks().State(0), InhaltMarks::Checked);
    first.setNodeChecked(0, false);
    EXPECT_EQ(first.marks().StateDigits(), QByteArray("0000000"));
    first.checkAll();
    EXPECT_EQ(first.marks().StateDigits(), QByteArray("2222222"));
}
