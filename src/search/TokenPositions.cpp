#include "search/TokenPositions.h"

#include <algorithm>

namespace folianto {

namespace {

constexpr int ChunkTokens = 1 << 16;

}

std::unique_ptr<TokenPositions> TokenPositions::Build(const IndexSource& source, int tokenCount, std::stop_token stop)
{
    const int slotTotal = source.SlotCount();
    if (!source.Available() || tokenCount < 0 || slotTotal < 0)
        return nullptr;
    auto result = std::unique_ptr<TokenPositions>(new TokenPositions);
    result->m_tokenCount = tokenCount;
    const auto slotCount = static_cast<std::uint32_t>(slotTotal);
    std::vector<std::uint32_t> chunk(ChunkTokens);

    // Runs over the stream in chunks, handing every token to `visit`.
    const auto walk = [&](auto&& visit) {
        for (int first = 1; first <= tokenCount; first += ChunkTokens) {
            if (stop.stop_requested())
                return false;
            const int wanted = std::min(ChunkTokens, tokenCount - first + 1);
            const int read = source.ReadTokens(first, std::span<std::uint32_t>(chunk).first(static_cast<std::size_t>(wanted)));
            if (read != wanted)
                return false;
            for (int i = 0; i < read; ++i)
                visit(first + i, chunk[static_cast<std::size_t>(i)]);
        }
        return true;
    };

    // First the number of tokens of every id, then each token into its place.
    std::vector<std::uint32_t>& starts = result->m_starts;
    starts.assign(static_cast<std::size_t>(slotCount) + 2, 0);
    std::uint32_t markers = 0;
    const bool counted = walk([&](int, std::uint32_t token) {
        const std::uint32_t id = IndexToken::WordId(token);
        if (IndexToken::IsMarker(token))
            ++markers;
        else if (id >= 1 && id <= slotCount)
            ++starts[id + 1];
    });
    if (!counted)
        return nullptr;
    for (std::size_t i = 1; i < starts.size(); ++i)
        starts[i] += starts[i - 1];
    result->m_words.resize(starts.back());
    result->m_markers.reserve(markers);
    std::vector<std::uint32_t> next(starts.begin(), starts.end() - 1);
    const bool placed = walk([&](int t, std::uint32_t token) {
        const std::uint32_t id = IndexToken::WordId(token);
        if (IndexToken::IsMarker(token))
            result->m_markers.push_back(static_cast<std::uint32_t>(t));
        else if (id >= 1 && id <= slotCount)
            result->m_words[next[id]++] = static_cast<std::uint32_t>(t);
    });
    if (!placed)
        return nullptr;
    return result;
}

bool TokenPositions::MarkerFree(int first, int last) const
{
    first = std::max(first, 1);
    last = std::min(last, m_tokenCount);
    if (first > last)
        return true;
    const auto it = std::lower_bound(m_markers.begin(), m_markers.end(), static_cast<std::uint32_t>(first));
    return it == m_markers.end() || *it > static_cast<std::uint32_t>(last);
}

qint64 TokenPositions::ByteSize() const
{
    return static_cast<qint64>(m_starts.size() + m_words.size() + m_markers.size()) * 4;
}

}

namespace folianto {

std::size_t PositionCursor::Seek(std::uint32_t value)
{
    if (value < m_last)
        m_at = 0;
    m_last = value;
    const std::size_t size = m_list.size();
    if (m_at >= size || m_list[m_at] >= value)
        return m_at;
    // m_list[low] < value: double the step until an entry is not below it.
    std::size_t low = m_at;
    std::size_t step = 1;
    while (low + step < size && m_list[low + step] < value) {
        low += step;
        step *= 2;
    }
    const std::size_t high = std::min(size, low + step + 1);
    m_at = static_cast<std::size_t>(std::lower_bound(m_list.begin() + static_cast<std::ptrdiff_t>(low) + 1,
                                        m_list.begin() + static_cast<std::ptrdiff_t>(high), value)
        - m_list.begin());
    return m_at;
}

}
