/*
 * Checks the phonetic rewriting of a search word into a tolerant pattern. It covers exact output
 * for single words and copied pattern syntax, an empty result for rejected words, and the caps on
 * letter runs and element count. By compiling patterns with ExprStruct over WordLetters, it also
 * checks that they match other spellings of the same name.
 */
#include "Cp1252Text.h"
#include "search/CharClasses.h"
#include "search/ExprStruct.h"
#include "search/Phonetic.h"

#include <gtest/gtest.h>

using namespace folianto;

namespace {

TEST(PhoneticPattern, RewritesWordsGroupByGroup)
{
    const struct {
        const char* word;
        const char* pattern;
    } cases[] = {
        {"meier", "m{1;2}[^a^e][^y^iu]h%[^eä]h%r"},
        {"müller", "m{1;2}[^u^i^y]e%h%l{1;2}[^eä]h%r"},
        {"philipp", "[pf]h%[^iüy][eh]%l{1;2}[^iüy][eh]%p{1;2}"},
        {"thal", "th%^ah%l{1;2}"},
        {"sch*", "^s[ck]%h%*"},
        {"ha%", "h%^ah%"},
        {"m^ue", "m{1;2}^u[^eä]h%"},
        {"cis", "[czk]%^i^s{1;2}"},
        {"dackel", "d^ah%[ck]{1;2}[^eä]h%l{1;2}"},
        {"sickl", "^s{1;2}[^iüy][eh]%[ck]{1;2}e%l"},
        {"elf", "ei%lf"},
        {"hen", "h%e%n"},
        {"hn", "h%e%n"},
        {"tier", "[tz]^i[eh]%r"},
        {"tz", "t%z"},
        {"aa", "^a[^ah]%"},
        {"äe", "[^a^e][^eäh][^a^e]%"},
        {"öl", "[^o^e][öeh]%l{1;2}"},
        {"ßs", "^s{1;3}"},
        {"fa", "[fp]f%h%^ah%"},
        {"kc", "k[ck]{1;2}"},
        {"jy", "[ij][^i^yü]"},
        {"zug", "t%[zc][^uv]h%g"},
        {"quax", "q[^uv]h%^ah%x"},
        {"Meier", "M[^a^e][^y^iu]h%[^eä]h%r"}, // capitals are copied
        {"[ab]?m", "[ab]?m{1;2}"},
        {"ab{2;3}", "^ah%b{2;3}"},
        {"a%%", "^ah%"},
        // A modifier after a copied element stays with it.
        {"m[ae]%ier", "m{1;2}[ae]%[^iüy][eh]%r"},
        {"h^a@", "h%^a@"},
        {"h?%", "h%?%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PhoneticPattern(cp(c.word)), cp(c.pattern)) << c.word;
}

TEST(PhoneticPattern, FailsOnInvalidWords)
{
    // Each word here yields an empty pattern, never a partial one: a modifier or repeat with
    // nothing before it, a trailing caret, an unclosed bracket or brace, a reversed repeat range,
    // a hyphen or a blank.
    const char* failing[] = {"", "%a", "@a", "{2}a", "ab^", "[ab", "[a-]", "a{3;2}", "a{2", "a-b", "a b"};
    for (const char* word : failing)
        EXPECT_TRUE(PhoneticPattern(cp(word)).isEmpty()) << word;
}

TEST(PhoneticPattern, LimitsRunsAndElements)
{
    // A run of 81 equal letters comes back as 80, so an overlong run is shortened rather than
    // rejected.
    EXPECT_EQ(PhoneticPattern(QByteArray(81, 'x')), QByteArray(80, 'x'));
    // "ix" gives three elements: 40 pairs and a "?" stay within 128, 50 do not.
    const QByteArray twenty = QByteArray("ix").repeated(20);
    // Worked count: 40 pairs of three elements plus one "?" make 121 elements, within 128.
    EXPECT_FALSE(PhoneticPattern(twenty + '?' + twenty).isEmpty());
    // Here 50 pairs make 150 elements plus two "?", 152 in all, so the whole pattern is rejected.
    EXPECT_TRUE(PhoneticPattern(twenty + '?' + twenty + '?' + QByteArray("ix").repeated(10)).isEmpty());
}

TEST(PhoneticPattern, TolerantPatternsFindOtherSpellings)
{
    const struct {
        const char* word;
        const char* spelling;
        bool expected;
    } cases[] = {
        {"meier", "meier", true},
        {"meier", "maier", true},
        {"meier", "mayer", true},
        {"meier", "meyer", true},
        {"meier", "maiher", true},
        {"meier", "mayr", false},
        {"thal", "tal", true},
        {"thal", "thal", true},
        {"thal", "taal", false},
        {"müller", "mueller", true},
        {"müller", "miller", true},
        {"philipp", "filip", true},
        {"sch*", "schule", true},
        {"sch*", "skizze", true},
    };
    for (const auto& c : cases) {
        const std::optional<ExprStruct> pattern = ExprStruct::Compile(PhoneticPattern(cp(c.word)), WordLetters());
        // A pattern that does not compile ends the test here, since Matches would otherwise be
        // called on an empty optional.
        ASSERT_TRUE(pattern) << c.word;
        EXPECT_EQ(pattern->Matches(cp(c.spelling)), c.expected) << c.word << " / " << c.spelling;
    }
}

TEST(PhoneticRules, VerbatimKeepsTheLetters)
{
    // With the second argument true the word comes back unchanged; without it, the result equals
    // PhoneticPattern's output for "meier" in the first test.
    EXPECT_EQ(PhoneticRules("meier", true), QByteArray("meier"));
    EXPECT_EQ(PhoneticRules("meier"), cp("m{1;2}[^a^e][^y^iu]h%[^eä]h%r"));
}

}
