#pragma once

#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace folianto {

// The first of tokens[from..to) whose value, masked with `mask`, is `target`;
// `to` when there is none. The token scan of a search for one word asks this
// of every window: sixteen tokens are compared at a time where the processor
// has vector registers (SSE2 is part of every x86-64), one at a time elsewhere.
inline int FindToken(const std::uint32_t* tokens, int from, int to, std::uint32_t target, std::uint32_t mask)
{
    int i = from;
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi32(static_cast<int>(target));
    const __m128i keep = _mm_set1_epi32(static_cast<int>(mask));
    const auto equal = [&](int at) {
        const __m128i values = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tokens + at));
        return _mm_cmpeq_epi32(_mm_and_si128(values, keep), wanted);
    };
    for (; i + 16 <= to; i += 16) {
        const __m128i a = equal(i);
        const __m128i b = equal(i + 4);
        const __m128i c = equal(i + 8);
        const __m128i d = equal(i + 12);
        if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))) == 0)
            continue;
        const __m128i groups[] = { a, b, c, d };
        for (int g = 0; g < 4; ++g) {
            const int bits = _mm_movemask_ps(_mm_castsi128_ps(groups[g]));
            if (bits != 0)
                return i + 4 * g + std::countr_zero(static_cast<unsigned>(bits));
        }
    }
#endif
    for (; i < to; ++i) {
        if ((tokens[i] & mask) == target)
            return i;
    }
    return to;
}

}
