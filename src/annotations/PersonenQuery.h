#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

namespace folianto {

// What the persons panel asks for, as typed.
struct PersonsQuery
{
    QString name;
    QString kurz;
    QString gebOrt;
    QString sterbOrt;
    QString gebVon;
    QString gebBis;
    QString sterbVon;
    QString sterbBis;
    int birthday = 0; // entry of BirthdayEntries(): 0 none, 1 "Heute", then the days of the year
    int deathday = 0;
};

// The filter expression of a persons search, or the message that stops it.
struct PersonsSearch
{
    QByteArray expression; // empty: no condition, the filter goes off
    QString error;         // "Ungültiges Datum : ..." when a date cannot be read
    PersonsQuery shown;    // the edits as they are to show: texts trimmed and lowered, dates trimmed
};

// Builds the expression: each text as a pattern "*text*" on its field (quoted,
// so that quotes and connector words in the text are searched for as typed),
// date ranges as comparisons of the date keys, birthdays as key patterns.
//
// A bound that names only a year (or a month) covers that whole year (or
// month): "bis 1850" includes 3.5.1850. A date range never matches a person
// without that date. Birthdays match dates before Christ too, whose keys
// hold month and day in nine's complement.
PersonsSearch BuildPersonsSearch(const PersonsQuery& query, QDate today);

// The entries of the birthday lists: " ", "Heute", then "1. Januar" up to
// "31. Dezember" with 29 days in February (368 entries).
QStringList BirthdayEntries();

// Month and day of a list entry (today's for "Heute"); {0, 0} for none.
std::pair<int, int> BirthdayOf(int entry, QDate today);


}
