#include "search/Fundstellen.h"

#include <gtest/gtest.h>

#include <vector>

using namespace folianto;

TEST(Fundstellen, AllMakesEveryPageAMemberUntilTheSetChanges)
{
    Fundstellen set(1, 100);
    EXPECT_FALSE(set.Contains(5));
    set.SetAll();
    EXPECT_TRUE(set.All());
    EXPECT_TRUE(set.Contains(5));
    EXPECT_TRUE(set.Contains(1000));
    EXPECT_TRUE(set.Contains(-3)); // the flag answers for every page
    set.Add(7);
    EXPECT_FALSE(set.All());
    EXPECT_TRUE(set.Contains(1000)); // the bits are still all set
    EXPECT_FALSE(set.Contains(-3));
    EXPECT_EQ(set.CountInRange(), 100);
    set.Clear();
    EXPECT_FALSE(set.Contains(1000));
    EXPECT_EQ(set.CountInRange(), 0);
}

TEST(Fundstellen, PagesAtWordBoundariesAreDistinct)
{
    Fundstellen set(1, 100);
    set.Add(32);
    EXPECT_TRUE(set.Contains(32));
    for (int page : { 1, 31, 33, 64, 0 })
        EXPECT_FALSE(set.Contains(page)) << page;
    set.Add(1);
    set.Add(64);
    EXPECT_EQ(set.CountInRange(), 3);
}

TEST(Fundstellen, PagesOutsideTheRoomAreIgnored)
{
    Fundstellen set(1, 10);
    set.Add(0);
    set.Add(-1);
    set.Add(Fundstellen::MaxPage + 1);
    set.Add(Fundstellen::MaxPage);
    EXPECT_FALSE(set.Contains(0));
    EXPECT_FALSE(set.Contains(Fundstellen::MaxPage + 1));
    EXPECT_TRUE(set.Contains(Fundstellen::MaxPage));
    EXPECT_EQ(Fundstellen::MaxPage, 40628 * 8);
}

TEST(Fundstellen, IntersectNeighboursKeepsPagesNextToTheOtherSet)
{
    Fundstellen set(1, 10);
    for (int page : { 1, 4, 7, 10 })
        set.Add(page);
    Fundstellen other(1, 11);
    other.Add(2);  // neighbour of 1
    other.Add(7);  // 7 itself
    other.Add(11); // after the last page of the range
    set.IntersectNeighbours(other);
    EXPECT_TRUE(set.Contains(1));
    EXPECT_FALSE(set.Contains(4));
    EXPECT_TRUE(set.Contains(7));
    EXPECT_TRUE(set.Contains(10));
    EXPECT_EQ(set.CountInRange(), 3);
}

TEST(Fundstellen, UnionWithAddsTheOtherSetsPagesInRange)
{
    Fundstellen set(1, 10);
    set.Add(2);
    Fundstellen other(1, 20);
    other.Add(3);
    other.Add(15);
    set.UnionWith(other);
    EXPECT_TRUE(set.Contains(2));
    EXPECT_TRUE(set.Contains(3));
    EXPECT_FALSE(set.Contains(15));
}

// Walking the members skips empty words of 32 pages; the word edges (page 32 is
// bit 0 of the first word, page 33 bit 1 of the second) must not be skipped.
TEST(Fundstellen, NextFromWalksTheMembersAcrossWordEdges)
{
    Fundstellen set(1, Fundstellen::MaxPage);
    const std::vector<int> members { 1, 31, 32, 33, 64, 65, 1000, 300000, Fundstellen::MaxPage };
    for (int page : members)
        set.Add(page);
    std::vector<int> walked;
    for (int page = set.NextFrom(0); page <= Fundstellen::MaxPage; page = set.NextFrom(page + 1))
        walked.push_back(page);
    EXPECT_EQ(walked, members);
    EXPECT_EQ(set.CountInRange(), static_cast<int>(members.size()));
    EXPECT_EQ(Fundstellen(1, 10).NextFrom(1), Fundstellen::MaxPage + 1);
    Fundstellen all(1, 10);
    all.SetAll();
    EXPECT_EQ(all.NextFrom(7), 7);
}
