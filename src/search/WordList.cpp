/*
 * Turns a line of blank-separated words into compiled patterns and tests a text against them.
 * CompileWordList builds one ExprStruct per word: the word is rewritten for tolerant spelling,
 * wrapped for substring matching and folded for case, then compiled. MatchWordList splits the text
 * into its runs of word letters once, then asks each pattern whether it matches any of those runs,
 * and stops at the first pattern that settles the answer for the chosen mode.
 */
#include "search/WordList.h"

#include "app/Cp1252.h"
#include "search/CharClasses.h"
#include "search/FoldCase.h"
#include "search/Phonetic.h"

#include <QByteArray>
#include <QList>

namespace folianto {

namespace {

// Splits text into maximal runs of bytes that IsWordLetter accepts and skips every other byte. The
// views point into `text`, so they are valid only while its bytes are. For "ab, c" the result is
// "ab" and "c"; an empty or letterless text gives no words.
std::vector<QByteArrayView> textWords(QByteArrayView text)
{
    std::vector<QByteArrayView> words;
    qsizetype i = 0;
    while (i < text.size()) {
        if (!IsWordLetter(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < text.size() && IsWordLetter(static_cast<unsigned char>(text[i])))
            ++i;
        words.push_back(text.sliced(start, i - start));
    }
    return words;
}

}

std::optional<WordPatternList> CompileWordList(QByteArrayView text, bool caseSensitive, bool phonetic, bool substring)
{
    WordPatternList list;
    // split(' ') yields empty pieces for leading, trailing and doubled blanks; these are skipped,
    // so "  a  b " compiles just two patterns.
    for (const QByteArray& word : text.toByteArray().split(' ')) {
        if (word.isEmpty())
            continue;
        QByteArray pattern = word;
        if (phonetic) {
            // The tolerant rules are written for lower case; when case does not
            // matter anyway, lower-casing first keeps "Meier" as tolerant as
            // "meier" instead of leaving its capital M to be copied literally.
            pattern = PhoneticPattern(caseSensitive ? pattern : Cp1252Lower(pattern));
        }
        // The phonetic rewrite above sees only the word itself; the stars are added afterwards.
        if (substring)
            pattern = '*' + pattern + '*';
        if (!caseSensitive)
            pattern = FoldCase(pattern);
        std::optional<ExprStruct> compiled = ExprStruct::Compile(pattern, WordLetters());
        // One word that does not compile discards the whole list, including the words already
        // compiled.
        if (!compiled)
            return std::nullopt;
        list.push_back(std::move(*compiled));
    }
    return list;
}

bool MatchWordList(QByteArrayView text, const WordPatternList& list, WordListMode mode)
{
    const std::vector<QByteArrayView> words = textWords(text);
    const auto matchesSomeWord = [&](const ExprStruct& pattern) {
        for (QByteArrayView word : words) {
            if (pattern.Matches(word))
                return true;
        }
        return false;
    };
    // In this mode the first pattern that matches some word decides true; an empty list gives
    // false.
    if (mode == WordListMode::AnyPattern) {
        for (const ExprStruct& pattern : list) {
            if (matchesSomeWord(pattern))
                return true;
        }
        return false;
    }
    // In AllPatterns mode the first pattern that matches no word decides false; an empty list
    // gives true, so it passes every text.
    for (const ExprStruct& pattern : list) {
        if (!matchesSomeWord(pattern))
            return false;
    }
    return true;
}

}
