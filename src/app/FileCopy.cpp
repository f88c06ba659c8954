/*
 * Copies files in blocks through QSaveFile, so the destination changes only when the whole copy is
 * committed, and reports to an optional progress callback that can cancel. CopyIfNewer skips
 * destinations that are up to date and stamps each copy with the source's time.
 */
#include "app/FileCopy.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace folianto {

namespace {

constexpr qint64 BlockSize = 65536;

bool report(const CopyProgress& progress, qint64 done, qint64 total)
{
    // An empty callback never cancels.
    return !progress || progress(done, total);
}

}

bool CopyFileWithProgress(const QString& source, const QString& destination, const CopyProgress& progress)
{
    QFile input;
    if (!OpenRegularFile(input, source))
        return false;
    const qint64 size = input.size();
    if (!report(progress, 0, size))
        return false;

    QSaveFile output(destination);
    // Without this, QSaveFile could write straight into the destination when no temporary file can
    // be made beside it, and a failed copy would leave a partial file.
    output.setDirectWriteFallback(false);
    if (!output.open(QIODevice::WriteOnly)) {
        // A read-only destination (files copied from a disc are) is made
        // writable once and tried again.
        QFile existing(destination);
        const QFileDevice::Permissions permissions = existing.permissions();
        // Gives up when there is no destination to unlock or it was already writable, since
        // unlocking cannot help then.
        if (!existing.exists() || (permissions & QFileDevice::WriteOwner)
            || !existing.setPermissions(permissions | QFileDevice::WriteOwner)
            || !output.open(QIODevice::WriteOnly))
            return false;
    }

    QByteArray block;
    qint64 done = 0;
    // A 150000-byte file is reported at 0, 0, 65536, 131072 and 150000. A source that shrinks
    // after size() gives an empty read and fails the copy.
    while (done < size) {
        if (!report(progress, done, size)) {
            output.cancelWriting();
            return false;
        }
        block = input.read(std::min(BlockSize, size - done));
        if (block.isEmpty() || output.write(block) != block.size()) {
            output.cancelWriting();
            return false;
        }
        done += block.size();
    }
    if (!report(progress, size, size)) {
        output.cancelWriting();
        return false;
    }
    if (!output.commit())
        return false;
    // The new name must survive a power cut as well as the data did.
    SyncFolder(QFileInfo(destination).absolutePath());
    return true;
}

bool CopyFileSimple(const QString& source, const QString& destination)
{
    return CopyFileWithProgress(source, destination);
}

void SetFileTime(const QString& path, const QDateTime& time)
{
    QFile file(path);
    if (file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        file.setFileTime(time, QFileDevice::FileModificationTime);
}

bool CopyIfNewer(const QString& source, const QString& destination, const CopyProgress& progress, bool& copied)
{
    copied = false;
    const QFileInfo sourceInfo(source);
    if (!sourceInfo.isFile())
        return false;
    const QFileInfo destinationInfo(destination);
    const QDateTime sourceTime = sourceInfo.lastModified();
    // Up to date: the callback still hears 0 and the full size so a progress display completes;
    // its answers are ignored here.
    if (destinationInfo.exists() && destinationInfo.lastModified() >= sourceTime) {
        report(progress, 0, sourceInfo.size());
        report(progress, sourceInfo.size(), sourceInfo.size());
        return true;
    }
    if (!CopyFileWithProgress(source, destination, progress))
        return false;
    // The source's time makes the next call find the destination not older and skip it.
    SetFileTime(destination, sourceTime);
    copied = true;
    return true;
}

}
