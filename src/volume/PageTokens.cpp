/*
 * Gives the byte size of each page token and where its text lies, using two tables built at
 * compile time. One table holds the fixed sizes for codes up to Token::HighestCode; the other
 * holds, for tokens with text, the offset of their length byte. TokenSize checks every read
 * against the end of the text and returns 0 for a token that would overrun it or has an unknown
 * code, which callers take as the end of the page.
 */
#include "volume/PageTokens.h"

#include <array>

namespace folianto {

namespace {

// Every code not listed here is one byte long; codes 64..127 take two bytes.
constexpr std::array<std::uint8_t, 181> makeSizes()
{
    std::array<std::uint8_t, 181> sizes {};
    for (auto& size : sizes)
        size = 1;
    for (int code : { 0, 8, 13, 26, 129, 130, 133, 136, 137, 160 })
        sizes[static_cast<std::size_t>(code)] = 2;
    for (int code = 64; code <= 127; ++code)
        sizes[static_cast<std::size_t>(code)] = 2;
    for (int code : { 15, 16, 28, 148, 156, 178 })
        sizes[static_cast<std::size_t>(code)] = 3;
    sizes[161] = 4;
    for (int code : { 10, 128, 134, 138, 158, 165, 175, 179 })
        sizes[static_cast<std::size_t>(code)] = 5;
    sizes[149] = 9;
    return sizes;
}

constexpr std::array<std::uint8_t, 181> Sizes = makeSizes();

// -1 marks a token without a length byte, whose size is its fixed one.
constexpr std::array<std::int8_t, 256> makeLengthOffsets()
{
    std::array<std::int8_t, 256> offsets {};
    for (auto& offset : offsets)
        offset = -1;
    for (int code : { 1, 11, 14, 19, 20, 135, 150, 162, 170, 171 })
        offsets[static_cast<std::size_t>(code)] = 1;
    for (int code : { 10, 128, 134, 179 })
        offsets[static_cast<std::size_t>(code)] = 5;
    offsets[160] = 2;
    return offsets;
}

constexpr std::array<std::int8_t, 256> LengthOffsets = makeLengthOffsets();

}

int TokenFixedSize(std::uint8_t code)
{
    return code <= Token::HighestCode ? Sizes[code] : 0;
}

int TokenLengthOffset(std::uint8_t code)
{
    return LengthOffsets[code];
}

int TokenSize(QByteArrayView text, qsizetype pos)
{
    if (pos < 0 || pos >= text.size())
        return 0;
    const auto code = static_cast<std::uint8_t>(text[pos]);
    if (code > Token::HighestCode)
        return 0;
    const int fixed = Sizes[code];
    int size = fixed;
    // Example: code 165 with byte 4 at offset 6 has a size of 10.
    if (code == 165) {
        // Its size is given by the byte at offset 6.
        if (pos + 6 >= text.size())
            return 0;
        size = 6 + static_cast<std::uint8_t>(text[pos + 6]);
    } else if (const int lengthOffset = LengthOffsets[code]; lengthOffset >= 0) {
        if (pos + lengthOffset >= text.size())
            return 0;
        int length = static_cast<std::uint8_t>(text[pos + lengthOffset]);
        if (code == Token::Word || code == Token::HiddenWord)
            length &= ~Token::SpaceAfterFlag;
        // The header, the length byte, then the text: code 10 with length 3 at offset 5 gives 5 +
        // 1 + 3 = 9 bytes.
        size = lengthOffset + 1 + length;
    }
    return pos + size <= text.size() ? size : 0;
}

// Reads without bounds checks, so pos must hold a token that TokenSize accepted.
QByteArrayView TokenText(QByteArrayView text, qsizetype pos)
{
    const auto code = static_cast<std::uint8_t>(text[pos]);
    const int lengthOffset = LengthOffsets[code];
    if (lengthOffset < 0)
        return {};
    int length = static_cast<std::uint8_t>(text[pos + lengthOffset]);
    if (code == Token::Word || code == Token::HiddenWord)
        length &= ~Token::SpaceAfterFlag;
    return text.sliced(pos + lengthOffset + 1, length);
}

}
