/*
 * Lays a built volume out as a disc folder and packs other volumes' search data. WriteCDLayout
 * copies the volume's tree to the disc root. It then adds each extra volume's search data under
 * "Tq", either as loose files in a numbered folder or as a zip package written by WritePackage.
 * SearchDataFiles reads the files of a volume's "Data" folder into PackageFile records named below
 * a volume code. codeOf takes that code from the builtin catalogue, using the number
 * BuiltVolumeNumber reads. Errors go through an optional QString pointer, and each function stops
 * at the first failure.
 */
#include "authoring/CDLayout.h"

#include "app/DataCD.h"
#include "app/FileCopy.h"
#include "volume/Catalogue.h"
#include "volume/VolumeFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <zip.h>

#include <climits>
#include <memory>

namespace folianto::authoring {

namespace {

// The fixed search files taken from "Data" when the text is not wanted; names a volume lacks are
// skipped by SearchDataFiles.
constexpr const char* SearchDataNames[] = {
    "Tree.dki", "Tree.dka", "Lemmata.txt", "Tabelle0.tab", "Index.htx", "Index.plx", "Index.ttx", "Index.wlx",
};

// Does nothing when the caller passed no pointer, so every function here works with the default
// nullptr.
void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

bool copyTree(const QString& from, const QString& to, QString* error)
{
    // Only files are walked, hidden ones included, at every depth; folders are made on demand
    // below, so empty source folders are not reproduced.
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // The path below the source root is kept, e.g. from "/v", source "/v/Data/x" and to "/cd"
        // give "/cd/Data/x".
        const QString target = to + source.mid(from.size());
        QDir().mkpath(QFileInfo(target).absolutePath());
        // QFile::copy does not overwrite, so an older target is removed first and a repeated
        // layout into the same folder replaces files.
        QFile::remove(target);
        if (!QFile::copy(source, target)) {
            setError(error, QStringLiteral("%1 kann nicht nach %2 kopiert werden").arg(source, target));
            return false;
        }
    }
    return true;
}

QString codeOf(const QString& volumeFolder)
{
    const int number = BuiltVolumeNumber(volumeFolder);
    if (const Edition* edition = Catalogue::Builtin().byMajor(number))
        return edition->code;
    // Without a catalogue edition for the number, the code is the last component of the cleaned
    // path, e.g. "/x/Lexikon/" gives "Lexikon".
    return QFileInfo(QDir::cleanPath(volumeFolder)).fileName();
}

}

bool WritePackage(const QString& packageFile, const std::vector<PackageFile>& files, const QByteArray& password,
    QString* error)
{
    // Writing into a ".part" file and renaming at the end keeps an existing package untouched
    // until the new one is closed; a leftover part is removed first.
    const QString temporary = packageFile + QStringLiteral(".part");
    QFile::remove(temporary);
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(temporary).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) {
        setError(error, QStringLiteral("%1 kann nicht angelegt werden").arg(packageFile));
        return false;
    }
    // libzip reads the sources when the archive is closed: they must live
    // until then. Each file's data goes through a file of its own with the
    // file's time, because setting the time on an encrypted entry afterwards
    // spoils its password check byte (libzip 1.7).
    QTemporaryDir sources;
    bool ok = sources.isValid();
    for (std::size_t n = 0; ok && n < files.size(); ++n) {
        const PackageFile& file = files[n];
        // Source files are named by index, so entries with equal archive names still get distinct
        // source files.
        const QString sourcePath = sources.filePath(QString::number(n));
        QFile sourceFile(sourcePath);
        if (!sourceFile.open(QIODevice::WriteOnly) || sourceFile.write(file.data) != file.data.size()) {
            ok = false;
            break;
        }
        sourceFile.close();
        // An invalid modified time falls back to the current time, as PackageFile promises.
        SetFileTime(sourcePath, file.modified.isValid() ? file.modified : QDateTime::currentDateTime());
        zip_source_t* source = zip_source_file(archive, QFile::encodeName(sourcePath).constData(), 0, -1);
        const QByteArray name = file.name.toUtf8();
        // Only a successful zip_file_add takes over the source, so on failure it is freed here.
        const zip_int64_t index = source ? zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (source)
                zip_source_free(source);
            ok = false;
            break;
        }
        const auto at = static_cast<zip_uint64_t>(index);
        // An empty password leaves entries unencrypted; otherwise every entry gets the same
        // traditional PKWARE password.
        if (!password.isEmpty() && zip_file_set_encryption(archive, at, ZIP_EM_TRAD_PKWARE, password.constData()) != 0) {
            ok = false;
            break;
        }
    }
    // Any failure discards the archive unwritten and removes the part file, so no partial package
    // is left at either name.
    if (!ok) {
        setError(error, QStringLiteral("%1: %2").arg(packageFile, QString::fromUtf8(zip_strerror(archive))));
        zip_discard(archive);
        QFile::remove(temporary);
        return false;
    }
    if (zip_close(archive) != 0) {
        setError(error, QStringLiteral("%1: %2").arg(packageFile, QString::fromUtf8(zip_strerror(archive))));
        zip_discard(archive);
        QFile::remove(temporary);
        return false;
    }
    // The old package is removed first because QFile::rename does not replace an existing file.
    QFile::remove(packageFile);
    if (!QFile::rename(temporary, packageFile)) {
        setError(error, QStringLiteral("%1 kann nicht geschrieben werden").arg(packageFile));
        return false;
    }
    return true;
}

int BuiltVolumeNumber(const QString& volumeFolder)
{
    const std::optional<QString> data = VolumeFolder(volumeFolder).find(u"Data");
    if (!data)
        return -78;
    // Both a missing "Data" entry and an INT_MAX from DataCDVolume give -78.
    const int number = DataCDVolume(*data);
    return number == INT_MAX ? -78 : number;
}

std::vector<PackageFile> SearchDataFiles(const QString& volumeFolder, const QString& code, bool withText)
{
    std::vector<PackageFile> files;
    const VolumeFolder volume(volumeFolder);
    QStringList names;
    // With text, every file directly in "Data" is taken in name order; subfolders are not
    // included.
    if (withText) {
        if (const std::optional<QString> data = volume.find(u"Data")) {
            for (const QFileInfo& info : QDir(*data).entryInfoList(QDir::Files, QDir::Name))
                names << info.fileName();
        }
    } else {
        for (const char* name : SearchDataNames)
            names << QLatin1String(name);
    }
    for (const QString& name : std::as_const(names)) {
        // Names that cannot be found or opened are skipped, so the result may be shorter than the
        // list, or empty.
        const std::optional<QString> path = volume.find(QStringLiteral("Data/") + name);
        if (!path)
            continue;
        QFile file(*path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // E.g. code "Lexikon" and the found file "Index.htx" give "Lexikon\Data\Index.htx",
        // stamped with the file's modification time.
        files.push_back({ code + QStringLiteral("\\Data\\") + QFileInfo(*path).fileName(), file.readAll(),
            QFileInfo(*path).lastModified() });
    }
    return files;
}

bool WriteCDLayout(const QString& volumeFolder, const QString& cdFolder, const CDExtras& extras, QString* error)
{
    const QString from = QDir::cleanPath(volumeFolder);
    const QString to = QDir::cleanPath(cdFolder);
    if (!QFileInfo(from + QStringLiteral("/Data")).isDir()) {
        setError(error, QStringLiteral("%1 ist kein gebauter Band").arg(volumeFolder));
        return false;
    }
    // The volume's own tree is copied before any extra search data is written into "Tq".
    if (!QDir().mkpath(to) || !copyTree(from, to, error))
        return false;
    for (const QString& other : extras.looseSearchData) {
        const int number = BuiltVolumeNumber(other);
        // Negative numbers get an underscore instead of a minus, e.g. -78 gives "Tq/_78".
        const QString folder = to + QStringLiteral("/Tq/")
            + (number < 0 ? QStringLiteral("_") + QString::number(-number) : QString::number(number));
        QDir().mkpath(folder);
        for (const PackageFile& file : SearchDataFiles(other, codeOf(other))) {
            // Only the part after the last backslash is kept, so the files lie flat in the
            // numbered folder.
            QFile out(folder + QLatin1Char('/') + file.name.section(QLatin1Char('\\'), -1));
            if (!out.open(QIODevice::WriteOnly) || out.write(file.data) != file.data.size()) {
                setError(error, QStringLiteral("%1 kann nicht geschrieben werden").arg(out.fileName()));
                return false;
            }
        }
    }
    for (const QString& other : extras.packedSearchData) {
        QDir().mkpath(to + QStringLiteral("/Tq"));
        const QString code = codeOf(other);
        // Packages are named by the volume code, e.g. "Tq/Lexikon.tqz", and are encrypted with the
        // extras' password when it is not empty.
        if (!WritePackage(to + QStringLiteral("/Tq/") + code + QStringLiteral(".tqz"), SearchDataFiles(other, code),
                extras.password, error))
            return false;
    }
    return true;
}

}
