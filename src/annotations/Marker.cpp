/*
 * Keeps a volume's marks in one vector ordered by page, then first atom, so every lookup starts
 * with a binary search for a page and then scans only that page's run. Bulk filling appends
 * without checks and sorts once in EndAppend. Single edits insert or erase at the searched
 * position, which keeps the order. BeginPage records the painted page's slice of the vector and
 * its highest last atom, and ColourAt reads only that slice. Until EndPage, Insert and the removal
 * methods refuse, so the recorded indices stay valid, and MarkAt answers nothing.
 */
#include "annotations/Marker.h"

#include <algorithm>
#include <limits>

namespace folianto {

namespace {

// Compares page, then first atom, and ignores last and colour. Entries with equal page and first
// atom therefore compare equal: stable_sort keeps their order, and lower_bound lands on the first
// of them.
bool before(const MarkEntry& a, const MarkEntry& b)
{
    return a.page != b.page ? a.page < b.page : a.first < b.first;
}

}

void Marker::Reset()
{
    m_entries.clear();
    m_paintPage = 0;
    m_pageBegin = m_pageEnd = 0;
    m_pageLastAtom = 0;
}

void Marker::BeginAppend()
{
    // Nothing to prepare: entries go to the end of the list until EndAppend.
}

void Marker::Append(int page, std::uint8_t colour, int first, int last)
{
    // A reversed range such as (9, 4) is stored as 4..9. Every entry then has first <= last, which
    // the covering tests in ColourAt and MarkAt depend on.
    if (first > last)
        std::swap(first, last);
    m_entries.push_back({ page, first, last, colour });
}

// stable_sort keeps the appended order among entries with the same page and first atom.
void Marker::EndAppend()
{
    // A table walked in page order delivers sorted entries; anything else
    // (a damaged file, a caller's slip) must not break the binary searches.
    if (!std::is_sorted(m_entries.begin(), m_entries.end(), before))
        std::stable_sort(m_entries.begin(), m_entries.end(), before);
}

std::size_t Marker::lowerBound(int page, int first) const
{
    // last and colour are zero because before() never reads them. Example: with entries (3,5),
    // (3,9), (4,1), lowerBound(3, 7) gives 1.
    const MarkEntry key { page, first, 0, 0 };
    return static_cast<std::size_t>(
        std::lower_bound(m_entries.begin(), m_entries.end(), key, before) - m_entries.begin());
}

bool Marker::Insert(int page, std::uint8_t colour, int first, int last)
{
    if (Painting() || Count() >= MaxMarks)
        return false;
    if (first > last)
        std::swap(first, last);
    // Before every entry of the same page and first atom: the newer mark wins.
    const std::size_t at = lowerBound(page, first);
    m_entries.insert(m_entries.begin() + static_cast<std::ptrdiff_t>(at), MarkEntry { page, first, last, colour });
    return true;
}

bool Marker::Remove(int page, std::uint8_t colour, int first, int last)
{
    if (Painting())
        return false;
    if (first > last)
        std::swap(first, last);
    const MarkEntry wanted { page, first, last, colour };
    // An equal entry can only lie in the run with this page and first atom that starts at
    // lowerBound. The loop leaves at the first entry outside that run and erases only the first
    // entry that also matches last and colour.
    for (std::size_t i = lowerBound(page, first); i < m_entries.size(); ++i) {
        const MarkEntry& e = m_entries[i];
        if (e.page != page || e.first != first)
            break;
        if (e == wanted) {
            m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    }
    return false;
}

bool Marker::RemoveColour(std::uint8_t colour)
{
    if (Painting())
        return false;
    std::erase_if(m_entries, [colour](const MarkEntry& e) { return e.colour == colour; });
    return true;
}

int Marker::RemoveColouredRange(int page, int first, int last)
{
    if (Painting())
        return 0;
    if (first > last)
        std::swap(first, last);
    // Only the run with this page and first atom is scanned. remove_if moves the kept entries to
    // the run's front, and the tail from `removed` to `end` is both the count returned and what is
    // erased. A temporary mark over the same range stays.
    const std::size_t begin = lowerBound(page, first);
    std::size_t end = begin;
    while (end < m_entries.size() && m_entries[end].page == page && m_entries[end].first == first)
        ++end;
    const auto removed = std::remove_if(m_entries.begin() + static_cast<std::ptrdiff_t>(begin),
        m_entries.begin() + static_cast<std::ptrdiff_t>(end), [last](const MarkEntry& e) {
            return e.last == last && e.colour >= MarkColour::FirstColoured && e.colour <= MarkColour::LastColoured;
        });
    const auto count = static_cast<int>(m_entries.begin() + static_cast<std::ptrdiff_t>(end) - removed);
    m_entries.erase(removed, m_entries.begin() + static_cast<std::ptrdiff_t>(end));
    return count;
}

void Marker::BeginPage(int page)
{
    m_paintPage = page;
    // The lowest int32 as first atom finds the page's first entry whatever its atoms. The loop
    // then extends m_pageEnd over the page and keeps the highest last atom, so ColourAt can turn
    // away atoms past every mark without scanning.
    m_pageBegin = lowerBound(page, std::numeric_limits<std::int32_t>::min());
    m_pageEnd = m_pageBegin;
    m_pageLastAtom = 0;
    while (m_pageEnd < m_entries.size() && m_entries[m_pageEnd].page == page) {
        m_pageLastAtom = std::max(m_pageLastAtom, m_entries[m_pageEnd].last);
        ++m_pageEnd;
    }
}

std::uint8_t Marker::ColourAt(int atom) const
{
    if (!Painting() || atom > m_pageLastAtom)
        return MarkColour::None;
    for (std::size_t i = m_pageBegin; i < m_pageEnd; ++i) {
        const MarkEntry& e = m_entries[i];
        // Entries are sorted by first atom, so once one starts after the atom, no later one covers
        // it. The first covering entry in list order wins, which among equal first atoms is the
        // one inserted last.
        if (e.first > atom)
            break;
        if (e.last >= atom)
            return static_cast<std::uint8_t>(e.colour);
    }
    return MarkColour::None;
}

void Marker::EndPage()
{
    // A zero page is what Painting() reads as not painting, so edits are accepted again.
    m_paintPage = 0;
    m_pageBegin = m_pageEnd = 0;
    m_pageLastAtom = 0;
}

bool Marker::TempMarkOf(int page, int& first, int& last) const
{
    // The page's whole run is scanned, because a temporary mark may start at any atom. first and
    // last are left untouched when the result is false.
    for (std::size_t i = lowerBound(page, std::numeric_limits<std::int32_t>::min());
         i < m_entries.size() && m_entries[i].page == page; ++i) {
        if (m_entries[i].colour == MarkColour::Temporary) {
            first = m_entries[i].first;
            last = m_entries[i].last;
            return true;
        }
    }
    return false;
}

MarkHit Marker::MarkAt(int page, int atom) const
{
    if (Painting())
        return {};
    for (std::size_t i = lowerBound(page, std::numeric_limits<std::int32_t>::min());
         i < m_entries.size() && m_entries[i].page == page; ++i) {
        const MarkEntry& e = m_entries[i];
        if (e.first > atom)
            break;
        if (e.last >= atom)
            return { static_cast<std::uint8_t>(e.colour), e.first, e.last };
    }
    return {};
}

}
