#include "search/Fundstellen.h"

#include <algorithm>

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

}

Fundstellen::Fundstellen(int first, int last, QString name)
    : m_first(first)
    , m_last(last)
    , m_bits(Words, 0)
    , m_name(std::move(name))
{
}

void Fundstellen::Clear()
{
    std::fill(m_bits.begin(), m_bits.end(), 0);
    m_all = false;
}

void Fundstellen::SetAll()
{
    std::fill(m_bits.begin(), m_bits.end(), ~std::uint32_t { 0 });
    m_all = true;
}

void Fundstellen::Add(int page)
{
    m_all = false;
    if (inRoom(page))
        m_bits[wordOf(page)] |= maskOf(page);
}

void Fundstellen::Remove(int page)
{
    m_all = false;
    if (inRoom(page))
        m_bits[wordOf(page)] &= ~maskOf(page);
}

bool Fundstellen::HasBit(int page) const
{
    return inRoom(page) && (m_bits[wordOf(page)] & maskOf(page)) != 0;
}

bool Fundstellen::Contains(int page) const
{
    return m_all || HasBit(page);
}

int Fundstellen::nextBit(int page) const
{
    page = std::max(page, 1);
    while (page <= MaxPage) {
        const std::size_t word = wordOf(page);
        if (m_bits[word] == 0) {
            page = static_cast<int>(word + 1) * 32 + 1;
            continue;
        }
        if ((m_bits[word] & maskOf(page)) != 0)
            return page;
        ++page;
    }
    return MaxPage + 1;
}

int Fundstellen::CountInRange() const
{
    int count = 0;
    const int last = std::min(m_last, MaxPage);
    for (int page = nextBit(m_first); page <= last; page = nextBit(page + 1))
        ++count;
    return count;
}

void Fundstellen::IntersectNeighbours(const Fundstellen& other)
{
    const Fundstellen copy = (&other == this) ? other : Fundstellen(0, 0);
    const Fundstellen& neighbours = (&other == this) ? copy : other;
    std::vector<int> dropped;
    for (int page = std::max(m_first, 1); page <= std::min(m_last, MaxPage); ++page) {
        if (!Contains(page))
            continue;
        const bool keep = neighbours.Contains(page) || (page > 1 && neighbours.Contains(page - 1))
            || neighbours.Contains(page + 1);
        if (!keep)
            dropped.push_back(page);
    }
    m_all = false;
    for (int page : dropped)
        Remove(page);
}

void Fundstellen::UnionWith(const Fundstellen& other)
{
    m_all = false;
    for (int page = std::max(m_first, 1); page <= std::min(m_last, MaxPage); ++page) {
        if (other.HasBit(page))
            Add(page);
    }
}

}
