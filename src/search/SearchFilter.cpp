/*
 * Keeps search hits to regions of one kind. A Filter built with a kind only asks the IndexSource
 * for the region around each position and caches the last answer. Built with a filter kind, it
 * starts an empty Set: AddHit records the region around each hit of the filter expression, and
 * Accepts then answers from that Set by binary search. Hits must reach AddHit in ascending text
 * order, since Set::Add drops any region that does not come strictly after the last one.
 */
#include "search/SearchFilter.h"

namespace folianto {

namespace {

// True when a ends strictly before b starts: on an earlier page, or on the same page with its last
// word before b's first word.
bool before(const IndexRegion& a, const IndexRegion& b)
{
    return a.lastPage < b.firstPage || (a.lastPage == b.firstPage && a.lastWord < b.firstWord);
}

// -1: the position comes before the region, 1: after it, 0: inside.
int compare(const IndexRegion& region, int page, int word)
{
    if (page < region.firstPage || (page == region.firstPage && word < region.firstWord))
        return -1;
    if (page > region.lastPage || (page == region.lastPage && word > region.lastWord))
        return 1;
    return 0;
}

}

void Set::Add(const IndexRegion& region)
{
    // A region equal to or overlapping the last one is dropped, so repeated hits in one region add
    // it once.
    if (!m_regions.empty() && !before(m_regions.back(), region))
        return;
    m_regions.push_back(region);
}

bool Set::Contains(int page, int wordNumber) const
{
    if (m_regions.empty())
        return false;
    if (m_cachedRange && m_cachedRange->Contains(page, wordNumber))
        return true;
    std::size_t lo = 0;
    std::size_t hi = m_regions.size();
    // The regions are sorted and disjoint. A result of 1 (position after the region) moves to the
    // upper half and -1 to the lower. A found region is cached, since consecutive queries tend to
    // land in the same one.
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        const int c = compare(m_regions[mid], page, wordNumber);
        if (c == 0) {
            m_cachedRange = m_regions[mid];
            return true;
        }
        if (c > 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return false;
}

Filter::Filter(const IndexSource& source, int kind)
    : m_source(source)
    , m_kind(kind)
    , m_filterKind(IndexToken::NoKind)
{
}

Filter::Filter(const IndexSource& source, int kind, int filterKind)
    : m_source(source)
    , m_kind(kind)
    , m_filterKind(filterKind)
    , m_regions(Set())
{
}

void Filter::AddHit(int page, int wordNumber)
{
    // A kind-only filter has no Set and records nothing. A hit inside the region found last needs
    // no new lookup.
    if (!m_regions || (m_lastRegion && m_lastRegion->Contains(page, wordNumber)))
        return;
    if (const std::optional<IndexRegion> region = m_source.FindRegion(m_kind, page, wordNumber)) {
        m_regions->Add(*region);
        m_lastRegion = region;
    }
}

bool Filter::Accepts(int page, int wordNumber) const
{
    if (m_regions)
        return m_regions->Contains(page, wordNumber);
    if (m_cachedRange && m_cachedRange->Contains(page, wordNumber))
        return true;
    // A miss is cached as empty, so the next position outside every region asks the source again.
    m_cachedRange = m_source.FindRegion(m_kind, page, wordNumber);
    return m_cachedRange.has_value();
}

}
