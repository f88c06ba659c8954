/*
 * Small helpers: number and version texts, and marker pen names. File queries report failure as
 * false, zero or empty data. Also the clipboard, and a low-memory test on the text of
 * /proc/meminfo.
 */
#include "app/Util.h"

#include "app/Lookup.h"
#include "app/RegularFile.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

namespace folianto {

QString ThousandsDots(const QString& digits)
{
    if (digits.size() < 4)
        return digits;
    QString result = digits;
    result.insert(result.size() - 3, QLatin1Char('.'));
    if (digits.size() > 6)
        result.insert(result.size() - 7, QLatin1Char('.'));
    return result;
}

QString VersionText(int buildNumber)
{
    // 1205043 gives 12, then 1205 % 100 = 5 padded to "05", then 43 padded to "043": "12.05.043".
    return QStringLiteral("%1.%2.%3")
        .arg(buildNumber / 100000)
        .arg((buildNumber / 1000) % 100, 2, 10, QLatin1Char('0'))
        .arg(buildNumber % 1000, 3, 10, QLatin1Char('0'));
}

namespace {
const QStringList PenNames = { QStringLiteral("rot"), QStringLiteral("blau"), QStringLiteral("grün"),
    QStringLiteral("gelb") };
}

QString PenName(int index)
{
    return index >= 0 && index < PenNames.size() ? PenNames[index] : QString();
}

int PenIndex(const QString& name)
{
    const int index = static_cast<int>(PenNames.indexOf(name));
    // The match is exact and case-sensitive; an unknown name falls back to "rot".
    return index < 0 ? 0 : index;
}

QString WebsiteHint()
{
    return Lookup("website_hint",
        QStringLiteral("Bitte besuchen Sie unsere Website, um weitere Informationen zu erhalten."));
}

bool FileExistsQuiet(const QString& path)
{
    return QFileInfo(path).isFile();
}

bool DirectoryExistsQuiet(const QString& path)
{
    return QFileInfo(path).isDir();
}

qint64 FileSize(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() ? info.size() : 0;
}

QByteArray ReadWholeFile(const QString& path)
{
    QFile file(path);
    // An error and an empty file both give empty data.
    if (!OpenRegularFile(file))
        return {};
    return file.readAll();
}

QString TempFolder()
{
    QString folder = QDir::tempPath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

bool CopyToClipboard(const QString& text)
{
    // QGuiApplication::clipboard needs a GUI application, so a core-only application returns
    // before calling it.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->setText(text);
    return true;
}

bool LowOnMemory(const QByteArray& meminfo)
{
    qint64 freeKiB = 0;
    bool sawAvailable = false;
    for (const QByteArray& line : meminfo.split('\n')) {
        // simplified() turns "MemAvailable:   10000 kB" into three fields; the value is in KiB.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 2)
            continue;
        const QByteArray& name = fields[0];
        if (name == "MemAvailable:" || name == "SwapFree:") {
            freeKiB += fields[1].toLongLong();
            sawAvailable = true;
        }
    }
    // 16777216 bytes is 16 MiB: 10000 KiB available plus 5000 KiB swap is 15360000 bytes, so true;
    // input with neither line, such as an unreadable file, gives false.
    return sawAvailable && freeKiB * 1024 < 16777216;
}

bool LowOnMemory()
{
    return LowOnMemory(ReadWholeFile(QStringLiteral("/proc/meminfo")));
}

}
