/*
 * Checks the table that gives each character index a code point and, per entry, a Unicode form, a
 * code-page fallback, composite glyph parts and a Unicode-range bit. Unicode converts between
 * 1-based indices and code points in three ranges, and between two escape bytes and an index;
 * CharacterTable::instance yields each entry by index. Most tests walk every index from 1 to
 * CharacterTable::Size, check one rule per code point, and then pin a few entries by value. The
 * last tests run coded text through PlainText, ToDisplayText and FromDisplayText.
 */
#include "volume/HandBytes.h"

#include "app/Cp1252.h"
#include "volume/CharacterTable.h"
#include "volume/Unicode.h"

#include <gtest/gtest.h>

#include <QChar>

using namespace folianto;
using namespace folianto::testing;

namespace {

// Maps the code point to its table index first, then fetches that entry.
const CharEntry& entryFor(char16_t cp)
{
    return CharacterTable::instance().entry(Unicode::CodePointToIndex(cp));
}

// Copies the first fallbackLength bytes of the fallback, so the result can be compared as a byte
// array.
QByteArray fallbackOf(const CharEntry& entry)
{
    QByteArray bytes;
    for (int i = 0; i < entry.fallbackLength(); ++i)
        bytes.append(static_cast<char>(entry.fallback[static_cast<std::size_t>(i)]));
    return bytes;
}

// The ranges of the OpenType Unicode-range bits that the table's code points fall into.
int expectedSubrange(char16_t cp)
{
    struct Range { char16_t first, last; int bit; };
    // Lists only the blocks the test can name; any code point outside them gives -1 and is checked
    // only against the upper bound.
    static const Range ranges[] = { { 0x0000, 0x007F, 0 }, { 0x0080, 0x00FF, 1 }, { 0x0100, 0x017F, 2 },
        { 0x0300, 0x036F, 6 }, { 0x0370, 0x03FF, 7 }, { 0x0400, 0x04FF, 9 }, { 0x0590, 0x05FF, 11 },
        { 0x1E00, 0x1EFF, 29 }, { 0x1F00, 0x1FFF, 30 }, { 0x2000, 0x206F, 31 }, { 0xE000, 0xE0FF, 60 } };
    for (const Range& r : ranges) {
        if (cp >= r.first && cp <= r.last)
            return r.bit;
    }
    return -1;
}

}

TEST(Unicode, IndexAndCodePointMapThreeRanges)
{
    // These are the ends of the three ranges: indices 1–1792 start at U+0000, 1793–4352 at U+1E00
    // and 4353–4608 at U+E000, so index 65 is U+0040 and 946 is U+03B1.
    const std::pair<int, char16_t> cases[] = { { 1, 0x0000 }, { 65, 0x0040 }, { 946, 0x03B1 }, { 1792, 0x06FF },
        { 1793, 0x1E00 }, { 4352, 0x27FF }, { 4353, 0xE000 }, { 4608, 0xE0FF } };
    for (const auto& [index, cp] : cases) {
        EXPECT_EQ(int(Unicode::IndexToCodePoint(index)), int(cp)) << index;
        EXPECT_EQ(Unicode::CodePointToIndex(cp), index) << index;
    }
    // Index 0, negative indices and anything past 4608 give code point 0.
    for (int index : { 0, -1, 4609 })
        EXPECT_EQ(int(Unicode::IndexToCodePoint(index)), 0) << index;
    // Code points in the gaps between the ranges, the surrogates and code points beyond 0xFFFF all
    // give index 0.
    for (char32_t cp : { 0x0700u, 0x1DFFu, 0x2800u, 0xDFFFu, 0xE100u, 0x10000u })
        EXPECT_EQ(Unicode::CodePointToIndex(cp), 0) << unsigned(cp);
    // Every index survives the round trip through its code point.
    for (int k = 1; k <= CharacterTable::Size; ++k)
        ASSERT_EQ(Unicode::CodePointToIndex(Unicode::IndexToCodePoint(k)), k);
}

TEST(Unicode, EscapeBytesGiveTheIndexIn16Bits)
{
    // The expected values fit index = (first − 1) · 255 + second − 1: (4, 182) gives 765 + 181 =
    // 946.
    EXPECT_EQ(Unicode::EscapeIndex(1, 66), 65);
    EXPECT_EQ(Unicode::EscapeIndex(4, 182), 946);
    EXPECT_EQ(Unicode::EscapeIndex(1, 1), 0);    // index 0 is no character
    EXPECT_EQ(Unicode::EscapeIndex(1, 0), 0);    // -1 in 16 bits
    EXPECT_EQ(Unicode::EscapeIndex(31, 255), 0); // beyond the table
    // For every index, EscapeFor must give two bytes that EscapeIndex maps back to the same index.
    for (int k = 1; k <= CharacterTable::Size; ++k) {
        const QByteArray escape = Unicode::EscapeFor(k);
        ASSERT_EQ(Unicode::EscapeIndex(static_cast<unsigned char>(escape[0]), static_cast<unsigned char>(escape[1])), k);
    }
}

TEST(CharacterTable, UnicodeFormFollowsTheColumnRules)
{
    const CharacterTable& table = CharacterTable::instance();
    for (int k = 1; k <= CharacterTable::Size; ++k) {
        const char16_t cp = Unicode::IndexToCodePoint(k);
        const CharEntry& entry = table.entry(k);
        SCOPED_TRACE(QString::number(cp, 16).toStdString());
        // Code points 128–159 take the Windows-1252 character of that byte as their Unicode form,
        // except 128, 129, 141–144, 157 and 158, which have none.
        if (cp >= 128 && cp <= 159) {
            const bool none = cp == 128 || cp == 129 || (cp >= 141 && cp <= 144) || cp == 157 || cp == 158;
            EXPECT_EQ(entry.hasUnicode(), !none);
            if (!none) {
                EXPECT_EQ(entry.unicode[0], Cp1252ToUnicode(static_cast<unsigned char>(cp)));
            }
        } else if (cp == 0xE002) {
            EXPECT_EQ(entry.unicodeLength(), 2);
            EXPECT_EQ(entry.unicode[0], u'n');
            EXPECT_EQ(entry.unicode[1], 0x0304);
        } else if (cp == 0xE006) {
            EXPECT_EQ(entry.unicode[0], u'c');
            EXPECT_EQ(entry.unicode[1], 0x0303);
        } else if (cp == 0x03D1 || cp >= 0xE000 || cp == 0) {
            EXPECT_FALSE(entry.hasUnicode());
        } else {
            EXPECT_EQ(entry.unicodeLength(), 1);
            EXPECT_EQ(entry.unicode[0], cp);
        }
    }
    // Byte 130 becomes U+201A, and byte 156 becomes U+0153.
    EXPECT_EQ(entryFor(130).unicode[0], 0x201A);
    EXPECT_EQ(entryFor(156).unicode[0], 0x0153);
}

TEST(CharacterTable, SubrangeBitIsTheOpenTypeRangeOfTheCodePoint)
{
    const CharacterTable& table = CharacterTable::instance();
    for (int k = 1; k <= CharacterTable::Size; ++k) {
        const char16_t cp = Unicode::IndexToCodePoint(k);
        const CharEntry& entry = table.entry(k);
        // Bits run from 0 to 127; where the helper knows the block, the bit must match it exactly.
        ASSERT_LE(entry.subrangeBit, 127) << std::hex << int(cp);
        if (const int expected = expectedSubrange(cp); expected >= 0) {
            ASSERT_EQ(entry.subrangeBit, expected) << std::hex << int(cp);
        }
    }
    EXPECT_EQ(entryFor(0x2122).subrangeBit, 35); // Letterlike Symbols
    EXPECT_EQ(entryFor(0x20AC).subrangeBit, 33); // Currency Symbols
}

TEST(CharacterTable, FallbackFollowsTheColumnRules)
{
    const CharacterTable& table = CharacterTable::instance();
    int greekLetters = 0;
    for (int k = 1; k <= CharacterTable::Size; ++k) {
        const char16_t cp = Unicode::IndexToCodePoint(k);
        const CharEntry& entry = table.entry(k);
        const QByteArray fallback = fallbackOf(entry);
        SCOPED_TRACE(QString::number(cp, 16).toStdString());
        // Plain text never gets escape bytes or line breaks from a fallback.
        for (char byte : fallback)
            ASSERT_TRUE(static_cast<unsigned char>(byte) >= 32 && byte != 127);
        // A fallback whose first byte is zero must be empty.
        ASSERT_TRUE(entry.fallback[0] != 0 || entry.fallback[1] == 0);

        unsigned char cp1252 = 0;
        // Characters that Windows-1252 holds, outside the control codes and 128–159, fall back to
        // their single code-page byte.
        const bool inCodePage = cp >= 32 && cp != 127 && !(cp >= 0x80 && cp <= 0x9F) && UnicodeToCp1252(cp, cp1252);
        if (cp == 0x00A3 || cp == 0x0152 || cp == 0x0153) {
            continue; // transliterated symbols, checked below
        } else if (inCodePage) {
            ASSERT_EQ(fallback, QByteArray(1, static_cast<char>(cp1252)));
        } else if (cp >= 0x0410 && cp <= 0x044F) {
            ASSERT_EQ(fallback, QByteArray(1, static_cast<char>(cp - 0x0410 + 192)));
        } else if ((cp >= 0x0391 && cp <= 0x03A9 && cp != 0x03A2) || (cp >= 0x03B1 && cp <= 0x03C9)) {
            ++greekLetters;
            ASSERT_GE(fallback.size(), 1);
            for (char ch : fallback)
                ASSERT_TRUE(QChar::isLetter(static_cast<char16_t>(ch)) && static_cast<unsigned char>(ch) < 128);
        } else if ((cp >= 0x0100 && cp <= 0x017F) && QChar::decompositionTag(cp) == QChar::Canonical) {
            // Accented Latin letters give their unaccented base letter.
            ASSERT_EQ(fallback, QString(QChar::decomposition(cp).at(0)).toLatin1());
        } else if ((cp >= 0x0590 && cp <= 0x05FF) || (cp >= 0x0300 && cp <= 0x036F) || cp < 32) {
            ASSERT_TRUE(fallback.isEmpty());
        }
    }
    EXPECT_EQ(greekLetters, 49);
    EXPECT_EQ(fallbackOf(entryFor(0x0100)), "A");
    EXPECT_EQ(fallbackOf(entryFor(0x0401)), "\xa8"); // Windows-1251 for Yo
    EXPECT_EQ(fallbackOf(entryFor(0x03B1)), "a");
    // Psi transliterates to two letters.
    EXPECT_EQ(fallbackOf(entryFor(0x03C8)), "ps");
    EXPECT_EQ(fallbackOf(entryFor(0x1F00)), "a"); // polytonic alpha
    EXPECT_EQ(fallbackOf(entryFor(0x0152)), "OE");
    EXPECT_EQ(fallbackOf(entryFor(0x00A3)), "Pf");
    // Code point 128 keeps the code-page byte 128 as its fallback, while 129 has none.
    EXPECT_EQ(fallbackOf(entryFor(0x80)), "\x80");
    EXPECT_EQ(fallbackOf(entryFor(0x81)), "");
}

TEST(CharacterTable, CompositesDrawGreekWithTheSymbolFontAndThePrivateSymbols)
{
    const CharacterTable& table = CharacterTable::instance();
    int composites = 0;
    for (int k = 1; k <= CharacterTable::Size; ++k) {
        const char16_t cp = Unicode::IndexToCodePoint(k);
        const CharEntry& entry = table.entry(k);
        const bool greekLetter = (cp >= 0x0391 && cp <= 0x03A9 && cp != 0x03A2) || (cp >= 0x03B1 && cp <= 0x03C9);
        // Every Greek letter is a single part with FontAndSize(2, 100), so its second part stays
        // empty.
        if (greekLetter) {
            ASSERT_TRUE(entry.hasComposite()) << std::hex << int(cp);
            EXPECT_EQ(entry.composite[0].fontAndSize, FontAndSize(2, 100));
            EXPECT_EQ(entry.composite[1].character, 0);
        }
        if (!entry.hasComposite())
            continue;
        ++composites;
        // Only Greek, polytonic Greek and the private symbols are drawn from parts.
        ASSERT_TRUE((cp >= 0x0370 && cp <= 0x03FF) || (cp >= 0x1F00 && cp <= 0x1FFF) || cp >= 0xE000)
            << std::hex << int(cp);
        // Polytonic letters use the same first-part font and always add a second part.
        if (cp >= 0x1F00 && cp <= 0x1FFF) {
            ASSERT_EQ(entry.composite[0].fontAndSize, FontAndSize(2, 100)) << std::hex << int(cp);
            ASSERT_NE(entry.composite[1].character, 0) << std::hex << int(cp);
        }
    }
    EXPECT_GT(composites, 250);
    // FontAndSize(0, 100) is 200; the stored alpha entry below shows FontAndSize(2, 100) as 202.
    EXPECT_EQ(FontAndSize(0, 100), 200);

    const CharEntry& smoothAlpha = entryFor(0x1F00); // alpha with smooth breathing
    EXPECT_EQ(smoothAlpha.composite[0].character, 'a');
    // The breathing is a second part in font 0, raised by a negative y offset.
    EXPECT_EQ(smoothAlpha.composite[1].fontAndSize & 3, 0);
    EXPECT_LT(smoothAlpha.composite[1].yOffset, 0);

    // U+E000 is a u with a small o drawn at 70 % and raised by 22.
    const CharEntry& uRing = entryFor(0xE000);
    EXPECT_EQ(uRing.composite[0].character, 'u');
    EXPECT_EQ(uRing.composite[1].character, 'o');
    EXPECT_EQ(uRing.composite[1].fontAndSize, FontAndSize(0, 70));
    EXPECT_EQ(uRing.composite[1].yOffset, -22);
}

TEST(CharacterTable, StoredFormIs25BytesPerEntry)
{
    const QByteArray stored = CharacterTable::instance().serialise();
    // The table holds 4608 entries of 25 bytes in index order, so entry k starts at byte (k − 1) ·
    // 25.
    ASSERT_EQ(stored.size(), 4608 * 25);
    // Entry 946 (alpha): fallback "a", UTF-16 03B1, Symbol-font a at 100 %, Greek bit 7.
    EXPECT_EQ(stored.mid(945 * 25, 25),
        Bytes({ 'a', 0, 0xB1, 0x03, 0, 0, 0, 0, 'a', 202, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7 }));
}

TEST(Unicode, PlainTextReplacesEscapesByFallbacks)
{
    // Escape pairs become their entry's fallback, and byte 127 becomes CR LF. Escapes to index 0
    // or past the table vanish, a trailing escape byte is dropped, and a zero byte passes through
    // unchanged. (2, 85) is index 339, U+0152, whose fallback is OE.
    const std::pair<QByteArray, QByteArray> cases[] = {
        { Bytes({ 'a', 4, 182, 'c' }), "aac" },
        { Bytes({ 'x', 127, 'y' }), "x\r\ny" },
        { Bytes({ 'x', 1, 1, 'y' }), "xy" },        // index 0
        { Bytes({ 'x', 31, 255, 'y' }), "xy" },     // beyond the table
        { Bytes({ 'x', 7 }), "x" },                 // trailing escape byte
        { Bytes({ 7 }), "" },
        { Bytes({ 'x', 0, 'y' }), Bytes({ 'x', 0, 'y' }) },
        { Bytes({ 2, 85 }), "OE" },                 // U+0152
    };
    for (const auto& [coded, plain] : cases)
        EXPECT_EQ(Unicode::PlainText(coded), plain) << coded.toHex().toStdString();
}

TEST(Unicode, CyrillicWordHasOnlyCyrillicEscapesAndNoLatinLetters)
{
    // EscapeFor takes an index, so U+0410 is index 0x0410 + 1.
    const QByteArray a = Unicode::EscapeFor(0x0410 + 1);
    const QByteArray be = Unicode::EscapeFor(0x0411 + 1);
    EXPECT_TRUE(Unicode::IsCyrillicWord(a + be));
    // A hyphen between Cyrillic letters is allowed; a Latin letter, a digit, a raw high byte or a
    // Greek escape makes the word non-Cyrillic.
    EXPECT_TRUE(Unicode::IsCyrillicWord(a + "-" + be));
    EXPECT_FALSE(Unicode::IsCyrillicWord(a + "b"));
    EXPECT_FALSE(Unicode::IsCyrillicWord(a + "7"));
    EXPECT_FALSE(Unicode::IsCyrillicWord(a + "\xc0"));
    EXPECT_FALSE(Unicode::IsCyrillicWord(a + Bytes({ 4, 182 })));
}

TEST(Unicode, DisplayTextUsesUnicodeFormsAndNeverANul)
{
    EXPECT_EQ(Unicode::ToDisplayText(Bytes({ 'a', 4, 182 })), QStringLiteral(u"aα"));
    // Raw bytes 128–159 are read as Windows-1252 where that has a character; 129 has none and
    // passes through as U+0081.
    EXPECT_EQ(Unicode::ToDisplayText(Bytes({ 0x80, 0x81, 0x9C })), QString(QChar(0x20AC)) + QChar(0x81) + QChar(0x153));
    // 0xE000 − 52992 + 1 is index 4353, U+E000, which has no Unicode form, so its fallback u is
    // shown.
    EXPECT_EQ(Unicode::ToDisplayText(Unicode::EscapeFor(0xE000 - 52992 + 1)), QStringLiteral("u"));
    // Index 129 (code point 128) has no Unicode form: its fallback is the code-page byte 128, the euro sign.
    EXPECT_EQ(Unicode::ToDisplayText(Unicode::EscapeFor(0x80 + 1)), QString(QChar(0x20AC)));
    // FromDisplayText reverses this: ASCII stays as it is, α becomes the escape 4 182, and €
    // becomes the code-page byte 128.
    EXPECT_EQ(Unicode::FromDisplayText(QStringLiteral(u"Haus α€")), Bytes({ 'H', 'a', 'u', 's', ' ', 4, 182, 0x80 }));
}
