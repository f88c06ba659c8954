#pragma once

#include <QByteArrayView>

namespace folianto {

// The plain wildcard match used for search words without pattern syntax:
// bytes compare exactly, "?" is any one character, "*" any sequence. The
// whole word must be used up; an empty pattern matches every word.
bool GlobMatch(QByteArrayView word, QByteArrayView pattern);

}
