#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QString>

namespace folianto {

// One news item of the control file.
struct QuillonNews
{
    QString headline;
    QDate date;        // null when "date" was missing or not a date
    QString category;
    QString url;
    QString dateText;  // "date" as written
    bool brandNew = false;
    QString imageUrl;
};

// A news date is written "dd.MM.yyyy" by the server whatever the reader's
// locale; day and month may have one digit. Anything else is no date.
QDate ParseNewsDate(const QString& text);

// Only web and mail addresses of a news item are handed to the desktop: an
// address from the server must never start a program or open a local file.
bool IsOpenableNewsAddress(const QString& address);

// Values of the control file: UTF-8 when the whole file is valid UTF-8,
// otherwise Windows-1252 as the older files were written.
bool IsValidUtf8(QByteArrayView bytes);
QString DecodeControlText(QByteArrayView bytes, bool utf8);

}
