#pragma once

#include "search/CharClasses.h"

#include <QByteArrayView>

#include <optional>

namespace folianto {

// Pieces of the word-pattern language shared by the compiler, the case folding
// and the tolerant-spelling rewrite, so that all three agree on what is valid.

// The characters "^x" stands for: the accented and other-case forms of a vowel
// and of c, n, s (ß), y; "^#" the digits, "^$" the letters of `alphabet`
// without the digits; any other x itself.
CharSet VariantSet(unsigned char x, const CharSet& alphabet);

// The characters accepted by a class, given the text between "[" and "]":
// an optional leading "!" (start from `alphabet` and remove), then items
// "x-y", "^x" or a single character of `alphabet`. Nothing for invalid text.
std::optional<CharSet> ParseClass(QByteArrayView body, const CharSet& alphabet);

struct RepeatCount
{
    int min = 0;
    int max = 0;
};

// The repeat count between "{" and "}": "m;n" or "m,n" (empty m = 0, empty
// n = 255) or a single "m" (m to 255), with 0 <= m <= n <= 255.
std::optional<RepeatCount> ParseCount(QByteArrayView body);

inline constexpr int MaxRepeat = 255;

}
