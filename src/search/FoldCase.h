#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace folianto {

// Rewrites a word pattern so that it ignores upper and lower case: a letter
// becomes a class of both forms ("a" -> "[aA]"); inside a class the other form
// is added to each letter and range, keeping "!" and the ranges intact
// ("[!a-c]" -> "[!a-cA-C]"). "^x" variant sets already hold both cases and are
// copied as they are. Invalid pattern text stays invalid.
QByteArray FoldCase(QByteArrayView pattern);

}
