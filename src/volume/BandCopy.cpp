#include "volume/BandCopy.h"

#include "app/FileCopy.h"
#include "app/FolderRemoval.h"
#include "app/GlobalUserData.h"
#include "app/Globals.h"
#include "app/Lookup.h"
#include "app/Paths.h"
#include "app/Util.h"
#include "volume/Baende.h"
#include "volume/Band.h"
#include "volume/SearchPackage.h"
#include "volume/VolumeFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <array>
#include <filesystem>
#include <map>

namespace folianto {

namespace {

constexpr qint64 BlockSize = 64 * 1024;
constexpr qint64 MB = 1024 * 1024;

int toMB(qint64 bytes)
{
    return static_cast<int>(bytes / MB);
}

// The files of a volume that are copied when they exist, relative to its root.
constexpr std::array VolumeFiles = {
    "data/tessaro.txt", "data/index.htx", "data/index.plx", "data/index.set", "data/index.ttx", "data/index.wlx",
    "data/lemmata.txt", "data/sigel.dat", "data/sigel.lib", "data/text.dki", "data/tree.dka", "data/tree.dki",
    "data/links.htx", "data/links.plx", "data/links.ttx", "data/links.wlx", "data/tabellen.txt",
    "data/tabelle0.tab", "data/tabelle1.tab", "data/tabelle2.tab", "data/tabelle3.tab", "images/images.lib",
};

// The search data of another volume a disc may carry in "Tq/<volume>/".
constexpr std::array SearchDataFiles = {
    "tree.dki", "tree.dka", "lemmata.txt", "tabelle0.tab", "index.htx", "index.plx", "index.ttx", "index.wlx",
};

QString stagingPattern(const QString& libraryFolder, const char* what)
{
    return WithTrailingSlash(libraryFolder) + QStringLiteral(".folianto-") + QLatin1String(what)
        + QStringLiteral("-XXXXXX");
}

// True when `path` (existing) lies strictly inside `root`, links resolved.
bool insideFolder(const QString& path, const QString& root)
{
    const QString realRoot = QFileInfo(root).canonicalFilePath();
    const QString realPath = QFileInfo(path).canonicalFilePath();
    return !realRoot.isEmpty() && !realPath.isEmpty() && realPath.startsWith(WithTrailingSlash(realRoot));
}

// The volume number a loose search-data file stands for: "Cover12.bmp" or
// "Coverm12.bmp" by its name, a file of "Tq/_12/" by its folder.
int coverTarget(const QString& fileName)
{
    const QString base = QFileInfo(fileName).completeBaseName();
    if (fileName.size() < 6 || base.size() <= 5)
        return Band::NoVolumeNumber;
    QString digits = base.mid(5);
    bool negative = false;
    if (digits.startsWith(QLatin1Char('m'), Qt::CaseInsensitive)) {
        negative = true;
        digits = digits.mid(1);
    }
    bool ok = false;
    const int number = digits.toInt(&ok);
    if (!ok || digits.isEmpty() || !digits.at(0).isDigit())
        return Band::NoVolumeNumber;
    return negative ? -number : number;
}

int folderTarget(const QString& folderName)
{
    QString digits = folderName;
    bool negative = false;
    if (digits.startsWith(QLatin1Char('_'))) {
        negative = true;
        digits = digits.mid(1);
    }
    bool ok = false;
    const int number = digits.toInt(&ok);
    if (!ok || digits.isEmpty() || !digits.at(0).isDigit())
        return Band::NoVolumeNumber;
    return negative ? -number : number;
}

bool renameReplacing(const QString& from, const QString& to)
{
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), error);
    return !error;
}

}

// A package with the entries chosen for unpacking.
struct BandCopy::ScannedArchive
{
    SearchPackage package;
    PackageError error = PackageError::None;
    std::vector<SelectedEntry> selected;
};

BandCopy::BandCopy(Band& volume, Baende& library, const QString& libraryFolder, const QByteArray& packagePassword,
    Globals* globals)
    : m_volume(volume)
    , m_library(library)
    , m_libraryFolder(WithTrailingSlash(libraryFolder))
    , m_password(packagePassword)
    , m_globals(globals)
{
}

BandCopy::~BandCopy() = default;

void BandCopy::SetUpdateArchive(const QString& packageFile)
{
    m_updateArchive = packageFile;
    m_updateListBuilt = false;
}

void BandCopy::addFile(std::vector<FileItem>& list, qint64& bytes, const QString& relative)
{
    const std::optional<QString> found = m_volume.Folder().find(relative);
    if (!found)
        return;
    const QFileInfo info(*found);
    if (!info.isFile() || info.isSymLink())
        return;
    list.push_back({ *found, found->mid(m_volume.RootPath().size()), info.size() });
    bytes += info.size();
}

void BandCopy::addFolderFiles(std::vector<FileItem>& list, qint64& bytes, const QString& folder,
    const std::function<bool(const QString&)>& accept)
{
    const std::optional<QString> found = m_volume.Folder().find(folder);
    if (!found)
        return;
    const QDir dir(*found);
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
        if (info.isSymLink() || (accept && !accept(info.fileName())))
            continue;
        const QString path = info.absoluteFilePath();
        list.push_back({ path, path.mid(m_volume.RootPath().size()), info.size() });
        bytes += info.size();
    }
}

void BandCopy::addTwoCharacterSubfolders(std::vector<FileItem>& list, qint64& bytes, const QString& folder)
{
    const std::optional<QString> found = m_volume.Folder().find(folder);
    if (!found)
        return;
    const QDir dir(*found);
    for (const QFileInfo& sub : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (sub.fileName().size() == 2 && !sub.isSymLink())
            addFolderFiles(list, bytes, folder + QLatin1Char('/') + sub.fileName());
    }
}

void BandCopy::buildCopyList()
{
    if (m_copyListBuilt)
        return;
    m_copyListBuilt = true;
    m_copyList.clear();
    m_copyBytes = 0;
    addFile(m_copyList, m_copyBytes, QStringLiteral("data/") + QFileInfo(m_volume.CoverFileName()).fileName());
    for (const char* name : VolumeFiles)
        addFile(m_copyList, m_copyBytes, QString::fromLatin1(name));
    if (m_volume.Folder().exists(u"Images/1")) {
        for (int digit = 1; digit <= 5; ++digit)
            addFolderFiles(m_copyList, m_copyBytes, QStringLiteral("Images/%1").arg(digit));
    }
    if (m_volume.HasHighResImages()) {
        addTwoCharacterSubfolders(m_copyList, m_copyBytes, QStringLiteral("Images/Small"));
        addTwoCharacterSubfolders(m_copyList, m_copyBytes, QStringLiteral("Images/Thumbs"));
    }
    const Edition* edition = m_volume.GetVolumeNumber() == Band::NoVolumeNumber
        ? nullptr
        : Catalogue::Builtin().byMajor(m_volume.GetVolumeNumber());
    if (edition && !edition->tablePrefix.isEmpty()) {
        const QString prefix = edition->tablePrefix;
        addFolderFiles(m_copyList, m_copyBytes, QStringLiteral("Tables"),
            [&prefix](const QString& name) { return name.startsWith(prefix, Qt::CaseInsensitive); });
    }
    addFolderFiles(m_copyList, m_copyBytes, QStringLiteral("Html"));
}

void BandCopy::buildImageList()
{
    if (m_imageListBuilt)
        return;
    m_imageListBuilt = true;
    m_imageList.clear();
    m_imageBytes = 0;
    if (m_volume.HasHighResImages())
        addTwoCharacterSubfolders(m_imageList, m_imageBytes, QStringLiteral("Images/Huge"));
    const Edition* edition = Catalogue::Builtin().byMajor(m_volume.GetVolumeNumber());
    if (edition && edition->facsimile) {
        addFolderFiles(m_imageList, m_imageBytes, QStringLiteral("Images"), [](const QString& name) {
            return name.size() == 8 && name.startsWith(QLatin1String("wm"), Qt::CaseInsensitive)
                && name.endsWith(QLatin1String(".lib"), Qt::CaseInsensitive);
        });
    }
}

int BandCopy::CopySizeMB()
{
    buildCopyList();
    return toMB(m_copyBytes);
}

int BandCopy::ImageSizeMB()
{
    buildImageList();
    return toMB(m_imageBytes);
}

qint64 BandCopy::CopyBytes()
{
    buildCopyList();
    return m_copyBytes;
}

qint64 BandCopy::ImageBytes()
{
    buildImageList();
    return m_imageBytes;
}

QString BandCopy::CopyOptionCaption()
{
    const Edition* edition = Catalogue::Builtin().byMajor(m_volume.GetVolumeNumber());
    if (edition && edition->facsimile)
        return Lookup("faksimiles_kopieren", QStringLiteral("Auch Faksimiles kopieren"));
    if (m_volume.HasHighResImages())
        return Lookup("bilder_kopieren", QStringLiteral("Auch hochauflösende Bilder kopieren"));
    return {};
}

void BandCopy::ClearCopyLists()
{
    m_copyList.clear();
    m_imageList.clear();
    m_copyBytes = 0;
    m_imageBytes = 0;
    m_updateBytes = 0;
    m_copyListBuilt = false;
    m_imageListBuilt = false;
}

bool BandCopy::report()
{
    if (m_cancelRequested)
        return false;
    if (m_progress && !m_progress(m_phase, m_doneBytes / MB, m_totalMB))
        m_cancelRequested = true;
    return !m_cancelRequested;
}

bool BandCopy::enoughSpace(qint64 bytes)
{
    QStorageInfo storage(m_libraryFolder);
    storage.refresh();
    return !storage.isValid() || storage.bytesAvailable() < 0 || storage.bytesAvailable() >= bytes;
}

bool BandCopy::copyOne(const QString& source, const QString& destination, qint64 size)
{
    QFile in(source);
    QFile out(destination);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered)
        || !out.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
        m_errors << LookupFormat("datei_nicht_kopiert", QStringLiteral("Die Datei %1 konnte nicht kopiert werden."),
            QDir::toNativeSeparators(source));
        return false;
    }
    std::vector<char> buffer(BlockSize);
    qint64 copied = 0;
    for (;;) {
        const qint64 got = in.read(buffer.data(), BlockSize);
        if (got < 0 || (got > 0 && out.write(buffer.data(), got) != got)) {
            m_errors << LookupFormat("datei_nicht_kopiert",
                QStringLiteral("Die Datei %1 konnte nicht kopiert werden."), QDir::toNativeSeparators(source));
            return false;
        }
        if (got == 0)
            break;
        copied += got;
        m_doneBytes += got;
        if (!report())
            return false;
    }
    // A file that changed size while it was read is not the file that was listed.
    if (copied != size) {
        m_errors << LookupFormat("datei_nicht_kopiert", QStringLiteral("Die Datei %1 konnte nicht kopiert werden."),
            QDir::toNativeSeparators(source));
        return false;
    }
    out.close();
    SetFileTime(destination, QFileInfo(source).lastModified());
    return true;
}

bool BandCopy::copyFiles(const std::vector<FileItem>& list, const QString& staging)
{
    QString madeFolder;
    for (const FileItem& item : list) {
        const QString target = staging + QLatin1Char('/') + item.relative;
        const QString folder = QFileInfo(target).absolutePath();
        if (folder != madeFolder) {
            if (!QDir().mkpath(folder)) {
                m_errors << LookupFormat("ordner_nicht_angelegt",
                    QStringLiteral("Der Ordner %1 konnte nicht angelegt werden."), QDir::toNativeSeparators(folder));
                return false;
            }
            madeFolder = folder;
        }
        if (!copyOne(item.source, target, item.size))
            return false;
        m_copied << item.relative;
    }
    return true;
}

bool BandCopy::CopyToFolder(const QString& destination, bool withImages)
{
    m_errors.clear();
    m_copied.clear();
    m_cancelRequested = false;
    buildCopyList();
    if (withImages)
        buildImageList();
    m_phase = 1;
    m_doneBytes = 0;
    const qint64 totalBytes = m_copyBytes + (withImages ? m_imageBytes : 0);
    m_totalMB = totalBytes / MB;
    if (!report())
        return false;

    const QString target = QDir::cleanPath(destination);
    const QString library = QDir::cleanPath(m_libraryFolder);
    if (QFileInfo(target).absolutePath() != library || !QFileInfo(library).isDir()) {
        m_errors << LookupFormat("ziel_ungueltig", QStringLiteral("Der Zielordner %1 liegt nicht in der Bibliothek."),
            QDir::toNativeSeparators(target));
        return false;
    }
    if (QFileInfo(target).isSymLink()) {
        m_errors << LookupFormat("ziel_ungueltig", QStringLiteral("Der Zielordner %1 liegt nicht in der Bibliothek."),
            QDir::toNativeSeparators(target));
        return false;
    }
    if (!enoughSpace(totalBytes)) {
        m_errors << Lookup("kein_platz", QStringLiteral("Es ist nicht genügend Speicherplatz auf der Festplatte vorhanden."));
        return false;
    }

    // Everything goes into a staging folder beside the volume folder; the old
    // folder gives way only when the copy is complete.
    QTemporaryDir staging(stagingPattern(m_libraryFolder, "kopie"));
    if (!staging.isValid()) {
        m_errors << LookupFormat("ordner_nicht_angelegt", QStringLiteral("Der Ordner %1 konnte nicht angelegt werden."),
            QDir::toNativeSeparators(m_libraryFolder));
        return false;
    }
    if (!copyFiles(m_copyList, staging.path()) || (withImages && !copyFiles(m_imageList, staging.path()))) {
        m_copied.clear();
        return false;
    }

    QString previous;
    if (QFileInfo::exists(target)) {
        QTemporaryDir parking(stagingPattern(m_libraryFolder, "alt"));
        if (!parking.isValid()) {
            m_errors << LookupFormat("ordner_nicht_angelegt",
                QStringLiteral("Der Ordner %1 konnte nicht angelegt werden."), QDir::toNativeSeparators(library));
            return false;
        }
        parking.setAutoRemove(false);
        previous = parking.path() + QStringLiteral("/band");
        if (!renameReplacing(target, previous)) {
            QDir(parking.path()).removeRecursively();
            m_errors << LookupFormat("band_nicht_ersetzt",
                QStringLiteral("Der installierte Band in %1 konnte nicht ersetzt werden."),
                QDir::toNativeSeparators(target));
            return false;
        }
    }
    if (!renameReplacing(staging.path(), target)) {
        if (!previous.isEmpty()) {
            renameReplacing(previous, target);
            RemoveFolderInside(QFileInfo(previous).absolutePath(), library);
        }
        m_errors << LookupFormat("band_nicht_ersetzt",
            QStringLiteral("Der installierte Band in %1 konnte nicht ersetzt werden."), QDir::toNativeSeparators(target));
        return false;
    }
    staging.setAutoRemove(false);
    QFile::setPermissions(target, QFile::permissions(target) | QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!previous.isEmpty())
        RemoveFolderInside(QFileInfo(previous).absolutePath(), library);
    m_doneBytes = totalBytes;
    m_totalMB = totalBytes / MB;
    report();
    return true;
}

bool BandCopy::CopyImagesToFolder(const QString& destination)
{
    m_errors.clear();
    m_copied.clear();
    m_cancelRequested = false;
    buildImageList();
    m_phase = 1;
    m_doneBytes = 0;
    m_totalMB = m_imageBytes / MB;
    if (!report())
        return false;
    const QString target = QDir::cleanPath(destination);
    if (!QFileInfo(target).isDir() || !insideFolder(target, m_libraryFolder)) {
        m_errors << LookupFormat("ziel_ungueltig", QStringLiteral("Der Zielordner %1 liegt nicht in der Bibliothek."),
            QDir::toNativeSeparators(target));
        return false;
    }
    if (!enoughSpace(m_imageBytes)) {
        m_errors << Lookup("kein_platz", QStringLiteral("Es ist nicht genügend Speicherplatz auf der Festplatte vorhanden."));
        return false;
    }
    QTemporaryDir staging(stagingPattern(m_libraryFolder, "bilder"));
    if (!staging.isValid() || !copyFiles(m_imageList, staging.path())) {
        m_copied.clear();
        return false;
    }
    const VolumeFolder installed(target);
    for (const QString& relative : std::as_const(m_copied)) {
        const QString to = installed.path(relative);
        if (to.isEmpty() || !QDir().mkpath(QFileInfo(to).absolutePath())
            || !insideFolder(QFileInfo(to).absolutePath(), target)
            || !renameReplacing(staging.path() + QLatin1Char('/') + relative, to)) {
            m_errors << LookupFormat("datei_nicht_kopiert",
                QStringLiteral("Die Datei %1 konnte nicht kopiert werden."), QDir::toNativeSeparators(relative));
            return false;
        }
    }
    m_doneBytes = m_imageBytes;
    report();
    return true;
}

void BandCopy::buildUpdateList()
{
    if (m_updateListBuilt)
        return;
    m_updateListBuilt = true;
    m_updateList.clear();
    m_archives.clear();
    m_updateBytes = 0;
    m_archiveBytes = 0;

    const auto addTarget = [this](const QString& source, int number) {
        Band* target = m_library.ByMajor(number);
        if (number == Band::NoVolumeNumber || !target || target->Kind() == Band::KindText)
            return;
        const QFileInfo info(source);
        const QString data = VolumeFolder(target->RootPath()).path(u"Data");
        if (data.isEmpty())
            return;
        m_updateList.push_back({ source, data + QLatin1Char('/') + info.fileName(), info.size() });
        m_updateBytes += info.size();
    };

    if (!m_updateArchive.isEmpty()) {
        scanArchive(m_updateArchive);
        return;
    }
    if (const std::optional<QString> data = m_volume.Folder().find(u"Data")) {
        for (const QFileInfo& info : QDir(*data).entryInfoList(QDir::Files, QDir::Name)) {
            if (info.fileName().startsWith(QLatin1String("cover"), Qt::CaseInsensitive) && !info.isSymLink())
                addTarget(info.absoluteFilePath(), coverTarget(info.fileName()));
        }
    }
    const std::optional<QString> tq = m_volume.Folder().find(u"Tq");
    if (!tq)
        return;
    for (const QFileInfo& folder : QDir(*tq).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (folder.fileName().startsWith(QLatin1Char('.')) || folder.isSymLink())
            continue;
        const int number = folderTarget(folder.fileName());
        const VolumeFolder sub(folder.absoluteFilePath());
        for (const char* name : SearchDataFiles) {
            const std::optional<QString> file = sub.find(QString::fromLatin1(name));
            if (file && QFileInfo(*file).isFile() && !QFileInfo(*file).isSymLink())
                addTarget(*file, number);
        }
    }
    for (const QFileInfo& archive : QDir(*tq).entryInfoList(QDir::Files, QDir::Name)) {
        if (archive.suffix().compare(QLatin1String("tqz"), Qt::CaseInsensitive) == 0)
            scanArchive(archive.absoluteFilePath());
    }
}

void BandCopy::scanArchive(const QString& file)
{
    auto archive = std::make_unique<ScannedArchive>();
    archive->error = archive->package.Open(file, m_password);
    if (archive->error == PackageError::None) {
        // The folder names of the volumes a package may feed: those not installed.
        std::map<QString, Band*> open;
        for (int i = 0; i < m_library.Count(); ++i) {
            Band* band = m_library.At(i);
            if (band->Kind() != Band::KindText)
                open.emplace(m_library.CodeAt(i).toUpper(), band);
        }
        const std::vector<PackageEntry>& entries = archive->package.Entries();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const PackageEntry& entry = entries[i];
            const qsizetype slash = entry.path.indexOf(QLatin1Char('/'));
            if (entry.isFolder || slash <= 0)
                continue;
            const auto target = open.find(entry.path.left(slash).toUpper());
            if (target == open.end())
                continue;
            const QString destination = VolumeFolder(target->second->RootPath()).path(entry.path.mid(slash + 1));
            if (destination.isEmpty())
                continue;
            const QFileInfo existing(destination);
            if (existing.exists() && entry.modified.isValid() && existing.lastModified() >= entry.modified)
                continue;
            archive->selected.push_back({ i, destination, target->second->GetVolumeNumber() });
            m_archiveBytes += entry.size;
        }
    }
    m_archives.push_back(std::move(archive));
}

void BandCopy::RefreshSearchData()
{
    m_updateListBuilt = false;
    buildUpdateList();
}

int BandCopy::UpdateSizeMB()
{
    buildUpdateList();
    return toMB(m_updateBytes + m_archiveBytes);
}

bool BandCopy::unpackArchive(ScannedArchive& archive, int& installedVolume)
{
    const QString name = archive.package.FileName();
    if (archive.error != PackageError::None) {
        m_errors << PackageErrorText(archive.error, name);
        return false;
    }
    qint64 bytes = 0;
    for (const SelectedEntry& selected : archive.selected)
        bytes += archive.package.Entries()[selected.entry].size;
    if (!enoughSpace(bytes)) {
        m_errors << PackageErrorText(PackageError::NoSpace, name);
        return false;
    }
    // Every entry is unpacked and checked before the first one takes its place.
    QTemporaryDir staging(stagingPattern(m_libraryFolder, "paket"));
    if (!staging.isValid()) {
        m_errors << PackageErrorText(PackageError::WriteFailed, name);
        return false;
    }
    for (std::size_t i = 0; i < archive.selected.size(); ++i) {
        const PackageEntry& entry = archive.package.Entries()[archive.selected[i].entry];
        QFile out(staging.path() + QLatin1Char('/') + QString::number(i));
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            m_errors << PackageErrorText(PackageError::WriteFailed, name);
            return false;
        }
        const PackageError error = archive.package.Extract(entry, out, [this](qint64 block) {
            m_doneBytes += block;
            return report();
        });
        out.close();
        if (error != PackageError::None) {
            m_errors << PackageErrorText(m_cancelRequested ? PackageError::Cancelled : error, name);
            return false;
        }
        if (entry.modified.isValid())
            SetFileTime(out.fileName(), entry.modified);
    }
    for (std::size_t i = 0; i < archive.selected.size(); ++i) {
        const SelectedEntry& selected = archive.selected[i];
        const QString folder = QFileInfo(selected.destination).absolutePath();
        if (!QDir().mkpath(folder) || !insideFolder(folder, m_libraryFolder)
            || QFileInfo(selected.destination).isDir()
            || !renameReplacing(staging.path() + QLatin1Char('/') + QString::number(i), selected.destination)) {
            m_errors << PackageErrorText(PackageError::WriteFailed, name);
            return false;
        }
        const QString fileName = QFileInfo(archive.package.Entries()[selected.entry].path).fileName();
        if (fileName.compare(QLatin1String("text.dki"), Qt::CaseInsensitive) == 0)
            installedVolume = selected.volumeNumber;
    }
    if (m_globals && QFileInfo(name).fileName().compare(QLatin1String("gindex.tqz"), Qt::CaseInsensitive) == 0)
        m_globals->UserData().set(UserPrefs::GindexInstalled, true);
    return true;
}

bool BandCopy::CopySearchData(int& installedVolume)
{
    m_errors.clear();
    m_cancelRequested = false;
    installedVolume = NoInstalledVolume;
    buildUpdateList();
    m_phase = 0;
    m_doneBytes = 0;
    m_totalMB = (m_updateBytes + m_archiveBytes) / MB;
    bool ok = report();

    QStringList created;
    for (const UpdateFile& file : m_updateList) {
        if (!ok)
            break;
        const QString folder = QFileInfo(file.destination).absolutePath();
        const bool existed = QFileInfo::exists(file.destination);
        bool copied = false;
        if (!QDir().mkpath(folder) || !insideFolder(folder, m_libraryFolder)
            || !CopyIfNewer(file.source, file.destination, {}, copied)) {
            m_errors << LookupFormat("datei_nicht_kopiert", QStringLiteral("Die Datei %1 konnte nicht kopiert werden."),
                QDir::toNativeSeparators(file.source));
            // Files new to the library go again; replaced ones are complete newer copies.
            for (const QString& path : std::as_const(created))
                QFile::remove(path);
            ok = false;
            break;
        }
        if (copied && !existed)
            created << file.destination;
        m_doneBytes += file.size;
        ok = report();
    }

    for (const std::unique_ptr<ScannedArchive>& archive : m_archives) {
        if (m_cancelRequested)
            break;
        int unpacked = NoInstalledVolume;
        if (!unpackArchive(*archive, unpacked)) {
            ok = false;
            continue;
        }
        if (!m_updateArchive.isEmpty() && archive->package.FileName() == m_updateArchive)
            installedVolume = unpacked;
    }
    if (m_cancelRequested) {
        ok = false;
        installedVolume = NoInstalledVolume;
        if (m_errors.isEmpty())
            m_errors << Lookup("kopie_abgebrochen", QStringLiteral("Der Vorgang wurde abgebrochen."));
    }
    m_archives.clear();
    m_updateList.clear();
    m_updateListBuilt = false;
    return ok;
}

}
