/*
 * Writes and reads a four-line text file holding a volume's major and minor number and the state
 * digits of its contents marks, and builds the file extension, dialog filter and failure messages
 * around it. Save and Load wrap Format and Parse with file access; Load checks the file and its
 * size first.
 */
#include "volume/SelectionFile.h"

#include "app/Lookup.h"
#include "app/RegularFile.h"
#include "app/SafeFileWriter.h"
#include "volume/InhaltMarks.h"

#include <QFile>
#include <QFileInfo>

#include <vector>

namespace folianto::SelectionFile {

namespace {

// A selection holds one digit per contents entry; far larger is no selection file.
constexpr qint64 MaxFileSize = qint64(1) << 26;

// CR, LF and CRLF each end a line, and a final line end adds no empty line: "a\r\nb\r\n" gives two
// lines, while empty lines in between are kept.
std::vector<QByteArrayView> splitLines(QByteArrayView bytes)
{
    std::vector<QByteArrayView> lines;
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        qsizetype end = pos;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        lines.push_back(bytes.sliced(pos, end - pos));
        if (end >= bytes.size())
            break;
        pos = end + 1;
        if (bytes[end] == '\r' && pos < bytes.size() && bytes[pos] == '\n')
            ++pos;
    }
    return lines;
}

}

QString Extension(int major)
{
    // A negative number keeps its sign without padding; a non-negative one is padded to two
    // digits, so 5 gives "aus05" and 123 "aus123".
    if (major < 0)
        return QStringLiteral("aux") + QString::number(major);
    return QStringLiteral("aus") + QStringLiteral("%1").arg(major, 2, 10, QLatin1Char('0'));
}

QString DialogFilter(int major)
{
    return Lookup("auswahldatei", QStringLiteral("Auswahldatei")) + QStringLiteral("|*.") + Extension(major);
}

QByteArray Format(int major, int minor, const InhaltMarks& marks)
{
    // Every line ends in CRLF, so splitLines finds exactly four lines when the file is read back.
    return QByteArrayLiteral("Folianto Auswahldatei\r\nCDMajor=") + QByteArray::number(major)
        + QByteArrayLiteral("\r\nCDMinor=") + QByteArray::number(minor) + QByteArrayLiteral("\r\n")
        + marks.StateDigits() + QByteArrayLiteral("\r\n");
}

bool Parse(QByteArrayView bytes, int major, int minor, InhaltMarks& marks)
{
    const std::vector<QByteArrayView> lines = splitLines(bytes);
    // The first line's text is not compared; only the line count and the two number lines are.
    if (lines.size() != 4)
        return false;
    if (lines[1] != QByteArray("CDMajor=" + QByteArray::number(major))
        || lines[2] != QByteArray("CDMinor=" + QByteArray::number(minor)))
        return false;
    // Whether the digits fit the contents tree is decided by the marks.
    return marks.SetStateDigits(lines[3]);
}

bool Save(const QString& path, int major, int minor, const InhaltMarks& marks)
{
    return SaveFileSafely(path, Format(major, minor, marks));
}

bool Load(const QString& path, int major, int minor, InhaltMarks& marks)
{
    QFile file(path);
    // The size limit is checked before readAll, so an oversized file is never read into memory.
    if (!QFileInfo(path).isFile() || !OpenRegularFile(file) || file.size() > MaxFileSize)
        return false;
    return Parse(file.readAll(), major, minor, marks);
}

QString LoadFailedMessage(const QString& path)
{
    return LookupFormat("datei_nicht_geladen", QStringLiteral("Die Datei %1 konnte nicht geladen werden."), path);
}

QString SaveFailedMessage(const QString& path)
{
    return LookupFormat("datei_nicht_gespeichert", QStringLiteral("Die Datei %1 konnte nicht gespeichert werden."), path);
}

}
