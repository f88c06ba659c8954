#pragma once

// A small full-text index assembled byte by byte from the format tables,
// without our writer: five hash slots, four words, two pages.

#include "volume/HandBytes.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace folianto::testing {

struct HandIndex
{
    // Slot 1 "haus" (hashes to 1), slot 2 "und" (hashes to 1, next slot),
    // slot 3 "rot" (hashes to 5: slot 5 taken, wraps to 1, 2, then 3),
    // slot 4 empty, slot 5 "see" (hashes to 5).
    QByteArray htx = Le32(1) + Le32(18) + Le32(34) + Le32(0) + Le32(50);

    // Byte 0 unused; records: posting offset, word id, page count, word, NUL.
    QByteArray wlx = Bytes({ 0 })
        + Le32(64) + Le32(1) + Le32(2) + "haus" + Bytes({ 0 })  // offset 1
        + Le32(66) + Le32(2) + Le32(1) + "und" + Bytes({ 0 })   // offset 18
        + Le32(67) + Le32(3) + Le32(1) + "rot" + Bytes({ 0 })   // offset 34
        + Le32(68) + Le32(5) + Le32(2) + "see" + Bytes({ 0 });  // offset 50

    // Magic, version 265, width code 0 at offset 32: one byte per page.
    QByteArray plx = Le32(0x001924CC) + Le32(265) + QByteArray(24, '\0') + Bytes({ 0 }) + QByteArray(31, '\0')
        + Bytes({ 1, 2 })  // haus at 64
        + Bytes({ 2 })     // und at 66
        + Bytes({ 1 })     // rot at 67
        + Bytes({ 1, 2 }); // see at 68

    // Two pages: "Haus rot see" and [open kind 0] "haus und See" [close kind 0].
    QByteArray ttx = Le32(2) + Le32(1) + Le32(4) + Le32(9)
        + Bytes({ 0x01, 0x00, 0x80, 0x03, 0x00, 0x00, 0x05, 0x00, 0x00 })
        + Bytes({ 0xFF, 0xFF, 0x7F, 0x01, 0x00, 0x00, 0x02, 0x00, 0x00, 0x05, 0x00, 0x80, 0xFF, 0xFE, 0x7F });

    // Writes the four files as `dir`/Index.*; returns the base path.
    QString write(const QString& dir) const
    {
        const QString base = dir + QStringLiteral("/Index");
        put(base + QStringLiteral(".htx"), htx);
        put(base + QStringLiteral(".wlx"), wlx);
        put(base + QStringLiteral(".plx"), plx);
        put(base + QStringLiteral(".ttx"), ttx);
        return base;
    }

    static void put(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(bytes);
    }
};

}
