#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>

class QFileDevice;
class QSaveFile;

namespace folianto {

// Writes one of the user's files so that, whatever happens, the file on disk
// is either the old one or the complete new one.
//
// QSaveFile alone is not enough for that: it buffers the last bytes and
// writes them while committing, where a full disk goes unnoticed and the cut
// file replaces the old one; and it renames without making the data durable
// first, so a power loss can leave an empty file behind the new name. Here
// every write goes straight to the file and is checked, the file is synced
// before it takes the old one's place, and the folder after, so that the
// rename itself survives a power loss.
class SafeFileWriter
{
public:
    explicit SafeFileWriter(QString fileName);
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    // Creates the temporary file beside the target; false when the folder or
    // the file may not be written.
    bool Open();
    // Appends bytes; false once any write has failed (every later one too).
    bool Write(QByteArrayView bytes);
    // Makes the new file the target; false, with the old file in place, when
    // anything on the way failed.
    bool Commit();
    // Drops the new file; the old one stays as it was.
    void Cancel();

    bool IsOpen() const { return m_file != nullptr; }
    // The system's words for the first failure, for a message to the user.
    QString ErrorString() const { return m_error; }

private:
    bool flushBuffer();
    bool fail(const QString& error);

    QString m_fileName;
    std::unique_ptr<QSaveFile> m_file;
    QByteArray m_buffer;
    bool m_failed = false;
    QString m_error;
};

// The whole file in one go; false (and the reason in *error) with the old
// file untouched when it could not be written completely.
bool SaveFileSafely(const QString& fileName, QByteArrayView bytes, QString* error = nullptr);

// For data that a library writes into a QSaveFile itself (PDF, pictures):
// checks the last buffered bytes and syncs the file before committing it,
// which QSaveFile::commit alone does not. False, with the temporary file
// dropped, when anything failed.
bool CommitCompletely(QSaveFile& file);

// Hands an open file's data to the disk; false when the disk refused it.
bool SyncFile(QFileDevice& file);

// Syncs the folder's entry list, so that a file renamed into it stays after a
// power loss. File systems that cannot sync a folder count as done.
bool SyncFolder(const QString& folder);

}
