#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <memory>

namespace folianto {

class SafeFileWriter;

// Line modes of database files: 0 tab-separated, 1 tab-separated scrambled,
// 3 quoted ";"-separated, 4 quoted scrambled. Only mode 0 is written.
enum MDBFileMode { FileModeTabs = 0, FileModeTabsScrambled = 1, FileModeQuoted = 3, FileModeQuotedScrambled = 4 };

// Reads and writes the line files of record tables: an optional header line
// "$$name=value$...$" and one line per record.
//
// Writing goes to a temporary file that replaces the old one only when every
// line reached the disk, so a failed or cancelled save leaves the old file as
// it was.
//
// Reading tells whether the whole file was read: the data ends at a NUL
// byte, so a stray NUL inside a file would silently hide every line after
// it, and a table saved after such a load would lose them for good.
class MDBFile {
public:
    MDBFile();
    ~MDBFile();
    MDBFile(const MDBFile&) = delete;
    MDBFile& operator=(const MDBFile&) = delete;

    // Reads the file into memory. When only a backup of an interrupted save is
    // there, the backup is read in its place; nothing is renamed or written
    // here, so reading never changes the user's files.
    bool OpenRead(const QString& fileName, int mode);
    bool OpenWrite(const QString& fileName, int mode);
    // The next record line with a leading TAB, or a lone TAB at the end.
    QByteArray ReadLine();
    bool WriteLine(QByteArrayView text);
    // After writing: true when the file was replaced with the complete new one.
    bool Close();
    // Drops a file being written; the old file stays.
    void Cancel();

    QByteArrayList& Header() { return m_header; }
    // Set by OpenRead when a backup of an older program lay beside a file
    // that exists too: the backup is then left alone and not used.
    bool StaleBackupFound() const { return m_staleBackup; }
    // Set by OpenRead when the data came from the backup because the file
    // itself was missing: the next complete save takes the backup's place.
    bool ReadFromBackup() const { return m_readFromBackup; }
    // The byte offset of a NUL byte followed by more data, or -1: the lines
    // after it were not read.
    qsizetype CutAtNul() const { return m_cutAtNul; }
    static QString BackupName(const QString& fileName);

    // Header lists are "name=value" lines, kept sorted without regard to case.
    static QByteArray HeaderValue(const QByteArrayList& header, QByteArrayView name);
    static void SetHeaderValue(QByteArrayList& header, QByteArrayView name, QByteArrayView value);
    static void RemoveHeaderValue(QByteArrayList& header, QByteArrayView name);
    static void SortHeader(QByteArrayList& header);

    // Every byte but NUL, LF and CR stands for (31 - byte) mod 256; its own inverse.
    static void Scramble(QByteArray& bytes);

private:
    int m_mode = 0;
    QByteArray m_data;
    qsizetype m_pos = 0;
    QByteArrayList m_header;
    std::unique_ptr<SafeFileWriter> m_out;
    bool m_staleBackup = false;
    bool m_readFromBackup = false;
    qsizetype m_cutAtNul = -1;
};

}
