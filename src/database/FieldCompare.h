#pragma once

#include "database/FieldDef.h"

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>

namespace folianto {

class Record;

// Compares field `field` of two records by the field's comparison type and
// direction. Returns <0 when a sorts before b, 0 when equal, >0 after.
int CompareFieldValues(const FieldDef& def, const Record& a, const Record& b, int field);

// Lower-case words of a text, separators reduced to one blank; an empty result
// becomes "zzzzzzzzzz" when `replaceEmpty`, so that empty values sort last.
QByteArray SortKeyText(QByteArrayView text, bool replaceEmpty);

// "dd.mm.yyyy" as "+yyyymmdd" (the sort key of comparison type 7).
QByteArray DayMonthYearKey(QByteArrayView value);

// A decimal integer with optional leading blanks and sign; 0 (and ok = false)
// for anything else, including numbers beyond 32 bits.
std::int32_t ParseDecimal(QByteArrayView text, bool* ok = nullptr);

}
