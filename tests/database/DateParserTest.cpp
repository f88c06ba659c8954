/*
 * Checks ParseDate, which turns German date texts into sortable keys, and YearKeyPrefix, which
 * turns a typed year into the start of such a key. Key passes each UTF-8 test text through
 * ToCp1252 first. When no key is made it returns "(keiner)", so failures compare like any other
 * key.
 */
#include "app/Cp1252.h"
#include "database/DateParser.h"

#include <gtest/gtest.h>

namespace folianto {
namespace {

QByteArray Key(const char* utf8)
{
    QByteArray key;
    if (!ParseDate(ToCp1252(QString::fromUtf8(utf8)), key))
        return "(keiner)";
    return key;
}

TEST(DateParser, Texts)
{
    // Dates after Christ give "+" and year, month and day as eight digits, with 00 for what is
    // unknown. Dates before Christ give "!" with each part taken from nines: for "12.3.44 v. Chr."
    // the year is 9999-44 = 9955, the month 99-03 = 96 and the day 99-12 = 87. "!" sorts before
    // "+", and the subtraction reverses the order, so earlier dates get smaller keys.
    const std::pair<const char*, const char*> cases[] = {
        {"12.3.1749", "+17490312"},
        {"1749", "+17490000"},
        {"um 1500", "+15000000"},
        {"ca. 1500", "+15000000"},
        {"16. Jh.", "+15010000"},
        {"Mitte 16. Jh.", "+15500000"},
        {"2. Hälfte 16. Jh.", "+15510000"},
        {"3. Jh. v. Chr.", "!96999999"},
        {"Frühjahr 1820", "+18200323"},
        {"4. Mai 1602", "+16020504"},
        {"getauft 4. Mai 1602", "+16020504"},
        {"", "+99999998"},
        {"0", "+00010000"},
        {"1900s", "+19000000"},
        {"1900.", "+19000000"},
        {"1900ab", "(keiner)"},
        {"32.1.1900", "(keiner)"},
        {"1500-1600", "+15000000"},
        {"3./4.5.1700", "+17000503"},
        {"ende 1500", "+15001001"},
        {"febr. 1700", "+17000200"},
        {"2. viertel 16. jh.", "+15260000"},
        {"5. jh. v. chr.", "!94999999"},
        {"3.1749", "+17490300"},
        {"12.3.44 v. Chr.", "!99559687"},
        {"12.3/14.4.1700", "+17000312"},
        {"44 v. Chr.", "!99559999"},
        {"Ende 16. Jahrhundert", "+15510000"},
        {"1. Drittel 17. Jh.", "+16010000"},
        {"Sommer 1800", "+18000623"},
        {"Winter 1800", "+18001223"},
        {"Herbst 1800", "+18000923"},
        {"1700/1701", "+17000000"},
        {"1700 bis 1710", "+17000000"},
        {"1. Hälfte 16. Jh. v. Chr.", "!83999999"},
        {"Erste Hälfte 16. Jh.", "+15010000"},
        {"Zweite Hälfte 16. Jh.", "+15510000"},
        {"März 1848", "+18480300"},
        {"18. März 1848", "+18480318"},
        {"Dezember 1900", "+19001200"},
        {"3. Sept. 1900", "+19000903"},
        {"[1750]", "+17500000"},
        {"1750 (?)", "+17500000"},
        {"wohl 1750", "+17500000"},
        {"Begräbnis 1750", "+17500000"},
        {"1750 n. Chr.", "+17500000"},
        {"Poststempel 3.4.1910", "+19100403"},
        {"-300", "!96999999"},
        {"10000", "(keiner)"},
        {"200. Jh.", "(keiner)"}, // a year beyond four digits has no key
        {"irgendwann", "(keiner)"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(Key(text), QByteArray(expected)) << text;
}

TEST(DateParser, KeysSortChronologically)
{
    // The empty text's key +99999998 sorts after every real date.
    const char* chronological[] = {"5. Jh. v. Chr.", "3. Jh. v. Chr.", "44 v. Chr.", "1", "12.3.1749", "13.3.1749",
                                   "1750", ""};
    for (size_t i = 1; i < std::size(chronological); ++i)
        EXPECT_LT(Key(chronological[i - 1]), Key(chronological[i])) << chronological[i];
}

TEST(DateParser, YearKeyPrefix)
{
    // Spaces and dots are dropped and short years padded to four digits. A leading "-" or "!"
    // gives the before-Christ form, as in 9999-300 = 9699. Text that is not a number passes
    // through unchanged.
    EXPECT_EQ(YearKeyPrefix(" 1749 "), "+1749");
    EXPECT_EQ(YearKeyPrefix("17.49"), "+1749");
    EXPECT_EQ(YearKeyPrefix("500"), "+0500");
    EXPECT_EQ(YearKeyPrefix("1749031"), "+1749031");
    EXPECT_EQ(YearKeyPrefix("-300"), "!9699");
    EXPECT_EQ(YearKeyPrefix("!44"), "!9955");
    EXPECT_EQ(YearKeyPrefix(""), "");
    EXPECT_EQ(YearKeyPrefix("abc"), "abc");
    // The prefixes find the keys the parser makes.
    QByteArray key;
    ASSERT_TRUE(ParseDate(QByteArrayView("um 500"), key));
    EXPECT_TRUE(key.startsWith(YearKeyPrefix("500")));
    ASSERT_TRUE(ParseDate(QByteArrayView("3. Jh. v. Chr."), key));
    EXPECT_TRUE(key.startsWith(YearKeyPrefix("-300")));
}

}
}
