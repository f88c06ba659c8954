/*
 * Tests `FoldCase`, which rewrites a pattern so that it matches both cases. Each letter becomes a
 * class of itself and its other case, and classes and ranges are widened the same way, while
 * modifiers, "^x" variant pairs, digits and invalid text stay as they are. The second test
 * compiles the folded patterns and checks that both cases are accepted and nothing more.
 */
#include "Cp1252Text.h"
#include "search/CharClasses.h"
#include "search/ExprStruct.h"
#include "search/FoldCase.h"

#include <gtest/gtest.h>

using namespace folianto;

namespace {

// "ß" and "ÿ" stay unchanged because no capital word letter exists for them. "^a" stays because
// its variant set already covers both cases. An invalid class such as "[ab" is returned untouched.
TEST(FoldCase, RewritesLettersAndClasses)
{
    const struct {
        const char* pattern;
        const char* folded;
    } cases[] = {
        {"a", "[aA]"},
        {"A", "[Aa]"},
        {"ä", "[äÄ]"},
        {"š", "[šŠ]"},
        {"ß", "ß"}, // no capital form
        {"ÿ", "ÿ"}, // its capital is no word letter
        {"haus*", "[hH][aA][uU][sS]*"},
        {"a%b{2;3}?", "[aA]%[bB]{2;3}?"},
        {"^ax", "^a[xX]"},
        {"7", "7"},
        {"[ab]", "[aAbB]"},
        {"[^ex]", "[^exX]"},
        {"[!a-c]", "[!a-cA-C]"},
        {"[a-e0-9]", "[a-eA-E0-9]"},
        {"[A-b]", "[A-bc-z]"},
        {"[ab", "[ab"}, // stays invalid
    };
    for (const auto& c : cases)
        EXPECT_EQ(FoldCase(cp(c.pattern)), cp(c.folded)) << c.pattern;
}

// Negation and ranges keep their meaning: the folded class is the class of
// both cases.
TEST(FoldCase, FoldedPatternsAcceptBothCasesAndNothingMore)
{
    // In a negated class both cases are excluded, so "B" fails just like "b".
    const struct {
        const char* pattern;
        const char* word;
        bool expected;
    } cases[] = {
        {"[!a-c]", "d", true},
        {"[!a-c]", "D", true},
        {"[!a-c]", "1", true},
        {"[!a-c]", "b", false},
        {"[!a-c]", "B", false},
        {"[a-c]x", "BX", true},
        {"[a-c]", "d", false},
        {"müller", "MÜLLER", true},
        {"^ae", "ÄE", true},
        {"haus*", "HAUSboot", true},
    };
    for (const auto& c : cases) {
        const std::optional<ExprStruct> folded = ExprStruct::Compile(FoldCase(cp(c.pattern)), WordLetters());
        ASSERT_TRUE(folded) << c.pattern;
        EXPECT_EQ(folded->Matches(cp(c.word)), c.expected) << c.pattern << " / " << c.word;
    }
}

}
