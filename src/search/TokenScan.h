#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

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

// The first of `count` tokens stored as three little-endian bytes each from
// `bytes` on whose value, masked with `mask` (24 bits at most), is `target`;
// `count` when there is none. Spares a search for one word the decoding of
// every token to four bytes: sixteen tokens (48 bytes) are compared a byte at
// a time in three vector registers, and a token matches where all three of
// its bytes do.
inline int FindPackedToken(const unsigned char* bytes, int count, std::uint32_t target, std::uint32_t mask)
{
    int i = 0;
#if defined(__SSE2__)
    alignas(16) unsigned char pattern[48];
    alignas(16) unsigned char keep[48];
    for (int k = 0; k < 48; ++k) {
        pattern[k] = static_cast<unsigned char>(target >> (8 * (k % 3)));
        keep[k] = static_cast<unsigned char>(mask >> (8 * (k % 3)));
    }
    const auto load = [](const unsigned char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
    const __m128i wanted[3] = { load(pattern), load(pattern + 16), load(pattern + 32) };
    const __m128i masks[3] = { load(keep), load(keep + 16), load(keep + 32) };
    // Bit 3j of `all` stands for token j of the group: its three bytes' bits.
    constexpr std::uint64_t TokenStarts = 0x249249249249ull;
    for (; i + 16 <= count; i += 16) {
        const unsigned char* group = bytes + static_cast<std::ptrdiff_t>(i) * 3;
        std::uint64_t same = 0;
        for (int v = 0; v < 3; ++v) {
            const __m128i equal = _mm_cmpeq_epi8(_mm_and_si128(load(group + 16 * v), masks[v]), wanted[v]);
            same |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(equal))) << (16 * v);
        }
        const std::uint64_t all = same & (same >> 1) & (same >> 2) & TokenStarts;
        if (all != 0)
            return i + std::countr_zero(all) / 3;
    }
#endif
    for (; i < count; ++i) {
        const unsigned char* at = bytes + static_cast<std::ptrdiff_t>(i) * 3;
        const std::uint32_t value = static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8)
            | (static_cast<std::uint32_t>(at[2]) << 16);
        if ((value & mask) == target)
            return i;
    }
    return count;
}

}
