#pragma once

#include <QString>

namespace folianto {

// Every user-visible text passes through here with a key and its German text,
// the one place where a translation could be plugged in later.
QString Lookup(const char* key, const QString& defaultText);

// Lookup, then QString::arg with each argument in turn ("%1", "%2", ...).
template <typename... Args>
QString LookupFormat(const char* key, const QString& format, const Args&... args)
{
    QString text = Lookup(key, format);
    ((text = text.arg(args)), ...);
    return text;
}

}
