#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace folianto {

// Spelling-tolerant search ("Schreibweisentolerant"): a search word becomes a
// word pattern that also accepts the older and regional spellings of German
// ("meier" accepts maier, mayer, meyer, ...).

// Rewrites a run of plain lower-case letters group by group; with `verbatim`
// the letters come back unchanged. Letters the rules do not name (upper case
// among them) are copied.
QByteArray PhoneticRules(QByteArrayView letters, bool verbatim = false);

// Rewrites a whole search word, which may already hold pattern syntax: runs of
// plain letters go through PhoneticRules, the syntax is copied around them.
// Empty when the word cannot be converted (invalid syntax, more than 128
// pattern elements); callers treat that as a word that matches nothing.
QByteArray PhoneticPattern(QByteArrayView word);

}
