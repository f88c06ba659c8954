#pragma once

#include <QString>

namespace folianto {

// The two symbol fonts of the editions are byte-coded: each byte means a symbol,
// not a Windows-1252 character. We draw them as the Unicode characters they show.
enum class SymbolFont { None, Symbol, Wingdings };

SymbolFont SymbolFontOf(const QString& family);
// The character shown for a byte in that font (a blank where the font has none).
char16_t SymbolFontChar(SymbolFont font, unsigned char byte);

}
