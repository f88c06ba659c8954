#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace folianto {

// Free German date texts ("12.3.1749", "um 1500", "2. Hälfte 16. Jh.",
// "3. Jh. v. Chr.") as date keys whose byte order is the chronological order:
// "+yyyymmdd" after Christ, "!" and the nine's complement of the digits before
// Christ, "+99999998" for an empty date. Texts are Windows-1252 (ToCp1252 for typed text).
bool ParseDate(QByteArrayView text, QByteArray& key);

// Whether `key` has the form of a date key: a sign and eight digits.
bool IsDateKey(QByteArrayView key);

// The bounds of a range whose end is given as a date key: a year or month
// without day covers all of it, so it widens to its first key as the lower
// bound and to its last as the upper bound ("1850" up to "+18501231").
// Before Christ the unknown parts already hold the highest digits, so only
// the lower bound changes. Anything else is returned as it is.
QByteArray LowerDateBound(const QByteArray& key);
QByteArray UpperDateBound(const QByteArray& key);

// A year typed by the user in key form, for prefix searches in key fields
// ("1749" -> "+1749", "500" -> "+0500", "-300" -> "!9699").
QByteArray YearKeyPrefix(QByteArrayView text);

}
