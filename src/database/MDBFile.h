#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <memory>

class QSaveFile;

namespace folianto {

// Line modes of database files: 0 tab-separated, 1 tab-separated scrambled,
// 3 quoted ";"-separated, 4 quoted scrambled. Only mode 0 is written.
enum MDBFileMode { FileModeTabs = 0, FileModeTabsScrambled = 1, FileModeQuoted = 3, FileModeQuotedScrambled = 4 };

// Reads and writes the line files of record tables: an optional header line
// "$$name=value$...$" and one line per record.
//
// Writing goes to a temporary file that replaces the old one only when every
// line was written, so a failed or cancelled save leaves the old file as it was.
class MDBFile {
public:
    MDBFile();
    ~MDBFile();
    MDBFile(const MDBFile&) = delete;
    MDBFile& operator=(const MDBFile&) = delete;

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
    std::unique_ptr<QSaveFile> m_out;
    bool m_writeFailed = false;
    bool m_staleBackup = false;
};

}
