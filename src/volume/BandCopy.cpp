#include "volume/BandCopy.h"

#include "volume/CopiedVolumeCheck.h"
#include "volume/LibraryStaging.h"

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

#include <array>
#include <cerrno>
#include <cstdio>
#include <map>
#include <set>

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

bool renameEntry(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

}

// A package with the entries chosen for unpacking.
struct BandCopy::ScannedArchive
{
    SearchPackage package;
    PackageError error = PackageError::None;
    std::vector<SelectedEntry> selected;
    QStringList folders; // folder entries inside volume folders that are not installed
    int matching = 0;    // file entries for volumes that are not installed, up to date or not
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
    addListed(list, bytes, *found);
}

// A file of the disc joins the list only as a regular file inside the disc;
// anything else in its place (a folder, a FIFO, a device, a link into nothing
// or out of the disc) makes the copy fail instead of being left out, because a
// volume without it would replace a complete one.
void BandCopy::addListed(std::vector<FileItem>& list, qint64& bytes, const QString& path)
{
    const QString problem = DiscFileProblem(path, m_volume.RootPath());
    const qint64 size = problem.isEmpty() ? QFileInfo(path).size() : 0;
    list.push_back({ path, path.mid(m_volume.RootPath().size()), size, problem });
    bytes += size;
}

void BandCopy::addFolderFiles(std::vector<FileItem>& list, qint64& bytes, const QString& folder,
    const std::function<bool(const QString&)>& accept)
{
    const std::optional<QString> found = m_volume.Folder().find(folder);
    if (!found)
        return;
    const QDir dir(*found);
    // System entries too: a FIFO or a dangling link among the files is damage, not nothing.
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        if (accept && !accept(info.fileName()))
            continue;
        addListed(list, bytes, info.absoluteFilePath());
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

// Why a write failed, in German: a full disk is named as such.
QString BandCopy::writeProblem(const QString& destination, int error) const
{
    if (error == ENOSPC || error == EDQUOT)
        return Lookup("kein_platz", QStringLiteral("Es ist nicht genügend Speicherplatz auf der Festplatte vorhanden."));
    return LookupFormat("datei_nicht_geschrieben", QStringLiteral("Die Datei %1 konnte nicht geschrieben werden."),
        QDir::toNativeSeparators(destination));
}

bool BandCopy::copyOne(const QString& source, const QString& destination, qint64 size)
{
    const QString notTheListedFile = LookupFormat("datei_nicht_kopiert",
        QStringLiteral("Die Datei %1 konnte nicht kopiert werden."), QDir::toNativeSeparators(source));
    // Only a regular file of the size that was listed: a FIFO put in its place
    // would hang the copy, a file that changed is not the file of the list.
    QFile in;
    if (!DiscFileProblem(source, m_volume.RootPath()).isEmpty() || !OpenRegularFile(in, source)
        || in.size() != size) {
        m_errors << notTheListedFile;
        return false;
    }
    // Unbuffered, so that a failed write is seen at once with its reason.
    QFile out(destination);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        m_errors << writeProblem(destination, errno);
        return false;
    }
    std::vector<char> buffer(static_cast<std::size_t>(BlockSize));
    qint64 copied = 0;
    for (;;) {
        const qint64 got = in.read(buffer.data(), BlockSize);
        if (got < 0) {
            m_errors << notTheListedFile;
            return false;
        }
        if (got == 0)
            break;
        errno = 0;
        if (out.write(buffer.data(), got) != got) {
            m_errors << writeProblem(destination, errno);
            return false;
        }
        copied += got;
        m_doneBytes += got;
        if (!report())
            return false;
    }
    // A file that grew or shrank while it was read is not the file that was listed.
    if (copied != size) {
        m_errors << notTheListedFile;
        return false;
    }
    out.setFileTime(QFileInfo(source).lastModified(), QFileDevice::FileModificationTime);
    errno = 0;
    if (!SyncFile(out)) {
        m_errors << writeProblem(destination, errno);
        return false;
    }
    out.close();
    return true;
}

bool BandCopy::listIsSound(const std::vector<FileItem>& list)
{
    for (const FileItem& item : list) {
        if (!item.problem.isEmpty())
            m_errors << item.problem;
    }
    return m_errors.isEmpty();
}

bool BandCopy::copyFiles(const std::vector<FileItem>& list, const QString& staging,
    const std::function<QString(const FileItem&)>& placeOf)
{
    std::set<QString> folders;
    for (const FileItem& item : list) {
        const QString target = placeOf ? placeOf(item) : staging + QLatin1Char('/') + item.relative;
        const QString folder = QFileInfo(target).absolutePath();
        // The staging folder is the operation's own: folders made in it stay in it.
        if (folders.insert(folder).second && !QDir().mkpath(folder)) {
            m_errors << writeProblem(folder, errno);
            return false;
        }
        if (!copyOne(item.source, target, item.size))
            return false;
        m_copied << item.relative;
    }
    // A staged set syncs its own folders when it is committed.
    if (placeOf)
        return true;
    for (const QString& folder : folders) {
        for (QString up = folder; up.size() > staging.size(); up = QFileInfo(up).path())
            SyncFolder(up);
    }
    SyncFolder(staging);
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
    const QString folderName = QFileInfo(target).fileName();
    if (QFileInfo(target).absolutePath() != library || !QFileInfo(library).isDir() || QFileInfo(target).isSymLink()
        || folderName.startsWith(QLatin1Char('.'))) {
        m_errors << LookupFormat("ziel_ungueltig", QStringLiteral("Der Zielordner %1 liegt nicht in der Bibliothek."),
            QDir::toNativeSeparators(target));
        return false;
    }
    // What an interrupted install left is settled before the next one starts.
    RecoverLibrary(library);
    if (!listIsSound(m_copyList) || (withImages && !listIsSound(m_imageList)))
        return false;
    if (!enoughSpace(totalBytes)) {
        m_errors << Lookup("kein_platz", QStringLiteral("Es ist nicht genügend Speicherplatz auf der Festplatte vorhanden."));
        return false;
    }

    // Everything goes into a work folder beside the volume folder; the old
    // folder gives way only when the copy is complete and opens.
    const QString staging = MakeWorkFolder(library, QStringLiteral("kopie"), folderName);
    if (staging.isEmpty()) {
        m_errors << writeProblem(library, errno);
        return false;
    }
    const auto giveUp = [&](const QString& folder) {
        RemoveFolderInside(folder, library);
        m_copied.clear();
        return false;
    };
    if (!copyFiles(m_copyList, staging) || (withImages && !copyFiles(m_imageList, staging)))
        return giveUp(staging);
    const QString damage = CheckCopiedVolume(staging, m_volume.GetVolumeNumber());
    if (!damage.isEmpty()) {
        m_errors << damage;
        return giveUp(staging);
    }

    const QString suffix = staging.mid(staging.lastIndexOf(QLatin1Char('-')));
    const QString ready = library + QStringLiteral("/.folianto-neu-") + folderName + suffix;
    const QString previous = library + QStringLiteral("/.folianto-alt-") + folderName + suffix;
    const QString notReplaced = LookupFormat("band_nicht_ersetzt",
        QStringLiteral("Der installierte Band in %1 konnte nicht ersetzt werden."), QDir::toNativeSeparators(target));
    // From here on the copy is complete: a kill is completed at the next start.
    if (!renameEntry(staging, ready) || !SyncFolder(library)) {
        m_errors << notReplaced;
        return giveUp(QFileInfo::exists(ready) ? ready : staging);
    }
    const bool hadVolume = QFileInfo::exists(target);
    if (hadVolume && !renameEntry(target, previous)) {
        m_errors << notReplaced;
        return giveUp(ready);
    }
    if (!renameEntry(ready, target)) {
        if (hadVolume)
            renameEntry(previous, target);
        m_errors << notReplaced;
        return giveUp(ready);
    }
    SyncFolder(library);
    if (hadVolume)
        RemoveFolderInside(previous, library);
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
    const QString library = QDir::cleanPath(m_libraryFolder);
    if (!QFileInfo(target).isDir() || QFileInfo(target).absolutePath() != library) {
        m_errors << LookupFormat("ziel_ungueltig", QStringLiteral("Der Zielordner %1 liegt nicht in der Bibliothek."),
            QDir::toNativeSeparators(target));
        return false;
    }
    if (!listIsSound(m_imageList))
        return false;
    if (!enoughSpace(m_imageBytes)) {
        m_errors << Lookup("kein_platz", QStringLiteral("Es ist nicht genügend Speicherplatz auf der Festplatte vorhanden."));
        return false;
    }
    // The pictures of a further disc join the installed folder all together or not at all.
    const VolumeFolder installed(target);
    StagedFiles files(library);
    std::map<QString, int> numbers;
    for (const FileItem& item : m_imageList) {
        QString problem;
        const QString place = installed.path(item.relative);
        const std::optional<int> number = place.isEmpty() ? std::nullopt : files.Plan(place.mid(library.size() + 1), &problem);
        if (!number) {
            m_errors << (problem.isEmpty() ? LookupFormat("datei_nicht_kopiert",
                             QStringLiteral("Die Datei %1 konnte nicht kopiert werden."),
                             QDir::toNativeSeparators(item.relative))
                                           : problem);
            return false;
        }
        numbers[item.relative] = *number;
    }
    QString problem;
    if (!files.Begin(&problem)) {
        m_errors << problem;
        return false;
    }
    if (!copyFiles(m_imageList, QString(), [&](const FileItem& item) { return files.StagedPath(numbers[item.relative]); })
        || !files.Commit(&problem)) {
        if (!problem.isEmpty())
            m_errors << problem;
        m_copied.clear();
        return false;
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
            if (slash <= 0)
                continue;
            const auto target = open.find(entry.path.left(slash).toUpper());
            if (target == open.end())
                continue;
            const QString destination = VolumeFolder(target->second->RootPath()).path(entry.path.mid(slash + 1));
            if (destination.isEmpty())
                continue;
            if (entry.isFolder) {
                // Made by nothing, but no file may take its place.
                archive->folders << destination;
                continue;
            }
            ++archive->matching;
            // Only a regular file can be up to date; anything else in its place refuses the package later.
            const QFileInfo existing(destination);
            if (existing.isFile() && !existing.isSymLink() && entry.modified.isValid()
                && existing.lastModified() >= entry.modified)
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

std::optional<QString> BandCopy::relativeToLibrary(const QString& path) const
{
    const QString cleaned = QDir::cleanPath(path);
    const QString library = QDir::cleanPath(m_libraryFolder);
    if (!cleaned.startsWith(library + QLatin1Char('/')))
        return std::nullopt;
    return cleaned.mid(library.size() + 1);
}

bool BandCopy::unpackArchive(ScannedArchive& archive, int& installedVolume)
{
    const QString name = archive.package.FileName();
    if (archive.error != PackageError::None) {
        m_errors << PackageErrorText(archive.error, name);
        return false;
    }
    // Every place is checked before anything is written, and nothing is
    // written into the library before every entry was unpacked and checked.
    const QString library = QDir::cleanPath(m_libraryFolder);
    StagedFiles files(library);
    const auto refuse = [&](const QString& problem) {
        m_errors << PackageErrorText(PackageError::Unusable, name);
        if (!problem.isEmpty())
            m_errors << problem;
        return false;
    };
    QString problem;
    for (const QString& folder : std::as_const(archive.folders)) {
        const std::optional<QString> relative = relativeToLibrary(folder);
        if (!relative || !files.PlanFolder(*relative, &problem))
            return refuse(problem);
    }
    std::vector<int> numbers;
    qint64 bytes = 0;
    for (const SelectedEntry& selected : archive.selected) {
        const std::optional<QString> relative = relativeToLibrary(selected.destination);
        const std::optional<int> number = relative ? files.Plan(*relative, &problem) : std::nullopt;
        if (!number)
            return refuse(problem);
        numbers.push_back(*number);
        bytes += archive.package.Entries()[selected.entry].size;
    }
    if (archive.selected.empty())
        return true;
    if (!enoughSpace(bytes)) {
        m_errors << PackageErrorText(PackageError::NoSpace, name);
        return false;
    }
    if (!files.Begin(&problem)) {
        m_errors << PackageErrorText(PackageError::WriteFailed, name) << problem;
        return false;
    }
    for (std::size_t i = 0; i < archive.selected.size(); ++i) {
        const PackageEntry& entry = archive.package.Entries()[archive.selected[i].entry];
        QFile out(files.StagedPath(numbers[i]));
        PackageError error = PackageError::None;
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
            error = PackageError::WriteFailed;
        else
            error = archive.package.Extract(entry, out, [this](qint64 block) {
                m_doneBytes += block;
                return report();
            });
        if (error == PackageError::None) {
            if (entry.modified.isValid())
                out.setFileTime(entry.modified, QFileDevice::FileModificationTime);
            if (!SyncFile(out))
                error = PackageError::WriteFailed;
        }
        if (error == PackageError::WriteFailed && !enoughSpace(entry.size))
            error = PackageError::NoSpace;
        if (error != PackageError::None) {
            m_errors << PackageErrorText(m_cancelRequested ? PackageError::Cancelled : error, name);
            return false;
        }
    }
    if (!files.Commit(&problem)) {
        m_errors << PackageErrorText(PackageError::WriteFailed, name) << problem;
        return false;
    }
    for (const SelectedEntry& selected : archive.selected) {
        const QString fileName = QFileInfo(archive.package.Entries()[selected.entry].path).fileName();
        if (fileName.compare(QLatin1String("text.dki"), Qt::CaseInsensitive) == 0)
            installedVolume = selected.volumeNumber;
    }
    if (m_globals && QFileInfo(name).fileName().compare(QLatin1String("gindex.tqz"), Qt::CaseInsensitive) == 0)
        m_globals->UserData().set(UserPrefs::GindexInstalled, true);
    return true;
}

bool BandCopy::copyLooseSearchData()
{
    const QString library = QDir::cleanPath(m_libraryFolder);
    StagedFiles files(library);
    std::vector<std::pair<const UpdateFile*, int>> chosen;
    for (const UpdateFile& file : m_updateList) {
        // Newer files only: what the library has at least as new stays.
        const QFileInfo existing(file.destination);
        if (existing.isFile() && !existing.isSymLink()
            && existing.lastModified() >= QFileInfo(file.source).lastModified()) {
            m_doneBytes += file.size;
            continue;
        }
        QString problem = DiscFileProblem(file.source, m_volume.RootPath());
        const std::optional<QString> relative = relativeToLibrary(file.destination);
        const std::optional<int> number
            = problem.isEmpty() && relative ? files.Plan(*relative, &problem) : std::nullopt;
        if (!number) {
            m_errors << (problem.isEmpty() ? LookupFormat("datei_nicht_kopiert",
                             QStringLiteral("Die Datei %1 konnte nicht kopiert werden."),
                             QDir::toNativeSeparators(file.source))
                                           : problem);
            return false;
        }
        chosen.emplace_back(&file, *number);
    }
    if (chosen.empty())
        return report();
    QString problem;
    if (!files.Begin(&problem)) {
        m_errors << problem;
        return false;
    }
    for (const auto& [file, number] : chosen) {
        if (!copyOne(file->source, files.StagedPath(number), file->size))
            return false;
    }
    if (!files.Commit(&problem)) {
        m_errors << problem;
        return false;
    }
    return report();
}

bool BandCopy::CopySearchData(int& installedVolume)
{
    m_errors.clear();
    m_cancelRequested = false;
    m_updateOutcome = PackageOutcome::Applied;
    installedVolume = NoInstalledVolume;
    // What an interrupted install left is settled before the next one starts.
    RecoverLibrary(QDir::cleanPath(m_libraryFolder));
    buildUpdateList();
    m_phase = 0;
    m_doneBytes = 0;
    m_totalMB = (m_updateBytes + m_archiveBytes) / MB;
    bool ok = report() && copyLooseSearchData();

    for (const std::unique_ptr<ScannedArchive>& archive : m_archives) {
        if (m_cancelRequested)
            break;
        const bool theUpdateArchive = !m_updateArchive.isEmpty() && archive->package.FileName() == m_updateArchive;
        if (theUpdateArchive && archive->error == PackageError::None && archive->selected.empty()) {
            // Nothing to do is said as such, never as an installation.
            if (archive->matching == 0) {
                m_updateOutcome = PackageOutcome::NothingForThisLibrary;
                m_errors << LookupFormat("paket_passt_nicht",
                    QStringLiteral("Das Datenpaket %1 enthält keine Daten für Bände dieser Bibliothek, die noch nicht "
                                   "installiert sind. Es wurde nichts installiert."),
                    QFileInfo(m_updateArchive).fileName());
                ok = false;
            } else {
                m_updateOutcome = PackageOutcome::AlreadyPresent;
            }
            continue;
        }
        int unpacked = NoInstalledVolume;
        if (!unpackArchive(*archive, unpacked)) {
            ok = false;
            continue;
        }
        if (theUpdateArchive)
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
