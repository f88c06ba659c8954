/*
 * Tests `Fundstellen`, a set of page numbers kept as 32-page words of bits within the room
 * 1..MaxPage. The set also has a range given at construction and an All flag that makes `Contains`
 * true for every page. The flag is cleared by `Add`, while the bits `SetAll` set stay in place.
 * `CountInRange` counts only the range. `NextFrom` walks the members, and `IntersectNeighbours`
 * and `UnionWith` combine two sets. The last test repeats random operations against a plain
 * bit-per-page model.
 */
#include "search/Fundstellen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

using namespace folianto;

TEST(Fundstellen, AllMakesEveryPageAMemberUntilTheSetChanges)
{
    // The range 1..100 limits counting, not membership: page 1000 still answers below.
    Fundstellen set(1, 100);
    EXPECT_FALSE(set.Contains(5));
    set.SetAll();
    EXPECT_TRUE(set.All());
    EXPECT_TRUE(set.Contains(5));
    EXPECT_TRUE(set.Contains(1000));
    EXPECT_TRUE(set.Contains(-3)); // the flag answers for every page
    // `Add` clears the All flag, but the bits `SetAll` set remain, so 1000 is still a member while
    // -3, which has no bit, is not.
    set.Add(7);
    EXPECT_FALSE(set.All());
    EXPECT_TRUE(set.Contains(1000)); // the bits are still all set
    EXPECT_FALSE(set.Contains(-3));
    EXPECT_EQ(set.CountInRange(), 100);
    set.Clear();
    EXPECT_FALSE(set.Contains(1000));
    EXPECT_EQ(set.CountInRange(), 0);
}

// Pages 31, 32 and 33 straddle a word edge and must map to separate bits.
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

// Membership is bounded by the room, not the range: `MaxPage` is accepted although the range ends
// at 10, while 0, negative pages and `MaxPage + 1` are ignored.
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
    // 40628 * 8 = 325024 pages.
    EXPECT_EQ(Fundstellen::MaxPage, 40628 * 8);
}

// A page is kept if the other set holds it or one of its two neighbours. Page 1 stays via 2, 4
// goes because 3, 4 and 5 are absent, 7 stays via itself, and 10 stays via 11, which lies outside
// this set's range.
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

// Only the other set's pages inside this set's range 1..10 are added, so 15 is left out.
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
    // `NextFrom` returns the smallest member at or after the given page, or `MaxPage + 1` when
    // there is none, which ends the loop.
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
    // With the All flag, any page is its own next member.
    EXPECT_EQ(all.NextFrom(7), 7);
}

// Sets hold their bits only as far as needed; against a plain bit per page of
// the whole room, every operation must answer the same.
TEST(Fundstellen, SparseSetsAnswerLikeAFullBitPerPage)
{
    // `has` mirrors `HasBit` and `contains` mirrors `Contains`, with the all field mirroring the
    // All flag.
    struct Model
    {
        std::vector<bool> bits = std::vector<bool>(Fundstellen::MaxPage + 2, false);
        bool all = false;
        bool has(int page) const { return page >= 1 && page <= Fundstellen::MaxPage && bits[page]; }
        bool contains(int page) const { return all || has(page); }
    };
    // A small linear congruential generator with a fixed seed makes failures reproducible. `pick`
    // uses bits above the lowest eight.
    std::uint32_t seed = 2026;
    const auto pick = [&](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(n));
    };
    // Pages cluster near the start (including the invalid 0), near `MaxPage` (including up to four
    // past it) and in the low thousands.
    const auto somePage = [&] {
        switch (pick(4)) {
        case 0:
            return pick(70);
        case 1:
            return Fundstellen::MaxPage - 40 + pick(45);
        default:
            return pick(3000);
        }
    };
    for (int round = 0; round < 30; ++round) {
        // The range may start at 0 and may end at `MaxPage`, so clipping to the room is exercised.
        const int first = pick(3) == 0 ? 1 : pick(100);
        const int last = pick(3) == 0 ? Fundstellen::MaxPage : first + pick(2500);
        Fundstellen set(first, last);
        Model model;
        for (int step = 0; step < 120; ++step) {
            const int op = pick(20);
            // Of 20 outcomes, 9 add, 3 remove, 1 sets all, 1 clears, 3 intersect (13 to 16) and 3
            // unite (17 to 19).
            if (op < 9) {
                const int page = somePage();
                set.Add(page);
                model.all = false;
                if (page >= 1 && page <= Fundstellen::MaxPage)
                    model.bits[page] = true;
            } else if (op < 12) {
                const int page = somePage();
                set.Remove(page);
                model.all = false;
                if (page >= 1 && page <= Fundstellen::MaxPage)
                    model.bits[page] = false;
            } else if (op == 12) {
                set.SetAll();
                model.all = true;
                // All model bits are set as well, because bits left by `SetAll` stay members after
                // the flag is cleared.
                std::fill(model.bits.begin(), model.bits.end(), true);
            } else if (op == 13) {
                set.Clear();
                model.all = false;
                std::fill(model.bits.begin(), model.bits.end(), false);
            } else {
                Fundstellen other(1, Fundstellen::MaxPage);
                Model otherModel;
                if (pick(6) == 0) {
                    other.SetAll();
                    otherModel.all = true;
                    std::fill(otherModel.bits.begin(), otherModel.bits.end(), true);
                }
                for (int i = pick(12); i > 0; --i) {
                    const int page = somePage();
                    other.Add(page);
                    if (page >= 1 && page <= Fundstellen::MaxPage)
                        otherModel.bits[page] = true;
                }
                // Both combining operations act only on pages inside the set's range and the room.
                const int lo = std::max(first, 1);
                const int hi = std::min(last, Fundstellen::MaxPage);
                if (op < 17) {
                    // The dropped pages are collected before the model changes, using the same
                    // neighbour rule as the earlier test; page 0 is never consulted as a
                    // neighbour.
                    std::vector<int> dropped;
                    for (int p = lo; p <= hi; ++p) {
                        if (model.contains(p)
                            && !(otherModel.contains(p) || (p > 1 && otherModel.contains(p - 1))
                                || otherModel.contains(p + 1)))
                            dropped.push_back(p);
                    }
                    set.IntersectNeighbours(other);
                    model.all = false;
                    for (int p : dropped)
                        model.bits[p] = false;
                } else {
                    // The model adds the other set's bits only, not its All flag.
                    set.UnionWith(other);
                    model.all = false;
                    for (int p = lo; p <= hi; ++p) {
                        if (otherModel.has(p))
                            model.bits[p] = true;
                    }
                }
            }
            ASSERT_EQ(set.All(), model.all) << "round " << round << ", step " << step;
            // `CountInRange` scans the whole range, so it is checked only every tenth step.
            if (step % 10 == 9) {
                int expectedCount = 0;
                for (int p = std::max(first, 1); p <= std::min(last, Fundstellen::MaxPage); ++p)
                    expectedCount += model.has(p) ? 1 : 0;
                ASSERT_EQ(set.CountInRange(), expectedCount) << "round " << round << ", step " << step;
            }
            for (int probe = 0; probe < 8; ++probe) {
                const int page = somePage();
                ASSERT_EQ(set.Contains(page), model.contains(page)) << page;
                ASSERT_EQ(set.HasBit(page), model.has(page)) << page;
                // The expected next member is at least page 1. With the All flag set it is the
                // probe itself; otherwise the model's bits are scanned, giving `MaxPage + 1` when
                // none follows.
                int next = std::max(page, 1);
                if (!model.all) {
                    while (next <= Fundstellen::MaxPage && !model.has(next))
                        ++next;
                    next = std::min(next, Fundstellen::MaxPage + 1);
                }
                ASSERT_EQ(set.NextFrom(page), next) << page;
            }
        }
    }
}
