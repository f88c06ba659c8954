#pragma once

#include <QByteArray>
#include <QString>

namespace folianto {

// "1234567" -> "1.234.567": a dot before the last three characters, and for
// texts longer than six a second one before the last seven; never more.
QString ThousandsDots(const QString& digits);

// Build number 312000 -> "3.12.000".
QString VersionText(int buildNumber);

// Marker pen names "rot", "blau", "grün", "gelb" for indexes 0-3.
QString PenName(int index);
// The index of a pen name, 0 when unknown.
int PenIndex(const QString& name);

QString WebsiteHint();

bool FileExistsQuiet(const QString& path);
bool DirectoryExistsQuiet(const QString& path);
// 0 when the file is missing.
qint64 FileSize(const QString& path);
// The whole file; empty on error.
QByteArray ReadWholeFile(const QString& path);
QString TempFolder();

// Replaces the clipboard's content by the text. False without a GUI
// application (the command-line tools have no clipboard).
bool CopyToClipboard(const QString& text);

// Free physical plus free swap memory below 16 MiB.
bool LowOnMemory();
// The same test on the text of /proc/meminfo.
bool LowOnMemory(const QByteArray& meminfo);

}
