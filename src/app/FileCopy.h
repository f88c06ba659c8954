#pragma once

#include <QDateTime>
#include <QString>

class QFile;
class QFileDevice;

#include <functional>

namespace folianto {

// Told (bytes done, total bytes) as a copy goes on; returning false cancels it.
using CopyProgress = std::function<bool(qint64 done, qint64 total)>;

// Copies a file. The data goes to a temporary file beside the destination that
// replaces the destination only when everything was copied: a failed or
// cancelled copy leaves an existing destination as it was and no partial file.
// A read-only destination is replaced. True only when the copy is complete.
bool CopyFileWithProgress(const QString& source, const QString& destination, const CopyProgress& progress = {});
bool CopyFileSimple(const QString& source, const QString& destination);

// Copies when the destination is missing or older than the source, then gives
// the destination the source's modification time. `copied` tells whether it
// copied. False when the source is missing or the copy failed.
bool CopyIfNewer(const QString& source, const QString& destination, const CopyProgress& progress, bool& copied);

// Sets a file's modification time; errors are ignored.
void SetFileTime(const QString& path, const QDateTime& time);

// Opens a file for reading only when it is a regular file: a FIFO would block
// the reader, a device never ends, and a folder is no file at all. Links are
// followed. False (the file stays closed) for anything else.
bool OpenRegularFile(QFile& file, const QString& path);

// Hands an open file's data to the disk; false when the disk refused it.
bool SyncFile(QFileDevice& file);
// Hands a folder's entries (names created, renamed or removed in it) to the
// disk, so that a rename is still there after a power cut.
bool SyncFolder(const QString& folder);

}
