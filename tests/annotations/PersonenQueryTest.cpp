/*
 * Checks how a PersonsQuery of search fields becomes a filter expression through
 * BuildPersonsSearch. A Table of parsed person lines, filtered with Personen::SetFilter, then
 * shows that each expression selects the expected names. A fixed Today makes the "Heute" birthday
 * and day-of-death cases repeatable. Further tests cover the normalised texts handed back for the
 * edits, the error that stops a search on an unreadable date, and the birthday list with
 * BirthdayOf. The last test shows how LowerDateBound and UpperDateBound widen a partial date key
 * into a range.
 */
#include "annotations/Personen.h"
#include "annotations/PersonenQuery.h"
#include "database/DateParser.h"

#include <gtest/gtest.h>

using namespace folianto;

namespace {

// Fixed reference date, so birthday index 1 ("Heute") resolves to 3 May, which the cases expecting
// 0503 rely on.
const QDate Today(2026, 5, 3);

// Starts from a default PersonsQuery and lets the lambda set only the fields a case needs; the
// untouched fields stay empty and add no term to the expression.
PersonsQuery with(std::function<void(PersonsQuery&)> set)
{
    PersonsQuery query;
    set(query);
    return query;
}

// Persons with their birth and death keys as a volume gives them.
struct Table
{
    Personen persons;

    Table()
    {
        // Each line is a tab-separated record as Record::ParseLine reads it, opening with an empty
        // field: name, description, birth date, birth key, place, death date, death key, place,
        // page, volume code. "+99999998" stands where a date is missing, and "Ohne Schluessel"
        // carries no key at all.
        const char* lines[] = {
            "\tMai 1850\tgeboren am 3.5.1850\t3.5.1850\t+18500503\tA\t\t+99999998\t\t1\tX\t",
            "\tAnfang 1800\t\t1800\t+18000000\tB\t\t+99999998\t\t2\tX\t",
            "\tOhne Datum\t\t\t+99999998\tC\t\t+99999998\t\t3\tX\t",
            "\tOhne Schluessel\t\t\t\tD\t\t\t\t4\tX\t",
            "\tAristoteles\tPhilosoph\t7.3.322 v. Chr.\t!96779692\tStagira\t\t+99999998\t\t5\tX\t",
            "\tSchaltjahr\t\t29.2.1804\t+18040229\tE\t\t+99999998\t\t6\tX\t",
            "\tZitat \"Mann\" UND Frau\t\t\t+99999998\t\t\t+99999998\t\t7\tX\t",
            "\tStarb 1850\t\t\t+99999998\t\t1.1.1850\t+18500101\t\t8\tX\t",
        };
        for (const char* line : lines) {
            auto record = std::make_unique<Record>(persons);
            record->ParseLine(line);
            persons.AddRecord(record);
        }
        persons.InvalidateIndexes();
    }

    // The names the expression finds, in name order.
    QByteArrayList find(const PersonsQuery& query)
    {
        // A build error is reported but the filter is still tried, so a failing case shows both
        // the error and what SetFilter made of the expression.
        const PersonsSearch search = BuildPersonsSearch(query, Today);
        EXPECT_TRUE(search.error.isEmpty()) << search.error.toStdString();
        QString error;
        EXPECT_TRUE(persons.SetFilter(search.expression, Personen::Name, error))
            << search.expression.toStdString() << " " << error.toStdString();
        QByteArrayList names;
        // Rows of the filtered view are read by position up to FilterCount, which gives them in
        // name order as the expected lists assume.
        for (int row = 0; row < persons.FilterCount(); ++row)
            names.append(persons.GetCellText(Personen::Name, row, Personen::Name));
        return names;
    }
};

}

TEST(PersonenQueryTest, ExpressionsOfTheSearchFields)
{
    struct Case
    {
        const char* what;
        PersonsQuery query;
        QByteArray expression;
    };
    // Text fields are lowered, trimmed and wrapped as "*...*" patterns and joined by UND in the
    // fixed order name, kurz, gebort, sterbort. A date range compares the key with LowerDateBound
    // of the from-date and UpperDateBound of the to-date. A missing from-date becomes "!", which
    // in byte order lies below both "!" and "+" keys but above an empty key. A birthday matches
    // the AD key by its last four digits, or the BC key by their nine's complement: 0229 gives
    // 9770, 0503 gives 9496.
    const Case cases[] = {
        { "nothing asked", {}, "" },
        { "name lowered and trimmed", with([](PersonsQuery& q) { q.name = QStringLiteral("  MÜLLER "); }),
            "(name$\"*m\xFCller*\")" },
        { "fields in the order name, kurz, gebort, sterbort",
            with([](PersonsQuery& q) {
                q.sterbOrt = QStringLiteral("Paris");
                q.name = QStringLiteral("a");
                q.gebOrt = QStringLiteral("b");
                q.kurz = QStringLiteral("c");
            }),
            "(name$\"*a*\") UND (kurz$\"*c*\") UND (gebort$\"*b*\") UND (sterbort$\"*paris*\")" },
        { "birth years 1800 to 1850: the upper year is included",
            with([](PersonsQuery& q) {
                q.gebVon = QStringLiteral("1800");
                q.gebBis = QStringLiteral("1850");
            }),
            "(gebdat1>=\"+18000000\") UND (gebdat1<=\"+18501231\")" },
        { "an open range still excludes the undated",
            with([](PersonsQuery& q) { q.sterbBis = QStringLiteral(" März 1850 "); }),
            "(sterbdat1>=\"!\") UND (sterbdat1<=\"+18500331\")" },
        { "birthday 29. Februar, also before Christ",
            with([](PersonsQuery& q) { q.birthday = static_cast<int>(BirthdayEntries().indexOf(QStringLiteral("29. Februar"))); }),
            "(gebdat1$\"?????0229\" ODER gebdat1$\"!????9770\")" },
        { "day of death today", with([](PersonsQuery& q) { q.deathday = 1; }),
            "(sterbdat1$\"?????0503\" ODER sterbdat1$\"!????9496\")" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildPersonsSearch(c.query, Today).expression, c.expression) << c.what;
}

// The shown texts are the trimmed, lowered inputs; the year stays as typed rather than being
// widened to a key.
TEST(PersonenQueryTest, EditsShowTheirNormalisedText)
{
    const PersonsSearch search = BuildPersonsSearch(with([](PersonsQuery& q) {
        q.name = QStringLiteral(" GOETHE ");
        q.gebVon = QStringLiteral(" 1749 ");
    }),
        Today);
    EXPECT_EQ(search.shown.name, QStringLiteral("goethe"));
    EXPECT_EQ(search.shown.gebVon, QStringLiteral("1749"));
}

// An unreadable date gives an error naming the input and an empty expression, even though the name
// field alone would have made a term.
TEST(PersonenQueryTest, ADateThatIsNoDateStopsTheSearch)
{
    const PersonsSearch search = BuildPersonsSearch(with([](PersonsQuery& q) {
        q.name = QStringLiteral("x");
        q.sterbVon = QStringLiteral("gestern");
    }),
        Today);
    EXPECT_EQ(search.error, QStringLiteral("Ungültiges Datum : gestern"));
    EXPECT_TRUE(search.expression.isEmpty());
}

TEST(PersonenQueryTest, SearchesFindWhatTheyAskFor)
{
    Table table;
    // 3.5.1850 lies within "bis 1850"; persons without a birth date never do.
    EXPECT_EQ(table.find(with([](PersonsQuery& q) {
        q.gebVon = QStringLiteral("1800");
        q.gebBis = QStringLiteral("1850");
    })),
        (QByteArrayList { "Anfang 1800", "Mai 1850", "Schaltjahr" }));
    // Only the birth in 1850 lies on or after 1849; Aristotle's "!" key and the undated persons
    // are not found.
    EXPECT_EQ(table.find(with([](PersonsQuery& q) { q.gebVon = QStringLiteral("1849"); })), (QByteArrayList { "Mai 1850" }));
    // An upper year of 1000 leaves every "+" year out, while Aristotle's "!" key sorts below the
    // bound.
    EXPECT_EQ(table.find(with([](PersonsQuery& q) { q.gebBis = QStringLiteral("1000"); })),
        (QByteArrayList { "Aristoteles" }));
    // A birthday before Christ: Aristotle's key holds 7 March in nine's complement.
    EXPECT_EQ(table.find(with([](PersonsQuery& q) {
        // The birthday field holds an index into BirthdayEntries, not a date.
        q.birthday = static_cast<int>(BirthdayEntries().indexOf(QStringLiteral("7. März")));
    })),
        (QByteArrayList { "Aristoteles" }));
    // Index 1 is "Heute", which with Today is 3 May and matches only the key +18500503.
    EXPECT_EQ(table.find(with([](PersonsQuery& q) { q.birthday = 1; })), (QByteArrayList { "Mai 1850" }));
    EXPECT_EQ(table.find(with([](PersonsQuery& q) {
        q.birthday = static_cast<int>(BirthdayEntries().indexOf(QStringLiteral("29. Februar")));
    })),
        (QByteArrayList { "Schaltjahr" }));
    // Quotes and connector words in a name are searched for as typed.
    EXPECT_EQ(table.find(with([](PersonsQuery& q) { q.name = QStringLiteral("\"mann\" UND"); })),
        (QByteArrayList { "Zitat \"Mann\" UND Frau" }));
    // Both terms must hold; the lowered patterns "philo" and "stag" still find "Philosoph" and
    // "Stagira".
    EXPECT_EQ(table.find(with([](PersonsQuery& q) {
        q.kurz = QStringLiteral("PHILO");
        q.gebOrt = QStringLiteral("stag");
    })),
        (QByteArrayList { "Aristoteles" }));
    // One year as both ends spans +18500000 to +18501231 and finds the death key +18500101, while
    // the birth in 1850 plays no part.
    EXPECT_EQ(table.find(with([](PersonsQuery& q) {
        q.sterbVon = QStringLiteral("1850");
        q.sterbBis = QStringLiteral("1850");
    })),
        (QByteArrayList { "Starb 1850" }));
}

TEST(PersonenQueryTest, BirthdayListsAndDateBounds)
{
    const QStringList entries = BirthdayEntries();
    // 368 entries: a blank, "Heute", then every day of a leap year, 29 February included.
    ASSERT_EQ(entries.size(), 368);
    EXPECT_EQ(entries[0], QStringLiteral(" "));
    EXPECT_EQ(entries[1], QStringLiteral("Heute"));
    EXPECT_EQ(entries[2], QStringLiteral("1. Januar"));
    EXPECT_EQ(entries.back(), QStringLiteral("31. Dezember"));
    EXPECT_EQ(BirthdayOf(static_cast<int>(entries.indexOf(QStringLiteral("1. März"))), Today), std::pair(3, 1));
    EXPECT_EQ(BirthdayOf(1, Today), std::pair(5, 3));
    // BirthdayOf gives (month, day); the blank entry gives (0, 0), and "Heute" takes its date from
    // the passed day.
    EXPECT_EQ(BirthdayOf(0, Today), std::pair(0, 0));

    // Zeros in a "+" key mark an unknown month or day: the lower bound keeps them, and the upper
    // bound fills in 12 or the month's last day, as March gives 31. In a "!" key the unknown parts
    // are 99: the lower bound sets them to 00 and the upper bound keeps them.
    const std::tuple<QByteArray, QByteArray, QByteArray> bounds[] = {
        { "+18500000", "+18500000", "+18501231" }, // a year
        { "+18500300", "+18500300", "+18500331" }, // a month
        { "+18500503", "+18500503", "+18500503" }, // a day
        { "!96999999", "!96990000", "!96999999" }, // year 300 before Christ
        { "!96999699", "!96999600", "!96999699" }, // March 300 before Christ
        { "+99999998", "+99999998", "+99999998" }, // the empty date stays
    };
    for (const auto& [key, lower, upper] : bounds) {
        EXPECT_EQ(LowerDateBound(key), lower) << key.constData();
        EXPECT_EQ(UpperDateBound(key), upper) << key.constData();
    }
}
