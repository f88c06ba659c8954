/*
 * Exercises the file copy helpers. CopyFileWithProgress copies in 64 KiB blocks and reports bytes
 * done and the total to a callback, which can return false to cancel. CopyFileSimple, CopyIfNewer
 * and OpenRegularFile are checked against the same rules. A failed or cancelled copy keeps the old
 * destination and leaves no extra file behind. A read-only destination is still replaced.
 * CopyIfNewer copies only when the source is newer, and only regular files are opened for reading.
 */
#include "app/FileCopy.h"
#include "app/Util.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace folianto;

namespace {

// An ASSERT in a void helper only returns from the helper; the calling test goes on and fails
// later at its own checks.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray pattern(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 7 + i / 251);
    return bytes;
}

// Each test gets its own temporary folder. dir is declared first, so it exists when source and
// destination are initialised from it.
struct CopyFolder
{
    QTemporaryDir dir;
    QString source = dir.filePath("quelle.dat");
    QString destination = dir.filePath("ziel.dat");
    // Hidden files are listed too, so a leftover temporary file whose name starts with a dot would
    // also show up.
    QStringList entries() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }
};

}

TEST(FileCopy, CopiesInBlocksAndReportsProgress)
{
    CopyFolder folder;
    // Three full 65536-byte blocks plus a 17-byte tail, 196625 bytes in all.
    const QByteArray data = pattern(3 * 65536 + 17);
    writeFile(folder.source, data);
    QList<qint64> reports;
    ASSERT_TRUE(CopyFileWithProgress(folder.source, folder.destination, [&](qint64 done, qint64 total) {
        EXPECT_EQ(total, data.size());
        reports << done;
        return true;
    }));
    EXPECT_EQ(ReadWholeFile(folder.destination), data);
    // 0 is reported twice before any data. Then a report follows each full block, and the last
    // report is 196625, after the tail.
    EXPECT_EQ(reports, QList<qint64>({ 0, 0, 65536, 131072, 196608, data.size() }));
}

TEST(FileCopy, FailedOrCancelledCopyKeepsTheOldFileAndLeavesNothingBehind)
{
    CopyFolder folder;
    writeFile(folder.source, pattern(200000));
    writeFile(folder.destination, "alter Inhalt");

    EXPECT_FALSE(CopyFileWithProgress(folder.dir.filePath("fehlt.dat"), folder.destination));
    // The callback allows the reports of 0 and refuses once done reaches 65536, so the copy stops
    // after the first block.
    EXPECT_FALSE(CopyFileWithProgress(folder.source, folder.destination,
        [](qint64 done, qint64) { return done < 65536; })); // cancelled in the middle
    EXPECT_EQ(ReadWholeFile(folder.destination), "alter Inhalt");
    // Only the two files written by the test remain after both failures.
    EXPECT_EQ(folder.entries(), QStringList({ "quelle.dat", "ziel.dat" }));

    // A destination whose parent folders do not exist fails rather than creating them.
    EXPECT_FALSE(CopyFileWithProgress(folder.source, folder.dir.filePath("kein/ordner/ziel.dat")));
    EXPECT_FALSE(CopyFileSimple(folder.source, folder.dir.path())); // a folder is no destination
}

TEST(FileCopy, ReadOnlyDestinationIsReplaced)
{
    CopyFolder folder;
    writeFile(folder.source, "neu");
    writeFile(folder.destination, "alt");
    // The destination is made readable by its owner only before the copy.
    QFile::setPermissions(folder.destination, QFileDevice::ReadOwner);
    EXPECT_TRUE(CopyFileSimple(folder.source, folder.destination));
    EXPECT_EQ(ReadWholeFile(folder.destination), "neu");
}

TEST(FileCopy, CopyIfNewerComparesModificationTimes)
{
    CopyFolder folder;
    writeFile(folder.source, "quelle");
    const QDateTime sourceTime = QDateTime::currentDateTime().addSecs(-3600);
    SetFileTime(folder.source, sourceTime);

    bool copied = false;
    ASSERT_TRUE(CopyIfNewer(folder.source, folder.destination, {}, copied));
    EXPECT_TRUE(copied);
    // The copy takes over the source's modification time, compared in whole seconds.
    EXPECT_EQ(QFileInfo(folder.destination).lastModified().toSecsSinceEpoch(), sourceTime.toSecsSinceEpoch());

    writeFile(folder.destination, "bearbeitet");
    // The destination is ten seconds newer than the source, so CopyIfNewer must keep it.
    SetFileTime(folder.destination, sourceTime.addSecs(10));
    QList<qint64> reports;
    ASSERT_TRUE(CopyIfNewer(folder.source, folder.destination, [&](qint64 done, qint64) {
        reports << done;
        return true;
    }, copied));
    EXPECT_FALSE(copied);
    // Even when nothing is copied, the callback hears 0 and then the source size, the 6 bytes of
    // "quelle".
    EXPECT_EQ(reports, QList<qint64>({ 0, 6 }));
    EXPECT_EQ(ReadWholeFile(folder.destination), "bearbeitet");

    // A missing source is a failure, not a skip.
    EXPECT_FALSE(CopyIfNewer(folder.dir.filePath("fehlt"), folder.destination, {}, copied));
}

TEST(FileCopy, OnlyRegularFilesAreOpenedForReading)
{
    CopyFolder folder;
    writeFile(folder.source, "daten");
    const QString fifo = folder.dir.filePath("fifo");
    // A FIFO with no writer, which a blocking open would wait on.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    ASSERT_TRUE(QFile::link(folder.source, folder.dir.filePath("verknuepfung")));

    QFile file;
    EXPECT_TRUE(OpenRegularFile(file, folder.dir.filePath("verknuepfung"))); // a link to a file is followed
    EXPECT_EQ(file.readAll(), "daten");
    file.close();
    // A FIFO without a writer would hold a plain open for ever; a folder is no file.
    EXPECT_FALSE(OpenRegularFile(file, fifo));
    EXPECT_FALSE(OpenRegularFile(file, folder.dir.path()));
    EXPECT_FALSE(file.isOpen());
    // Copying from the FIFO also fails, and no destination file appears.
    EXPECT_FALSE(CopyFileSimple(fifo, folder.destination));
    EXPECT_FALSE(QFileInfo::exists(folder.destination));
}
