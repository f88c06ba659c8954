/*
 * Scores how much a text resembles a pattern by the letter trigrams they share. Both texts are
 * first folded through a byte table built once on first use, which gives codes 1..36 and drops
 * every other byte. Each run of three codes becomes one number below 36³. SetPattern stores the
 * pattern's distinct trigrams sorted, with their counts, and sets a presence bit for each. Score
 * looks up the text's trigrams in those counts, lowers a count for each match, and restores the
 * counts before returning so that the object is left unchanged. Until SetPattern has made at least
 * one trigram, Score returns 0.
 */
#include "database/FuzzyString.h"

#include "app/Rounding.h"

#include <algorithm>
#include <array>

namespace folianto {

namespace {

constexpr int CodeCount = 36;

// A function-local static, so the table is built once on first call. A–Z and a–z get 1..26, digits
// 27..36, and every byte not listed keeps 0, which means it is dropped.
const std::array<std::uint8_t, 256>& FoldTable()
{
    static const std::array<std::uint8_t, 256> table = [] {
        std::array<std::uint8_t, 256> t{};
        for (int k = 0; k < 26; ++k) {
            t[static_cast<size_t>('A' + k)] = static_cast<std::uint8_t>(k + 1);
            t[static_cast<size_t>('a' + k)] = static_cast<std::uint8_t>(k + 1);
        }
        for (int d = 0; d < 10; ++d)
            t[static_cast<size_t>('0' + d)] = static_cast<std::uint8_t>(27 + d);
        // Each byte of the list gets the code of the base letter given, for example 5 for 'E', so
        // it matches that letter.
        auto map = [&t](const char* bytes, char base) {
            for (const char* p = bytes; *p; ++p)
                t[static_cast<unsigned char>(*p)] = static_cast<std::uint8_t>(base - 'A' + 1);
        };
        map("\xC0\xC1\xC2\xC3\xC4\xC5\xC6\xE0\xE1\xE2\xE3\xE4\xE5\xE6", 'A');
        map("\xC7\xE7", 'C');
        map("\xC8\xC9\xCA\xCB\xE8\xE9\xEA\xEB", 'E');
        map("\xCC\xCD\xCE\xCF\xEC\xED\xEE\xEF", 'I');
        map("\xD1\xF1", 'N');
        map("\xD2\xD3\xD4\xD5\xD6\xD8\xF2\xF3\xF4\xF5\xF6\xF8\x8C\x9C", 'O');
        map("\x8A\x9A\xDF", 'S');
        map("\xD9\xDA\xDB\xDC\xF9\xFA\xFB\xFC", 'U');
        map("\x9F\xDD\xFD\xFF", 'Y');
        return t;
    }();
    return table;
}

// Dropped bytes vanish entirely, so "a-b c" folds like "abc" and its trigrams span the removed
// characters.
std::vector<int> Fold(QByteArrayView text)
{
    std::vector<int> codes;
    codes.reserve(static_cast<size_t>(text.size()));
    for (const char c : text)
        if (const int code = FuzzyString::FoldCode(static_cast<unsigned char>(c)))
            codes.push_back(code);
    return codes;
}

// The three codes, less one each, are read as a base-36 number. Codes 1, 2, 3 ("abc") give (0·36 +
// 1)·36 + 2 = 38. The range is 0..46655, inside TrigramRange. The caller must ensure that i + 2 is
// within codes.
int TrigramAt(const std::vector<int>& codes, size_t i)
{
    return ((codes[i] - 1) * CodeCount + (codes[i + 1] - 1)) * CodeCount + (codes[i + 2] - 1);
}

}

int FuzzyString::FoldCode(unsigned char byte)
{
    return FoldTable()[byte];
}

void FuzzyString::SetPattern(QByteArrayView pattern)
{
    m_pattern = pattern.toByteArray();
    // Only the previous pattern's bits are cleared, not the whole 46656-bit set.
    for (const PatternTrigram& entry : m_counts)
        m_present.reset(static_cast<size_t>(entry.trigram));
    m_counts.clear();
    const std::vector<int> codes = Fold(pattern);
    // n codes give n − 2 trigrams. Fewer than three codes give 0, and Score then returns 0.
    m_trigrams = std::max(0, static_cast<int>(codes.size()) - 2);
    std::vector<int> trigrams;
    trigrams.reserve(static_cast<size_t>(m_trigrams));
    for (int i = 0; i < m_trigrams; ++i)
        trigrams.push_back(TrigramAt(codes, static_cast<size_t>(i)));
    // Sorting puts equal trigrams side by side so that each is stored once with its count. It also
    // keeps m_counts ordered for the lower_bound in Score.
    std::sort(trigrams.begin(), trigrams.end());
    for (const int trigram : trigrams) {
        if (m_counts.empty() || m_counts.back().trigram != trigram)
            m_counts.push_back({ trigram, 0 });
        m_present.set(static_cast<size_t>(trigram));
        ++m_counts.back().count;
    }
}

int FuzzyString::Score(QByteArrayView text) const
{
    const std::vector<int> codes = Fold(text);
    // This also keeps the division by m_trigrams below from ever dividing by zero.
    if (m_trigrams < 1 || codes.size() < 3)
        return 0;
    const int m = static_cast<int>(codes.size()) - 2;
    std::vector<const PatternTrigram*> taken; // lowered counts, restored below instead of copying the table
    for (int i = 0; i < m; ++i) {
        const int trigram = TrigramAt(codes, static_cast<size_t>(i));
        if (!m_present.test(static_cast<size_t>(trigram)))
            continue;
        const auto found = std::lower_bound(m_counts.begin(), m_counts.end(), trigram,
            [](const PatternTrigram& entry, int value) { return entry.trigram < value; });
        // A count already used up refuses further matches, so a trigram repeated in the text is
        // credited at most as often as the pattern has it.
        if (found != m_counts.end() && found->trigram == trigram && found->count > 0) {
            --found->count;
            taken.push_back(&*found);
        }
    }
    // Score is const and count is mutable, so the counts must be back at their pattern values
    // before the next call.
    for (const PatternTrigram* entry : taken)
        ++entry->count;
    if (taken.empty())
        return 0;
    // Pattern 4 trigrams, text 6 with 3 shared: 75 − 2·2 = 71. Text 2 trigrams, both shared: 50 +
    // 2·2 = 54, since the penalty turns into a bonus. Negative results are clamped to 0 below.
    const double score = 100.0 * static_cast<double>(taken.size()) / m_trigrams - 2.0 * (m - m_trigrams);
    return static_cast<int>(std::max<std::int64_t>(0, RoundHalfEven(score)));
}

}
