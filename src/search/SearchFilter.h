#pragma once

#include "search/IndexSource.h"

#include <optional>
#include <vector>

namespace folianto {

// The accepted regions of a filter, appended in ascending text order.
class Set
{
public:
    // Regions that do not come after the last one are ignored, so the list
    // stays sorted for the binary search.
    void Add(const IndexRegion& region);
    bool Contains(int page, int wordNumber) const;
    int Count() const { return static_cast<int>(m_regions.size()); }

private:
    std::vector<IndexRegion> m_regions; // grows geometrically
    mutable std::optional<IndexRegion> m_cachedRange;
};

// Restricts hits to regions of one kind: to every region of the kind, or (with
// a filter expression) to the regions of the kind that hold a hit of it.
class Filter
{
public:
    // A plain kind restriction: a hit must lie in a region of `kind`.
    Filter(const IndexSource& source, int kind);
    // Regions of `kind` around the hits of a filter expression.
    Filter(const IndexSource& source, int kind, int filterKind);

    int Kind() const { return m_kind; }
    int FilterKind() const { return m_filterKind; }

    // Records the region of `kind` around a hit of the filter expression.
    void AddHit(int page, int wordNumber);
    bool Accepts(int page, int wordNumber) const;
    const Set* Regions() const { return m_regions ? &*m_regions : nullptr; }

private:
    const IndexSource& m_source;
    int m_kind;
    int m_filterKind;
    std::optional<Set> m_regions;
    std::optional<IndexRegion> m_lastRegion;
    // Hits arrive in text order, often many in one region: ask the source only
    // when a hit leaves the region found last.
    mutable std::optional<IndexRegion> m_cachedRange;
};

}
