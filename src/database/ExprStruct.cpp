/*
 * Compiles a wildcard pattern into a list of positions and matches whole texts against it. Each
 * position is either a set of bytes with a minimum and maximum repeat count, or a "*" run. Compile
 * must run before Match: it rebuilds m_positions from scratch, and a repeat mark ("%", "@",
 * "{m,n}") rewrites the counts of the position before it. MatchFrom walks the positions in order
 * and takes bytes for fixed positions. At each "*" it tries every split of the rest of the text,
 * keeping a table of failed (position, index) pairs when there is more than one "*".
 */
#include "database/ExprStruct.h"

#include <algorithm>

namespace folianto::mdbquery {

namespace {

// Sets the bit of each byte up to the terminating NUL; the cast to unsigned char puts high bytes
// at 128..255 instead of a negative index.
void AddBytes(ExprStruct::ByteSet& set, const char* bytes)
{
    for (const char* p = bytes; *p; ++p)
        set.set(static_cast<unsigned char>(*p));
}

// Reads a run of decimal digits starting at i and leaves i on the first non-digit. Fails as soon
// as the value passes 255, the highest repeat count. `empty` stays true when no digit was read,
// and value is then 0, so "{,3}" gets a lower bound of 0.
bool ReadNumber(QByteArrayView p, qsizetype& i, int& value, bool& empty)
{
    value = 0;
    empty = true;
    while (i < p.size() && p[i] >= '0' && p[i] <= '9') {
        value = value * 10 + (p[i] - '0');
        if (value > 255)
            return false;
        empty = false;
        ++i;
    }
    return true;
}

}

// Every byte from 0x20 up, minus the nine pattern metacharacters, so control bytes below 0x20 are
// never literal; built once on first use.
const ExprStruct::ByteSet& ExprStruct::LiteralBytes()
{
    static const ByteSet literals = [] {
        ByteSet s;
        for (int b = 0x20; b <= 0xFF; ++b)
            s.set(static_cast<size_t>(b));
        for (const char c : QByteArrayView("%*?@[]^{}"))
            s.reset(static_cast<unsigned char>(c));
        return s;
    }();
    return literals;
}

// Digits for "#" and letters for "$". A letter name gives a group of that letter's two cases with
// further high bytes, and the "s" group also answers to 0xDF. Any other name yields a set of just
// that byte, so "^x" equals "x".
ExprStruct::ByteSet NamedClass(unsigned char name)
{
    ExprStruct::ByteSet s;
    switch (name) {
    case '#': AddBytes(s, "0123456789"); break;
    case '$':
        for (int b = 'A'; b <= 'Z'; ++b) s.set(static_cast<size_t>(b));
        for (int b = 'a'; b <= 'z'; ++b) s.set(static_cast<size_t>(b));
        for (int b = 0xC0; b <= 0xFF; ++b) s.set(static_cast<size_t>(b));
        AddBytes(s, "\x8A\x8C\x9A\x9C");
        break;
    case 'A': case 'a': AddBytes(s, "Aa\xC0\xC1\xC2\xC3\xC4\xC5\xC6\xE0\xE1\xE2\xE3\xE4\xE5\xE6"); break;
    case 'C': case 'c': AddBytes(s, "Cc\xC7\xE7"); break;
    case 'E': case 'e': AddBytes(s, "Ee\xC8\xC9\xCA\xCB\xE8\xE9\xEA\xEB"); break;
    case 'I': case 'i': AddBytes(s, "Ii\xCC\xCD\xCE\xCF\xEC\xED\xEE\xEF"); break;
    case 'N': case 'n': AddBytes(s, "Nn\xD1\xF1"); break;
    case 'O': case 'o': AddBytes(s, "Oo\x8C\x9C\xD2\xD3\xD4\xD5\xD6\xD8\xF2\xF3\xF4\xF5\xF6\xF8"); break;
    case 'S': case 's': case 0xDF: AddBytes(s, "Ss\x8A\x9A\xC7\xDF\xE7"); break;
    case 'U': case 'u': AddBytes(s, "Uu\xD9\xDA\xDB\xDC\xF9\xFA\xFB\xFC"); break;
    case 'Y': case 'y': AddBytes(s, "Yy\x9F\xDD\xFF"); break;
    default: s.set(name); break;
    }
    return s;
}

// Each step appends at most one position or amends the last one. The size check after every step
// refuses the whole pattern once it holds more than MaxPositions positions.
bool ExprStruct::Compile(QByteArrayView p, const ByteSet& literals)
{
    m_positions.clear();
    auto add = [this](const ByteSet& set) {
        Position pos;
        pos.set = set;
        m_positions.push_back(pos);
    };
    auto single = [](unsigned char c) {
        ByteSet s;
        s.set(c);
        return s;
    };
    qsizetype i = 0;
    while (i < p.size()) {
        const auto c = static_cast<unsigned char>(p[i]);
        // A backslash makes the next byte a single-byte position even when it is a metacharacter
        // or outside `literals`. With the default literal set, a backslash at the very end falls
        // through to the literal branch and stands for itself.
        if (c == '\\' && i + 1 < p.size()) {
            add(single(static_cast<unsigned char>(p[i + 1])));
            i += 2;
        } else if (c == '?') {
            add(literals);
            ++i;
        } else if (c == '*') {
            Position pos;
            pos.anyRun = true;
            pos.min = pos.max = 0;
            m_positions.push_back(pos);
            ++i;
        } else if (c == '[') {
            ++i;
            // With "!" the class starts from every literal byte and each element is removed;
            // without it, elements are added to an empty set, so "[]" yields a set no byte
            // matches.
            const bool negate = i < p.size() && p[i] == '!';
            if (negate)
                ++i;
            ByteSet set = negate ? literals : ByteSet();
            bool closed = false;
            while (i < p.size()) {
                const auto e = static_cast<unsigned char>(p[i]);
                if (e == ']') {
                    closed = true;
                    ++i;
                    break;
                }
                ByteSet element;
                if (e == '^') {
                    if (i + 1 >= p.size())
                        return false;
                    element = NamedClass(static_cast<unsigned char>(p[i + 1]));
                    i += 2;
                } else if (literals.test(e)) {
                    // A range needs literal bytes on both sides of "-": "[a-c]" sets a, b and c,
                    // and "[c-a]" sets nothing. A "-" that is not between two literals is a
                    // literal element itself.
                    if (i + 2 < p.size() && p[i + 1] == '-' && literals.test(static_cast<unsigned char>(p[i + 2]))) {
                        const auto last = static_cast<unsigned char>(p[i + 2]);
                        for (int b = e; b <= last; ++b)
                            element.set(static_cast<size_t>(b));
                        i += 3;
                    } else {
                        element.set(e);
                        ++i;
                    }
                } else {
                    return false;
                }
                if (negate)
                    set &= ~element;
                else
                    set |= element;
            }
            if (!closed)
                return false;
            add(set);
        } else if (c == '^') {
            if (i + 1 >= p.size())
                return false;
            add(NamedClass(static_cast<unsigned char>(p[i + 1])));
            i += 2;
        } else if (c == '%' || c == '@') {
            // A repeat mark amends the position before it, so it fails at the start of a pattern
            // or right after "*". "%" makes that position optional, while "@" allows one to 255
            // occurrences.
            if (m_positions.empty() || m_positions.back().anyRun)
                return false;
            Position& prev = m_positions.back();
            if (c == '%') {
                prev.min = 0;
                prev.max = 1;
            } else {
                prev.min = 1;
                prev.max = 255;
            }
            ++i;
        } else if (c == '{') {
            if (m_positions.empty() || m_positions.back().anyRun)
                return false;
            ++i;
            // Without a comma or semicolon only the lower bound is read and the upper stays 255.
            // So "{3}" means three or more, "{2,5}" two to five, "{,4}" zero to four and "{2,}"
            // two to 255. A lower bound above the upper is refused.
            int m = 0, n = 255;
            bool emptyM = true, emptyN = true;
            if (!ReadNumber(p, i, m, emptyM))
                return false;
            if (i < p.size() && (p[i] == ',' || p[i] == ';')) {
                ++i;
                if (!ReadNumber(p, i, n, emptyN))
                    return false;
                if (emptyN)
                    n = 255;
            }
            if (i >= p.size() || p[i] != '}' || n < m)
                return false;
            ++i;
            m_positions.back().min = m;
            m_positions.back().max = n;
        } else if (literals.test(c)) {
            add(single(c));
            ++i;
        } else {
            return false;
        }
        // Longer patterns are refused rather than cut, so a pattern never
        // silently means less than it says.
        if (static_cast<int>(m_positions.size()) > MaxPositions) {
            m_positions.clear();
            return false;
        }
    }
    return true;
}

// The table has one row per position plus one and one column per text index including the end.
// With a single "*" every split is tried only once anyway, so no table is allocated.
bool ExprStruct::Match(QByteArrayView text) const
{
    // Several "*" would try every split of the text again and again; a match
    // from a given position and text index always ends the same way, so each
    // failure is remembered once.
    const auto runs = std::count_if(m_positions.begin(), m_positions.end(), [](const Position& p) { return p.anyRun; });
    std::vector<bool> failed;
    if (runs > 1)
        failed.assign((m_positions.size() + 1) * static_cast<size_t>(text.size() + 1), false);
    return MatchFrom(0, text, 0, runs > 1 ? &failed : nullptr);
}

// A fixed position takes its minimum count and then as many more bytes as its set and maximum
// allow. Bytes once taken are never given back, so only "*" explores alternatives. For example,
// "^#{2,4}" against "12345" takes four digits and then fails the end check.
bool ExprStruct::MatchFrom(size_t k, QByteArrayView text, qsizetype i, std::vector<bool>* failed) const
{
    for (; k < m_positions.size(); ++k) {
        const Position& pos = m_positions[k];
        if (pos.anyRun) {
            // A trailing "*" accepts whatever remains without scanning it.
            if (k + 1 == m_positions.size())
                return true;
            // The rest may also match the empty remainder of the text.
            for (qsizetype start = i; start <= text.size(); ++start) {
                // Row k + 1 is the position after the run and the column is the start index, the
                // layout Match sized the table for.
                const size_t key = (k + 1) * static_cast<size_t>(text.size() + 1) + static_cast<size_t>(start);
                if (failed && (*failed)[key])
                    continue;
                if (MatchFrom(k + 1, text, start, failed))
                    return true;
                if (failed)
                    (*failed)[key] = true;
            }
            return false;
        }
        for (int n = 0; n < pos.min; ++n) {
            if (i >= text.size() || !pos.set.test(static_cast<unsigned char>(text[i])))
                return false;
            ++i;
        }
        for (int n = pos.min; n < pos.max && i < text.size() && pos.set.test(static_cast<unsigned char>(text[i])); ++n)
            ++i;
    }
    // The whole text must be consumed; matching only a prefix is a failure.
    return i == text.size();
}

}
