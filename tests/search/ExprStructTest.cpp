/*
 * Tests the compiled word pattern `ExprStruct` and the simpler byte pattern `GlobMatch` on
 * Windows-1252 bytes. `ExprStruct::Compile` turns a pattern into a list of elements, each with a
 * character set and a minimum and maximum count, and `Matches` tests a whole word against that
 * list. Table-driven cases pin the syntax, the counts and the variant sets. Two plain recursive
 * matchers defined here act as references, and randomly built patterns and words are compared
 * against them. Seeded generators keep every run the same.
 */
#include "Cp1252Text.h"
#include "search/CharClasses.h"
#include "search/ExprStruct.h"
#include "search/GlobMatch.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace folianto;

namespace {

// Uses `WordLetters` as the alphabet, so "?", "[!]" and negated classes resolve against exactly
// that set, as the class tests below check.
std::optional<ExprStruct> compile(const QByteArray& pattern)
{
    return ExprStruct::Compile(pattern, WordLetters());
}

// A pattern that fails to compile is recorded as a test failure but still returns false, so the
// surrounding case loop keeps running.
bool matches(const char* pattern, const char* word)
{
    const std::optional<ExprStruct> compiled = compile(cp(pattern));
    EXPECT_TRUE(compiled) << pattern;
    return compiled && compiled->Matches(cp(word));
}

// Marks each byte of the converted text. The cast to unsigned char is needed because bytes above
// 0x7F would be negative indices in a signed char.
CharSet charsOf(const char* utf8)
{
    CharSet set;
    for (char c : cp(utf8))
        set[static_cast<unsigned char>(c)] = true;
    return set;
}

// Rejected patterns include counts above 255 ("a{256}"), a minimum above the maximum ("a{3;2}"),
// three numbers, blanks inside braces, and stray "-", "!", "." or "^" outside their places. The
// accepted list shows that modifiers may follow one another ("a%@") and that empty classes and
// empty braces compile.
TEST(ExprStructCompile, RejectsInvalidPatterns)
{
    const char* invalid[] = {
        "", "%a", "@a", "{2}a", "[ab", "a^", "a{2", "a{3;2}", "a{256}", "a{;256}", "a{1;2;3}", "a{x}",
        "a{ 2}", "a-b", "a!", "a.", "[a-]", "[-a]", "[^]", "[a^]", "[a!]", "[ab]]",
    };
    for (const char* pattern : invalid)
        EXPECT_FALSE(compile(cp(pattern))) << pattern;
    const char* valid[] = {"a%", "a%@", "[]", "[!]", "a{}", "a{;}", "a{,3}", "a{255}", "^-", "*%", "ß", "^#@"};
    for (const char* pattern : valid)
        EXPECT_TRUE(compile(cp(pattern))) << pattern;
}

// The limit is 128 elements, not 128 bytes.
TEST(ExprStructCompile, AcceptsAtMost128Elements)
{
    EXPECT_TRUE(compile(QByteArray(128, 'a')));
    EXPECT_FALSE(compile(QByteArray(129, 'a')));
    // Modifiers do not count; classes and "^x" pairs count once.
    EXPECT_TRUE(compile(QByteArray("[ab]{1;2}") + QByteArray(126, 'a') + "^e%"));
    // One class, 127 letters and one "^e" pair give 129 elements, so this is rejected.
    EXPECT_FALSE(compile(QByteArray("[ab]") + QByteArray(127, 'a') + "^e"));
}

// Each row names the element index and its expected MinCount and MaxCount. The rows show that 255
// stands for an open maximum, "%" means 0..1, "@" means 1..255, a bare element means exactly 1,
// and a comma works like the semicolon.
TEST(ExprStructCompile, ModifiersSetTheCountOfThePrecedingElement)
{
    const struct {
        const char* pattern;
        int element;
        int min;
        int max;
    } cases[] = {
        {"ma{1;2}%", 1, 0, 1}, // the "%" overrides the braces
        {"x{3}", 0, 3, 255},
        {"x{;2}", 0, 0, 2},
        {"x{2,}", 0, 2, 255},
        {"x{}", 0, 0, 255},
        {"x@", 0, 1, 255},
        {"[ab]%", 0, 0, 1},
        {"x", 0, 1, 1},
    };
    for (const auto& c : cases) {
        const std::optional<ExprStruct> compiled = compile(cp(c.pattern));
        ASSERT_TRUE(compiled) << c.pattern;
        EXPECT_EQ(compiled->Element(c.element).MinCount, c.min) << c.pattern;
        EXPECT_EQ(compiled->Element(c.element).MaxCount, c.max) << c.pattern;
    }
}

TEST(ExprStructCompile, ClassesAndVariantSets)
{
    // Dereferences the compile result without a check, so every pattern passed here must compile.
    const auto chars = [](const char* pattern) { return compile(cp(pattern))->Element(0).Chars; };
    // Starts from all word letters and removes the five lowercase vowels; iterating the QByteArray
    // does not include the terminating NUL.
    CharSet notVowels = WordLetters();
    for (char c : QByteArray("aeiou"))
        notVowels[static_cast<unsigned char>(c)] = false;
    EXPECT_EQ(chars("[!aeiou]"), notVowels); // digits and capitals included
    // A range and a variant pair may share one class; "^e" adds every e variant in both cases.
    EXPECT_EQ(chars("[a-c^e]"), charsOf("abcEeÈÉÊËèéêë"));
    // A reversed range yields an empty set rather than a compile error.
    EXPECT_EQ(chars("[c-a]"), CharSet());
    EXPECT_EQ(chars("[]"), CharSet());
    EXPECT_EQ(chars("[!]"), WordLetters());
    // Negation applies to the variant set as a whole, removing every a variant in both cases.
    EXPECT_EQ(chars("[!^a]"), WordLetters() & ~charsOf("AaÀÁÂÃÄÅÆàáâãäåæ"));
    EXPECT_EQ(chars("?"), WordLetters());
    // A variant set does not depend on the case of the letter written after "^".
    EXPECT_EQ(chars("^A"), chars("^a"));
    EXPECT_EQ(chars("^ß"), charsOf("SsŠšÇßç"));
    EXPECT_EQ(chars("^S"), charsOf("SsŠšÇßç"));
    EXPECT_EQ(chars("^o"), charsOf("OoŒœÒÓÔÕÖØòóôõöø"));
    EXPECT_EQ(chars("^y"), charsOf("YyŸÝÿ"));
    EXPECT_EQ(chars("^#"), charsOf("0123456789"));
    EXPECT_EQ(chars("^$"), WordLetters() & ~charsOf("0123456789"));
    // A letter without listed variants gives only itself, not even its capital.
    EXPECT_EQ(chars("^x"), charsOf("x"));
}

// Fixed elements take greedily and never give back; only "*" tries shorter lengths. So in "a%a" on
// "a", the "%" takes the only "a" and the second element fails. "a@a" fails on "aaa" because "@"
// takes all three. "a{1;2}a" on "aaa" takes two and leaves one. "x{3}" accepts five x because its
// maximum is 255.
TEST(ExprStructMatches, WholeWordsWithGreedyElements)
{
    const struct {
        const char* pattern;
        const char* word;
        bool expected;
    } cases[] = {
        {"haus", "haus", true},
        {"haus", "hause", false},
        {"haus", "hau", false},
        {"haus*", "haus", true},
        {"haus*", "hausboot", true},
        {"*haus", "rathaus", true},
        {"*haus", "rathause", false},
        {"*au*", "haus", true},
        {"h?us", "hus", false},
        {"h?us", "häus", true},
        {"*", "", false}, // an empty word never matches
        {"a%a", "a", false}, // the optional element keeps the only "a"
        {"a*a", "aa", true},
        {"a*a", "aba", true},
        {"a*a", "ab", false},
        {"a@a", "aaa", false},
        {"a{1;2}a", "aaa", true},
        {"a{1;2}a", "aa", false},
        {"ab{0;0}c", "ac", true},
        {"x{3}", "xx", false},
        {"x{3}", "xxxxx", true},
        {"[!aeiou]x", "bx", true},
        {"[!aeiou]x", "1x", true},
        {"[!aeiou]x", "ax", false},
        {"^ax", "Äx", true},
        {"ma{1;2}%", "m", true},
        {"ma{1;2}%", "maa", false},
        {"*a*b", "xaxxb", true},
        {"*a*b", "xbxxa", false},
        {"*[ab]@c", "xaabbc", true},
        {"ha?*", "ha", false},
        // "*" takes any sequence, the empty one at the end of the word too.
        {"*b%", "a", true},
        {"a**", "a", true},
        {"haus*e%", "haus", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(matches(c.pattern, c.word), c.expected) << c.pattern << " / " << c.word;
}

// With five stars, trying every split would cost on the order of n to the fifth power steps on
// 100000 letters. These calls must finish, and they fail correctly when the final "b" is missing.
TEST(ExprStructMatches, PathologicalStarPatternsOnLongWords)
{
    const std::optional<ExprStruct> pattern = compile("*a*a*a*a*a*b");
    ASSERT_TRUE(pattern);
    EXPECT_FALSE(pattern->Matches(QByteArray(80, 'a')));
    EXPECT_TRUE(pattern->Matches(QByteArray(79, 'a') + 'b'));
    EXPECT_FALSE(pattern->Matches(QByteArray(100000, 'a')));
    EXPECT_TRUE(pattern->Matches(QByteArray(100000, 'a') + 'b'));
    EXPECT_FALSE(GlobMatch(QByteArray(100000, 'a'), "*a*a*a*a*a*b"));
}

// The matcher as the rules describe it, by plain backtracking: fixed elements
// take their minimum and then greedily up to their maximum, only "*" tries
// every length (including the empty rest at the end of the word).
bool referenceMatch(const ExprStruct& pattern, const QByteArray& word, int pos, int e)
{
    // All elements are used up, so the match succeeds only if the whole word has been consumed.
    if (e == pattern.Count())
        return pos == word.size();
    const ExprElement& element = pattern.Element(e);
    // Tries every start from the current position up to and including the word's end, so "*" may
    // also take the empty rest.
    if (element.AnySeq) {
        for (int start = pos; start <= word.size(); ++start) {
            if (referenceMatch(pattern, word, start, e + 1))
                return true;
        }
        return false;
    }
    // Takes bytes from the element's set up to MaxCount without any backtracking. Fewer than
    // MinCount means failure. For example, "x{3}" on "xx" takes 2, and 2 < 3 fails.
    int taken = 0;
    while (taken < element.MaxCount && pos < word.size() && element.Chars[static_cast<unsigned char>(word[pos])]) {
        ++pos;
        ++taken;
    }
    return taken >= element.MinCount && referenceMatch(pattern, word, pos, e + 1);
}

// Seed 7 makes the 1500 rounds reproducible. Each pattern has 1 to 6 atom-plus-modifier pairs, and
// every such combination is expected to compile.
TEST(ExprStructMatches, AgreesWithPlainBacktrackingOnRandomPatterns)
{
    std::mt19937 random(7);
    const char* atoms[] = {"a", "b", "?", "*", "*", "[ab]", "[!a]", "^a"};
    const char* modifiers[] = {"", "", "", "%", "@", "{0;2}", "{1;2}", "{2}"};
    std::vector<QByteArray> words;
    for (int length = 1; length <= 7; ++length) {
        // Lists all 2^length words over "a" and "b", with bit i choosing "b" at position i;
        // lengths 1 to 7 give 254 words.
        for (int bits = 0; bits < (1 << length); ++bits) {
            QByteArray word;
            for (int i = 0; i < length; ++i)
                word += (bits >> i) & 1 ? 'b' : 'a';
            words.push_back(word);
        }
    }
    for (int round = 0; round < 1500; ++round) {
        QByteArray text;
        const int elements = 1 + static_cast<int>(random() % 6);
        for (int i = 0; i < elements; ++i) {
            text += atoms[random() % std::size(atoms)];
            text += modifiers[random() % std::size(modifiers)];
        }
        const std::optional<ExprStruct> pattern = compile(text);
        ASSERT_TRUE(pattern) << text.constData();
        for (const QByteArray& word : words)
            ASSERT_EQ(pattern->Matches(word), referenceMatch(*pattern, word, 0, 0))
                << text.constData() << " / " << word.constData();
    }
}

// Byte-exact reference: "*" takes any length, "?" takes exactly one byte, and any other byte must
// be equal. Here an empty pattern matches only the empty word.
bool referenceGlob(const QByteArray& word, int w, const QByteArray& pattern, int p)
{
    if (p == pattern.size())
        return w == word.size();
    if (pattern[p] == '*') {
        for (int start = w; start <= word.size(); ++start) {
            if (referenceGlob(word, start, pattern, p + 1))
                return true;
        }
        return false;
    }
    return w < word.size() && (pattern[p] == '?' || pattern[p] == word[w]) && referenceGlob(word, w + 1, pattern, p + 1);
}

// An empty pattern matches every word, and brackets are ordinary bytes.
TEST(GlobMatch, MatchesWholeWordsWithStarAndQuestionMark)
{
    const struct {
        const char* word;
        const char* pattern;
        bool expected;
    } cases[] = {
        {"haus", "haus", true},
        {"Haus", "haus", false}, // byte for byte
        {"haus", "h?us", true},
        {"haus", "h*", true},
        {"haus", "*s", true},
        {"haus", "*a*", true},
        {"haus", "hau", false},
        {"haus", "*x*", false},
        {"haus", "", true}, // an empty pattern matches every word
        {"", "", true},
        {"", "*", true},
        {"", "?", false},
        {"aab", "*ab", true},
        {"a", "a*?", false},
        {"h[u]s", "h[u]s", true}, // no pattern syntax besides * and ?
    };
    for (const auto& c : cases)
        EXPECT_EQ(GlobMatch(cp(c.word), cp(c.pattern)), c.expected) << c.word << " / " << c.pattern;

    // Seed 11; patterns have 0 to 6 characters from "ab?*" and words have 0 to 7 letters.
    std::mt19937 random(11);
    for (int round = 0; round < 3000; ++round) {
        QByteArray pattern;
        QByteArray word;
        for (int i = random() % 7; i > 0; --i)
            pattern += "ab?*"[random() % 4];
        for (int i = random() % 8; i > 0; --i)
            word += "ab"[random() % 2];
        // The empty-pattern case is ORed in because `GlobMatch` accepts every word for it, while
        // `referenceGlob` accepts only the empty word.
        ASSERT_EQ(GlobMatch(word, pattern), pattern.isEmpty() || referenceGlob(word, 0, pattern, 0))
            << word.constData() << " / " << pattern.constData();
    }
}

}
