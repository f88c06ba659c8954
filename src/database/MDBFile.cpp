/*
 * Reads a whole table file into memory with OpenRead and then hands out record lines one at a time
 * through ReadLine, which moves m_pos forward over that buffer. OpenRead also decides which file
 * the data comes from (the file or its backup), unscrambles it, cuts it at the first NUL and takes
 * the header line off before any record is read. Writing goes through OpenWrite, WriteLine and
 * then Close or Cancel on the writer held in m_out.
 */
#include "database/MDBFile.h"

#include "app/RegularFile.h"
#include "app/SafeFileWriter.h"

#include <QFile>
#include <algorithm>

namespace folianto {

MDBFile::MDBFile() = default;

MDBFile::~MDBFile()
{
    Cancel();
}

QString MDBFile::BackupName(const QString& fileName)
{
    return fileName + QStringLiteral(".Temp");
}

void MDBFile::Scramble(QByteArray& bytes)
{
    for (char& c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b != 0x00 && b != '\n' && b != '\r')
            c = static_cast<char>((31 - b) & 0xFF);
    }
}

bool MDBFile::OpenRead(const QString& fileName, int mode)
{
    Cancel();
    m_mode = mode;
    m_header.clear();
    m_data.clear();
    m_pos = 0;
    m_staleBackup = false;
    m_readFromBackup = false;
    m_cutAtNul = -1;
    // A backup is left when a save by an older program was interrupted. It
    // stands in for a file that is missing; beside an existing file it is not
    // used (which of the two is complete cannot be told) and stays for the user.
    QString source = fileName;
    const QString backup = BackupName(fileName);
    if (QFile::exists(backup)) {
        if (QFile::exists(fileName)) {
            m_staleBackup = true;
        } else {
            source = backup;
            m_readFromBackup = true;
        }
    }
    QFile file(source);
    if (!OpenRegularFile(file))
        return false;
    m_data = file.readAll();
    // A short read fails just as an error does, so partial data is never parsed.
    const bool complete = file.error() == QFileDevice::NoError && m_data.size() == file.size();
    file.close();
    if (!complete) {
        m_data.clear();
        return false;
    }
    // Unscrambling comes before the NUL search; Scramble leaves NUL, CR and LF as they are, so
    // line ends and NULs stay at the same places.
    if (mode == FileModeTabsScrambled || mode == FileModeQuotedScrambled)
        Scramble(m_data);
    // Example: "a\tb\0\0" is cut at 3 and m_cutAtNul stays -1, while "a\0b" is cut at 1 and
    // m_cutAtNul becomes 1.
    if (const qsizetype nul = m_data.indexOf('\0'); nul >= 0) {
        // Trailing NULs hide nothing; data after a NUL is lost to this read.
        for (qsizetype i = nul; i < m_data.size(); ++i) {
            if (m_data[i] != '\0') {
                m_cutAtNul = nul;
                break;
            }
        }
        m_data.truncate(nul);
    }

    // A "$$" line is split at '$' and its empty pieces are dropped, so "$$sort=_main$x=1$" gives
    // "sort=_main" and "x=1". m_pos stops on the line end, which ReadLine skips. A line that
    // starts with a single '$' is skipped whole and recorded as main-key order.
    if (m_data.startsWith("$$")) {
        qsizetype end = 2;
        while (end < m_data.size() && m_data[end] != '\r' && m_data[end] != '\n')
            ++end;
        for (const QByteArray& entry : m_data.mid(2, end - 2).split('$'))
            if (!entry.isEmpty())
                m_header.append(entry);
        m_pos = end;
    } else if (m_data.startsWith('$')) {
        m_header.append("sort=_main");
        const qsizetype lf = m_data.indexOf('\n');
        m_pos = lf < 0 ? m_data.size() : lf + 1;
    }
    SortHeader(m_header);
    return true;
}

QByteArray MDBFile::ReadLine()
{
    QByteArray line("\t");
    // CR and LF runs are skipped first, so blank lines never reach the caller as records.
    while (m_pos < m_data.size() && (m_data[m_pos] == '\r' || m_data[m_pos] == '\n'))
        ++m_pos;
    qsizetype end = m_pos;
    while (end < m_data.size() && m_data[end] != '\r' && m_data[end] != '\n')
        ++end;
    const QByteArrayView text = QByteArrayView(m_data).sliced(m_pos, end - m_pos);
    m_pos = end;
    // In quoted modes a '"' toggles quoting and is dropped, a ';' outside quotes becomes a TAB,
    // and a '#' always does: a;"b;c" reads as TAB a TAB b;c.
    if (m_mode == FileModeQuoted || m_mode == FileModeQuotedScrambled) {
        line.reserve(text.size() + 1);
        bool quoted = false;
        for (const char c : text) {
            if (c == '"')
                quoted = !quoted;
            else if (c == '#' || (c == ';' && !quoted))
                line.append('\t');
            else
                line.append(c);
        }
    } else {
        line.append(text);
    }
    return line;
}

bool MDBFile::OpenWrite(const QString& fileName, int mode)
{
    Cancel();
    if (mode != FileModeTabs)
        return false;
    m_mode = mode;
    m_out = std::make_unique<SafeFileWriter>(fileName);
    if (!m_out->Open()) {
        m_out.reset();
        return false;
    }
    // The header line is always written, even as a bare "$$". Entries without '=' or with an empty
    // value are left out, so an entry set to an empty value is missing from the saved file.
    QByteArray line("$$");
    for (const QByteArray& entry : m_header) {
        const qsizetype eq = entry.indexOf('=');
        if (eq >= 0 && eq + 1 < entry.size())
            line += entry + '$';
    }
    return WriteLine(line);
}

bool MDBFile::WriteLine(QByteArrayView text)
{
    return m_out && m_out->Write(text) && m_out->Write("\r\n");
}

bool MDBFile::Close()
{
    m_data.clear();
    m_pos = 0;
    if (!m_out)
        return true;
    const bool ok = m_out->Commit();
    m_out.reset();
    return ok;
}

void MDBFile::Cancel()
{
    if (m_out) {
        m_out->Cancel();
        m_out.reset();
    }
}

static qsizetype FindHeaderEntry(const QByteArrayList& header, QByteArrayView name)
{
    // The name is the part before the first '=', or the whole entry when it has none; the first
    // case-insensitive match wins.
    for (qsizetype i = 0; i < header.size(); ++i) {
        const QByteArray& entry = header[i];
        const qsizetype eq = entry.indexOf('=');
        const QByteArrayView key = eq < 0 ? QByteArrayView(entry) : QByteArrayView(entry).first(eq);
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QByteArray MDBFile::HeaderValue(const QByteArrayList& header, QByteArrayView name)
{
    const qsizetype i = FindHeaderEntry(header, name);
    if (i < 0)
        return {};
    const qsizetype eq = header[i].indexOf('=');
    return eq < 0 ? QByteArray() : header[i].mid(eq + 1);
}

void MDBFile::SetHeaderValue(QByteArrayList& header, QByteArrayView name, QByteArrayView value)
{
    const QByteArray entry = name.toByteArray() + '=' + value.toByteArray();
    const qsizetype i = FindHeaderEntry(header, name);
    if (i >= 0)
        header[i] = entry;
    else
        header.append(entry);
    SortHeader(header);
}

void MDBFile::RemoveHeaderValue(QByteArrayList& header, QByteArrayView name)
{
    const qsizetype i = FindHeaderEntry(header, name);
    if (i >= 0)
        header.removeAt(i);
}

void MDBFile::SortHeader(QByteArrayList& header)
{
    std::stable_sort(header.begin(), header.end(), [](const QByteArray& a, const QByteArray& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
}

}
