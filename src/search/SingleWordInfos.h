#pragma once

#include "search/IndexSource.h"

#include <cstdint>
#include <vector>

namespace folianto {

// The set of word ids one search word matches, with the case of the
// occurrences it accepts.
class SingleWordInfos
{
public:
    enum : std::uint8_t {
        AnyCase = 0,
        CapitalOnly = 1,
        LowerOnly = 2,
    };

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
        return (m_bits[(wordId - 1) / 32] >> (wordId % 32) & 1u) != 0;
    }
    bool IsEmpty() const;
    void SetAll();
    void Add(std::uint32_t wordId);
    void Union(const SingleWordInfos& other);

    std::uint8_t CaseMode() const { return m_caseMode; }
    int WordCount() const { return m_wordCount; }
    int ByteSize() const { return static_cast<int>(m_bits.size() * 4); }

private:
    // Word id w is bit w mod 32 of word (w - 1) div 32.
    std::vector<std::uint32_t> m_bits;
    std::uint8_t m_caseMode;
    int m_wordCount;
};

}
