/*
 * Implements the shared parts of the word-pattern language over Cp1252 bytes, where a CharSet
 * marks each byte value it allows. VariantSet looks up "^x" in a table that is built once;
 * ParseClass and ParseCount check the text between brackets or braces and give nothing when it is
 * invalid, so every caller rejects the same input.
 */
#include "search/PatternSyntax.h"

#include "app/Cp1252.h"

#include <QByteArray>
#include <QString>

#include <array>

namespace folianto {

namespace {

// Converts the UTF-8 literal to Cp1252, so each listed character marks its one-byte code.
CharSet setOf(const char* utf8)
{
    CharSet set;
    for (char c : ToCp1252(QString::fromUtf8(utf8)))
        set[static_cast<unsigned char>(c)] = true;
    return set;
}

struct VariantTable
{
    // An entry of byKey means something only where known is set; known starts all false.
    std::array<CharSet, 256> byKey;
    std::array<bool, 256> known{};

    void add(const char* keysUtf8, const CharSet& set)
    {
        for (char c : ToCp1252(QString::fromUtf8(keysUtf8))) {
            // Each key byte gets the whole set, so "a" and "A" share one set.
            byKey[static_cast<unsigned char>(c)] = set;
            known[static_cast<unsigned char>(c)] = true;
        }
    }
};

const VariantTable& variantTable()
{
    // Built once on first use; C++ makes initializing a function-local static safe on any thread.
    static const VariantTable table = [] {
        VariantTable t;
        t.add("aA", setOf("AaÀÁÂÃÄÅÆàáâãäåæ"));
        t.add("eE", setOf("EeÈÉÊËèéêë"));
        t.add("iI", setOf("IiÌÍÎÏìíîï"));
        t.add("oO", setOf("OoŒœÒÓÔÕÖØòóôõöø"));
        t.add("uU", setOf("UuÙÚÛÜùúûü"));
        // "^s" and "^ß" share this set, so they also accept Ç and ç.
        t.add("sSß", setOf("SsŠšÇßç"));
        t.add("cC", setOf("CcÇç"));
        t.add("nN", setOf("NnÑñ"));
        t.add("yY", setOf("YyŸÝÿ"));
        t.add("#", setOf("0123456789"));
        return t;
    }();
    return table;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A run of digits, possibly empty (then `fallback`); values above 255 are
// reported as 256 so that long digit runs cannot overflow.
std::optional<int> parseNumber(QByteArrayView text, int fallback)
{
    if (text.isEmpty())
        return fallback;
    int value = 0;
    for (char c : text) {
        if (!isDigit(c))
            return std::nullopt;
        // The clamp keeps the value at or below 256, so value * 10 never overflows. Example
        // "1000": 1, 10, 100, then min(1000, 256) = 256, which ParseCount rejects.
        value = std::min(value * 10 + (c - '0'), MaxRepeat + 1);
    }
    return value;
}

}

CharSet VariantSet(unsigned char x, const CharSet& alphabet)
{
    // "^$" gives the alphabet with the ten digits removed.
    if (x == '$') {
        CharSet letters = alphabet;
        for (char digit = '0'; digit <= '9'; ++digit)
            letters[static_cast<unsigned char>(digit)] = false;
        return letters;
    }
    const VariantTable& table = variantTable();
    if (table.known[x])
        return table.byKey[x];
    // A byte with no table entry stands only for itself, even when it is not in the alphabet.
    CharSet single;
    single[x] = true;
    return single;
}

std::optional<CharSet> ParseClass(QByteArrayView body, const CharSet& alphabet)
{
    const auto at = [&](qsizetype i) { return static_cast<unsigned char>(body[i]); };
    const qsizetype n = body.size();
    qsizetype i = 0;
    // A body of just "!" gives the whole alphabet; an empty body is valid and gives an empty set.
    const bool negated = n > 0 && body[0] == '!';
    CharSet set;
    if (negated) {
        set = alphabet;
        i = 1;
    }
    while (i < n) {
        CharSet item;
        const unsigned char c = at(i);
        // A range needs both ends in the alphabet and marks every code between them. Example:
        // "a-c" gives a, b, c. A "-" at the end is taken as a single character.
        if (alphabet[c] && i + 2 < n && body[i + 1] == '-' && alphabet[at(i + 2)]) {
            for (int code = c; code <= at(i + 2); ++code)
                item[static_cast<size_t>(code)] = true;
            i += 3;
        } else if (c == '^') {
            if (i + 1 >= n)
                return std::nullopt;
            item = VariantSet(at(i + 1), alphabet);
            i += 2;
        } else if (alphabet[c]) {
            item[c] = true;
            i += 1;
        } else {
            return std::nullopt;
        }
        // Example: "[!aeiou]" starts from the alphabet and removes each vowel in turn.
        if (negated)
            set &= ~item;
        else
            set |= item;
    }
    return set;
}

std::optional<RepeatCount> ParseCount(QByteArrayView body)
{
    qsizetype separator = -1;
    for (qsizetype i = 0; i < body.size(); ++i) {
        // Only the first ";" or "," splits the body.
        if (body[i] == ';' || body[i] == ',') {
            separator = i;
            break;
        }
    }
    std::optional<int> min;
    std::optional<int> max;
    // Examples: "3" gives 3 to 255, ";5" gives 0 to 5, "2;" gives 2 to 255, and "" gives 0 to 255.
    if (separator < 0) {
        min = parseNumber(body, 0);
        max = MaxRepeat;
    } else {
        min = parseNumber(body.first(separator), 0);
        max = parseNumber(body.sliced(separator + 1), MaxRepeat);
    }
    // Example: "5;3" fails because max is below min, and "300" fails because it parses as 256.
    if (!min || !max || *min > MaxRepeat || *max > MaxRepeat || *max < *min)
        return std::nullopt;
    return RepeatCount{*min, *max};
}

}
