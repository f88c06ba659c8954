#include "search/SingleWordInfos.h"

#include <algorithm>

namespace folianto {

SingleWordInfos::SingleWordInfos(int wordCount, std::uint8_t caseMode)
    : m_bits(static_cast<std::size_t>(std::max(wordCount, 0) / 32 + 1), 0)
    , m_caseMode(caseMode)
    , m_wordCount(std::max(wordCount, 0))
{
}

bool SingleWordInfos::IsEmpty() const
{
    return std::all_of(m_bits.begin(), m_bits.end(), [](std::uint32_t w) { return w == 0; });
}

void SingleWordInfos::SetAll()
{
    std::fill(m_bits.begin(), m_bits.end(), ~std::uint32_t { 0 });
}

void SingleWordInfos::Add(std::uint32_t wordId)
{
    if (wordId >= 1 && wordId <= static_cast<std::uint32_t>(m_wordCount))
        m_bits[(wordId - 1) / 32] |= 1u << (wordId % 32);
}

void SingleWordInfos::Union(const SingleWordInfos& other)
{
    const std::size_t n = std::min(m_bits.size(), other.m_bits.size());
    for (std::size_t i = 0; i < n; ++i)
        m_bits[i] |= other.m_bits[i];
}

}
