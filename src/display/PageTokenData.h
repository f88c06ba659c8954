/*
 * Reads unsigned little-endian bytes, 16-bit and 32-bit values from a token, with any byte at or
 * beyond the token's size read as 0, so a short token yields a partial value.
 */
#pragma once

#include <QByteArrayView>

#include <cstdint>

namespace folianto {

// Little-endian fields inside a token; 0 where the token is too short.
inline int TokenByte(QByteArrayView token, int offset)
{
    return offset < token.size() ? static_cast<unsigned char>(token[offset]) : 0;
}

inline int TokenU16(QByteArrayView token, int offset)
{
    return TokenByte(token, offset) | TokenByte(token, offset + 1) << 8;
}

inline std::int32_t TokenI32(QByteArrayView token, int offset)
{
    // The halves join as unsigned and are then cast, so bytes FF FF FF FF read as -1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(TokenU16(token, offset))
        | static_cast<std::uint32_t>(TokenU16(token, offset + 2)) << 16);
}

}
