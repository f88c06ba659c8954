#include "volume/PageTokens.h"

#include <array>

namespace folianto {

namespace {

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

}

int TokenFixedSize(std::uint8_t code)
{
    return code <= Token::HighestCode ? Sizes[code] : 0;
}

int TokenLengthOffset(std::uint8_t code)
{
    switch (code) {
    case 1: case 11: case 14: case 19: case 20: case 135: case 150: case 162: case 170: case 171:
        return 1;
    case 10: case 128: case 134: case 179:
        return 5;
    case 160:
        return 2;
    default:
        return -1;
    }
}

int TokenSize(QByteArrayView text, qsizetype pos)
{
    if (pos < 0 || pos >= text.size())
        return 0;
    const auto code = static_cast<std::uint8_t>(text[pos]);
    const int fixed = TokenFixedSize(code);
    if (fixed == 0)
        return 0;
    int size = fixed;
    if (code == 165) {
        // Its size is given by the byte at offset 6.
        if (pos + 6 >= text.size())
            return 0;
        size = 6 + static_cast<std::uint8_t>(text[pos + 6]);
    } else if (const int lengthOffset = TokenLengthOffset(code); lengthOffset >= 0) {
        if (pos + lengthOffset >= text.size())
            return 0;
        int length = static_cast<std::uint8_t>(text[pos + lengthOffset]);
        if (code == Token::Word || code == Token::HiddenWord)
            length &= ~Token::SpaceAfterFlag;
        size = lengthOffset + 1 + length;
    }
    return pos + size <= text.size() ? size : 0;
}

QByteArrayView TokenText(QByteArrayView text, qsizetype pos)
{
    const auto code = static_cast<std::uint8_t>(text[pos]);
    const int lengthOffset = TokenLengthOffset(code);
    if (lengthOffset < 0)
        return {};
    int length = static_cast<std::uint8_t>(text[pos + lengthOffset]);
    if (code == Token::Word || code == Token::HiddenWord)
        length &= ~Token::SpaceAfterFlag;
    return text.sliced(pos + lengthOffset + 1, length);
}

}
