#pragma once

// "Tree.dka" assembled by hand: three blocks nobody reads, then the start pages.

#include "volume/HandBytes.h"

#include <vector>

namespace folianto::testing {

inline QByteArray CountBytes(int value, int width)
{
    return width == 2 ? Le16(value) : Le32(value);
}

inline QByteArray TreeDka(const std::vector<int>& starts, int width = 2)
{
    QByteArray bytes;
    for (int block = 0; block < 3; ++block)
        bytes += CountBytes(1, width) + Le32(7 * block) + Le32(-1);
    bytes += CountBytes(static_cast<int>(starts.size()) - 1, width);
    for (int page : starts)
        bytes += Le32(page);
    return bytes;
}

}
