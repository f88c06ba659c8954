#pragma once

#include "search/CharClasses.h"

#include <QByteArrayView>

#include <optional>
#include <vector>

namespace folianto {

// One element of a compiled word pattern.
struct ExprElement
{
    int MinCount = 1;
    int MaxCount = 1;
    CharSet Chars;
    bool AnySeq = false; // "*": any sequence; the other fields do not apply
};

// A compiled word pattern ("m?ier*", "[!aeiou]", "^ae{1;2}", ...), matched
// against whole words. Fixed elements take their characters greedily and never
// give them back; only "*" tries several lengths.
class ExprStruct
{
public:
    static constexpr int MaxElements = 128;

    // Nothing for an empty or invalid pattern or one of more than MaxElements
    // elements. `letters` is the alphabet of "?", "[!...]" and "^$".
    static std::optional<ExprStruct> Compile(QByteArrayView pattern, const CharSet& letters);

    // Whole-word match; an empty word never matches. Takes time proportional
    // to (word length + stars) x (word length + elements) at worst.
    bool Matches(QByteArrayView word) const;

    int Count() const { return static_cast<int>(m_elements.size()); }
    const ExprElement& Element(int index) const { return m_elements[static_cast<size_t>(index)]; }
    const CharSet& Letters() const { return m_letters; }

private:
    ExprStruct() = default;
    void finish();

    std::vector<ExprElement> m_elements;
    // For each element, the index of the first "*" at or after it (or Count()).
    std::vector<int> m_nextStar;
    CharSet m_letters;
};

// The number of elements the pattern text would compile to, counted the way
// Compile counts them (a class or "^x" is one element, modifiers none); for
// malformed text a best guess, never less than the well-formed part.
int PatternElementCount(QByteArrayView pattern);

}
