/*
 * Returns the given German text unchanged; the key is ignored.
 */
#include "app/Lookup.h"

namespace folianto {

QString Lookup(const char* /*key*/, const QString& defaultText)
{
    return defaultText;
}

}
