/*
 * Tests compiling a space-separated word list into patterns and matching text against it, where
 * the text must contain either any pattern or all of them. The table varies case sensitivity,
 * phonetic and substring matching across the same texts. A second test covers a blank list and
 * lists that must fail to compile.
 */
#include "Cp1252Text.h"
#include "search/WordList.h"

#include <gtest/gtest.h>

using namespace folianto;

namespace {

// Compiles `words` and matches `text`, each passed through cp first; a list that fails to compile
// is reported and then counts as no match.
bool matchesText(const char* words, bool caseSensitive, bool phonetic, bool substring, const char* text,
    WordListMode mode)
{
    const std::optional<WordPatternList> list = CompileWordList(cp(words), caseSensitive, phonetic, substring);
    EXPECT_TRUE(list) << words;
    return list && MatchWordList(cp(text), *list, mode);
}

TEST(WordList, MatchesSomeOrAllPatterns)
{
    using enum WordListMode;
    const struct {
        const char* words;
        bool caseSensitive;
        bool phonetic;
        bool substring;
        const char* text;
        WordListMode mode;
        bool expected;
    } cases[] = {
        {"haus hof", false, false, false, "Der Hof am Haus.", AllPatterns, true},
        {"haus hof", true, false, false, "Der Hof am Haus.", AllPatterns, false},
        {"haus hof", true, false, false, "Der Hof am Haus.", AnyPattern, false},
        {"haus garten", false, false, false, "Der Hof am Haus.", AllPatterns, false},
        {"haus garten", false, false, false, "Der Hof am Haus.", AnyPattern, true},
        {"aus", false, false, false, "Der Hof am Haus.", AnyPattern, false},
        {"aus", false, false, true, "Der Hof am Haus.", AnyPattern, true},
        {"h*s", true, false, false, "Haus-hus", AnyPattern, true}, // "-" ends a word
        {"meier", false, true, false, "Herr Mayer", AnyPattern, true},
        {"Meier", false, true, false, "Herr maier", AnyPattern, true},
        {"Meier", true, true, false, "Herr Meyer", AnyPattern, true},
        {"Meier", true, true, false, "Herr meyer", AnyPattern, false},
        {"eier", false, true, true, "Osterhasenayer", AnyPattern, true},
        {"  haus   ", false, false, false, "Haus", AllPatterns, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(matchesText(c.words, c.caseSensitive, c.phonetic, c.substring, c.text, c.mode), c.expected)
            << c.words << " / " << c.text;
    }
}

// A blank list compiles to no patterns, so AnyPattern finds none and fails, while AllPatterns
// holds vacuously.
TEST(WordList, EmptyAndInvalidLists)
{
    const std::optional<WordPatternList> empty = CompileWordList("   ", false, false, false);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
    EXPECT_FALSE(MatchWordList("haus", *empty, WordListMode::AnyPattern));
    EXPECT_TRUE(MatchWordList("haus", *empty, WordListMode::AllPatterns));

    // Each of these must be rejected: an unclosed bracket, a percent sign when phonetic is on, and
    // an ampersand joining two words.
    EXPECT_FALSE(CompileWordList("haus [ab", false, false, false));
    EXPECT_FALSE(CompileWordList("haus %a", false, true, false));
    EXPECT_FALSE(CompileWordList("haus&hof", false, false, false));
}

}
