#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <bitset>
#include <cstdint>
#include <vector>

namespace folianto {

// Resemblance of texts by shared letter trigrams: letters fold to their base
// letter (ä to a, ß to s), digits count, everything else is dropped.
class FuzzyString {
public:
    void SetPattern(QByteArrayView pattern);
    // 0..100 and more for texts shorter than the pattern: 100 × shared ÷ pattern
    // trigrams, less 2 for each trigram the text has beyond the pattern's.
    int Score(QByteArrayView text) const;
    const QByteArray& Pattern() const { return m_pattern; }
    int TrigramCount() const { return m_trigrams; }

    // The fold code 1..36 of a byte, or 0 when the byte is dropped.
    static int FoldCode(unsigned char byte);

private:
    struct PatternTrigram {
        int trigram;
        // 32-bit, so no pattern can overflow it.
        mutable std::int32_t count;
    };

    static constexpr int TrigramRange = 36 * 36 * 36;

    QByteArray m_pattern;
    // The pattern's trigrams, sorted, each once with its count: a comparison of
    // two fields makes a pattern per record, so a table of counts over every
    // possible trigram would be cleared for each record. The bit set answers
    // the common case, a trigram the pattern lacks, without a search.
    std::vector<PatternTrigram> m_counts;
    std::bitset<TrigramRange> m_present;
    int m_trigrams = 0;
};

}
