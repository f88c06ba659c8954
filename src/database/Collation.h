#pragma once

#include <QByteArrayView>

namespace folianto {

// Locale-aware order of Windows-1252 text, as German readers expect it: letters
// compare by their base letter first (ä with a, ß as ss, æ as ae), then by
// accent, then (when asked) lower case before upper case; punctuation comes
// before digits and digits before letters. Table-driven, so it is fast and does
// not depend on the locale of the machine.
// Returns <0, 0 or >0.
int CollateCompare(QByteArrayView a, QByteArrayView b, bool caseSensitive);

}
