/*
 * Builds the id set of one search word: ids gather in a list until a ninth one arrives, then a bit
 * set is filled from that list and kept up with every later Add; SetAll drops both for the
 * every-word state.
 */
#include "search/SingleWordInfos.h"

#include <algorithm>

namespace folianto {

SingleWordInfos::SingleWordInfos(int wordCount, std::uint8_t caseMode)
    : m_caseMode(caseMode)
    , m_wordCount(std::max(wordCount, 0))
{
}

void SingleWordInfos::SetAll()
{
    m_every = true;
    m_ids.clear();
    m_bits.clear();
}

void SingleWordInfos::Add(std::uint32_t wordId)
{
    // Skipping ids Has already finds keeps each id in the list only once.
    if (m_every || wordId < 1 || wordId > static_cast<std::uint32_t>(m_wordCount) || Has(wordId))
        return;
    m_ids.push_back(wordId);
    if (m_ids.size() == SparseLimit + 1) {
        // For example, a wordCount of 100 gives 4 words, enough for (100 - 1) / 32 = 3.
        m_bits.assign(static_cast<std::size_t>(m_wordCount / 32 + 1), 0);
        for (const std::uint32_t id : m_ids)
            m_bits[(id - 1) / 32] |= 1u << (id % 32);
    } else if (!m_bits.empty()) {
        m_bits[(wordId - 1) / 32] |= 1u << (wordId % 32);
    }
}

void SingleWordInfos::Union(const SingleWordInfos& other)
{
    if (other.m_every) {
        SetAll();
        return;
    }
    // Only ids are taken over; this object keeps its own case mode.
    for (const std::uint32_t id : other.m_ids)
        Add(id);
}

}
