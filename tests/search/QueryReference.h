#pragma once

#include "search/Index.h"
#include "search/SearchPageTokens.h"

#include <vector>

namespace folianto::test {

struct ReferenceHit
{
    int page = 0;
    int wordNumber = 0;
    QByteArray context;

    bool operator==(const ReferenceHit&) const = default;
};

struct ReferenceResult
{
    int result = SearchReady;
    std::vector<ReferenceHit> hits;
};

// The query semantics written out plainly over the index tokens of pages, with
// no index: every word of every page in range is tried as a hit, every operand
// is looked for by walking the whole text. Slow and obviously right, so the
// engine can be compared with it.
ReferenceResult ReferenceSearch(const std::vector<std::vector<PageIndexToken>>& pages, bool regionTable,
    const SearchRequest& request, const Fundstellen* restriction, int contextWords);

}
