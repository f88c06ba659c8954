/*
 * Keeps crash copies of unsaved marks, notes and topic texts in one folder, with one set of files
 * per volume window. stem names each set from the volume folder's name and a digest of its
 * absolute path. Write saves the texts first and the description file last, each through
 * SaveFileSafely; the marks copy is written by the caller to MarksCopyPath beforehand. Pending
 * lists the description files, reads back their key=value lines and accepts only copies that lie
 * directly in the store folder. Remove deletes the description before the copies.
 */
#include "annotations/RecoveryStore.h"

#include "app/RegularFile.h"
#include "app/SafeFileWriter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace folianto {

namespace {

const QString DescriptionSuffix = QStringLiteral(".wiederherstellung");
// Notes and topic texts are small; a description of more is not ours.
constexpr qint64 MaxTextBytes = 64LL * 1024 * 1024;

// SHA-256 of the UTF-8 text in hex, cut to length characters; 16 hex digits are 64 bits.
QByteArray digest(const QString& text, int length)
{
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex().left(length);
}

QByteArray line(const char* name, const QString& value)
{
    // Percent encoding leaves no '=' or line feed inside a value, so Pending can split at LF and
    // at the first '='. "a b=c" is written as "a%20b%3Dc".
    return QByteArray(name) + '=' + QUrl::toPercentEncoding(value) + '\n';
}

}

RecoveryStore::RecoveryStore(QString folder)
    : m_folder(std::move(folder))
{
}

QString RecoveryStore::DefaultFolder(const QString& settingsFile)
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative XDG_STATE_HOME is ignored, as the XDG base directory rules require, and
    // ~/.local/state is used instead.
    if (state.isEmpty() || QDir::isRelativePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    // One folder per settings file: the sample library's program and the
    // user's own must not offer each other's work.
    return state + QStringLiteral("/folianto/Wiederherstellung/")
        + QString::fromLatin1(digest(QFileInfo(settingsFile).absoluteFilePath(), 16));
}

QString RecoveryStore::stem(const QString& volumeFolder) const
{
    // Example: "/data/Goethe Werke" gives "Goethe_Werke-" followed by 12 hex digits of the path
    // digest. Two volume folders of the same name in different places get different stems.
    // Non-ASCII letters pass isLetterOrNumber and are kept.
    const QString name = QFileInfo(volumeFolder).fileName();
    QString safe;
    for (const QChar c : name)
        safe += c.isLetterOrNumber() ? c : QLatin1Char('_');
    return m_folder + QLatin1Char('/') + safe.left(40) + QLatin1Char('-')
        + QString::fromLatin1(digest(QFileInfo(volumeFolder).absoluteFilePath(), 12));
}

QString RecoveryStore::MarksCopyPath(const QString& volumeFolder) const
{
    return stem(volumeFolder) + QStringLiteral(".marken");
}

bool RecoveryStore::Write(const UnsavedWork& work)
{
    // The folder is created on every write, because RemoveAll deletes it.
    if (!QDir().mkpath(m_folder))
        return false;
    const QString base = stem(work.volumeFolder);
    // The volume line is always written, and Pending drops a description without it.
    QByteArray description = line("band", work.volumeFolder);
    // The three marks lines are written only when a marks copy exists; the copy itself is not
    // written here.
    if (!work.marksCopy.isEmpty()) {
        description += line("markierungen", work.marksCopy);
        description += line("stellendatei", work.markerFile);
        description += line("stellendatei_geladen", work.markerFileLoaded ? QStringLiteral("1") : QStringLiteral("0"));
    }
    if (work.hasNotes) {
        // A failed text save returns before the description is written.
        if (!SaveFileSafely(base + QStringLiteral(".notizen"), work.notesText.toUtf8()))
            return false;
        description += line("notizen", base + QStringLiteral(".notizen"));
        description += line("notizendatei", work.notesFile);
    }
    if (work.hasTopic) {
        if (!SaveFileSafely(base + QStringLiteral(".thema"), work.topicText.toUtf8()))
            return false;
        description += line("thema", base + QStringLiteral(".thema"));
        description += line("themendatei", work.topicFile);
    }
    // Written last, so it only names texts whose saves succeeded in this call.
    return SaveFileSafely(base + DescriptionSuffix, description);
}

void RecoveryStore::Remove(const QString& volumeFolder)
{
    const QString base = stem(volumeFolder);
    // The description first: without it the rest is never offered.
    QFile::remove(base + DescriptionSuffix);
    // The same suffixes that Write and MarksCopyPath use.
    for (const char* suffix : { ".marken", ".notizen", ".thema" })
        QFile::remove(base + QString::fromLatin1(suffix));
}

void RecoveryStore::RemoveAll()
{
    // Deletes the folder with everything in it; the next Write creates it again.
    QDir(m_folder).removeRecursively();
}

std::vector<UnsavedWork> RecoveryStore::Pending() const
{
    std::vector<UnsavedWork> pending;
    const QDir folder(m_folder);
    // Sorted by name, so the order of the pending work does not depend on the directory listing.
    for (const QString& name : folder.entryList({ QStringLiteral("*") + DescriptionSuffix }, QDir::Files, QDir::Name)) {
        // A description over 1 MiB, or one that ReadRegularFile refuses, is skipped.
        const std::optional<QByteArray> bytes = ReadRegularFile(folder.filePath(name), 1 << 20);
        if (!bytes)
            continue;
        QMap<QByteArray, QString> values;
        for (const QByteArray& entry : bytes->split('\n')) {
            const qsizetype eq = entry.indexOf('=');
            // eq > 0 ignores lines without '=' and lines with an empty name. A repeated name
            // replaces the earlier value in the map.
            if (eq > 0)
                values.insert(entry.left(eq), QUrl::fromPercentEncoding(entry.mid(eq + 1)));
        }
        UnsavedWork work;
        work.volumeFolder = values.value("band");
        // Only copies inside the store are ever read back.
        const auto inside = [this](const QString& path) {
            // The copy's parent folder must be the store folder itself, and the copy must be a
            // regular file. Anything elsewhere, including subfolders, is rejected.
            return !path.isEmpty() && QFileInfo(path).absolutePath() == QFileInfo(m_folder).absoluteFilePath()
                && IsRegularFile(path);
        };
        // The marker file fields are taken only together with a valid marks copy.
        if (const QString marks = values.value("markierungen"); inside(marks)) {
            work.marksCopy = marks;
            work.markerFile = values.value("stellendatei");
            work.markerFileLoaded = values.value("stellendatei_geladen") == QLatin1String("1");
        }
        if (const QString notes = values.value("notizen"); inside(notes)) {
            // A text that cannot be read leaves hasNotes false, so those notes are left out and
            // the rest of the work still counts.
            if (const std::optional<QByteArray> text = ReadRegularFile(notes, MaxTextBytes)) {
                work.hasNotes = true;
                work.notesText = QString::fromUtf8(*text);
                work.notesFile = values.value("notizendatei");
            }
        }
        if (const QString topic = values.value("thema"); inside(topic)) {
            if (const std::optional<QByteArray> text = ReadRegularFile(topic, MaxTextBytes)) {
                work.hasTopic = true;
                work.topicText = QString::fromUtf8(*text);
                work.topicFile = values.value("themendatei");
            }
        }
        // A description without a volume, or with no usable part, is not offered; its files stay
        // until Remove or RemoveAll.
        if (!work.volumeFolder.isEmpty() && !work.Empty())
            pending.push_back(std::move(work));
    }
    return pending;
}

}
