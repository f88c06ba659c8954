#pragma once

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace folianto {

class PageModel;

// One word number of a parsed page as the index sees it: a word (lower case,
// with the case of its first letter) or a marker.
struct PageIndexToken
{
    bool marker = false;
    std::uint32_t markerValue = 0; // for markers: the 23-bit marker value
    QByteArray word;               // for words: lower case, at most MaxIndexWordLength bytes
    bool capital = false;
};

inline constexpr int MaxIndexWordLength = 83;

// The index tokens of a page, one per word number. Plain words and index
// words become words; tokens 129 and 130 open and close a region of the kind
// in their parameter byte; an index word without word letters is a plain marker.
std::vector<PageIndexToken> IndexTokensOfPage(const PageModel& page);

}
