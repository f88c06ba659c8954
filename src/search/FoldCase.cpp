/*
 * Rewrites a word pattern so that letters match in either case, in one pass over the pattern.
 * Outside brackets, a letter that has another case form becomes a two-letter class, and a "^x"
 * pair is copied whole. A bracketed class has its body rebuilt by foldClassBody, which adds the
 * other form after each letter and after each range. Case pairs come from Cp1252Lower/Cp1252Upper
 * and count only when both forms are word letters.
 */
#include "search/FoldCase.h"

#include "app/Cp1252.h"
#include "search/CharClasses.h"

#include <vector>

namespace folianto {

namespace {

// The other-case form of a letter, or 0 when it has none among the word
// letters (ß has no capital; Ÿ is no word letter, so ÿ stays alone).
unsigned char otherCase(unsigned char byte)
{
    if (!IsWordLetter(byte))
        return 0;
    // Lower case is tried first; a byte that is already lower maps to itself, so its upper form is
    // tried instead.
    unsigned char other = Cp1252Lower(byte);
    if (other == byte)
        other = Cp1252Upper(byte);
    return other != byte && IsWordLetter(other) ? other : 0;
}

// Writes first..last as a range "x-y" only when it spans three or more codes; 65..67 gives "A-C",
// while 65..66 gives "AB".
void appendRange(QByteArray& out, int first, int last)
{
    if (last - first >= 2) {
        out += static_cast<char>(first);
        out += '-';
        out += static_cast<char>(last);
    } else {
        for (int code = first; code <= last; ++code)
            out += static_cast<char>(code);
    }
}

// The other-case forms of the letters in first..last that the range does not
// already hold, as runs of consecutive codes.
void appendOtherCases(QByteArray& out, int first, int last)
{
    // Flags indexed by code, so the added forms come out sorted and neighbouring codes merge into
    // runs: for the range a-c the flags A, B and C become "A-C".
    std::vector<bool> extra(256, false);
    for (int code = first; code <= last; ++code) {
        const unsigned char other = otherCase(static_cast<unsigned char>(code));
        // Forms that fall inside the range itself are left out, since the range already matches
        // them.
        if (other != 0 && (other < first || other > last))
            extra[other] = true;
    }
    for (int code = 0; code < 256;) {
        if (!extra[static_cast<size_t>(code)]) {
            ++code;
            continue;
        }
        int end = code;
        while (end + 1 < 256 && extra[static_cast<size_t>(end) + 1])
            ++end;
        appendRange(out, code, end);
        code = end + 1;
    }
}

void foldClassBody(QByteArray& out, QByteArrayView body)
{
    const auto at = [&](qsizetype i) { return static_cast<unsigned char>(body[i]); };
    const qsizetype n = body.size();
    qsizetype i = 0;
    // A leading "!" negates the class; it is copied alone and is not folded.
    if (n > 0 && body[0] == '!') {
        out += '!';
        i = 1;
    }
    while (i < n) {
        const unsigned char c = at(i);
        // A "-" counts as a range only between two word letters; any other "-" falls to the last
        // branch and is copied as itself.
        if (IsWordLetter(c) && i + 2 < n && body[i + 1] == '-' && IsWordLetter(at(i + 2))) {
            out += body.sliced(i, 3);
            appendOtherCases(out, c, at(i + 2));
            i += 3;
        } else if (c == '^' && i + 1 < n) {
            out += body.sliced(i, 2);
            i += 2;
        } else {
            out += static_cast<char>(c);
            // A single letter is followed by its other form, so "[ab]" becomes "[aAbB]".
            if (const unsigned char other = otherCase(c))
                out += static_cast<char>(other);
            i += 1;
        }
    }
}

}

QByteArray FoldCase(QByteArrayView pattern)
{
    QByteArray out;
    // A folded letter grows from one byte to four ("a" becomes "[aA]").
    out.reserve(pattern.size() * 4);
    qsizetype i = 0;
    while (i < pattern.size()) {
        const auto c = static_cast<unsigned char>(pattern[i]);
        if (c == '^') {
            // A "^" at the very end is copied alone; i then passes the size and the loop ends.
            out += pattern.sliced(i, std::min<qsizetype>(2, pattern.size() - i));
            i += 2;
        } else if (c == '[') {
            qsizetype close = i + 1;
            // The class ends at the first "]", so "]" can never be a member of a class here.
            while (close < pattern.size() && pattern[close] != ']')
                ++close;
            if (close == pattern.size()) {
                out += pattern.sliced(i); // no "]": stays as invalid as it was
                break;
            }
            out += '[';
            foldClassBody(out, pattern.sliced(i + 1, close - i - 1));
            out += ']';
            i = close + 1;
        } else if (const unsigned char other = otherCase(c)) {
            out += '[';
            out += static_cast<char>(c);
            out += static_cast<char>(other);
            out += ']';
            ++i;
        } else {
            out += static_cast<char>(c);
            ++i;
        }
    }
    return out;
}

}
