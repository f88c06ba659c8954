/*
 * Runs searches through an Index built on IndexFileSource over the hand-made index files plus a
 * region file, and compares the hit positions with fixed lists. The helper hits drains a started
 * search hit by hit, so each case checks the whole result in order. Hundreds of searches then run
 * in parallel over one source and must match what a lone search returns. Further cases check that
 * a missing kind list turns the filter off and that missing files leave no index.
 */
#include "search/HandIndex.h"

#include "search/Index.h"
#include "search/IndexFileSource.h"

#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentMap>

#include <gtest/gtest.h>

namespace folianto {
namespace {

using testing::HandIndex;
using testing::Le32;

// The hand-made index ("Haus rot see" / [kind 0] "haus und See" [end]) with a
// region file naming that kind 0 region: page 2, word 1 to word 5.
QString writeHandVolume(const QString& dir)
{
    const QString base = HandIndex().write(dir);
    // The region file has the IDs test layout. Kind 0's first and last record offsets are both
    // 2052, giving one record from page 2 word 1 to word 5, which covers the open marker, "haus
    // und See" and the close marker.
    QByteArray set(2052, '\0');
    set.replace(12, 8, Le32(2052) + Le32(2052));
    HandIndex::put(base + QStringLiteral(".set"), set + Le32(2u << 16 | 1u) + Le32(2u << 16 | 5u));
    return base;
}

std::vector<std::pair<int, int>> hits(const Index& index, const SearchRequest& request)
{
    std::vector<std::pair<int, int>> found;
    SearchStart start = index.StartSearch(request);
    // A search that fails to start yields the single pair (-1, code), so a wrong result code shows
    // up as a mismatch in the compared list.
    if (start.result != SearchReady)
        return { { -1, start.result } };
    SearchHit hit;
    while (start.search->NextHit(nullptr, 1, hit))
        found.emplace_back(hit.page, hit.wordNumber);
    return found;
}

TEST(IndexFileSource, SearchesTheFilesOfAHandMadeIndex)
{
    QTemporaryDir dir;
    const QString base = writeHandVolume(dir.path());
    const Index index(std::make_shared<IndexFileSource>(base, QStringList { QStringLiteral("Titel") }, false));
    ASSERT_TRUE(index.Available());

    struct Case
    {
        const char* expression;
        bool caseSensitive;
        int distance;
        int kind; // 255: no filter
        std::vector<std::pair<int, int>> expected;
    };
    const std::vector<Case> cases {
        { "haus", false, 0, 255, { { 1, 1 }, { 2, 2 } } },
        { "Haus", true, 0, 255, { { 1, 1 } } },          // the capital flag of the token
        { "haus und", false, 0, 255, { { 2, 2 } } },     // the region marker is no word
        { "see", false, 0, 0, { { 2, 4 } } },            // only inside the kind 0 region
        { "rot&see", false, 2, 255, { { 1, 2 } } },
        { "s*", false, 0, 255, { { 1, 3 }, { 2, 4 } } }, // word list scan
        { "und|rot", false, 0, 255, { { 1, 2 }, { 2, 3 } } },
        { "fehlt", false, 0, 255, {} },
    };
    for (const Case& c : cases) {
        SearchRequest request;
        request.expression = c.expression;
        request.caseSensitive = c.caseSensitive;
        request.distance = c.distance;
        request.useFilter = c.kind != 255;
        request.kind = c.kind;
        EXPECT_EQ(hits(index, request), c.expected) << c.expression;
    }

    SearchRequest see;
    see.expression = "see";
    SearchStart start = index.StartSearch(see);
    SearchHit hit;
    // Asked with 2 instead of 1, NextHit fills in the hit's context: the word before it, then the
    // hit word in braces.
    ASSERT_TRUE(start.search->NextHit(nullptr, 2, hit));
    EXPECT_EQ(hit.context, "rot {see} ");
}

// One source, many searches at once (the library search and a filter's inner
// search share sources): every thread sees what a search alone sees.
TEST(IndexFileSource, SearchesRunConcurrentlyOverOneSource)
{
    QTemporaryDir dir;
    const Index index(std::make_shared<IndexFileSource>(
        writeHandVolume(dir.path()), QStringList { QStringLiteral("Titel") }, false));
    std::vector<SearchRequest> requests;
    for (const char* expression : { "haus", "s*", "rot&see", "haus und", "und|rot", "see" }) {
        for (int kind : { 255, 0 }) {
            SearchRequest request;
            request.expression = expression;
            request.distance = 2;
            request.useFilter = kind != 255;
            request.kind = kind;
            requests.push_back(request);
        }
    }
    std::vector<std::vector<std::pair<int, int>>> alone;
    for (const SearchRequest& request : requests)
        alone.push_back(hits(index, request));
    std::vector<SearchRequest> many;
    for (int round = 0; round < 50; ++round)
        many.insert(many.end(), requests.begin(), requests.end());
    // blockingMapped keeps the input order, so result i belongs to request i modulo the 12
    // distinct requests (6 expressions by 2 kinds), repeated 50 times.
    const auto together = QtConcurrent::blockingMapped<std::vector<std::vector<std::pair<int, int>>>>(
        many, [&](const SearchRequest& request) { return hits(index, request); });
    for (std::size_t i = 0; i < together.size(); ++i)
        ASSERT_EQ(together[i], alone[i % requests.size()]) << i;
}

TEST(IndexFileSource, KindsNeedAKindListAndMissingFilesLeaveNoIndex)
{
    QTemporaryDir dir;
    const QString base = writeHandVolume(dir.path());
    // Without a kind list the volume has no region table: the filter is off.
    const Index plain(std::make_shared<IndexFileSource>(base, QStringList(), false));
    SearchRequest request;
    request.expression = "see";
    request.useFilter = true;
    request.kind = 0;
    EXPECT_EQ(hits(plain, request), (std::vector<std::pair<int, int>> { { 1, 3 }, { 2, 4 } }));

    // A base name with no files behind it leaves the index unavailable, and a search then reports
    // SearchNoIndex.
    const Index missing(std::make_shared<IndexFileSource>(dir.path() + "/Fehlt", QStringList(), false));
    EXPECT_FALSE(missing.Available());
    EXPECT_EQ(missing.StartSearch(request).result, SearchNoIndex);
}

}
}
