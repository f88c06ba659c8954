#pragma once

#include "app/Cp1252.h"

#include <QByteArray>
#include <QString>

// Test texts are written in UTF-8; the search works on Windows-1252 bytes.
inline QByteArray cp(const char* utf8)
{
    return folianto::ToCp1252(QString::fromUtf8(utf8));
}
