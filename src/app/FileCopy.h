#pragma once

#include "app/RegularFile.h"
#include "app/SafeFileWriter.h"

#include <QDateTime>
#include <QString>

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


}
