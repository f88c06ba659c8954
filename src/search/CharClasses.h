#pragma once

#include <bitset>

namespace folianto {

// A set of 8-bit (Windows-1252) character codes.
using CharSet = std::bitset<256>;

// The letters of search words and word patterns: digits, ASCII letters,
// Š Œ š œ and every code from 0xC0 up (the same bytes as IsWordByte).
bool IsWordLetter(unsigned char byte);
const CharSet& WordLetters();

// Characters a search expression keeps inside one word: the word letters and
// the pattern syntax ("!", "#", "$", "%", "*", ",", ";", "?", "@", "[", "]",
// "^", "{", "}").
bool IsExpressionWordChar(unsigned char byte);

// A search word typed with one of these first marks it as capitalised.
bool IsCapitalInitial(unsigned char byte);

// Characters that make a search word a pattern rather than a plain or simple
// wildcard word: "%", "@", "[", "]", "^", "{", "}".
bool IsPatternSpecial(unsigned char byte);

}
