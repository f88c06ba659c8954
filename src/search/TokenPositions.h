#pragma once

#include "search/IndexSource.h"

#include <cstdint>
#include <memory>
#include <span>
#include <stop_token>
#include <vector>

namespace folianto {

// Where every word of an index stands: for each word id the ascending numbers
// of the tokens that hold it, and the numbers of all marker tokens. Built from
// the index's own token stream (as the searches read it), so it can never
// disagree with the tokens; it only spares a search the scan of every token of
// its candidate pages. Four bytes per token, plus four per word id.
class TokenPositions
{
public:
    // Reads tokens 1..tokenCount through `source`; nothing when `stop` was
    // requested before the end or the stream cannot be read.
    static std::unique_ptr<TokenPositions> Build(
        const IndexSource& source, int tokenCount, std::stop_token stop = {});

    int TokenCount() const { return m_tokenCount; }
    int SlotCount() const { return static_cast<int>(m_starts.size()) - 2; }
    // The tokens holding word id `wordId` (1..SlotCount()); empty otherwise.
    std::span<const std::uint32_t> Of(std::uint32_t wordId) const
    {
        if (wordId < 1 || wordId > static_cast<std::uint32_t>(SlotCount()))
            return {};
        return std::span<const std::uint32_t>(m_words).subspan(m_starts[wordId], m_starts[wordId + 1] - m_starts[wordId]);
    }
    // The marker tokens (region ends and plain markers). A token of an id
    // outside 1..SlotCount() is in no list: a word no search word accepts.
    std::span<const std::uint32_t> Markers() const { return m_markers; }
    // Whether tokens first..last (clamped to the stream) hold no marker.
    bool MarkerFree(int first, int last) const;
    qint64 ByteSize() const;

private:
    int m_tokenCount = 0;
    std::vector<std::uint32_t> m_starts;  // SlotCount() + 2 entries into m_words
    std::vector<std::uint32_t> m_words;   // word tokens, grouped by id
    std::vector<std::uint32_t> m_markers; // marker tokens, ascending
};

// A place in an ascending list of token numbers, for a search that asks for
// ascending values: each step gallops forward from the last answer, and a
// smaller value than the last starts over.
class PositionCursor
{
public:
    PositionCursor() = default;
    explicit PositionCursor(std::span<const std::uint32_t> list) : m_list(list) {}

    std::span<const std::uint32_t> List() const { return m_list; }
    // The index of the first entry at or after `value`; List().size() when none.
    std::size_t Seek(std::uint32_t value);

private:
    std::span<const std::uint32_t> m_list;
    std::size_t m_at = 0;
    std::uint32_t m_last = 0;
};

}
