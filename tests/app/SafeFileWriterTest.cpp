/*
 * Checks the safe-save path in three tests. SafeFileWriter is opened on a target path, fed bytes
 * through Write and then either committed or cancelled. SaveFileSafely does the same in one call
 * and can return an error string. The tests expect every failure to leave the old contents and no
 * other directory entry, and a full save to replace the file while keeping its permission bits.
 * The last test expects OpenRegularFile, IsRegularFile and ReadRegularFile to agree on which paths
 * they accept, refusing FIFOs, directories, devices and dangling links.
 */
#include "app/RegularFile.h"
#include "app/SafeFileWriter.h"
#include "support/DiskFull.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace folianto {
namespace {

// Returns a fixed marker instead of an empty array when the file cannot be opened, so a missing
// file never compares equal to empty expected contents.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(fehlt)");
}

class SafeFileWriterTest : public ::testing::Test
{
protected:
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    // Hidden and system entries are listed too, so a leftover temporary file with a dot name still
    // breaks the single-entry checks.
    QStringList Entries() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System); }
    // A fresh temporary directory for each test, removed together with the fixture.
    QTemporaryDir m_dir;
};

// A disk that fills up at some point of a save. The small cases fail only
// when the last bytes reach the file — the write a buffered save file checks
// nowhere, so the cut file used to replace the old one.
TEST_F(SafeFileWriterTest, AWriteThatFailsAnywhereLeavesTheOldFile)
{
    struct Case
    {
        const char* name;
        qsizetype size;
        // Byte limit handed to testing::FileSizeLimit while the writer runs.
        rlim_t limit;
        // Whether the bytes go to Write one 50-byte line at a time or in a single call.
        bool inPieces;
    };
    // The bytes grow in 50-byte lines until they reach size, so 3000 gives exactly 60 lines and
    // 300000 gives 6000; every limit lies below its size, so every case must fail somewhere.
    const Case cases[] = {
        { "tail of a small file", 3000, 1024, false },
        { "tail of a small file written in lines", 3000, 2048, true },
        { "empty file possible", 100, 0, false },
        { "middle of a large file", 300000, 100000, false },
        { "middle of a large file written in lines", 300000, 200000, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Path(QStringLiteral("datei.txt"));
        const QByteArray old = "der alte Inhalt\r\n";
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        const QByteArray line = QByteArray(49, 'x') + '\n';
        QByteArray bytes;
        while (bytes.size() < c.size)
            bytes += line;
        bool saved = true;
        {
            // The limit and the writer live in this block, so the limit is lifted and the writer
            // destroyed before the file is read back.
            testing::FileSizeLimit limit(c.limit);
            ASSERT_TRUE(limit.Active());
            SafeFileWriter writer(path);
            saved = writer.Open();
            // The loop stops at the first failed Write, and the short-circuit below then skips
            // Commit, so an uncommitted writer being destroyed must also leave the old file.
            for (qsizetype at = 0; saved && at < bytes.size(); at += c.inPieces ? line.size() : bytes.size())
                saved = writer.Write(QByteArrayView(bytes).sliced(at, c.inPieces ? line.size() : bytes.size()));
            saved = saved && writer.Commit();
            // A failure must come with a message.
            EXPECT_TRUE(saved || !writer.ErrorString().isEmpty());
        }
        EXPECT_FALSE(saved);
        EXPECT_EQ(ReadAll(path), old);
        EXPECT_EQ(Entries(), QStringList { QStringLiteral("datei.txt") }); // no temporary file left
    }
}

TEST_F(SafeFileWriterTest, CompleteSaveReplacesTheFileAndKeepsItsMode)
{
    const QString path = Path(QStringLiteral("notizen.txt"));
    ASSERT_TRUE(SaveFileSafely(path, "eins\r\n"));
    // Mode 0640 is set only after the first save, so the second save has to carry it over to the
    // file that replaces it.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    QByteArray big(200000, 'a');
    ASSERT_TRUE(SaveFileSafely(path, big));
    EXPECT_EQ(ReadAll(path), big);
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    // st_mode also holds the file type bits, so only the permission bits are compared.
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    EXPECT_EQ(Entries(), QStringList { QStringLiteral("notizen.txt") });

    // A cancelled save and one into a missing folder change nothing.
    {
        // Bytes are written but never committed; neither Cancel nor the destruction at the block
        // end may touch the file.
        SafeFileWriter writer(path);
        ASSERT_TRUE(writer.Open());
        writer.Write("neu");
        writer.Cancel();
    }
    QString error;
    // The parent folder does not exist, so the save must fail and fill the error string.
    EXPECT_FALSE(SaveFileSafely(Path(QStringLiteral("fehlt/x.txt")), "x", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ReadAll(path), big);
    EXPECT_EQ(Entries(), QStringList { QStringLiteral("notizen.txt") });
}

// Anything but a regular file is refused at once: a FIFO would otherwise
// block the reader until something is written into it.
TEST_F(SafeFileWriterTest, OnlyRegularFilesAreOpenedForReading)
{
    const QString regular = Path(QStringLiteral("normal"));
    ASSERT_TRUE(SaveFileSafely(regular, "inhalt"));
    const QString fifo = Path(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString link = Path(QStringLiteral("verweis"));
    // A link to the regular file must be accepted like the file itself.
    ASSERT_EQ(::symlink(QFile::encodeName(regular).constData(), QFile::encodeName(link).constData()), 0);
    const QString dangling = Path(QStringLiteral("ins-leere"));
    // The relative target is resolved against the link's folder, where no such name exists.
    ASSERT_EQ(::symlink("gibt-es-nicht", QFile::encodeName(dangling).constData()), 0);
    const QString fifoLink = Path(QStringLiteral("verweis-auf-fifo"));
    ASSERT_EQ(::symlink(QFile::encodeName(fifo).constData(), QFile::encodeName(fifoLink).constData()), 0);

    const struct
    {
        QString path;
        bool opens;
    } cases[] = {
        { regular, true },
        { link, true },
        { fifo, false },
        { fifoLink, false },
        { dangling, false },
        { m_dir.path(), false },
        { QStringLiteral("/dev/zero"), false },
    };
    // All three functions are asked about each path and must give the same answer.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QFile file(c.path);
        EXPECT_EQ(OpenRegularFile(file), c.opens);
        EXPECT_EQ(IsRegularFile(c.path), c.opens);
        EXPECT_EQ(ReadRegularFile(c.path, 100).has_value(), c.opens);
        if (c.opens) {
            // OpenRegularFile leaves the file open with nothing read, so readAll returns the whole
            // contents.
            EXPECT_EQ(file.readAll(), "inhalt");
        }
    }
    // The file holds six bytes, more than the limit of 3, so the read gives no value.
    EXPECT_FALSE(ReadRegularFile(regular, 3).has_value()); // larger than allowed
}

}
}
