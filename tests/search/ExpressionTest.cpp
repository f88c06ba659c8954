/*
 * Tests the two steps that turn typed search text into a tree. `PrepareExpression` normalises
 * operators, blanks and stars. `BoolTree::Parse` builds groups, words and operators from the
 * result. `DescribeTree` prints the tree as indented lines, so whole trees can be compared as
 * strings; `parsed` chains all three and returns "error" when parsing fails.
 */
#include "Cp1252Text.h"
#include "search/BoolTree.h"
#include "search/BoolTreeText.h"

#include <gtest/gtest.h>

using namespace folianto;

namespace {

// Capital "ODER" and "UND" become "|" and "&", even inside a word ("HUNDE"). Blanks around
// operators disappear, runs of blanks shrink to one, runs of stars shrink to one, and tabs and
// line ends at the edges are removed.
TEST(PrepareExpression, NormalisesOperatorsBlanksAndStars)
{
    const struct {
        const char* typed;
        const char* prepared;
    } cases[] = {
        {"Haus ODER Hof", "Haus|Hof"},
        {"Haus UND Hof", "Haus&Hof"},
        {"HUNDE", "H&E"},             // capitals are replaced inside words too
        {"Haus oder Hof", "Haus oder Hof"}, // only in capitals
        {"a  &  b", "a&b"},
        {"  a    b  ", "a b"},
        {"a | b & c", "a|b&c"},
        {"a**", "a*"},
        {"a*****b", "a*b"},
        {"\ta\r\n", "a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PrepareExpression(cp(c.typed)), cp(c.prepared)) << c.typed;
}

QString parsed(const char* typed)
{
    BoolTree tree;
    if (!tree.Parse(PrepareExpression(cp(typed))))
        return QStringLiteral("error");
    return DescribeTree(tree);
}

// The root is always a group. Words are lower-cased and flagged "capital" when they began with a
// capital letter. A blank between words becomes opFollow, and trailing punctuation such as ",;!"
// is dropped. A lone "!" leaves an empty word, and pattern syntax inside a word is kept as
// written.
TEST(BoolTreeParse, BuildsChainsAndGroups)
{
    const struct {
        const char* typed;
        const char* tree;
    } cases[] = {
        {"Muster,", "group\n  word \"muster\" capital\n"},
        {"(Muster)", "group\n  group\n    word \"muster\" capital\n"},
        {"HUNDE", "group\n  word \"h\" capital\n  opAnd\n  word \"e\" capital\n"},
        {"Haus ODER hof", "group\n  word \"haus\" capital\n  opOr\n  word \"hof\"\n"},
        // One chain without precedence; the evaluation groups it from the right.
        {"a & b | c", "group\n  word \"a\"\n  opAnd\n  word \"b\"\n  opOr\n  word \"c\"\n"},
        {"a (b c)",
            "group\n  word \"a\"\n  opFollow\n  group\n    word \"b\"\n    opFollow\n    word \"c\"\n"},
        {"(a|b)&c", "group\n  group\n    word \"a\"\n    opOr\n    word \"b\"\n  opAnd\n  word \"c\"\n"},
        {"Ärger!,;!", "group\n  word \"ärger\" capital\n"},
        {"Œuvre", "group\n  word \"œuvre\" capital\n"},
        {"šuvre", "group\n  word \"šuvre\"\n"},
        {"*Haus", "group\n  word \"*haus\"\n"},
        {"m[ae]ier{1;2}%", "group\n  word \"m[ae]ier{1;2}%\"\n"},
        {"!", "group\n  word \"\"\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parsed(c.typed), QString::fromUtf8(c.tree)) << c.typed;
}

// Rejected inputs include empty text, empty groups, blanks just inside parentheses, unbalanced
// parentheses, leading, trailing or doubled operators, and characters such as "-", "'", quotes,
// "+", "/", "." or an inner tab.
TEST(BoolTreeParse, RejectsSyntaxErrors)
{
    const char* errors[] = {
        "", "a ()", "( a )", "(a", "a)", "a b)", "&a", "a&", "a&&b", "a|(b", "()",
        "Haus-Tür", "it's", "\"a\"", "a+b", "a/b", "a.b", "a\tb", "[a-c]",
    };
    for (const char* typed : errors)
        EXPECT_EQ(parsed(typed), QStringLiteral("error")) << typed;
    // Contrasts with "( a )" above: only the blanks inside make that form an error.
    EXPECT_NE(parsed("(a)"), QStringLiteral("error"));
}

// A failed parse must not leave the previous tree behind; the root has neither a group nor a
// successor.
TEST(BoolTreeParse, FailedParseLeavesAnEmptyRoot)
{
    BoolTree tree;
    ASSERT_TRUE(tree.Parse("a&b"));
    EXPECT_FALSE(tree.Parse("a&"));
    EXPECT_FALSE(tree.Root().Group);
    EXPECT_FALSE(tree.Root().Next);
}

// Nesting and chain length are bounded only by the text: neither parsing nor
// freeing the tree may run out of stack.
TEST(BoolTreeParse, HandlesVeryDeepAndLongExpressions)
{
    // 200000 levels of nesting; a recursive parser or destructor would need that many stack
    // frames.
    const int depth = 200000;
    QByteArray nested = QByteArray(depth, '(') + "a" + QByteArray(depth, ')');
    BoolTree tree;
    EXPECT_TRUE(tree.Parse(nested));
    // One surplus closing parenthesis must fail even at this depth.
    EXPECT_FALSE(tree.Parse(nested + ")"));

    QByteArray chain = "a";
    for (int i = 0; i < depth; ++i)
        chain += "|a";
    EXPECT_TRUE(tree.Parse(chain));
    // The last line is a word at root indentation, so the 200001 words form one flat chain in the
    // root group rather than a nested tree.
    EXPECT_TRUE(DescribeTree(tree).endsWith(QStringLiteral("  word \"a\"\n")));
}

}
