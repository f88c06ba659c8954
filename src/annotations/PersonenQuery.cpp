/*
 * Turns a typed persons query into a filter expression, and supplies the birthday lists of the
 * persons panel. BuildPersonsSearch normalises the texts, then appends one bracketed condition for
 * each filled text, date range and birthday. appendCondition puts " UND " in front of every
 * condition, and the first one is cut off at the end. A date that cannot be parsed stops the build
 * with an error and no expression. BirthdayEntries and BirthdayOf share MonthNames and MonthDays,
 * so a list entry and its month and day always agree.
 */
#include "annotations/PersonenQuery.h"

#include "app/Cp1252.h"
#include "app/Lookup.h"
#include "database/BoolTree.h"
#include "database/DateParser.h"

#include <array>

namespace folianto {

namespace {

const std::array<const char*, 12> MonthNames = { "Januar", "Februar", "März", "April", "Mai", "Juni", "Juli",
    "August", "September", "Oktober", "November", "Dezember" };
// February has 29 days here, so "29. Februar" can be chosen. The entry numbers in BirthdayOf count
// these days.
const std::array<int, 12> MonthDays = { 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };

// Every real date key lies between these; the key of an empty date
// ("+99999998") and an empty field lie outside.
constexpr char LowestKey[] = "!";
constexpr char HighestKey[] = "+99991231";

// 3 gives "03"; 12 stays "12".
QByteArray twoDigits(int value)
{
    return QByteArray::number(value).rightJustified(2, '0');
}

// Each digit d becomes 9 - d and other bytes stay: "0503" becomes "9496".
QByteArray complement(QByteArray digits)
{
    for (char& c : digits) {
        if (c >= '0' && c <= '9')
            c = static_cast<char>('9' - (c - '0'));
    }
    return digits;
}

// Trimmed, lowered by Windows-1252 rules and turned back into a QString, so letters beyond ASCII
// are lowered as that code page defines them.
QString normalisedText(const QString& text)
{
    return FromCp1252(Cp1252Lower(ToCp1252(text.trimmed())));
}

void appendCondition(QByteArray& expression, const QByteArray& condition)
{
    expression += " UND (" + condition + ')';
}

// Appends the range of one date; false with the message for a date that
// cannot be read.
bool appendRange(QByteArray& expression, const char* field, const QString& from, const QString& to, QString& error)
{
    // With neither bound typed, no condition is added at all.
    if (from.isEmpty() && to.isEmpty())
        return true;
    QByteArray low = LowestKey;
    QByteArray high = HighestKey;
    // The first tuple sets the low key from "from" and the second the high key from "to". A side
    // left empty keeps its extreme key, so a one-sided range still gets both comparisons.
    for (const auto& [text, key, lower] : { std::tuple { &from, &low, true }, std::tuple { &to, &high, false } }) {
        if (text->isEmpty())
            continue;
        QByteArray parsed;
        // A text that parses but does not give a date key is refused like one that does not parse.
        if (!ParseDate(ToCp1252(*text), parsed) || !IsDateKey(parsed)) {
            error = Lookup("ungueltiges_datum", QStringLiteral("Ungültiges Datum : ")) + *text;
            return false;
        }
        *key = lower ? LowerDateBound(parsed) : UpperDateBound(parsed);
    }
    // Both bounds always: an open end would otherwise let in the persons
    // without this date (an empty field or the key of the empty date).
    appendCondition(expression, QByteArray(field) + ">=" + mdbquery::QuoteLiteral(low));
    appendCondition(expression, QByteArray(field) + "<=" + mdbquery::QuoteLiteral(high));
    return true;
}

void appendDay(QByteArray& expression, const char* field, int entry, QDate today)
{
    const auto [month, day] = BirthdayOf(entry, today);
    // Month 0 comes for entry 0, a negative entry or one past the list; then no condition is
    // added.
    if (month == 0)
        return;
    const QByteArray monthDay = twoDigits(month) + twoDigits(day);
    const QByteArray name(field);
    appendCondition(expression, name + '$' + mdbquery::QuoteLiteral("?????" + monthDay) + " ODER " + name + '$'
            + mdbquery::QuoteLiteral("!????" + complement(monthDay)));
}

}

QStringList BirthdayEntries()
{
    // Index 0 is the blank "none" entry and index 1 is "Heute", matching the numbers BirthdayOf
    // expects.
    QStringList entries { QStringLiteral(" "), QStringLiteral("Heute") };
    for (std::size_t m = 0; m < MonthNames.size(); ++m) {
        const QString month = QString::fromUtf8(MonthNames[m]);
        for (int d = 1; d <= MonthDays[m]; ++d)
            entries.append(QStringLiteral("%1. %2").arg(d).arg(month));
    }
    return entries;
}

std::pair<int, int> BirthdayOf(int entry, QDate today)
{
    if (entry == 1)
        return { today.month(), today.day() };
    // Entry 2 gives {1, 1}. For entry 33, the remainder of 31 passes all of January and gives {2,
    // 1}. Entries past 367 fall out of the loop as {0, 0}.
    int rest = entry - 2;
    if (rest < 0)
        return { 0, 0 };
    for (std::size_t m = 0; m < MonthDays.size(); ++m) {
        if (rest < MonthDays[m])
            return { static_cast<int>(m) + 1, rest + 1 };
        rest -= MonthDays[m];
    }
    return { 0, 0 };
}

PersonsSearch BuildPersonsSearch(const PersonsQuery& query, QDate today)
{
    PersonsSearch search;
    PersonsQuery& shown = search.shown;
    shown = query;
    // The expression is built from these normalised texts, so the search uses what is shown, not
    // what was typed.
    shown.name = normalisedText(query.name);
    shown.kurz = normalisedText(query.kurz);
    shown.gebOrt = normalisedText(query.gebOrt);
    shown.sterbOrt = normalisedText(query.sterbOrt);
    for (QString* date : { &shown.gebVon, &shown.gebBis, &shown.sterbVon, &shown.sterbBis })
        *date = date->trimmed();

    QByteArray expression;
    const std::pair<const char*, const QString*> texts[] = { { "name", &shown.name }, { "kurz", &shown.kurz },
        { "gebort", &shown.gebOrt }, { "sterbort", &shown.sterbOrt } };
    for (const auto& [field, text] : texts) {
        if (!text->isEmpty())
            appendCondition(expression, QByteArray(field) + '$' + mdbquery::QuoteLiteral("*" + ToCp1252(*text) + "*"));
    }
    // On a bad date the search comes back with its error and an empty expression; shown is filled
    // already.
    if (!appendRange(expression, "gebdat1", shown.gebVon, shown.gebBis, search.error)
        || !appendRange(expression, "sterbdat1", shown.sterbVon, shown.sterbBis, search.error))
        return search;
    // query.birthday equals shown.birthday, because shown is a copy whose birthday fields are left
    // unchanged.
    appendDay(expression, "gebdat1", query.birthday, today);
    appendDay(expression, "sterbdat1", query.deathday, today);
    // Without the leading " UND ".
    search.expression = expression.mid(5);
    return search;
}

}
