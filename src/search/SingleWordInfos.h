#pragma once

#include "search/IndexSource.h"

#include <cstdint>
#include <span>
#include <vector>

namespace folianto {

// The set of word ids one search word matches, with the case of the
// occurrences it accepts. A few ids are kept as a list (most search words
// match one word, and a bit per word of the volume would cost every search a
// large clearing); past SparseLimit ids a bit set takes over the tests.
class SingleWordInfos
{
public:
    enum : std::uint8_t {
        AnyCase = 0,
        CapitalOnly = 1,
        LowerOnly = 2,
    };
    static constexpr std::size_t SparseLimit = 8;

    SingleWordInfos(int wordCount, std::uint8_t caseMode);

    // False for a marker and for an id outside 1..WordCount. Inline: the
    // token scan asks this for every token of the candidate pages.
    bool Accepts(std::uint32_t token) const
    {
        if (IndexToken::IsMarker(token) || !Has(IndexToken::WordId(token)))
            return false;
        if (m_caseMode == CapitalOnly)
            return IndexToken::HasCapital(token);
        if (m_caseMode == LowerOnly)
            return !IndexToken::HasCapital(token);
        return true;
    }
    bool Has(std::uint32_t wordId) const
    {
        if (wordId < 1 || wordId > static_cast<std::uint32_t>(m_wordCount))
            return false;
        if (m_every)
            return true;
        if (m_bits.empty()) {
            for (const std::uint32_t id : m_ids) {
                if (id == wordId)
                    return true;
            }
            return false;
        }
        return (m_bits[(wordId - 1) / 32] >> (wordId % 32) & 1u) != 0;
    }
    bool IsEmpty() const { return !m_every && m_ids.empty(); }
    void SetAll();
    void Add(std::uint32_t wordId);
    void Union(const SingleWordInfos& other);

    // Every word id (after SetAll): no list of ids is kept then.
    bool Every() const { return m_every; }
    // The ids in the order they were added, each once; empty when Every().
    std::span<const std::uint32_t> Ids() const { return m_ids; }

    std::uint8_t CaseMode() const { return m_caseMode; }
    int WordCount() const { return m_wordCount; }
    int ByteSize() const { return static_cast<int>((m_bits.size() + m_ids.size()) * 4); }

private:
    // Word id w is bit w mod 32 of word (w - 1) div 32; only past SparseLimit ids.
    std::vector<std::uint32_t> m_bits;
    std::vector<std::uint32_t> m_ids;
    std::uint8_t m_caseMode;
    int m_wordCount;
    bool m_every = false;
};

}
