#pragma once

#include <QByteArray>
#include <QByteArrayView>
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

    QByteArray m_pattern;
    // The pattern's trigrams, sorted, each once with its count: a comparison of
    // two fields makes a pattern per record, so a table over every possible
    // trigram (46,656 counts) would be cleared for each record.
    std::vector<PatternTrigram> m_counts;
    int m_trigrams = 0;
};

}
