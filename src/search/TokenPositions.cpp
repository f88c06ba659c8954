/*
 * Builds the token lists of an index in two passes over its token stream and answers lookups on
 * them, together with the galloping search and its cursor. The first pass counts each id's tokens
 * and the markers. Each id with at least MinListed tokens then gets a start in one shared array,
 * and the second pass writes the numbers of its tokens into that group, ascending because the
 * stream is read in order. hold moves the vectors in and points the spans at them, which find, Of
 * and MarkerFree read.
 */
#include "search/TokenPositions.h"

#include <algorithm>

namespace folianto {

namespace {

// 65536 tokens, so the buffer takes 256 KiB.
constexpr int ChunkTokens = 1 << 16;

}

std::unique_ptr<TokenPositions> TokenPositions::Build(const IndexSource& source, int tokenCount, std::stop_token stop)
{
    const int slotTotal = source.SlotCount();
    if (!source.Available() || tokenCount < 0 || slotTotal < 0)
        return nullptr;
    auto result = std::unique_ptr<TokenPositions>(new TokenPositions);
    std::vector<std::uint32_t> ids;
    std::vector<std::uint32_t> starts;
    std::vector<std::uint32_t> words;
    std::vector<std::uint32_t> markerList;
    result->m_tokenCount = tokenCount;
    const auto slotCount = static_cast<std::uint32_t>(slotTotal);
    std::vector<std::uint32_t> chunk(ChunkTokens);

    // Runs over the stream in chunks, handing every token to `visit`.
    const auto walk = [&](auto&& visit) {
        for (int first = 1; first <= tokenCount; first += ChunkTokens) {
            if (stop.stop_requested())
                return false;
            // For example, with 100000 tokens the second chunk starts at 65537 and reads 100000 -
            // 65537 + 1 = 34464 tokens.
            const int wanted = std::min(ChunkTokens, tokenCount - first + 1);
            const int read = source.ReadTokens(first, std::span<std::uint32_t>(chunk).first(static_cast<std::size_t>(wanted)));
            // A short read fails the whole build instead of leaving gaps in the lists.
            if (read != wanted)
                return false;
            for (int i = 0; i < read; ++i)
                visit(first + i, chunk[static_cast<std::size_t>(i)]);
        }
        return true;
    };

    // First the number of tokens of every id, then each token of a listed id
    // into its place.
    result->m_slotCount = slotTotal;
    // Indexed by id 1..slotCount (entry 0 unused): first the count of each id, then where its next
    // token goes.
    std::vector<std::uint32_t> place(static_cast<std::size_t>(slotCount) + 1, 0);
    std::uint32_t markers = 0;
    const bool counted = walk([&](int, std::uint32_t token) {
        const std::uint32_t id = IndexToken::WordId(token);
        // Markers are told apart before the id range is tested; tokens of ids outside 1..slotCount
        // are dropped.
        if (IndexToken::IsMarker(token))
            ++markers;
        else if (id >= 1 && id <= slotCount)
            ++place[id];
    });
    if (!counted)
        return nullptr;
    constexpr std::uint32_t NotListed = UINT32_MAX;
    std::uint32_t listedTokens = 0;
    for (std::uint32_t id = 1; id <= slotCount; ++id) {
        const std::uint32_t count = place[id];
        // For example, counts of 12 for id 1 and 3 for id 2 give id 1 the start 0, mark id 2
        // NotListed and leave listedTokens at 12.
        if (count < MinListed) {
            place[id] = NotListed;
            continue;
        }
        ids.push_back(id);
        starts.push_back(listedTokens);
        place[id] = listedTokens;
        listedTokens += count;
    }
    // The closing entry lets starts[k + 1] - starts[k] give the length of the last group too.
    starts.push_back(listedTokens);
    words.resize(listedTokens);
    markerList.reserve(markers);
    const bool placed = walk([&](int t, std::uint32_t token) {
        const std::uint32_t id = IndexToken::WordId(token);
        if (IndexToken::IsMarker(token))
            markerList.push_back(static_cast<std::uint32_t>(t));
        else if (id >= 1 && id <= slotCount && place[id] != NotListed)
            words[place[id]++] = static_cast<std::uint32_t>(t);
    });
    if (!placed)
        return nullptr;
    result->hold(std::move(ids), std::move(starts), std::move(words), std::move(markerList));
    return result;
}

TokenPositions::TokenPositions() = default;
TokenPositions::~TokenPositions() = default;

void TokenPositions::hold(std::vector<std::uint32_t> ids, std::vector<std::uint32_t> starts,
    std::vector<std::uint32_t> words, std::vector<std::uint32_t> markers)
{
    m_heldIds = std::move(ids);
    m_heldStarts = std::move(starts);
    m_heldWords = std::move(words);
    m_heldMarkers = std::move(markers);
    // The spans are set after the moves so that they view the buffers the members own.
    m_ids = m_heldIds;
    m_starts = m_heldStarts;
    m_words = m_heldWords;
    m_markers = m_heldMarkers;
}

std::size_t TokenPositions::find(std::uint32_t wordId) const
{
    const auto it = std::lower_bound(m_ids.begin(), m_ids.end(), wordId);
    // m_ids.size() stands for an id that is not listed; Listed and Of compare against it.
    return it != m_ids.end() && *it == wordId ? static_cast<std::size_t>(it - m_ids.begin()) : m_ids.size();
}

bool TokenPositions::MarkerFree(int first, int last) const
{
    first = std::max(first, 1);
    last = std::min(last, m_tokenCount);
    if (first > last)
        return true;
    // For example, with markers {5, 20} and tokens 6..19, lower_bound reaches 20, which is past
    // 19, so the range is free.
    const auto it = std::lower_bound(m_markers.begin(), m_markers.end(), static_cast<std::uint32_t>(first));
    return it == m_markers.end() || *it > static_cast<std::uint32_t>(last);
}

qint64 TokenPositions::ByteSize() const
{
    // Four bytes for each entry of the four lists, whether held or mapped.
    return static_cast<qint64>(m_ids.size() + m_starts.size() + m_words.size() + m_markers.size()) * 4;
}

}

namespace folianto {

std::size_t GallopTo(std::span<const std::uint32_t> list, std::size_t from, std::uint32_t value)
{
    const std::size_t size = list.size();
    // A first entry already at or above `value` is the answer; a `from` past the end gives the
    // list's size.
    if (from >= size || list[from] >= value)
        return std::min(from, size);
    // list[low] < value: double the step until an entry is not below it.
    std::size_t low = from;
    std::size_t step = 1;
    while (low + step < size && list[low + step] < value) {
        low += step;
        step *= 2;
    }
    // For example, {1, 3, 5, 7, 9, 11} from 0 for 8: low goes to 1, then 3, where step 4 runs past
    // the end; high is 6 and the search over indexes 4..5 gives 4 (the 9).
    const std::size_t high = std::min(size, low + step + 1);
    return static_cast<std::size_t>(std::lower_bound(list.begin() + static_cast<std::ptrdiff_t>(low) + 1,
                                        list.begin() + static_cast<std::ptrdiff_t>(high), value)
        - list.begin());
}

std::size_t PositionCursor::Seek(std::uint32_t value)
{
    // GallopTo only moves forward, so a smaller value starts again from the front.
    if (value < m_last)
        m_at = 0;
    m_last = value;
    m_at = GallopTo(m_list, m_at, value);
    return m_at;
}

}
