// The column rules of the character table. Every entry is derived here from
// its code point; nothing is typed in per entry except the small tables of
// transliterations, Symbol-font letters and private symbols below.
#include "app/Cp1252.h"
#include "volume/CharacterTable.h"
#include "volume/Unicode.h"

#include <QChar>
#include <QString>

#include <optional>
#include <utility>

namespace folianto {

namespace {

constexpr char16_t None = 0;

// --- Unicode subrange bits (OpenType OS/2 ulUnicodeRange) ----------------------

struct RangeBit
{
    char16_t first;
    char16_t last;
    std::uint8_t bit;
};

// Ranges are searched in order and the first match wins; a point outside every range, such as
// U+0700, gets NoSubrange. The last two ranges reuse bits 38 and 37, so bits do not rise with the
// ranges.
constexpr RangeBit RangeBits[] = {
    { 0x0000, 0x007F, 0 },  { 0x0080, 0x00FF, 1 },  { 0x0100, 0x017F, 2 },  { 0x0180, 0x024F, 3 },
    { 0x0250, 0x02AF, 4 },  { 0x02B0, 0x02FF, 5 },  { 0x0300, 0x036F, 6 },  { 0x0370, 0x03FF, 7 },
    { 0x0400, 0x052F, 9 },  { 0x0530, 0x058F, 10 }, { 0x0590, 0x05FF, 11 }, { 0x0600, 0x06FF, 13 },
    { 0x1E00, 0x1EFF, 29 }, { 0x1F00, 0x1FFF, 30 }, { 0x2000, 0x206F, 31 }, { 0x2070, 0x209F, 32 },
    { 0x20A0, 0x20CF, 33 }, { 0x20D0, 0x20FF, 34 }, { 0x2100, 0x214F, 35 }, { 0x2150, 0x218F, 36 },
    { 0x2190, 0x21FF, 37 }, { 0x2200, 0x22FF, 38 }, { 0x2300, 0x23FF, 39 }, { 0x2400, 0x243F, 40 },
    { 0x2440, 0x245F, 41 }, { 0x2460, 0x24FF, 42 }, { 0x2500, 0x257F, 43 }, { 0x2580, 0x259F, 44 },
    { 0x25A0, 0x25FF, 45 }, { 0x2600, 0x26FF, 46 }, { 0x2700, 0x27BF, 47 }, { 0x27C0, 0x27EF, 38 },
    { 0x27F0, 0x27FF, 37 }, { 0xE000, 0xF8FF, 60 },
};

// Linear scan over RangeBits; U+00E9 lies in 0x0080-0x00FF and gets bit 1.
std::uint8_t subrangeBit(char16_t cp)
{
    for (const RangeBit& range : RangeBits) {
        if (cp >= range.first && cp <= range.last)
            return range.bit;
    }
    return CharEntry::NoSubrange;
}

// --- Unicode form ------------------------------------------------------------

void setUnicode(CharEntry& entry, std::initializer_list<char16_t> units)
{
    // Callers pass one or two units, which fits the three slots of unicode; the slots after them
    // keep their zero padding, which unicodeLength relies on.
    std::size_t i = 0;
    for (char16_t unit : units)
        entry.unicode[i++] = unit;
}

// The C1 indexes stand for Windows-1252 bytes and take their mapped character, U+03D1 and the
// private-use points keep no Unicode form except two with a base-plus-mark spelling, and every
// other point maps to itself.
void applyUnicodeForm(CharEntry& entry, char16_t cp)
{
    if (cp >= 0x80 && cp <= 0x9F) {
        // These indexes stand for the bytes 128-159 of the code page.
        switch (cp) {
        // The listed bytes get no Unicode form; any other byte here is mapped, e.g. 0x85 becomes
        // Cp1252ToUnicode(0x85).
        case 0x80: case 0x81: case 0x8D: case 0x8E: case 0x8F: case 0x90: case 0x9D: case 0x9E:
            return;
        default:
            setUnicode(entry, { Cp1252ToUnicode(static_cast<unsigned char>(cp)) });
            return;
        }
    }
    // U+03D1 has no Unicode form, yet the Greek rules still give it the fallback "th" and a
    // Symbol-font composite.
    if (cp == 0x03D1)
        return;
    if (cp >= 0xE000) {
        // Only U+E002 (n plus combining macron) and U+E006 (c plus combining tilde) have a Unicode
        // spelling; the other private symbols are shown through their composite and fallback
        // alone.
        if (cp == 0xE002)
            setUnicode(entry, { u'n', 0x0304 });
        else if (cp == 0xE006)
            setUnicode(entry, { u'c', 0x0303 });
        return;
    }
    setUnicode(entry, { cp });
}

// --- Decomposition helpers -----------------------------------------------------

// The full decomposition of a character (canonical, and compatibility when
// `compat`), as a sequence of code points.
QString decompose(char16_t cp, bool compat)
{
    // Each part is decomposed again, so nested decompositions flatten: U+1F04 splits into U+1F00
    // plus U+0301, and U+1F00 into U+03B1 plus U+0313, giving U+03B1 U+0313 U+0301.
    QString result;
    const QString parts = QChar::decomposition(cp);
    // A character with no decomposition, or with only a compatibility one when compat is false,
    // stays itself, so the result always holds at least one code point.
    if (parts.isEmpty()
        || (!compat && QChar::decompositionTag(cp) != QChar::Canonical)) {
        result.append(QChar(cp));
        return result;
    }
    for (QChar part : parts)
        result += decompose(part.unicode(), compat);
    return result;
}

bool isCombiningMark(char16_t cp)
{
    // Only marks of the block U+0300-U+036F count; greekParts gives up on any decomposition that
    // has a trailing part outside it.
    return (cp >= 0x0300 && cp <= 0x036F) || cp == 0x0345;
}

// --- Windows-1251 for Cyrillic -------------------------------------------------

struct Cp1251Pair
{
    char16_t cp;
    std::uint8_t byte;
};

// Cyrillic letters outside the run U+0410-U+044F, with their Windows-1251 bytes, searched
// linearly.
constexpr Cp1251Pair Cp1251Extra[] = {
    { 0x0402, 0x80 }, { 0x0403, 0x81 }, { 0x0453, 0x83 }, { 0x0409, 0x8A }, { 0x040A, 0x8C },
    { 0x040C, 0x8D }, { 0x040B, 0x8E }, { 0x040F, 0x8F }, { 0x0452, 0x90 }, { 0x0459, 0x9A },
    { 0x045A, 0x9C }, { 0x045C, 0x9D }, { 0x045B, 0x9E }, { 0x045F, 0x9F }, { 0x040E, 0xA1 },
    { 0x045E, 0xA2 }, { 0x0408, 0xA3 }, { 0x0490, 0xA5 }, { 0x0401, 0xA8 }, { 0x0404, 0xAA },
    { 0x0407, 0xAF }, { 0x0406, 0xB2 }, { 0x0456, 0xB3 }, { 0x0491, 0xB4 }, { 0x0451, 0xB8 },
    { 0x0454, 0xBA }, { 0x0458, 0xBC }, { 0x0405, 0xBD }, { 0x0455, 0xBE }, { 0x0457, 0xBF },
};

std::optional<std::uint8_t> cp1251Byte(char16_t cp)
{
    // The basic run maps by offset: U+0410 gives 0xC0 and U+044F gives 0xFF.
    if (cp >= 0x0410 && cp <= 0x044F)
        return static_cast<std::uint8_t>(cp - 0x0410 + 0xC0);
    for (const Cp1251Pair& pair : Cp1251Extra) {
        if (pair.cp == cp)
            return pair.byte;
    }
    return std::nullopt;
}

// --- Greek -------------------------------------------------------------------

struct GreekLetter
{
    char16_t cp;
    const char* latin;   // transliteration
    char symbolFont;     // the letter's position in the Symbol font
};

// The Latin strings have at most two characters, which is all that setFallback copies; final sigma
// shares the transliteration "s" with sigma but has its own Symbol-font position.
constexpr GreekLetter GreekLetters[] = {
    { 0x0391, "A", 'A' },  { 0x0392, "B", 'B' },  { 0x0393, "G", 'G' },  { 0x0394, "D", 'D' },
    { 0x0395, "E", 'E' },  { 0x0396, "Z", 'Z' },  { 0x0397, "E", 'H' },  { 0x0398, "Th", 'Q' },
    { 0x0399, "I", 'I' },  { 0x039A, "K", 'K' },  { 0x039B, "L", 'L' },  { 0x039C, "M", 'M' },
    { 0x039D, "N", 'N' },  { 0x039E, "X", 'X' },  { 0x039F, "O", 'O' },  { 0x03A0, "P", 'P' },
    { 0x03A1, "R", 'R' },  { 0x03A3, "S", 'S' },  { 0x03A4, "T", 'T' },  { 0x03A5, "Y", 'U' },
    { 0x03A6, "Ph", 'F' }, { 0x03A7, "Ch", 'C' }, { 0x03A8, "Ps", 'Y' }, { 0x03A9, "O", 'W' },
    { 0x03B1, "a", 'a' },  { 0x03B2, "b", 'b' },  { 0x03B3, "g", 'g' },  { 0x03B4, "d", 'd' },
    { 0x03B5, "e", 'e' },  { 0x03B6, "z", 'z' },  { 0x03B7, "e", 'h' },  { 0x03B8, "th", 'q' },
    { 0x03B9, "i", 'i' },  { 0x03BA, "k", 'k' },  { 0x03BB, "l", 'l' },  { 0x03BC, "m", 'm' },
    { 0x03BD, "n", 'n' },  { 0x03BE, "x", 'x' },  { 0x03BF, "o", 'o' },  { 0x03C0, "p", 'p' },
    { 0x03C1, "r", 'r' },  { 0x03C2, "s", 'V' },  { 0x03C3, "s", 's' },  { 0x03C4, "t", 't' },
    { 0x03C5, "y", 'u' },  { 0x03C6, "ph", 'f' }, { 0x03C7, "ch", 'c' }, { 0x03C8, "ps", 'y' },
    { 0x03C9, "o", 'w' },
    // Letter variants that the Symbol font has glyphs for.
    { 0x03D1, "th", 'J' }, { 0x03D2, "Y", '\xA1' }, { 0x03D5, "ph", 'j' }, { 0x03D6, "p", 'v' },
};

const GreekLetter* greekLetter(char16_t cp)
{
    for (const GreekLetter& letter : GreekLetters) {
        if (letter.cp == cp)
            return &letter;
    }
    return nullptr;
}

bool isGreekBlock(char16_t cp)
{
    // Greek and Coptic plus Greek Extended, where the polytonic letters lie.
    return (cp >= 0x0370 && cp <= 0x03FF) || (cp >= 0x1F00 && cp <= 0x1FFF);
}

// A Greek character as base letter plus marks, when its base is a letter we know.
struct GreekParts
{
    const GreekLetter* letter = nullptr;
    QString marks;
};

// A letter results only when the point itself is listed, or its canonical decomposition is a
// listed letter followed by combining marks alone; otherwise letter stays null. Example: U+1F04
// gives alpha with the marks U+0313 U+0301.
GreekParts greekParts(char16_t cp)
{
    GreekParts parts;
    if (const GreekLetter* letter = greekLetter(cp)) {
        parts.letter = letter;
        return parts;
    }
    const QString decomposed = decompose(cp, false);
    // An unlisted point that does not decompose into two or more parts has no known base letter.
    if (decomposed.size() < 2)
        return parts;
    // May be null when the base is not a listed letter; callers check letter before they use
    // marks.
    parts.letter = greekLetter(decomposed.at(0).unicode());
    for (qsizetype i = 1; i < decomposed.size(); ++i) {
        if (!isCombiningMark(decomposed.at(i).unicode())) {
            parts.letter = nullptr;
            return parts;
        }
        parts.marks.append(decomposed.at(i));
    }
    return parts;
}

// How a combining mark of polytonic Greek is drawn: a glyph of font 0 (or the
// Symbol font for the iota below) placed over or under the letter.
struct MarkGlyph
{
    char16_t mark;
    std::uint8_t character;
    std::uint8_t fontAndSize;
    std::int8_t yOffset;
};

// Looked up by mark; 0x0341 and 0x0340 share the acute and grave glyphs. The y offsets are
// negative for marks drawn above and positive for the iota drawn below.
constexpr MarkGlyph MarkGlyphs[] = {
    { 0x0313, 0x92, FontAndSize(0, 100), -30 }, // smooth breathing
    { 0x0314, 0x91, FontAndSize(0, 100), -30 }, // rough breathing
    { 0x0301, 0xB4, FontAndSize(0, 100), -25 }, // acute
    { 0x0341, 0xB4, FontAndSize(0, 100), -25 },
    { 0x0300, 0x60, FontAndSize(0, 100), -25 }, // grave
    { 0x0340, 0x60, FontAndSize(0, 100), -25 },
    { 0x0342, 0x7E, FontAndSize(0, 100), -30 }, // circumflex (perispomeni)
    { 0x0308, 0xA8, FontAndSize(0, 100), -25 }, // diaeresis
    { 0x0304, 0xAF, FontAndSize(0, 100), -25 }, // macron
    { 0x0306, 0x98, FontAndSize(0, 100), -25 }, // breve
    { 0x0345, 'i', FontAndSize(2, 60), 40 },    // iota below
};

const MarkGlyph* markGlyph(char16_t mark)
{
    for (const MarkGlyph& glyph : MarkGlyphs) {
        if (glyph.mark == mark)
            return &glyph;
    }
    return nullptr;
}

void applyGreekComposite(CharEntry& entry, const GreekParts& parts)
{
    // Four composite slots hold the letter and at most three marks, so a character with more marks
    // gets no composite.
    if (parts.letter == nullptr || parts.marks.size() > 3)
        return;
    // Slot 0 is the letter in the Symbol font (font 2) at full size, at its Symbol-font position.
    entry.composite[0] = { static_cast<std::uint8_t>(parts.letter->symbolFont), FontAndSize(2, 100), 0, 0 };
    // Two marks above the letter stand side by side, breathing first.
    int above = 0;
    // Counts the marks drawn above, every mark except iota below, to decide whether they must be
    // spread apart.
    for (QChar mark : parts.marks)
        above += (mark.unicode() != 0x0345) ? 1 : 0;
    int aboveIndex = 0;
    for (qsizetype i = 0; i < parts.marks.size(); ++i) {
        const MarkGlyph* glyph = markGlyph(parts.marks.at(i).unicode());
        // An unknown mark clears the whole composite, so no half-drawn character remains.
        if (glyph == nullptr) {
            entry.composite = {};
            return;
        }
        std::int8_t x = 0;
        // With two marks above, the first moves 20 left and the next 20 right; a single mark stays
        // centred and iota below is never shifted. For U+1F04 the breathing lands at x -20, y -30
        // and the acute at x 20, y -25.
        if (glyph->mark != 0x0345 && above > 1)
            x = static_cast<std::int8_t>(aboveIndex++ == 0 ? -20 : 20);
        // Slot i+1, because slot 0 holds the letter.
        entry.composite[static_cast<std::size_t>(i + 1)] = { glyph->character, glyph->fontAndSize, x, glyph->yOffset };
    }
}

// --- Private symbols of the editions --------------------------------------------

struct PrivateSymbol
{
    char16_t cp;
    const char* fallback;
    CompositePart parts[2];
};

// Each symbol has a one-letter fallback and two parts: its base letter at full size and a mark
// drawn above it with a negative y offset.
constexpr PrivateSymbol PrivateSymbols[] = {
    { 0xE000, "u", { { 'u', FontAndSize(0, 100), 0, 0 }, { 'o', FontAndSize(0, 70), 0, -22 } } },
    { 0xE001, "a", { { 'a', FontAndSize(0, 100), 0, 0 }, { 'o', FontAndSize(0, 70), 0, -22 } } },
    { 0xE002, "n", { { 'n', FontAndSize(0, 100), 0, 0 }, { 0xAF, FontAndSize(0, 100), 0, -15 } } },
    { 0xE003, "m", { { 'm', FontAndSize(0, 100), 0, 0 }, { 0xAF, FontAndSize(0, 100), 0, -15 } } },
    { 0xE004, "e", { { 'e', FontAndSize(0, 100), 0, 0 }, { 'o', FontAndSize(0, 70), 0, -22 } } },
    { 0xE005, "o", { { 'o', FontAndSize(0, 100), 0, 0 }, { 'e', FontAndSize(0, 70), 0, -22 } } },
    { 0xE006, "c", { { 'c', FontAndSize(0, 100), 0, 0 }, { '~', FontAndSize(0, 100), 0, -15 } } },
    { 0xE007, "v", { { 'v', FontAndSize(0, 100), 0, 0 }, { 'o', FontAndSize(0, 70), 0, -22 } } },
};

const PrivateSymbol* privateSymbol(char16_t cp)
{
    for (const PrivateSymbol& symbol : PrivateSymbols) {
        if (symbol.cp == cp)
            return &symbol;
    }
    return nullptr;
}

// --- Fallback ------------------------------------------------------------------

// Symbols written out in Latin letters rather than with their code-page
// character, as the editions' indexes expect.
struct Transliteration
{
    char16_t cp;
    const char* latin;
};

// Checked before every other fallback rule, so these points get Latin letters even where the code
// page has a character: U+00A3 gives "Pf".
constexpr Transliteration SymbolTransliterations[] = {
    { 0x00A3, "Pf" }, { 0x0152, "OE" }, { 0x0153, "oe" }, { 0x2116, "No" },
    { 0x2190, "<-" }, { 0x2192, "->" }, { 0x2212, "-" },
};

// Latin letters with a stroke or bar have no decomposition.
constexpr Transliteration StrokeLetters[] = {
    { 0x0110, "D" }, { 0x0111, "d" }, { 0x0126, "H" }, { 0x0127, "h" }, { 0x0131, "i" },
    { 0x0138, "k" }, { 0x0141, "L" }, { 0x0142, "l" }, { 0x014A, "N" }, { 0x014B, "n" },
    { 0x0166, "T" }, { 0x0167, "t" }, { 0x0180, "b" }, { 0x0197, "I" }, { 0x019A, "l" },
    { 0x01B5, "Z" }, { 0x01B6, "z" }, { 0x01E4, "G" }, { 0x01E5, "g" }, { 0x023A, "A" },
    { 0x023B, "C" }, { 0x023C, "c" }, { 0x0246, "E" }, { 0x0247, "e" },
};

void setFallback(CharEntry& entry, const char* latin)
{
    // A one-letter string copies its terminator into byte 1, which leaves it zero; an empty string
    // sets only the zero byte 0.
    entry.fallback[0] = static_cast<std::uint8_t>(latin[0]);
    if (latin[0] != 0)
        entry.fallback[1] = static_cast<std::uint8_t>(latin[1]);
}

const char* lookup(const Transliteration* begin, const Transliteration* end, char16_t cp)
{
    for (const Transliteration* it = begin; it != end; ++it) {
        if (it->cp == cp)
            return it->latin;
    }
    return nullptr;
}

bool isAsciiLetter(QChar ch)
{
    const char16_t u = ch.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

bool isLatinLetterBlock(char16_t cp)
{
    return (cp >= 0x0100 && cp <= 0x024F) || (cp >= 0x1E00 && cp <= 0x1EFF);
}

// The first matching rule wins, in this order: listed transliterations, control characters (no
// fallback), C1 indexes, Windows-1252, Cyrillic via Windows-1251, Greek transliteration, private
// symbols, then Latin letters reduced to ASCII letters; any other point keeps an empty fallback.
void applyFallback(CharEntry& entry, char16_t cp)
{
    if (const char* latin = lookup(std::begin(SymbolTransliterations), std::end(SymbolTransliterations), cp)) {
        setFallback(entry, latin);
        return;
    }
    // Control characters have no printable form.
    if (cp < 0x20 || cp == 0x7F)
        return;
    if (cp >= 0x80 && cp <= 0x9F) {
        // The index stands for the code-page byte itself; the holes of the code page stay empty.
        if (Cp1252ToUnicode(static_cast<unsigned char>(cp)) != cp)
            entry.fallback[0] = static_cast<std::uint8_t>(cp);
        return;
    }
    unsigned char byte = 0;
    if (UnicodeToCp1252(cp, byte)) {
        entry.fallback[0] = byte;
        return;
    }
    // The fallback is the letter's Windows-1251 byte, or its base letter's byte: U+04D1 decomposes
    // to U+0430 plus U+0306 and gets 0xE0. Unknown Cyrillic points stay empty.
    if (cp >= 0x0400 && cp <= 0x04FF) {
        std::optional<std::uint8_t> cyrillic = cp1251Byte(cp);
        if (!cyrillic) {
            const QString decomposed = decompose(cp, false);
            if (decomposed.size() > 1)
                cyrillic = cp1251Byte(decomposed.at(0).unicode());
        }
        if (cyrillic)
            entry.fallback[0] = *cyrillic;
        return;
    }
    if (isGreekBlock(cp)) {
        GreekParts parts = greekParts(cp);
        if (parts.letter == nullptr) {
            // A compatibility decomposition to a single listed letter also counts: U+03D0 has only
            // a compatibility decomposition, to U+03B2, and gets "b".
            const QString compat = decompose(cp, true);
            if (compat.size() == 1)
                parts.letter = greekLetter(compat.at(0).unicode());
        }
        if (parts.letter != nullptr) {
            setFallback(entry, parts.letter->latin);
        } else {
            // Greek punctuation that is a code-page character in disguise (U+037E is ";").
            const QString canonical = decompose(cp, false);
            // The point must decompose canonically to a single different character that
            // Windows-1252 holds.
            if (canonical.size() == 1 && canonical.at(0).unicode() != cp && UnicodeToCp1252(canonical.at(0).unicode(), byte))
                entry.fallback[0] = byte;
        }
        return;
    }
    if (const PrivateSymbol* symbol = privateSymbol(cp)) {
        setFallback(entry, symbol->fallback);
        return;
    }
    if (isLatinLetterBlock(cp)) {
        if (const char* latin = lookup(std::begin(StrokeLetters), std::end(StrokeLetters), cp)) {
            setFallback(entry, latin);
            return;
        }
        // Keeps the first two ASCII letters of the full compatibility decomposition and drops the
        // marks: U+01C6 decomposes to d, z and a caron and gets the fallback "dz".
        const QString decomposed = decompose(cp, true);
        int n = 0;
        for (QChar ch : decomposed) {
            if (isAsciiLetter(ch) && n < 2)
                entry.fallback[static_cast<std::size_t>(n++)] = static_cast<std::uint8_t>(ch.unicode());
        }
        return;
    }
}

// --- Composite -----------------------------------------------------------------

void applyComposite(CharEntry& entry, char16_t cp)
{
    // Greek points get a letter-plus-marks drawing when greekParts finds one, private symbols copy
    // their two parts, and every other point has no composite.
    if (isGreekBlock(cp)) {
        applyGreekComposite(entry, greekParts(cp));
        return;
    }
    if (const PrivateSymbol* symbol = privateSymbol(cp)) {
        entry.composite[0] = symbol->parts[0];
        entry.composite[1] = symbol->parts[1];
    }
}

}

int CharEntry::unicodeLength() const
{
    int n = 0;
    // Counts the leading non-zero units, at most three; the entry of U+E002 has length 2.
    while (n < 3 && unicode[static_cast<std::size_t>(n)] != 0)
        ++n;
    return n;
}

CharEntry BuildCharEntry(int k)
{
    // The code point comes from Unicode::IndexToCodePoint, and the Unicode form, subrange bit,
    // fallback and composite are each filled from it by their own rule.
    CharEntry entry;
    const char16_t cp = Unicode::IndexToCodePoint(k);
    // Indexes outside 1..Size give a default entry with no forms and subrange 255.
    if (k < 1 || k > CharacterTable::Size)
        return entry;
    applyUnicodeForm(entry, cp);
    entry.subrangeBit = subrangeBit(cp);
    applyFallback(entry, cp);
    applyComposite(entry, cp);
    return entry;
}

}
