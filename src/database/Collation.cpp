/*
 * Compares Windows-1252 byte strings through a fixed weight table built once on first use. Each
 * byte maps to one collation unit, or two for expanding letters. A unit has a primary weight for
 * the base character, a secondary for the accent and a tertiary for case. CollateCompare skips a
 * shared plain prefix, then uses UnitReader to walk both texts, comparing all primaries first,
 * then all secondaries, then all tertiaries if case matters. A difference at an earlier level
 * anywhere in the text therefore outranks any later-level difference.
 */
#include "database/Collation.h"

#include <array>
#include <cstdint>

namespace folianto {

namespace {

// primary orders base characters, secondary holds an Accent value, and tertiary is 1 for an
// upper-case letter and 0 otherwise.
struct Unit {
    std::uint16_t primary = 0;
    std::uint8_t secondary = 0;
    std::uint8_t tertiary = 0;
};

// Each byte becomes one or two collation units.
struct Weights {
    std::array<Unit, 256> first{};
    std::array<Unit, 256> second{}; // primary 0: no second unit
};

enum Accent : std::uint8_t {
    None = 0, Acute, Grave, Circumflex, Tilde, Diaeresis, Ring, Cedilla, Stroke, Caron, Hook,
    Ordinal, Ligature, SharpS
};

// Bytes left unmapped keep primary 1 + byte value, at most 256, so they sort below digits (300 to
// 309), which sort below letters (400 to 425).
constexpr std::uint16_t DigitBase = 300;
constexpr std::uint16_t LetterBase = 400;

// Letter('c', None, true) gives primary 402, secondary 0 and tertiary 1.
Unit Letter(char base, std::uint8_t accent, bool upper)
{
    return Unit{static_cast<std::uint16_t>(LetterBase + (base - 'a')), accent,
                static_cast<std::uint8_t>(upper ? 1 : 0)};
}

Weights BuildWeights()
{
    Weights w;
    for (int b = 0; b < 256; ++b)
        w.first[b] = Unit{static_cast<std::uint16_t>(1 + b), 0, 0};
    for (int d = 0; d < 10; ++d)
        w.first['0' + d] = Unit{static_cast<std::uint16_t>(DigitBase + d), 0, 0};
    for (int k = 0; k < 26; ++k) {
        w.first['a' + k] = Letter(static_cast<char>('a' + k), None, false);
        w.first['A' + k] = Letter(static_cast<char>('a' + k), None, true);
    }
    // pair takes the lower-case form to be 32 above the upper-case byte and gives both the same
    // primary and accent; they differ only in the tertiary.
    auto pair = [&](int upperByte, char base, std::uint8_t accent) {
        w.first[upperByte] = Letter(base, accent, true);
        w.first[upperByte + 32] = Letter(base, accent, false);
    };
    const std::uint8_t aAccents[] = {Grave, Acute, Circumflex, Tilde, Diaeresis, Ring};
    for (int i = 0; i < 6; ++i)
        pair(0xC0 + i, 'a', aAccents[i]);
    pair(0xC7, 'c', Cedilla);
    const std::uint8_t eAccents[] = {Grave, Acute, Circumflex, Diaeresis};
    for (int i = 0; i < 4; ++i) {
        pair(0xC8 + i, 'e', eAccents[i]);
        pair(0xCC + i, 'i', eAccents[i]);
        pair(0xD9 + i, 'u', eAccents[i]);
    }
    pair(0xD0, 'd', Stroke);
    pair(0xD1, 'n', Tilde);
    const std::uint8_t oAccents[] = {Grave, Acute, Circumflex, Tilde, Diaeresis};
    for (int i = 0; i < 5; ++i)
        pair(0xD2 + i, 'o', oAccents[i]);
    pair(0xD8, 'o', Stroke);
    pair(0xDD, 'y', Acute);
    // Ligatures and ß expand to two letters.
    w.first[0xC6] = Letter('a', Ligature, true);
    w.second[0xC6] = Letter('e', Ligature, true);
    w.first[0xE6] = Letter('a', Ligature, false);
    w.second[0xE6] = Letter('e', Ligature, false);
    w.first[0xDE] = Letter('t', Ligature, true);
    w.second[0xDE] = Letter('h', Ligature, true);
    w.first[0xFE] = Letter('t', Ligature, false);
    w.second[0xFE] = Letter('h', Ligature, false);
    w.first[0xDF] = Letter('s', SharpS, false);
    w.second[0xDF] = Letter('s', SharpS, false);
    w.first[0x8C] = Letter('o', Ligature, true);
    w.second[0x8C] = Letter('e', Ligature, true);
    w.first[0x9C] = Letter('o', Ligature, false);
    w.second[0x9C] = Letter('e', Ligature, false);
    w.first[0xFF] = Letter('y', Diaeresis, false);
    w.first[0x9F] = Letter('y', Diaeresis, true);
    w.first[0x8A] = Letter('s', Caron, true);
    w.first[0x9A] = Letter('s', Caron, false);
    w.first[0x8E] = Letter('z', Caron, true);
    w.first[0x9E] = Letter('z', Caron, false);
    w.first[0x83] = Letter('f', Hook, false);
    w.first[0xAA] = Letter('a', Ordinal, false);
    w.first[0xBA] = Letter('o', Ordinal, false);
    w.first[0xB9] = Unit{DigitBase + 1, Ordinal, 0};
    w.first[0xB2] = Unit{DigitBase + 2, Ordinal, 0};
    w.first[0xB3] = Unit{DigitBase + 3, Ordinal, 0};
    return w;
}

const Weights& Table()
{
    // A function-local static, so it is built on the first call and initialised only once, even
    // when first calls run concurrently.
    static const Weights weights = BuildWeights();
    return weights;
}

// Walks a text unit by unit, expanding two-unit bytes.
class UnitReader {
public:
    UnitReader(QByteArrayView text, const Weights& w) : m_text(text), m_w(w) {}
    // After a two-unit byte, the next call returns the second unit before advancing, so an
    // expanding letter lines up unit by unit against two letters in the other text.
    bool Next(Unit& unit)
    {
        if (m_pending) {
            unit = m_w.second[m_pendingByte];
            m_pending = false;
            return true;
        }
        if (m_pos >= m_text.size())
            return false;
        const auto byte = static_cast<unsigned char>(m_text[m_pos++]);
        unit = m_w.first[byte];
        if (m_w.second[byte].primary != 0) {
            m_pending = true;
            m_pendingByte = byte;
        }
        return true;
    }

private:
    QByteArrayView m_text;
    const Weights& m_w;
    qsizetype m_pos = 0;
    bool m_pending = false;
    unsigned char m_pendingByte = 0;
};

template <typename Level>
int CompareLevel(QByteArrayView a, QByteArrayView b, const Weights& w, Level level)
{
    UnitReader ra(a, w), rb(b, w);
    Unit ua, ub;
    for (;;) {
        const bool hasA = ra.Next(ua);
        const bool hasB = rb.Next(ub);
        // If one text runs out while all units so far are equal, the shorter sorts first: "ab"
        // comes before "abc".
        if (!hasA || !hasB)
            return hasA ? 1 : (hasB ? -1 : 0);
        const int la = level(ua), lb = level(ub);
        if (la != lb)
            return la < lb ? -1 : 1;
    }
}

}

int CollateCompare(QByteArrayView a, QByteArrayView b, bool caseSensitive)
{
    const Weights& w = Table();
    // Fast path: identical prefixes of plain bytes need no table walk.
    qsizetype common = 0;
    const qsizetype n = std::min(a.size(), b.size());
    // Only bytes below 0x80 are skipped. Each maps to exactly one unit, so both texts stay
    // aligned, and an equal prefix is equal at every level.
    while (common < n && a[common] == b[common] && static_cast<unsigned char>(a[common]) < 0x80)
        ++common;
    if (common == a.size() && common == b.size())
        return 0;
    // Cutting at a shared plain byte keeps every unit aligned between both texts.
    a = a.sliced(common);
    b = b.sliced(common);
    // Case-sensitive, "Ab" against "ab" ties on primaries and secondaries, and the tertiary level
    // puts "ab" (0) before "Ab" (1). Case-insensitive, they compare equal.
    if (int r = CompareLevel(a, b, w, [](const Unit& u) { return int(u.primary); }))
        return r;
    if (int r = CompareLevel(a, b, w, [](const Unit& u) { return int(u.secondary); }))
        return r;
    if (!caseSensitive)
        return 0;
    return CompareLevel(a, b, w, [](const Unit& u) { return int(u.tertiary); });
}

}
