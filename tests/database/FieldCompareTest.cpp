/*
 * Checks how MDB orders records by the comparison type of a field, along with the helpers
 * SortKeyText, DayMonthYearKey, ParseDecimal and CollateCompare. SortedBy builds a one-field
 * table, adds the values one by one and reads the field back in index order as a "|"-joined
 * string, so each case states a whole ordering.
 */
#include "database/Collation.h"
#include "database/FieldCompare.h"
#include "database/MDB.h"
#include "TableHelpers.h"

#include <gtest/gtest.h>

namespace folianto {
namespace {

using testing_db::Column;
using testing_db::Add;

// A one-field table of comparison type `type`, loaded with `values` in that
// order; returns the values in index order.
QByteArray SortedBy(int type, const QByteArrayList& values, int kind = KindText)
{
    MDB table("t", QString(), 0, 1, false);
    // The final true sorts ascending; DescendingReversesTheOrder passes false.
    table.AddField("f", "", kind, type, "", true, true);
    table.AddFieldDone();
    for (const QByteArray& v : values)
        EXPECT_TRUE(Add(table, v));
    return Column(table, 0, 0);
}

struct SortCase {
    int type;
    QByteArrayList input;
    QByteArray expected;
};

TEST(FieldCompare, EachTypeOrdersItsValues)
{
    // Type 1 is byte order, so "B" (0x42) comes before "a" and ä (0xE4) comes last. Type 9
    // compares digits as text, so "10" comes before "9". Type 7 orders day.month.year values by
    // date, not by text. Type 11 orders by number, then by letter suffix, with the empty value
    // first. Type 15 compares the number after the comma as a number, so "Rom, 9" precedes "Rom,
    // 12".
    const SortCase cases[] = {
        {1, {"b", "B", "a", "\xE4"}, "B|a|b|\xE4"},
        {9, {"10", "9", "1"}, "1|10|9"},
        // Collation: umlauts with their base letter, lower case before upper case.
        {2, {"Bach", "\xC4pfel", "apfel", "Apfel", "Zebra"}, "apfel|Apfel|\xC4pfel|Bach|Zebra"},
        {3, {"b", "A", "\xE4", "c"}, "A|\xE4|b|c"},
        {3, {"Stra\xDF" "e", "Strasse", "Strassa"}, "Strassa|Strasse|Stra\xDF" "e"},
        // Leading quotes and brackets do not count; empty rests go last.
        {4, {"\"Zorn\"", "", "(Abend)", "Mittag", "--"}, "(Abend)|Mittag|\"Zorn\"|--|"},
        {5, {"cf nach Zeus", "Athen", "", "Beta"}, "Athen|Beta|cf nach Zeus|"},
        {6, {"ehemals Zug", "Alpen", "Mond"}, "Alpen|Mond|ehemals Zug"},
        {7, {"01.02.1900", "31.12.1899", " 1.1.1900", "05.05.1800"}, "05.05.1800|31.12.1899| 1.1.1900|01.02.1900"},
        {11, {"10b", "9", "", "11", "10", "10a"}, "|9|10|10a|10b|11"},
        {13, {"", "b", "a"}, "a|b|"},
        {15, {"", "Rom, 12", "Rom, 9", "Athen, 3"}, "Athen, 3|Rom, 9|Rom, 12|"},
        {16, {"--", "\xC4" "gypten", "Zypern"}, "\xC4" "gypten|Zypern|--"},
    };
    for (const SortCase& c : cases)
        EXPECT_EQ(SortedBy(c.type, c.input), c.expected) << "type " << c.type;
}

TEST(FieldCompare, IntegersCompareWithoutOverflow)
{
    // The values span the whole int range, where subtracting one from another would overflow. "x"
    // reads as 0 and, because a new equal key goes before the equal ones, it lands ahead of "0".
    EXPECT_EQ(SortedBy(10, {"2147483647", "-2147483648", "0", "x"}, KindInteger), "-2147483648|x|0|2147483647");
}

TEST(FieldCompare, NonEmptyBeforeEmptyAndUnknownTypesEqual)
{
    // x and y may come in either order, so only their place before the two empty values is
    // checked.
    const QByteArray flags = SortedBy(12, {"", "x", "", "y"});
    EXPECT_TRUE(flags.startsWith("x|y") || flags.startsWith("y|x")) << flags.constData();
    EXPECT_TRUE(flags.endsWith("||"));
    // Equal keys: a new record goes before the equal ones.
    EXPECT_EQ(SortedBy(17, {"b", "a"}), "a|b");
}

TEST(FieldCompare, DescendingReversesTheOrder)
{
    MDB table("t", QString(), 0, 1, false);
    table.AddField("f", "", KindInteger, 10, "", true, false);
    table.AddFieldDone();
    for (const char* v : {"3", "10", "1"})
        Add(table, v);
    EXPECT_EQ(Column(table, 0, 0), "10|3|1");
}

TEST(FieldCompare, SortKeyText)
{
    // The text is lower-cased, leading spaces are dropped and punctuation becomes single spaces.
    // With the second argument true, an empty result becomes ten "z" so that it sorts last.
    EXPECT_EQ(SortKeyText("  \xC4rger, Hans-Peter!", false), "\xE4rger hans peter ");
    EXPECT_EQ(SortKeyText("\x8A" "koda \x8C", false), "\x9Akoda \x9C");
    EXPECT_EQ(SortKeyText("--", true), "zzzzzzzzzz");
    EXPECT_EQ(SortKeyText("", false), "");
}

TEST(FieldCompare, DayMonthYearKey)
{
    EXPECT_EQ(DayMonthYearKey("12.03.1749"), "+17490312");
    EXPECT_EQ(DayMonthYearKey("1749"), "+17490000");
    // An empty text leaves four spaces in place of the year.
    EXPECT_EQ(DayMonthYearKey(""), "+    0000");
    EXPECT_EQ(DayMonthYearKey("12.03.1749 n. Chr."), "+17490312"); // what follows the year is not read
}

TEST(FieldCompare, ParseDecimal)
{
    bool ok = false;
    EXPECT_EQ(ParseDecimal(" -12", &ok), -12);
    EXPECT_TRUE(ok);
    EXPECT_EQ(ParseDecimal("12a", &ok), 0);
    EXPECT_FALSE(ok);
    // A value beyond 32 bits fails like trailing letters do: it returns 0 and sets ok to false.
    EXPECT_EQ(ParseDecimal("99999999999", &ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(ParseDecimal("-2147483648"), INT32_MIN);
}

TEST(Collation, LevelsAndClasses)
{
    EXPECT_LT(CollateCompare("-", "0", true), 0);      // punctuation before digits
    EXPECT_LT(CollateCompare("9", "a", true), 0);      // digits before letters
    EXPECT_LT(CollateCompare("a", "\xE1", true), 0);   // plain before accented
    EXPECT_LT(CollateCompare("\xE1" "b", "ac", true), 0); // base letters decide first
    EXPECT_EQ(CollateCompare("ABC", "abc", false), 0);
    EXPECT_LT(CollateCompare("abc", "ABC", true), 0);
    EXPECT_LT(CollateCompare("ab", "abc", true), 0);
    EXPECT_EQ(CollateCompare("", "", true), 0);
}

}
}
