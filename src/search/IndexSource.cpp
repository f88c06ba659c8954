/*
 * Gives sources that cannot compare stored tokens directly a default FindToken: it reads the
 * stream in chunks of up to 256 tokens and scans each chunk in memory.
 */
#include "search/IndexSource.h"

#include "search/TokenScan.h"

#include <algorithm>
#include <array>

namespace folianto {

int IndexSource::FindToken(int first, int last, std::uint32_t target, std::uint32_t mask) const
{
    std::array<std::uint32_t, 256> chunk {};
    // Tokens are numbered from 1, so a lower first is raised; an empty or failed read ends with
    // last + 1.
    for (int at = std::max(first, 1); at <= last;) {
        const int wanted = static_cast<int>(std::min<qint64>(static_cast<qint64>(last) - at + 1, chunk.size()));
        const int read = ReadTokens(at, std::span<std::uint32_t>(chunk).first(static_cast<std::size_t>(wanted)));
        if (read <= 0)
            break;
        const int found = folianto::FindToken(chunk.data(), 0, read, target, mask);
        if (found < read)
            return at + found;
        at += read;
    }
    return last + 1;
}

}
