/*
 * Keeps a folder of position-cache files under a size limit, oldest use first. MarkUsed sets a
 * file's time of change to now. Trim adds up the sizes of the matching files and, only if they
 * exceed the limit, deletes them in order of oldest time until the total fits, never touching
 * `keep`.
 */
#include "search/PositionsCacheFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace folianto {

void PositionsCacheFolder::MarkUsed(const QString& file)
{
    // Errors are ignored, so a missing or unwritable file simply keeps its old time.
    std::error_code ignored;
    std::filesystem::last_write_time(file.toStdString(), std::filesystem::file_time_type::clock::now(), ignored);
}

void PositionsCacheFolder::Trim(const QString& folder, qint64 limit, const QString& keep)
{
    // Symbolic links are neither counted nor removed; hidden files are included.
    QFileInfoList files = QDir(folder).entryInfoList(
        { QStringLiteral("positions-*.pos") }, QDir::Files | QDir::NoSymLinks | QDir::Hidden);
    qint64 total = 0;
    for (const QFileInfo& file : files)
        total += file.size();
    if (total <= limit)
        return;
    // Oldest use first; files of the same time by name, so that the order is fixed.
    std::sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) {
        const QDateTime ta = a.lastModified();
        const QDateTime tb = b.lastModified();
        return ta != tb ? ta < tb : a.fileName() < b.fileName();
    });
    // Compared as absolute paths, so a relative `keep` still matches its entry.
    const QString kept = QFileInfo(keep).absoluteFilePath();
    for (const QFileInfo& file : files) {
        if (total <= limit)
            break;
        if (file.absoluteFilePath() == kept)
            continue;
        // A file another program has just removed counts as gone.
        if (QFile::remove(file.absoluteFilePath()) || !QFileInfo::exists(file.absoluteFilePath()))
            total -= file.size();
    }
}

}
