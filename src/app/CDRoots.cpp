/*
 * Finds the mount points of optical discs and tests whether a path lies under one. ParseCDRoots
 * keeps the iso9660 and udf lines of a mounts table and undoes their escapes. DetectCDRoots
 * prefers the FOLIANTO_CD_ROOTS variable and otherwise parses the mounts file. Both lists stop at
 * MaxCDRoots folders, each ending in a slash, which IsInsideCDRoot's prefix test relies on.
 */
#include "app/CDRoots.h"

#include "app/Paths.h"
#include "app/RegularFile.h"

#include <QFile>
#include <QFileInfo>

namespace folianto {

namespace {

// /proc/mounts writes blank, tab, newline and backslash as \ooo.
QString unescapeMountField(QByteArrayView field)
{
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        // Needs three characters after the backslash: "My\040Disc" becomes "My Disc". A backslash
        // without three octal digits after it is copied as it is.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const QByteArray digits(field.data() + i + 1, 3);
            bool ok = false;
            const int code = digits.toInt(&ok, 8);
            // Three octal digits reach up to 0777, which does not fit a byte.
            if (ok && code < 256) {
                out.append(static_cast<char>(code));
                i += 3;
                continue;
            }
        }
        out.append(field[i]);
    }
    return QString::fromUtf8(out);
}

}

QStringList ParseCDRoots(QByteArrayView mountsTable)
{
    QStringList roots;
    const QList<QByteArray> lines = QByteArray(mountsTable.data(), mountsTable.size()).split('\n');
    for (const QByteArray& line : lines) {
        // simplified() turns tabs and runs of blanks into single blanks. Field 1 is the mount
        // point and field 2 the type; a blank line gives fewer than three fields.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 3)
            continue;
        const QByteArray& type = fields[2];
        if (type != "iso9660" && type != "udf")
            continue;
        roots.append(WithTrailingSlash(unescapeMountField(fields[1])));
        if (roots.size() == MaxCDRoots)
            break;
    }
    return roots;
}

QStringList DetectCDRoots(const QString& mountsFile)
{
    const QString configured = qEnvironmentVariable("FOLIANTO_CD_ROOTS");
    // A value holding only colons is not empty but yields an empty list, and the mounts file is
    // then not read.
    if (!configured.isEmpty()) {
        QStringList roots;
        for (const QString& folder : configured.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
            roots.append(WithTrailingSlash(folder));
            if (roots.size() == MaxCDRoots)
                break;
        }
        return roots;
    }
    QFile file(mountsFile);
    if (!OpenRegularFile(file))
        return {};
    return ParseCDRoots(file.readAll());
}

bool IsInsideCDRoot(const QString& path, const QStringList& cdRoots)
{
    // Both sides end in a slash, so /media/cd10 is not inside /media/cd1, while the root itself
    // matches. Relative paths are resolved against the current directory.
    const QString candidate = WithTrailingSlash(QFileInfo(path).absoluteFilePath());
    for (const QString& root : cdRoots) {
        const QString absoluteRoot = WithTrailingSlash(QFileInfo(root).absoluteFilePath());
        if (candidate.startsWith(absoluteRoot))
            return true;
    }
    return false;
}

}
