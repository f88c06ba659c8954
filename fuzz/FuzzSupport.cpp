/*
 * Helpers for fuzz harnesses: they copy an input into bytes or split it into parts, hand out
 * scratch folders and files for this process, and keep one Qt application object alive. Every
 * scratch place is named after one base folder that holds the process id. That base sits under
 * /dev/shm when that is a writable folder, otherwise under the system temp folder, and is made on
 * first use. ScratchFile and EmptiedFolder use sibling folders made once per process, while
 * ScratchFolder wipes and remakes the base itself on each call.
 */
#include "FuzzSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>


namespace folianto::fuzz {

std::vector<QByteArray> SplitParts(const std::uint8_t* data, std::size_t size, std::size_t count)
{
    const QByteArray all = Bytes(data, size);
    const QByteArrayView separator(PartSeparator);
    std::vector<QByteArray> parts;
    qsizetype from = 0;
    // Splits at most count - 1 times, so a separator inside the last part stays in it. The resize
    // then gives exactly count parts, with missing ones empty: "a\n@@FILE@@\nb" with count 3 gives
    // "a", "b", "". With count 0 the result is empty.
    while (parts.size() + 1 < count) {
        const qsizetype at = all.indexOf(separator, from);
        if (at < 0)
            break;
        parts.push_back(all.mid(from, at - from));
        from = at + separator.size();
    }
    parts.push_back(all.mid(from));
    parts.resize(count);
    return parts;
}

QByteArray Bytes(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

namespace {

QString processFolder()
{
    // Worked out once per process; every later call returns the same path without touching the
    // folder.
    static const QString folder = [] {
        QString base = QStringLiteral("/dev/shm");
        if (!QFileInfo(base).isDir() || !QFileInfo(base).isWritable())
            base = QDir::tempPath();
        const QString path = base + QStringLiteral("/folianto-fuzz-%1").arg(QCoreApplication::applicationPid());
        // Clears whatever an earlier process with the same id left behind.
        QDir(path).removeRecursively();
        QDir().mkpath(path);
        return path;
    }();
    return folder;
}

}

QString ScratchFile(const QString& name)
{
    static const QString folder = [] {
        // A sibling of the base folder, not inside it, so ScratchFolder wiping the base leaves
        // these files alone.
        const QString path = processFolder() + QStringLiteral("-files");
        QDir(path).removeRecursively();
        QDir().mkpath(path);
        return path;
    }();
    return folder + QLatin1Char('/') + name;
}

void Overwrite(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

QString EmptiedFolder()
{
    static const QString folder = [] {
        const QString path = processFolder() + QStringLiteral("-flat");
        QDir(path).removeRecursively();
        QDir().mkpath(path);
        return path;
    }();
    QDir dir(folder);
    // Only files, hidden and system ones included, are removed; subfolders stay.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        dir.remove(name);
    return folder;
}

QString ScratchFolder()
{
    const QString folder = processFolder();
    QDir dir(folder);
    dir.removeRecursively();
    QDir().mkpath(folder);
    return folder;
}

void WriteFile(const QString& folder, const QString& relativePath, const QByteArray& bytes)
{
    const QString path = folder + QLatin1Char('/') + relativePath;
    // Makes every missing parent folder of the file first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

namespace {
// Kept static because the application object holds on to argc and argv for its whole life.
int argc = 1;
char name[] = "folianto-fuzz";
char* argv[] = { name, nullptr };
}

// The application object lives as long as the process and is never destroyed:
// at exit, after the harness's own statics (fonts, metrics) and Qt's globals
// have gone in an order no one controls, its destructor would read freed state.
void EnsureGuiApplication()
{
    // The platform must be set before the object is built. Later calls set it again but build
    // nothing.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    [[maybe_unused]] static QGuiApplication* const app = new QGuiApplication(argc, argv);
}

void EnsureCoreApplication()
{
    // Qt allows one application object, so one made earlier, for example by EnsureGuiApplication,
    // is reused.
    if (QCoreApplication::instance())
        return;
    [[maybe_unused]] static QCoreApplication* const app = new QCoreApplication(argc, argv);
}

}
