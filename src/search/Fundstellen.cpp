#include "search/Fundstellen.h"

#include <algorithm>
#include <bit>

namespace folianto {

namespace {

// Page p is bit p mod 32 of word (p - 1) div 32: page 32 is bit 0 of word 0.
std::size_t wordOf(int page)
{
    return static_cast<std::size_t>((page - 1) / 32);
}

std::uint32_t maskOf(int page)
{
    return std::uint32_t { 1 } << (page % 32);
}

// The bits of a word that stand for pages at or after `page` (of that word).
// Word w holds pages 32w + 1 .. 32w + 31 in bits 1..31 and page 32w + 32 in bit 0.
std::uint32_t fromMask(int page)
{
    const int bit = page % 32;
    if (bit == 0)
        return 1u; // the word's last page only
    return (~std::uint32_t { 0 } << bit) | 1u;
}

// The first page of word `word` among the bits of `bits` (non-zero).
int firstPageOf(std::size_t word, std::uint32_t bits)
{
    const int base = static_cast<int>(word) * 32;
    // Bits 1..31 come first in page order, bit 0 (page 32w + 32) last.
    const std::uint32_t early = bits & ~1u;
    if (early != 0)
        return base + std::countr_zero(early);
    return base + 32;
}

}

Fundstellen::Fundstellen(int first, int last, QString name)
    : m_first(first)
    , m_last(last)
    , m_name(std::move(name))
{
}

void Fundstellen::Clear()
{
    m_bits.clear();
    m_all = false;
    m_fullBits = false;
}

void Fundstellen::SetAll()
{
    m_bits.clear();
    m_fullBits = true;
    m_all = true;
}

void Fundstellen::materialise()
{
    if (!m_fullBits)
        return;
    m_bits.assign(Words, ~std::uint32_t { 0 });
    m_fullBits = false;
}

void Fundstellen::Add(int page)
{
    m_all = false;
    if (!inRoom(page) || m_fullBits)
        return;
    const std::size_t word = wordOf(page);
    if (word >= m_bits.size())
        m_bits.resize(word + 1, 0);
    m_bits[word] |= maskOf(page);
}

void Fundstellen::Remove(int page)
{
    m_all = false;
    if (!inRoom(page))
        return;
    materialise();
    const std::size_t word = wordOf(page);
    if (word < m_bits.size())
        m_bits[word] &= ~maskOf(page);
}

bool Fundstellen::HasBit(int page) const
{
    if (!inRoom(page))
        return false;
    if (m_fullBits)
        return true;
    const std::size_t word = wordOf(page);
    return word < m_bits.size() && (m_bits[word] & maskOf(page)) != 0;
}

bool Fundstellen::Contains(int page) const
{
    return m_all || HasBit(page);
}

int Fundstellen::nextBit(int page) const
{
    page = std::max(page, 1);
    if (page > MaxPage)
        return MaxPage + 1;
    if (m_fullBits)
        return page;
    std::size_t word = wordOf(page);
    if (word >= m_bits.size())
        return MaxPage + 1;
    if (const std::uint32_t bits = m_bits[word] & fromMask(page); bits != 0)
        return firstPageOf(word, bits);
    // Eight empty words (256 pages) at a time: a rare word's few pages lie
    // far apart in a set that reaches to the last of them.
    const std::size_t size = m_bits.size();
    const std::uint32_t* bits = m_bits.data();
    for (++word; word + 8 <= size; word += 8) {
        const std::uint32_t any = (bits[word] | bits[word + 1] | bits[word + 2] | bits[word + 3])
            | (bits[word + 4] | bits[word + 5] | bits[word + 6] | bits[word + 7]);
        if (any != 0)
            break;
    }
    for (; word < size; ++word) {
        if (bits[word] != 0)
            return firstPageOf(word, bits[word]);
    }
    return MaxPage + 1;
}

int Fundstellen::CountInRange() const
{
    const int first = std::max(m_first, 1);
    const int last = std::min(m_last, MaxPage);
    if (first > last)
        return 0;
    if (m_fullBits)
        return last - first + 1;
    int count = 0;
    for (int page = nextBit(first); page <= last; page = nextBit(page + 1)) {
        // Whole words inside the range are counted at once.
        const std::size_t word = wordOf(page);
        const int wordFirst = static_cast<int>(word) * 32 + 1;
        if (page == wordFirst && wordFirst + 31 <= last) {
            count += std::popcount(m_bits[word]);
            page = wordFirst + 31;
            continue;
        }
        ++count;
    }
    return count;
}

void Fundstellen::IntersectNeighbours(const Fundstellen& other)
{
    const Fundstellen copy = (&other == this) ? other : Fundstellen(0, 0);
    const Fundstellen& neighbours = (&other == this) ? copy : other;
    m_all = false;
    // A full neighbour set keeps every page (and a full set has no bits to read).
    if (neighbours.m_fullBits)
        return;
    const int last = std::min(m_last, MaxPage);
    std::vector<int> dropped;
    for (int page = nextBit(std::max(m_first, 1)); page <= last; page = nextBit(page + 1)) {
        const bool keep = neighbours.HasBit(page) || (page > 1 && neighbours.HasBit(page - 1))
            || neighbours.HasBit(page + 1);
        if (!keep)
            dropped.push_back(page);
    }
    for (int page : dropped)
        Remove(page);
}

void Fundstellen::UnionWith(const Fundstellen& other)
{
    m_all = false;
    const int last = std::min(m_last, MaxPage);
    for (int page = other.nextBit(std::max(m_first, 1)); page <= last; page = other.nextBit(page + 1))
        Add(page);
}

}
