#pragma once

#include "display/TextMetrics.h"

#include <QString>
#include <QStringList>

namespace folianto {

// The names the font dialog gives the Unicode subrange bits of a font's
// signature. Only 34 bits carry a name; bits 8 and 12 (once Greek Symbols and
// Coptic, Hebrew Extended) are listed as "--".
QStringList UnicodeRangeNames(const UnicodeRanges& ranges);

// The fonts the font dialog offers: every installed family and the Windows
// names of the page fonts, which the pages draw with their metric twins.
QStringList PageFontChoices();

// The font's own signature: the subrange bits its OS/2 table declares, read
// from the installed font of that family itself (no fallback fonts; the
// Windows names give their metric twins). Empty when the family is not installed
// or its file has no such table.
UnicodeRanges FontSignature(const QString& family);

}
