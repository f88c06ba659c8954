#pragma once

#include "search/ExprStruct.h"

#include <QByteArrayView>

#include <optional>
#include <vector>

namespace folianto {

// A list of word patterns, one per blank-separated word the user typed; used by
// the colour filters, the register search, the title search of the contents
// and the keyword search of the images.
using WordPatternList = std::vector<ExprStruct>;

// Each word, in order: rewritten for tolerant spelling when `phonetic`,
// enclosed in "*...*" when `substring`, folded for case unless
// `caseSensitive`, compiled over the word letters. Nothing when any word does
// not compile; an empty list for a text without words.
std::optional<WordPatternList> CompileWordList(QByteArrayView text, bool caseSensitive, bool phonetic, bool substring);

enum class WordListMode {
    AnyPattern = 0,  // some pattern matches some word of the text
    AllPatterns = 1, // every pattern matches some word of the text
};

// The text's words are its runs of word letters.
bool MatchWordList(QByteArrayView text, const WordPatternList& list, WordListMode mode);

}
