/*
 * Tests the page-set parser. A range text is normalised into items between semicolons, and Reset
 * then Next enumerate the pages in order, with 0 ending the walk. Count must agree with the walk,
 * follow the maximum page, and stop at the largest int. The file also tests appending the current
 * page to a range text and the page-count label. Enumerate caps its loop at 10000 pages so a walk
 * that never returns 0 still ends, and checks Count against the pages it walked.
 */
#include "printing/PrintSet.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace folianto;

namespace {

std::vector<int> Enumerate(int maxPage, const QString& text)
{
    PrintSet set;
    set.SetMaxPage(maxPage);
    set.SetPrintString(text);
    std::vector<int> pages;
    set.Reset();
    for (int page = set.Next(); page != 0 && pages.size() < 10000; page = set.Next())
        pages.push_back(page);
    EXPECT_EQ(set.Count(), static_cast<int>(pages.size())) << text.toStdString();
    return pages;
}

std::vector<int> Span(int from, int to)
{
    std::vector<int> pages;
    for (int page = from; page <= to; ++page)
        pages.push_back(page);
    return pages;
}

// Commas become semicolons and empty items disappear. Every character other than digits, hyphens
// and separators is dropped, so "1 2" and "Seite 4 bis 9" merge their digits into one item.
TEST(PrintSet, NormalisesRangeTexts)
{
    const struct
    {
        const char* text;
        const char* normalised;
        int items;
    } cases[] = {
        { "1,3 ; 5-7", ";1;3;5-7;", 3 },
        { "", ";", 0 },
        { ";;;", ";", 0 },
        { "a1b;;;2x", ";1;2;", 2 },
        { "1 2", ";12;", 1 },
        { "Seite 4 bis 9", ";49;", 1 },
        { ",,5-,", ";5-;", 1 },
    };
    for (const auto& c : cases) {
        PrintSet set;
        set.SetPrintString(QString::fromUtf8(c.text));
        EXPECT_EQ(set.PrintString(), QString::fromLatin1(c.normalised)) << c.text;
        EXPECT_EQ(set.ItemCount(), c.items) << c.text;
    }
}

TEST(PrintSet, EnumeratesItemsInOrder)
{
    EXPECT_EQ(Enumerate(15, QStringLiteral("1,3 ; 5-7")), (std::vector<int> { 1, 3, 5, 6, 7 }));
    EXPECT_EQ(Enumerate(15, QStringLiteral("10-20")), Span(10, 15));
    // The walk stops at the first bad item: a reversed range, 0, a leading hyphen, two hyphens or
    // a number past int. Items before it still count, and an open range "4-" gives only 4.
    // Repeated pages are kept.
    EXPECT_EQ(Enumerate(15, QStringLiteral("7-3;1")), std::vector<int> {});
    EXPECT_EQ(Enumerate(15, QStringLiteral("1-3;0;5")), (std::vector<int> { 1, 2, 3 }));
    EXPECT_EQ(Enumerate(0, QStringLiteral("1;2-3")), std::vector<int> {});
    EXPECT_EQ(Enumerate(15, QStringLiteral("4-;2")), (std::vector<int> { 4, 2 }));
    EXPECT_EQ(Enumerate(15, QStringLiteral("-3;5")), std::vector<int> {});
    EXPECT_EQ(Enumerate(15, QStringLiteral("3-4-5;1")), std::vector<int> {});
    EXPECT_EQ(Enumerate(15, QStringLiteral("99999999999;2")), std::vector<int> {});
    EXPECT_EQ(Enumerate(15, QStringLiteral("2;2")), (std::vector<int> { 2, 2 }));
}

// Lowering the start to the last page would print page 15 for "20-30":
// an item beyond the volume selects nothing, and the next items still count.
TEST(PrintSet, ItemBeyondTheLastPageSelectsNothing)
{
    // An item past the last page selects nothing but does not stop the walk, and a range reaching
    // past the end is cut at 15.
    EXPECT_EQ(Enumerate(15, QStringLiteral("20-30")), std::vector<int> {});
    EXPECT_EQ(Enumerate(15, QStringLiteral("16")), std::vector<int> {});
    EXPECT_EQ(Enumerate(15, QStringLiteral("14-30;20;3")), (std::vector<int> { 14, 15, 3 }));
    EXPECT_EQ(Enumerate(15, QStringLiteral("15")), std::vector<int> { 15 });
}

TEST(PrintSet, CountFollowsTheLastPage)
{
    PrintSet set;
    // With no maximum page set, nothing is counted; the count follows each later SetMaxPage.
    set.SetPrintString(QStringLiteral("1-300"));
    EXPECT_EQ(set.Count(), 0);
    set.SetMaxPage(257);
    EXPECT_EQ(set.Count(), 257);
    set.SetMaxPage(100);
    EXPECT_EQ(set.Count(), 100);
}

TEST(PrintSet, CountOfHugeRangesStopsAtTheLargestInt)
{
    constexpr int Largest = std::numeric_limits<int>::max();
    PrintSet set;
    set.SetMaxPage(Largest);
    // The first item alone already reaches the largest int, so the count stays there instead of
    // overflowing, while the walk still starts at 1.
    set.SetPrintString(QStringLiteral("1-2147483647;5;7-9"));
    EXPECT_EQ(set.Count(), Largest);
    set.Reset();
    EXPECT_EQ(set.Next(), 1);
    EXPECT_EQ(set.Next(), 2);
}

TEST(PrintSet, ManyItemsAreAllCountedAndEnumerated)
{
    // Thousands of items, each met once when counting and once when enumerating.
    QString text;
    // i % 50 + 1 cycles through 1 to 50, so each page occurs 20000 / 50 = 400 times and the pages
    // sum to 400 * 1275 = 510000.
    for (int i = 1; i <= 20000; ++i)
        text += QString::number(i % 50 + 1) + QLatin1Char(';');
    PrintSet set;
    set.SetMaxPage(50);
    set.SetPrintString(text);
    EXPECT_EQ(set.ItemCount(), 20000);
    EXPECT_EQ(set.Count(), 20000);
    int walked = 0;
    int sum = 0;
    set.Reset();
    for (int page = set.Next(); page != 0; page = set.Next()) {
        ++walked;
        sum += page;
    }
    EXPECT_EQ(walked, 20000);
    EXPECT_EQ(sum, 400 * (50 * 51 / 2)); // each page 1..50 four hundred times
}

TEST(PrintSet, AppendsTheCurrentPage)
{
    const struct
    {
        const char* text;
        int page;
        const char* result;
    } cases[] = {
        { "3", 5, "3-5" },
        { "3-4", 5, "3-4;5" },
        { "5", 5, "5;" },
        { "", 5, "5" },
        { "  ", 7, "7" },
        { "3;", 5, "3;5" },
        { "3-", 5, "3-5" },
        { "8", 5, "8;5" },
        { "1;8", 5, "1;8;5" },
        { "1,2", 5, "1,2-5" },
        { " 2 ", 9, "2-9" },
        { "99999999999999999999", 5, "99999999999999999999;5" },
        { "4", 0, "4" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(AppendCurrentPage(QString::fromLatin1(c.text), c.page), QString::fromLatin1(c.result)) << c.text;
}

TEST(PrintSet, CountLabel)
{
    // 1 takes the singular "Seite"; other counts, including 0, take "Seiten".
    EXPECT_EQ(PageCountLabel(1), QStringLiteral("1 Seite"));
    EXPECT_EQ(PageCountLabel(12), QStringLiteral("12 Seiten"));
    // An empty selection says so instead of leaving the previous count showing.
    EXPECT_EQ(PageCountLabel(0), QStringLiteral("0 Seiten"));
}

}
