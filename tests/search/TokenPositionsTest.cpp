#include "SearchVolumeBuilder.h"

#include "search/TokenPositions.h"

#include <gtest/gtest.h>

#include <stop_token>
#include <vector>

using namespace folianto;
using namespace folianto::test;

namespace {

std::vector<std::uint32_t> listOf(std::span<const std::uint32_t> span)
{
    return { span.begin(), span.end() };
}

}

// The tokens of every word that occurs often enough, in text order, whatever
// their case; every marker (region ends and plain markers) in a list of its
// own; rarer words in no list.
TEST(TokenPositions, ListEveryWordsTokensAndTheMarkers)
{
    SearchVolumeBuilder builder;
    builder.Words("haus maus").Open(1).Word("Haus").Close(1).EndPage();
    builder.Marker().Words("maus haus haus haus haus haus haus haus haus").EndPage();
    const MemoryIndexSource source = builder.Source(true);
    const int tokens = source.PageStart(source.PageCount() + 1) - 1;
    std::vector<std::uint32_t> stream(static_cast<std::size_t>(tokens));
    ASSERT_EQ(source.ReadTokens(1, stream), tokens);

    const std::unique_ptr<TokenPositions> positions = TokenPositions::Build(source, tokens);
    ASSERT_TRUE(positions);
    EXPECT_EQ(positions->TokenCount(), tokens);
    const std::uint32_t haus = source.FindWord("haus")->wordId;
    const std::uint32_t maus = source.FindWord("maus")->wordId;
    // The tokens as the stream holds them: words at their numbers, the rest markers.
    std::vector<std::uint32_t> hausAt;
    std::vector<std::uint32_t> mausAt;
    std::vector<std::uint32_t> markers;
    for (int t = 1; t <= tokens; ++t) {
        const std::uint32_t token = stream[static_cast<std::size_t>(t - 1)];
        if (IndexToken::IsMarker(token))
            markers.push_back(static_cast<std::uint32_t>(t));
        else if (IndexToken::WordId(token) == haus)
            hausAt.push_back(static_cast<std::uint32_t>(t));
        else if (IndexToken::WordId(token) == maus)
            mausAt.push_back(static_cast<std::uint32_t>(t));
    }
    EXPECT_EQ(hausAt.size(), 10u);
    EXPECT_EQ(mausAt.size(), 2u);
    EXPECT_EQ(markers.size(), 3u);
    static_assert(TokenPositions::MinListed == 10);
    EXPECT_TRUE(positions->Listed(haus));
    EXPECT_EQ(listOf(positions->Of(haus)), hausAt);
    EXPECT_FALSE(positions->Listed(maus));
    EXPECT_TRUE(positions->Of(maus).empty());
    EXPECT_EQ(listOf(positions->Markers()), markers);
    EXPECT_TRUE(positions->Of(0).empty());
    EXPECT_TRUE(positions->Of(static_cast<std::uint32_t>(source.SlotCount()) + 1).empty());

    // Marker-free stretches, clamped to the stream.
    EXPECT_TRUE(positions->MarkerFree(1, static_cast<int>(markers.front()) - 1));
    EXPECT_FALSE(positions->MarkerFree(1, static_cast<int>(markers.front())));
    EXPECT_TRUE(positions->MarkerFree(static_cast<int>(markers.back()) + 1, tokens + 50));
    EXPECT_TRUE(positions->MarkerFree(-5, 0));

    // A build asked to stop gives nothing rather than a partial list.
    std::stop_source stop;
    stop.request_stop();
    EXPECT_FALSE(TokenPositions::Build(source, tokens, stop.get_token()));
}
