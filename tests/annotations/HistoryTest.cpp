/*
 * Checks History as a back-and-forward list of visited pages. Its ends clamp, and adding the page
 * it already shows changes nothing. A visit after stepping back drops the entries ahead, and a
 * full list keeps only the newest entries.
 */
#include "annotations/History.h"

#include <gtest/gtest.h>

using namespace folianto;

TEST(History, StepsBackAndForth)
{
    History history;
    EXPECT_FALSE(history.CanGoBack());
    for (int page : { 1, 5, 9 })
        history.AddPage(page);
    EXPECT_EQ(history.Back(), 5);
    EXPECT_EQ(history.Back(), 1);
    // At the first entry, Back returns that entry again and does not move.
    EXPECT_EQ(history.Back(), 1);
    EXPECT_FALSE(history.CanGoBack());
    EXPECT_TRUE(history.CanGoForward());
    EXPECT_EQ(history.Forward(), 5);
    // The timer samples the page shown by Forward: nothing changes.
    history.AddPage(5);
    EXPECT_TRUE(history.CanGoForward());
    EXPECT_EQ(history.Forward(), 9);
    EXPECT_EQ(history.Forward(), 9);
    EXPECT_FALSE(history.CanGoForward());
}

TEST(History, VisitingDropsTheEntriesAhead)
{
    History history;
    for (int page : { 1, 5, 9 })
        history.AddPage(page);
    EXPECT_EQ(history.Back(), 5);
    history.AddPage(7);
    EXPECT_FALSE(history.CanGoForward());
    // The entries are now 1, 5 and 7, so the last is the third.
    EXPECT_EQ(history.Last(), 3);
    EXPECT_EQ(history.Back(), 5);
    EXPECT_EQ(history.Back(), 1);
}

TEST(History, KeepsTheNewest256)
{
    History history;
    for (int i = 1; i <= 300; ++i)
        history.AddPage(1000 + i);
    EXPECT_EQ(history.Position(), History::Capacity);
    EXPECT_EQ(history.Last(), History::Capacity);
    // Pages 1001 to 1300 were added, and the newest 256 begin at 1045.
    EXPECT_EQ(history.Entry(1), 1000 + 45);
    int page = 0;
    for (int i = 0; i < 255; ++i)
        page = history.Back();
    EXPECT_EQ(page, 1000 + 45);
    EXPECT_FALSE(history.CanGoBack());
    // When full, a visit after stepping back still drops what lay ahead.
    EXPECT_EQ(history.Forward(), 1046);
    history.AddPage(7);
    // Forward moved to entry 2, so the visit becomes entry 3 and everything after it is dropped.
    EXPECT_EQ(history.Position(), 3);
    EXPECT_FALSE(history.CanGoForward());
}
