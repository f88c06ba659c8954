#pragma once

#include <cmath>
#include <cstdint>

namespace folianto {

// Rounds to the nearest integer, an exact half to the even neighbour. Layout
// arithmetic depends on this rule; never use qRound or std::round for it.
inline std::int64_t RoundHalfEven(double value)
{
    return static_cast<std::int64_t>(std::nearbyint(value));
}

}
