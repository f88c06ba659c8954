/*
 * Compares record fields for sorting by their comparison type and provides the sort-key helpers
 * declared beside it. CompareFieldValues dispatches through CompareByType to a helper returning
 * negative, zero or positive, then applies the field's direction. The helpers normalise before
 * comparing: they skip leading insignificant bytes, lower-case word keys and strip prefixes, pad
 * trailing digits, or turn "dd.mm.yyyy" values into year-month-day keys. Several build their keys
 * in fixed or inline buffers, because a sort compares each record many times.
 */
#include "database/FieldCompare.h"

#include "database/Collation.h"
#include "database/Record.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cstring>

namespace folianto {

namespace {

int Sign(std::int64_t v) { return (v > 0) - (v < 0); }

// "+", year, month, day of a "dd.mm.yyyy" value, shorter values padded with
// blanks in front (so that "1749" is a year). Built on the stack: sorting by a
// date builds two keys per comparison.
using DateKey = std::array<char, 9>;

// Reads the value as a right-aligned "dd.mm.yyyy". Shorter values get blanks in front, so "1749"
// fills only the year and becomes "+17490000", and "12.03.1749" becomes "+17490312". Only the
// first ten bytes of a longer value are read; blank year digits stay blanks and sort before
// digits.
DateKey DayMonthYearKeyBytes(QByteArrayView value)
{
    const qsizetype pad = std::max<qsizetype>(0, 10 - value.size());
    const auto at = [&](qsizetype i) { return i < pad ? ' ' : value[i - pad]; };
    DateKey key{'+', at(6), at(7), at(8), at(9), at(3), at(4), at(0), at(1)};
    // An unknown day or month sorts before the first.
    for (size_t i = 5; i < key.size(); ++i)
        if (key[i] == ' ')
            key[i] = '0';
    return key;
}

// Byte order, with the shorter of two values sharing a prefix first, reduced to -1, 0 or 1.
int Ordinal(QByteArrayView a, QByteArrayView b)
{
    const int r = std::memcmp(a.data(), b.data(), static_cast<size_t>(std::min(a.size(), b.size())));
    if (r != 0)
        return r < 0 ? -1 : 1;
    return Sign(a.size() - b.size());
}

bool IsSignificant(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == 0x8A
        || c == 0x8C || c == 0x9A || c == 0x9C || (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6)
        || c >= 0xF8;
}

QByteArrayView SkipInsignificant(QByteArrayView v)
{
    qsizetype i = 0;
    while (i < v.size() && !IsSignificant(static_cast<unsigned char>(v[i])))
        ++i;
    return v.sliced(i);
}

// Skips leading bytes that are neither digits, letters nor the listed high bytes. A value with
// nothing left sorts after every value that has something.
int CompareSignificant(QByteArrayView a, QByteArrayView b)
{
    a = SkipInsignificant(a);
    b = SkipInsignificant(b);
    if (a.isEmpty() || b.isEmpty())
        return a.isEmpty() == b.isEmpty() ? 0 : (a.isEmpty() ? 1 : -1);
    return CollateCompare(a, b, false);
}

constexpr QByteArrayView EmptyKey("zzzzzzzzzz");

// Lower-cases the words of `text` into `out`, separators reduced to one blank.
// A template so that sorting can build its keys on the stack: a sort compares
// each record many times, and two heap keys per comparison showed in profiles.
template <typename Out>
void AppendSortKey(QByteArrayView text, Out& out)
{
    // Upper-case ASCII and the listed high upper-case bytes are shifted to their lower-case bytes.
    // A byte that is not kept marks a separator, which is written only before the next kept byte
    // or at the end, never at the start. For example, "  Hello, World!" gives "hello world " with
    // one trailing blank.
    bool separator = false;
    for (const char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        bool keep = true;
        if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xDE))
            c = static_cast<unsigned char>(c + 32);
        else if (c == 0x8A || c == 0x8C)
            c = static_cast<unsigned char>(c + 16);
        else
            keep = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == 0x9A || c == 0x9C
                || (c >= 0xDF && c <= 0xF6) || c >= 0xF8;
        if (!keep) {
            separator = !out.isEmpty();
            continue;
        }
        if (separator) {
            out.push_back(' ');
            separator = false;
        }
        out.push_back(static_cast<char>(c));
    }
    if (separator)
        out.push_back(' ');
}

QByteArrayView WithoutPrefix(QByteArrayView key, QByteArrayView prefix)
{
    return key.startsWith(prefix) ? key.sliced(prefix.size()) : key;
}

// Both keys are built in inline 256-byte buffers, and an empty key becomes EmptyKey so it sorts
// last. When `first` is given it is stripped, then `second` from what is left, so for type 5 "cf
// nach x" and "nach x" both compare as "x".
int CompareKeyWords(QByteArrayView a, QByteArrayView b, QByteArrayView first, QByteArrayView second)
{
    QVarLengthArray<char, 256> ka, kb;
    AppendSortKey(a, ka);
    AppendSortKey(b, kb);
    QByteArrayView va = ka.isEmpty() ? EmptyKey : QByteArrayView(ka.data(), ka.size());
    QByteArrayView vb = kb.isEmpty() ? EmptyKey : QByteArrayView(kb.data(), kb.size());
    if (!first.isEmpty()) {
        va = WithoutPrefix(WithoutPrefix(va, first), second);
        vb = WithoutPrefix(WithoutPrefix(vb, first), second);
    }
    return CollateCompare(va, vb, true);
}

// "10a" -> (10, 'a'); "10" -> (10, ' ').
std::pair<std::int32_t, unsigned char> NumberWithSuffix(QByteArrayView v)
{
    // Callers pass only non-empty values. A trailing digit means no suffix, stored as a blank so
    // "10" sorts before "10a". Otherwise the last byte is the suffix and the rest is parsed,
    // giving 0 when it is no number.
    const auto last = static_cast<unsigned char>(v.back());
    if (last >= '0' && last <= '9')
        return {ParseDecimal(v), ' '};
    return {ParseDecimal(v.chopped(1)), last};
}

int CompareNumberSuffix(QByteArrayView a, QByteArrayView b)
{
    // Empty values sort first here, unlike in the other helpers. Numbers decide before suffix
    // bytes, so "9b" precedes "10".
    if (a.isEmpty() || b.isEmpty())
        return a.isEmpty() == b.isEmpty() ? 0 : (a.isEmpty() ? -1 : 1);
    const auto [na, sa] = NumberWithSuffix(a);
    const auto [nb, sb] = NumberWithSuffix(b);
    if (na != nb)
        return na < nb ? -1 : 1;
    return Sign(int(sa) - int(sb));
}

// Left-pads a trailing run of one to nine digits with zeros to ten, so numbers compare by value as
// text. "Band 7" becomes "Band 0000000007", ahead of "Band 0000000012"; runs of ten or more digits
// are left unchanged.
QByteArray PadTrailingDigits(QByteArrayView v)
{
    qsizetype start = v.size();
    while (start > 0 && v[start - 1] >= '0' && v[start - 1] <= '9')
        --start;
    const qsizetype digits = v.size() - start;
    QByteArray out = v.first(start).toByteArray();
    if (digits > 0 && digits < 10)
        out.append(QByteArray(10 - digits, '0'));
    out.append(v.sliced(start));
    return out;
}

// Empty values sort last. The part before the first comma decides first, and a value without a
// comma has an empty head. Only on equal heads are the whole texts compared, with their trailing
// digits padded.
int CompareCommaParts(QByteArrayView a, QByteArrayView b)
{
    if (a.isEmpty() || b.isEmpty())
        return a.isEmpty() == b.isEmpty() ? 0 : (a.isEmpty() ? 1 : -1);
    const qsizetype ca = a.indexOf(','), cb = b.indexOf(',');
    const QByteArrayView headA = ca < 0 ? QByteArrayView() : a.first(ca);
    const QByteArrayView headB = cb < 0 ? QByteArrayView() : b.first(cb);
    if (int r = CollateCompare(headA, headB, true))
        return r;
    return CollateCompare(PadTrailingDigits(a), PadTrailingDigits(b), true);
}

// An empty value is compared as "zzzzzzzzzz" so it falls after ordinary text.
int CompareEmptyLast(QByteArrayView a, QByteArrayView b)
{
    static const QByteArray last("zzzzzzzzzz");
    return CollateCompare(a.isEmpty() ? QByteArrayView(last) : a, b.isEmpty() ? QByteArrayView(last) : b, true);
}

int CompareDates(QByteArrayView a, QByteArrayView b)
{
    const DateKey ka = DayMonthYearKeyBytes(a), kb = DayMonthYearKeyBytes(b);
    return Ordinal(ka, kb);
}

int CompareByType(int type, const Record& ra, const Record& rb, int field)
{
    const QByteArrayView a = ra.FieldView(field), b = rb.FieldView(field);
    switch (type) {
    case 1:
    case 9: return Ordinal(a, b);
    case 2: return CollateCompare(a, b, true);
    case 3: return CollateCompare(a, b, false);
    case 4: return CompareSignificant(a, b);
    case 5: return CompareKeyWords(a, b, "cf ", "nach ");
    case 6: return CompareKeyWords(a, b, "ehemals ", "");
    case 7: return CompareDates(a, b);
    case 10: {
        // Compared, never subtracted: a difference of two 32-bit values overflows.
        const std::int32_t x = ra.GetInt(field), y = rb.GetInt(field);
        return (x > y) - (x < y);
    }
    case 11: return CompareNumberSuffix(a, b);
    // Sorts by integer descending: the operands are swapped and widened to 64 bits before
    // subtracting.
    case 12: return Sign(std::int64_t(rb.GetInt(field)) - ra.GetInt(field));
    case 13: return CompareEmptyLast(a, b);
    case 15: return CompareCommaParts(a, b);
    case 16: return CompareKeyWords(a, b, "", "");
    default: return 0; // 0, 8, 14 and unknown types: not sorted
    }
}

}

// Any non-zero result becomes plus or minus the direction, so -1 reverses the order and a
// direction of 0 makes every pair equal.
int CompareFieldValues(const FieldDef& def, const Record& a, const Record& b, int field)
{
    const int r = CompareByType(def.type, a, b, field);
    return r == 0 ? 0 : (r < 0 ? -def.direction : def.direction);
}

QByteArray SortKeyText(QByteArrayView text, bool replaceEmpty)
{
    QByteArray out;
    out.reserve(text.size());
    AppendSortKey(text, out);
    if (out.isEmpty() && replaceEmpty)
        out = EmptyKey.toByteArray();
    return out;
}

QByteArray DayMonthYearKey(QByteArrayView value)
{
    return QByteArrayView(DayMonthYearKeyBytes(value)).toByteArray();
}

// Leading blanks and one sign are allowed, but nothing after the digits, not even a blank. The
// running value may reach INT32_MAX + 1 so that "-2147483648" parses, while the range check then
// refuses "+2147483648". An empty text, a lone sign or any non-digit gives 0 with ok false.
std::int32_t ParseDecimal(QByteArrayView text, bool* ok)
{
    if (ok)
        *ok = false;
    qsizetype i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    if (i >= text.size())
        return 0;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return 0;
        value = value * 10 + (c - '0');
        if (value > std::int64_t(INT32_MAX) + 1)
            return 0;
    }
    if (negative)
        value = -value;
    if (value > INT32_MAX || value < INT32_MIN)
        return 0;
    if (ok)
        *ok = true;
    return static_cast<std::int32_t>(value);
}

}
