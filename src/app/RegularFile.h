#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <optional>

namespace folianto {

// Opens the file named by `file` for reading, but only when it is a regular
// file (a link to one counts). A FIFO would block the program until someone
// writes into it, a device may never end, a folder reads as nothing: all are
// refused at once, without waiting, and the open counts as failed.
bool OpenRegularFile(QFile& file, QIODevice::OpenMode extra = {});

// The same for a file not yet named.
inline bool OpenRegularFile(QFile& file, const QString& path)
{
    if (file.isOpen())
        return false;
    file.setFileName(path);
    return OpenRegularFile(file);
}

// True when the path names a regular file (following links).
bool IsRegularFile(const QString& path);

// The whole file when it is a regular file of at most `maxBytes` bytes that
// reads completely; nothing otherwise.
std::optional<QByteArray> ReadRegularFile(const QString& path, qint64 maxBytes);

}
