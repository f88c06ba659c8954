#include "SearchVolumeBuilder.h"

#include "search/Index.h"
#include "search/SearchFilter.h"
#include "search/SingleWordInfos.h"

#include <gtest/gtest.h>

#include <thread>

using namespace folianto;
using namespace folianto::test;

namespace {

struct Found
{
    int page;
    int word;
    bool operator==(const Found&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Found& f)
{
    return os << f.page << ":" << f.word;
}

std::vector<Found> hits(const Index& index, SearchRequest request, const Fundstellen* restriction = nullptr)
{
    SearchStart start = index.StartSearch(request);
    EXPECT_EQ(start.result, SearchReady) << request.expression.constData();
    std::vector<Found> out;
    if (!start.search)
        return out;
    SearchHit hit;
    while (start.search->NextHit(restriction, 0, hit))
        out.push_back({ hit.page, hit.wordNumber });
    return out;
}

std::vector<Found> hits(const Index& index, QByteArray expression, int distance = 0, bool caseSensitive = false)
{
    SearchRequest request;
    request.expression = std::move(expression);
    request.distance = distance;
    request.caseSensitive = caseSensitive;
    return hits(index, request);
}

Index indexOf(SearchVolumeBuilder& builder, bool regionTable = true)
{
    return Index(std::make_shared<MemoryIndexSource>(builder.Pages(), regionTable));
}

using F = std::vector<Found>;

}

TEST(QueryEngine, CaseSensitivityFollowsTheTypedInitialButNotForLeadingWildcards)
{
    SearchVolumeBuilder b;
    b.Words("haus Haus maus Maus");
    const Index index = indexOf(b);
    EXPECT_EQ(hits(index, "haus", 0, true), (F { { 1, 1 } }));
    EXPECT_EQ(hits(index, "Haus", 0, true), (F { { 1, 2 } }));
    EXPECT_EQ(hits(index, "*aus", 0, true), (F { { 1, 1 }, { 1, 2 }, { 1, 3 }, { 1, 4 } }));
    EXPECT_EQ(hits(index, "h*", 0, true), (F { { 1, 1 } }));
    EXPECT_EQ(hits(index, "Haus", 0, false), (F { { 1, 1 }, { 1, 2 } }));
    // Words of different case modes joined by "|" keep each its own mode.
    EXPECT_EQ(hits(index, "Haus|maus", 0, true), (F { { 1, 2 }, { 1, 3 } }));
    EXPECT_EQ(hits(index, "haus|maus|Maus", 0, true), (F { { 1, 1 }, { 1, 3 }, { 1, 4 } }));
}

TEST(QueryEngine, WordsJoinedByBarsBecomeOneWordSet)
{
    SearchVolumeBuilder b;
    b.Words("a b c d");
    const Index index = indexOf(b);
    SearchRequest request;
    request.expression = "a|b|c";
    SearchStart start = index.StartSearch(request);
    ASSERT_EQ(start.result, SearchReady);
    const Node& root = start.search->Tree().Root();
    ASSERT_TRUE(root.IsLeaf());
    EXPECT_FALSE(root.Next);
    ASSERT_TRUE(root.Infos);
    for (const char* w : { "a", "b", "c" })
        EXPECT_TRUE(root.Infos->Has(index.Source().FindWord(w)->wordId)) << w;
    EXPECT_FALSE(root.Infos->Has(index.Source().FindWord("d")->wordId));
    EXPECT_EQ(hits(index, "(a|b) c"), (F { { 1, 2 } }));
}

TEST(QueryEngine, PhrasesSkipMarkersAndStopAtTheBoundingRegion)
{
    SearchVolumeBuilder b;
    b.Open(255).Words("a").Marker().Open(0).Words("b").Close(0).Words("a").Close(255).Words("a").Open(255).Words("b");
    const Index index = indexOf(b);
    // tokens: 1 open, 2 a, 3 marker, 4 open0, 5 b, 6 close0, 7 a, 8 close, 9 a, 10 open, 11 b
    EXPECT_EQ(hits(index, "a b"), (F { { 1, 2 }, { 1, 9 } }));
    // The word right after the end of a bounding region is tested too.
    EXPECT_EQ(hits(index, "a"), (F { { 1, 2 }, { 1, 7 }, { 1, 9 } }));
}

TEST(QueryEngine, AndLooksWithinTheDistanceInWordsInsideTheBoundingRegion)
{
    SearchVolumeBuilder b;
    b.Open(255).Words("b x").Marker().Words("x a x x b").Close(255).Open(255).Words("b a").Close(255);
    // tokens: 1 open, 2 b, 3 x, 4 marker, 5 x, 6 a, 7 x, 8 x, 9 b, 10 close, 11 open, 12 b, 13 a, 14 close
    const Index index = indexOf(b);
    EXPECT_EQ(hits(index, "a&b", 3), (F { { 1, 6 }, { 1, 13 } }));
    EXPECT_EQ(hits(index, "a&b", 2), (F { { 1, 13 } })); // the marker does not count as a word
    EXPECT_EQ(hits(index, "a&b", 0), F {});
    EXPECT_EQ(hits(index, "a&a*", 0), (F { { 1, 6 }, { 1, 13 } }));
    // The a after the start of a region does not look back past it.
    SearchVolumeBuilder open;
    open.Words("b a").Open(255).Words("a x x x");
    EXPECT_EQ(hits(indexOf(open), "a&b", 2), (F { { 1, 2 } }));
}

TEST(QueryEngine, BlankJoinedOperandsFollowWhereTheirNeighbourEnded)
{
    SearchVolumeBuilder b;
    b.Words("a x b y c b c").Words("q p r s");
    const Index index = indexOf(b);
    // b and c must stand together, within the distance of a.
    EXPECT_EQ(hits(index, "a&b c", 6), (F { { 1, 1 } }));
    EXPECT_EQ(hits(index, "a&b y", 2), (F { { 1, 1 } }));
    EXPECT_EQ(hits(index, "a&x c", 6), F {});
    // After a group, the next word follows the group's last word.
    EXPECT_EQ(hits(index, "(p r) s"), (F { { 1, 9 } }));
    EXPECT_EQ(hits(index, "(q p) r s"), (F { { 1, 8 } }));
    EXPECT_EQ(hits(index, "(q|p) r"), (F { { 1, 9 } }));
}

// A phrase of operands that each end in one of two places: the phrase goes on
// from all the places together. Taken one by one, the places multiplied with
// every operand (two to the power of thirty here), and so did the searches of
// an "&" window behind them.
TEST(QueryEngine, PhrasesOfOperandsThatEndInTwoPlaces)
{
    SearchVolumeBuilder b;
    for (int i = 0; i < 40; ++i)
        b.Word("a");
    b.Word("b");
    const Index index = indexOf(b);
    QByteArray groups;
    for (int i = 0; i < 30; ++i)
        groups += "(a|a a) ";
    // The thirty operands take 30 to 60 words, all of them "a": from word 1 to
    // word 11 the phrase reaches the "b" at word 41.
    F expected;
    for (int word = 1; word <= 11; ++word)
        expected.push_back({ 1, word });
    EXPECT_EQ(hits(index, groups + "b"), expected);
    // "&" looks around the hit: with one more "a", the phrase starts at word 10 at the latest.
    EXPECT_EQ(hits(index, groups + "a & b", 40).size(), 10u);
}

TEST(QueryEngine, PhrasesAndDistancesReachAcrossTokenWindows)
{
    SearchVolumeBuilder b;
    for (int i = 1; i <= 12000; ++i)
        b.Word(i % 1000 == 0 ? "x" : i % 1000 == 1 && i > 1 ? "y" : "w");
    const Index index = indexOf(b);
    F expected;
    for (int i = 1000; i < 12000; i += 1000)
        expected.push_back({ 1, i });
    EXPECT_EQ(hits(index, "x y"), expected);
    EXPECT_EQ(hits(index, "y&x", 1).size(), expected.size());
}

TEST(QueryEngine, AnIndexShorterThanTheDistanceStillFindsItsWords)
{
    SearchVolumeBuilder b;
    b.Words("a b c");
    const Index index = indexOf(b);
    EXPECT_EQ(hits(index, "b", 20), (F { { 1, 2 } }));
    EXPECT_EQ(hits(index, "a&c", 20), (F { { 1, 1 } }));
}

TEST(QueryEngine, CandidatePagesFollowTheNeighbourRule)
{
    SearchVolumeBuilder b;
    b.Words("a x x").EndPage().Words("x x x").EndPage().Words("x x b").EndPage().Words("a x x").EndPage();
    const Index index = indexOf(b);
    SearchRequest request;
    request.expression = "a&b";
    request.distance = 5;
    SearchStart start = index.StartSearch(request);
    ASSERT_EQ(start.result, SearchReady);
    EXPECT_FALSE(start.search->Candidates().Contains(1));
    EXPECT_TRUE(start.search->Candidates().Contains(4)); // b on page 3
    EXPECT_EQ(start.search->CandidateCount(), 1);
    EXPECT_EQ(hits(index, request), (F { { 4, 1 } }));
    // An operand just outside the searched pages still counts.
    request.lastPage = 2;
    request.firstPage = 4;
    EXPECT_EQ(hits(index, request), F {});
    request.firstPage = 4;
    request.lastPage = 9;
    EXPECT_EQ(hits(index, request), (F { { 4, 1 } }));
}

TEST(QueryEngine, WordsOnMoreThanHalfThePagesMakeEveryPageACandidate)
{
    SearchVolumeBuilder b;
    b.Words("a").EndPage().Words("a").EndPage().Words("b").EndPage();
    const Index index = indexOf(b);
    SearchRequest request;
    request.expression = "a";
    SearchStart start = index.StartSearch(request);
    EXPECT_EQ(start.search->CandidateCount(), 3);
    EXPECT_EQ(hits(index, "a"), (F { { 1, 1 }, { 2, 1 } }));
}

TEST(QueryEngine, ResultCodesAndRanges)
{
    SearchVolumeBuilder b;
    b.Words("a b").EndPage().Words("a").EndPage();
    const Index index = indexOf(b);
    SearchRequest request;
    request.expression = "a";
    for (int distance : { 1024, -1 }) {
        request.distance = distance;
        EXPECT_EQ(index.StartSearch(request).result, SearchBadDistance) << distance;
    }
    request.distance = 1023;
    EXPECT_EQ(index.StartSearch(request).result, SearchReady);
    request.expression = "(a";
    EXPECT_EQ(index.StartSearch(request).result, SearchSyntaxError);
    request.expression = QByteArray(3000, '(') + "a" + QByteArray(3000, ')');
    EXPECT_EQ(index.StartSearch(request).result, SearchSyntaxError);
    EXPECT_EQ(Index(nullptr).StartSearch(request).result, SearchNoIndex);

    request = {};
    request.expression = "a";
    request.firstPage = -5;
    request.lastPage = 1000000;
    EXPECT_EQ(hits(index, request), (F { { 1, 1 }, { 2, 1 } }));
    Fundstellen selection(1, 2);
    selection.Add(2);
    EXPECT_EQ(hits(index, request, &selection), (F { { 2, 1 } }));
    request.firstPage = 3;
    EXPECT_EQ(hits(index, request), F {});
}

TEST(QueryEngine, ContextsMarkTheHitWord)
{
    SearchVolumeBuilder b;
    b.Words("der").Open(255).Words("Haus").Marker().Words("ist alt");
    const Index index = indexOf(b);
    SearchRequest request;
    request.expression = "haus";
    const auto contextOf = [&](int words) {
        SearchStart start = index.StartSearch(request);
        SearchHit hit;
        EXPECT_TRUE(start.search->NextHit(nullptr, words, hit));
        return hit.context;
    };
    EXPECT_EQ(contextOf(0), "");
    EXPECT_EQ(contextOf(1), "haus");
    EXPECT_EQ(contextOf(3), "der {haus} ist ");
}

TEST(QueryEngine, FiltersKeepHitsInRegionsOfAKind)
{
    SearchVolumeBuilder b;
    b.Open(1).Words("a").Open(2).Words("x").Close(2).Words("a").Close(1);
    b.Open(1).Words("a b").Close(1).Words("a");
    // tokens: 1 o1, 2 a, 3 o2, 4 x, 5 c2, 6 a, 7 c1, 8 o1, 9 a, 10 b, 11 c1, 12 a
    const Index index = indexOf(b);
    SearchRequest request;
    request.expression = "a";
    request.useFilter = true;
    request.kind = 1;
    EXPECT_EQ(hits(index, request), (F { { 1, 2 }, { 1, 6 }, { 1, 9 } }));
    request.filterExpression = "x";
    request.filterKind = 2;
    EXPECT_EQ(hits(index, request), (F { { 1, 2 }, { 1, 6 } }));
    request.filterExpression = "b";
    request.filterKind = 1;
    EXPECT_EQ(hits(index, request), (F { { 1, 9 } }));
    request.filterExpression = "(b";
    EXPECT_EQ(index.StartSearch(request).result, SearchSyntaxError);
    // The kind bounds the distance: the a of the second region does not see the b outside it.
    request = {};
    request.expression = "a&b";
    request.distance = 5;
    EXPECT_EQ(hits(index, request), (F { { 1, 2 }, { 1, 6 }, { 1, 9 }, { 1, 12 } }));
    request.useFilter = true;
    request.kind = 1;
    EXPECT_EQ(hits(index, request), (F { { 1, 9 } }));
    // Without a region table the filter is off.
    SearchVolumeBuilder again;
    again.Open(1).Words("a").Close(1).Words("a");
    request.expression = "a";
    request.distance = 0;
    EXPECT_EQ(hits(indexOf(again, false), request), (F { { 1, 2 }, { 1, 4 } }));
}

TEST(QueryEngine, SearchesOnOneIndexRunSideBySide)
{
    SearchVolumeBuilder b;
    for (int i = 0; i < 50; ++i)
        b.Words("a b c");
    const Index index = indexOf(b);
    SearchRequest ra;
    ra.expression = "a";
    SearchRequest rb;
    rb.expression = "b c";
    SearchStart first = index.StartSearch(ra);
    SearchStart second = index.StartSearch(rb);
    SearchHit ha;
    SearchHit hb;
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(first.search->NextHit(nullptr, 0, ha));
        ASSERT_TRUE(second.search->NextHit(nullptr, 0, hb));
        EXPECT_EQ(ha.wordNumber, 3 * i + 1);
        EXPECT_EQ(hb.wordNumber, 3 * i + 2);
    }
    EXPECT_FALSE(first.search->NextHit(nullptr, 0, ha));
    EXPECT_FALSE(second.search->NextHit(nullptr, 0, hb));
}

TEST(QueryEngine, SearchesCanBeCancelledFromAnotherThread)
{
    SearchVolumeBuilder b;
    for (int i = 0; i < 20; ++i)
        b.Words("a b");
    const Index index = indexOf(b);
    SearchRequest request;
    request.expression = "a";
    SearchStart start = index.StartSearch(request);
    SearchHit hit;
    ASSERT_TRUE(start.search->NextHit(nullptr, 0, hit));
    std::thread([&] { start.search->Cancel(); }).join();
    EXPECT_FALSE(start.search->NextHit(nullptr, 0, hit));

    // A flag raised before the start stops the word scan at once.
    auto flag = std::make_shared<std::atomic<bool>>(true);
    request.expression = "*a*";
    SearchStart cancelled = index.StartSearch(request, {}, flag);
    ASSERT_EQ(cancelled.result, SearchReady);
    EXPECT_FALSE(cancelled.search->NextHit(nullptr, 0, hit));
}

TEST(QueryEngine, WordScansReportEvery128WordsAndCanBeStopped)
{
    SearchVolumeBuilder b;
    for (int i = 0; i < 300; ++i)
        b.Word(QByteArray("w") + QByteArray::number(i));
    const Index index = indexOf(b);
    std::vector<int> reports;
    SearchCallbacks callbacks;
    callbacks.onWordScan = [&](int found) {
        reports.push_back(found);
        return true;
    };
    SearchRequest request;
    request.expression = "w*";
    index.StartSearch(request, callbacks);
    EXPECT_EQ(reports, (std::vector<int> { 128, 256, 300 }));

    reports.clear();
    callbacks.onWordScan = [&](int found) {
        reports.push_back(found);
        return false;
    };
    SearchStart start = index.StartSearch(request, callbacks);
    ASSERT_EQ(start.result, SearchReady);
    EXPECT_EQ(reports, (std::vector<int> { 128, 128 }));
    int count = 0;
    SearchHit hit;
    while (start.search->NextHit(nullptr, 0, hit))
        ++count;
    EXPECT_EQ(count, 128); // the words found before the stop are kept
}

TEST(QueryEngine, TopicHitsWeighLinesAndScaleDensities)
{
    SearchVolumeBuilder b;
    // Pages 1..10 and 11..30; "a" (weight 2) twice and "b" (weight 1) once in
    // each division: 5 weighted hits each, over 10 and over 20 pages.
    for (int p = 1; p <= 30; ++p) {
        if (p == 1 || p == 11)
            b.Words("a a b");
        else
            b.Words("x");
        b.EndPage();
    }
    const Index index = indexOf(b);
    MatchResults results;
    EXPECT_EQ(index.CountTopicHits({ "a", "b" }, { { 1, 10 }, { 11, 30 } }, results), -1);
    EXPECT_EQ(results, (MatchResults { 100, 50 }));
    EXPECT_EQ(index.CountTopicHits({ "a", " ", "(b" }, { { 1, 10 }, { 11, 30 } }, results), 2);
    SearchCallbacks stop;
    stop.onWordScan = [](int) { return false; };
    EXPECT_EQ(index.CountTopicHits({ "a" }, { { 1, 10 }, { 11, 30 } }, results, stop), -2);
}

TEST(QueryEngine, RegionSetsFindTheirRegionsIncludingTheEnds)
{
    Set set;
    set.Add({ 1, 5, 1, 9 });
    set.Add({ 2, 3, 4, 1 });
    set.Add({ 1, 1, 1, 2 }); // out of order: ignored
    for (int i = 0; i < 1000; ++i)
        set.Add({ 10 + i, 1, 10 + i, 5 });
    EXPECT_EQ(set.Count(), 1002);
    EXPECT_TRUE(set.Contains(1, 5));
    EXPECT_TRUE(set.Contains(1, 9));
    EXPECT_FALSE(set.Contains(1, 10));
    EXPECT_TRUE(set.Contains(3, 60000)); // a middle page holds every word number
    EXPECT_FALSE(set.Contains(1, 1));
    EXPECT_TRUE(set.Contains(509, 5));
    EXPECT_FALSE(set.Contains(509, 6));
    EXPECT_FALSE(Set().Contains(1, 1));
}

TEST(MemoryIndexSource, WordsArePlacedByTheIndexHash)
{
    SearchVolumeBuilder b;
    b.Words("Haus maus z.B.").EndPage().Words("haus");
    const MemoryIndexSource source = b.Source();
    const std::optional<IndexWordEntry> haus = source.FindWord("haus");
    ASSERT_TRUE(haus);
    EXPECT_EQ(haus->pageCount, 2);
    EXPECT_EQ(source.Spelling(haus->wordId), "haus");
    EXPECT_FALSE(source.FindWord("Haus"));
    EXPECT_EQ(source.PageCount(), 2);
    EXPECT_EQ(source.PageStart(2), 5); // haus maus z b
    std::uint32_t tokens[8] = {};
    ASSERT_EQ(source.ReadTokens(1, tokens), 5);
    EXPECT_EQ(tokens[0], haus->wordId | IndexToken::CapitalBit);
    EXPECT_EQ(tokens[4], haus->wordId);
    EXPECT_EQ(IndexToken::WordId(tokens[3]), source.FindWord("b")->wordId);
    EXPECT_TRUE(IndexToken::HasCapital(tokens[3]));
    // h := (((c * h) mod S) + 1) * c mod S + 1 for each byte.
    EXPECT_EQ(MemoryIndexSource::WordHash("a", 10), ((97 % 10 + 1) * 97) % 10 + 1);
}
