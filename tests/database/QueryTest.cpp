/*
 * Checks the query language behind the filters. BoolTree parses an expression against a table's
 * fields and matches records, ExprStruct compiles and matches the wildcard patterns behind the $
 * operator, and FuzzyString scores similarity for @. The expression cases pair an expression with
 * a record built from tab-separated values and the expected result. The error cases pin the exact
 * German message. Each case gets its own table and tree, so no state carries from one case to the
 * next.
 */
#include "app/Cp1252.h"
#include "database/BoolTree.h"
#include "database/ExprStruct.h"
#include "database/FuzzyString.h"
#include "database/MDB.h"
#include "TableHelpers.h"

#include <gtest/gtest.h>

namespace folianto {
using namespace mdbquery;

namespace {

using testing_db::MakeRecord;

// name (text), nr (integer), flag (flag), ort (text).
std::unique_ptr<MDB> QueryTable()
{
    // All four fields take duplicates; name and ort are texts that compare byte by byte, while nr
    // compares as a number.
    auto t = std::make_unique<MDB>("q", QString(), 0, 4, false);
    t->AddField("name", "", KindText, 3, "", true, true);
    t->AddField("nr", "", KindInteger, 10, "", true, true);
    t->AddField("flag", "", KindFlag, 0, "", true, true);
    t->AddField("ort", "", KindText, 3, "", true, true);
    t->AddFieldDone();
    return t;
}

// One expression, the record it is tried on, and whether it must match.
struct Case {
    const char* expression;
    const char* record; // name, nr, flag, ort
    bool expected;
};

TEST(Query, ExpressionsAgainstRecords)
{
    // $ matches a wildcard pattern and $$ is its negation, @ is a fuzzy match and @@ its negation;
    // a field may stand on either side, and on the right of $ or @ its value serves as the
    // pattern.
    const Case cases[] = {
        {"name=\"muster\"", "Muster\t1\t\tRom", true},  // field values are lowered
        {"name=\"Muster\"", "Muster\t1\t\tRom", false}, // literals are not
        {"name<>\"muster\"", "Muster\t1\t\tRom", false},
        {"name$\"mus*\"", "muster\t\t\t", true},
        {"name$\"mus*\"", "mus\t\t\t", true},
        {"name$\"*ter\"", "muster\t\t\t", true},
        {"name$\"m?ster\"", "muster\t\t\t", true},
        {"name$\"muster%\"", "muste\t\t\t", true},
        {"name$\"muster%\"", "muster\t\t\t", true},
        {"name$\"muster%\"", "musterr\t\t\t", false},
        {"name$\"[a-c]*\"", "berta\t\t\t", true},
        {"name$\"[a-c]*\"", "dora\t\t\t", false},
        {"name$\"[!a-c]*\"", "dora\t\t\t", true},
        {"name$$\"[a-c]*\"", "berta\t\t\t", false},
        {"name$\"^#{2,4}x\"", "123x\t\t\t", true},
        {"name$\"^#{2,4}x\"", "1x\t\t\t", false},
        {"name$\"^a@\"", "\xE4\xE0" "a\t\t\t", true},
        {"nr<\"5\"", "x\t10\t\t", false},  // integers compare as numbers
        {"name<\"5\"", "10\t\t\t", true},  // texts byte by byte
        {"nr>=\"10\"", "x\t10\t\t", true},
        {"nr=<\"9\"", "x\t10\t\t", false},
        {"nr=>\"-3\"", "x\t-3\t\t", true},
        {"flag<\"x\"", "x\t\tja\t", true},
        {"flag>\"a\"", "x\t\tja\t", false},
        {"flag=\"ja\"", "x\t\tja\t", true},
        {"flag$\"zz\"", "x\t\tja\t", true},
        {"flag$$\"zz\"", "x\t\tja\t", false},
        {"name=ort", "Rom\t\t\tROM", true},
        // No precedence: a | b & c is a or (b and c).
        {"name=\"a\"|name=\"b\"&nr=\"2\"", "a\t1\t\t", true},
        {"name=\"a\"|name=\"b\"&nr=\"2\"", "b\t1\t\t", false},
        {"(name=\"a\"|name=\"b\")&nr=\"2\"", "a\t1\t\t", false},
        {"name=\"a\" ODER name=\"b\"", "b\t\t\t", true},
        {"name=\"a\" UND nr=\"1\"", "a\t1\t\t", true},
        {"  name=\"x\"  &  ort=\"y\" ", "x\t\t\ty", true},
        {"name@\"meier\"", "Maier\t\t\t", false},
        {"name@\"schmidt\"", "Schmid\t\t\t", true},
        {"name@@\"schmidt\"", "Schmid\t\t\t", false},
        {"name@\"ab\"", "ab\t\t\t", false}, // fewer than three letters: no trigram
        {"\"rom\"=ort", "\t\t\tRom", true},  // a literal on the left
        {"name$ort", "muster\t\t\tmu*", true}, // a field's value as the pattern
        {"name$ort", "muster\t\t\t[", false},
        {"name@ort", "schmid\t\t\tschmidt", true},
    };
    for (const Case& c : cases) {
        auto table = QueryTable();
        BoolTree tree;
        // Every case must parse; the message names the expression and the parser's reason.
        ASSERT_TRUE(tree.Parse(c.expression, *table)) << c.expression << " " << tree.ErrorText().toStdString();
        auto record = MakeRecord(*table, c.record);
        EXPECT_EQ(tree.Matches(*record), c.expected) << c.expression << " on " << c.record;
    }
}

TEST(Query, ErrorTexts)
{
    // Each message ends in a blank, and some failures leave no message at all, such as a trailing
    // connector or unbalanced brackets.
    const std::pair<const char*, const char*> cases[] = {
        {"name", "Keinen Vergleichsoperator gefunden. "},
        {"name=", "Keinen Vergleichsoperator gefunden. "},
        {"name==\"a\"", "Unbekannter Vergleichsoperator: == "},
        {"name#\"a\"", "Unbekannter Vergleichsoperator: # "},
        {"name=$\"a\"", "Unbekannter Vergleichsoperator: =$ "},
        {"=\"a\"", "Die linke Seite des Ausdrucks fehlt. "},
        {"name=\\", "Die rechte Seite des Ausdrucks fehlt. "},
        {"name =\"a\"", "Der Feldname name  wurde nicht gefunden. "},
        {"name=a", "Der Feldname a wurde nicht gefunden. "},
        {"name$\"[a\"", "Der Ausdruck [a konnte nicht geparst werden. "},
        {"name$\"%a\"", "Der Ausdruck %a konnte nicht geparst werden. "},
        {"name=\"a\"&", ""},
        {"()", ""},
        {"(name=\"a\"", ""},
        {"name=\"a\")(", ""},
    };
    for (const auto& [expression, message] : cases) {
        auto table = QueryTable();
        BoolTree tree;
        EXPECT_FALSE(tree.Parse(expression, *table)) << expression;
        EXPECT_EQ(tree.ErrorText().toStdString(), message) << expression;
    }
}

TEST(Query, Normalisation)
{
    // Normalize trims and collapses blanks, turns ODER into |, squeezes a doubled * and drops the
    // control byte; it also turns the UND inside GRUNDIG into &, which is why values need quoting.
    EXPECT_EQ(BoolTree::Normalize("  a=\"GRUNDIG\"   ODER   b=\"x**y\" \x01"), "a=\"GR&IG\"|b=\"x*y\"");
    // Runs of blanks shrink to one but stay in place next to the operator.
    EXPECT_EQ(BoolTree::Normalize("a  =  b"), "a = b");
}

TEST(Query, QuotedValuesReachTheComparisonUnchanged)
{
    // Each value holds something the parser treats specially: quotes, connectors, brackets, the
    // word ODER, doubled blanks, a backslash, doubled stars, a control byte, a lone quote, or
    // nothing.
    const QByteArray values[] = {"Er sagte \"ja\"", "A & B | (C)", "GRUNDIG ODER", "zwei  Blanks", "a\\b",
                                 "x**", "Zeile\x01Zeile", "\"", ""};
    for (const QByteArray& value : values) {
        auto table = QueryTable();
        auto record = MakeRecord(*table, "\t\t\t" + value);
        BoolTree tree;
        // Field values are lowered before the comparison, so the literal is lowered the same way
        // before QuoteLiteral escapes it.
        const QByteArray expression = "ort=" + QuoteLiteral(Cp1252Lower(value));
        ASSERT_TRUE(tree.Parse(expression, *table)) << expression.constData();
        EXPECT_TRUE(tree.Matches(*record)) << expression.constData();
    }
    // Words that normalising would turn into connectors survive quoting.
    EXPECT_FALSE(BoolTree::Normalize(QuoteLiteral("GRUNDIG ODER UNDO")).contains('&'));
    EXPECT_FALSE(BoolTree::Normalize(QuoteLiteral("GRUNDIG ODER UNDO")).contains('|'));
}

// Patterns of up to 128 bytes compile, while malformed repeat counts, a misplaced ^ and an open
// bracket are refused.
TEST(Pattern, CompileLimitsAndClasses)
{
    ExprStruct p;
    EXPECT_TRUE(p.Compile(QByteArray(128, 'a')));
    EXPECT_FALSE(p.Compile(QByteArray(129, 'a')));
    EXPECT_FALSE(p.Compile("a{3,2}"));
    EXPECT_FALSE(p.Compile("a{256}"));
    EXPECT_FALSE(p.Compile("a{2"));
    EXPECT_FALSE(p.Compile("{2}"));
    EXPECT_FALSE(p.Compile("a^"));
    EXPECT_FALSE(p.Compile("[a"));
    // An empty class compiles but matches no character.
    EXPECT_TRUE(p.Compile("[]"));
    EXPECT_FALSE(p.Match("a"));
    ASSERT_TRUE(p.Compile("a{2}"));
    EXPECT_TRUE(p.Match("aaaaa"));
    EXPECT_FALSE(p.Match("a"));
    // {;2} allows zero to two repeats, so b alone matches and three a's before b do not.
    ASSERT_TRUE(p.Compile("a{;2}b"));
    EXPECT_TRUE(p.Match("b"));
    EXPECT_FALSE(p.Match("aaab"));
    // A reversed range [c-a] does not take b.
    ASSERT_TRUE(p.Compile("[c-a]x"));
    EXPECT_FALSE(p.Match("bx"));
    ASSERT_TRUE(p.Compile("^s^$"));
    EXPECT_TRUE(p.Match("\xDF\xE9"));
    // A backslash makes * a plain character.
    ASSERT_TRUE(p.Compile("\\*"));
    EXPECT_TRUE(p.Match("*"));
    EXPECT_FALSE(p.Match("x"));
    // % makes the b before it optional and * may match nothing, so a alone matches.
    ASSERT_TRUE(p.Compile("a*b%"));
    EXPECT_TRUE(p.Match("a"));
    // Many "*" over a long text stay quick.
    ASSERT_TRUE(p.Compile("*a*a*a*a*a*a*a*a*b"));
    EXPECT_FALSE(p.Match(QByteArray(3000, 'a')));
    // Repetitions are greedy and are not given back.
    ASSERT_TRUE(p.Compile("a@a"));
    EXPECT_FALSE(p.Match("aaa"));
}

TEST(Fuzzy, Scores)
{
    FuzzyString f;
    f.SetPattern("Schmidt");
    // The seven letters give five trigrams: sch, chm, hmi, mid, idt.
    EXPECT_EQ(f.TrigramCount(), 5);
    EXPECT_EQ(f.Score("schmidt"), 100);
    EXPECT_EQ(f.Score("Schmid"), 82);      // 4 of 5, one trigram fewer: 80 + 2
    EXPECT_EQ(f.Score("Schmidtchen"), 92); // 5 of 5, four more: 100 - 8
    EXPECT_EQ(f.Score("xyz"), 0);
    // A text of fewer than three letters has no trigram and scores 0.
    EXPECT_EQ(f.Score("sc"), 0);
    EXPECT_EQ(f.Score("schmidt"), 100); // the table is restored after each score
    f.SetPattern("M\xFCller");
    EXPECT_EQ(f.Score("muller"), 100);
    f.SetPattern("aaaa");
    EXPECT_EQ(f.Score("aaaaaa"), 96); // each pattern trigram matches once: 2 of 2, 4 - 2 more
}

}
}
