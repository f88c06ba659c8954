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

// A year typed by the user in key form, for prefix searches in key fields
// ("1749" -> "+1749", "500" -> "+0500", "-300" -> "!9699").
QByteArray YearKeyPrefix(QByteArrayView text);

}
