/*
 * Byte classifiers for Windows-1252 search text. WordLetters evaluates IsWordLetter once for all
 * 256 codes on first use and returns the same bitset afterwards.
 */
#include "search/CharClasses.h"

#include "app/TextRules.h"

#include <cstring>

namespace folianto {

bool IsWordLetter(unsigned char byte)
{
    return IsWordByte(byte);
}

const CharSet& WordLetters()
{
    static const CharSet letters = [] {
        CharSet set;
        for (int code = 0; code < 256; ++code)
            set[static_cast<size_t>(code)] = IsWordLetter(static_cast<unsigned char>(code));
        return set;
    }();
    return letters;
}

bool IsExpressionWordChar(unsigned char byte)
{
    // The zero check is needed because strchr also finds the terminating NUL.
    return IsWordLetter(byte) || (byte != 0 && std::strchr("!#$%*,;?@[]^{}", byte) != nullptr);
}

bool IsCapitalInitial(unsigned char byte)
{
    return (byte >= 'A' && byte <= 'Z') || byte == 0x8A || byte == 0x8C || (byte >= 0xC0 && byte <= 0xDE);
}

bool IsPatternSpecial(unsigned char byte)
{
    return byte != 0 && std::strchr("%@[]^{}", byte) != nullptr;
}

}
