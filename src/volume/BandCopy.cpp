/*
 * Gathers the files of a volume and copies them into the library. BandCopy keeps two lists, the
 * main copy list and the optional image list. Each is built on first use and cached until
 * ClearCopyLists, and each entry carries its source path, its path relative to the volume root,
 * its size and any problem found while listing. CopyToFolder fills a work folder, checks it, and
 * swaps it in for the installed folder by renames. CopyImagesToFolder stages picture files through
 * StagedFiles and commits them all together. Both collect their messages in m_errors and the
 * relative paths written in m_copied, and report progress through m_progress, which can cancel.
 */
#include "volume/BandCopy.h"

#include "volume/CopiedVolumeCheck.h"
#include "volume/LibraryStaging.h"

#include "app/FileCopy.h"
#include "app/FolderRemoval.h"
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

// Each block copied triggers one progress report, so a cancel takes effect within 64 KiB of the
// current file.
constexpr qint64 BlockSize = 64 * 1024;
constexpr qint64 MB = 1024 * 1024;

// Truncates, so 1.5 MB of bytes gives 1 and anything under 1 MB gives 0.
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

// A plain rename of the encoded paths, used here for whole folders; true only when the call
// succeeded.
bool renameEntry(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

}

// A new package invalidates the update list so it is rebuilt on next use.
void BandCopy::SetUpdateArchive(const QString& packageFile)
{
    m_updateArchive = packageFile;
    m_updateListBuilt = false;
}

// A relative path the volume folder does not contain is skipped without an error, unlike a listed
// path that turns out not to be a regular file.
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
    // An entry with a problem is still listed, with size 0 so it adds nothing to the byte total;
    // listIsSound turns its problem into an error before any copying.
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
        // The filter sees only the file name; without a filter every file of the folder is taken.
        if (accept && !accept(info.fileName()))
            continue;
        addListed(list, bytes, info.absoluteFilePath());
    }
}

// Only subfolders whose name has exactly two characters and that are not symbolic links are taken,
// and only the files directly inside them.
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

// The list is built once; later calls reuse it until ClearCopyLists resets the flag.
void BandCopy::buildCopyList()
{
    if (m_copyListBuilt)
        return;
    m_copyListBuilt = true;
    m_copyList.clear();
    m_copyBytes = 0;
    // The cover is looked up by its file name inside "data/", whatever folder CoverFileName
    // reports it in.
    addFile(m_copyList, m_copyBytes, QStringLiteral("data/") + QFileInfo(m_volume.CoverFileName()).fileName());
    for (const char* name : VolumeFiles)
        addFile(m_copyList, m_copyBytes, QString::fromLatin1(name));
    // The presence of "Images/1" decides whether all five numbered picture folders are tried; any
    // of 2..5 that is absent is skipped by addFolderFiles.
    if (m_volume.Folder().exists(u"Images/1")) {
        for (int digit = 1; digit <= 5; ++digit)
            addFolderFiles(m_copyList, m_copyBytes, QStringLiteral("Images/%1").arg(digit));
    }
    if (m_volume.HasHighResImages()) {
        addTwoCharacterSubfolders(m_copyList, m_copyBytes, QStringLiteral("Images/Small"));
        addTwoCharacterSubfolders(m_copyList, m_copyBytes, QStringLiteral("Images/Thumbs"));
    }
    // Without a volume number there is no edition, so no table files are listed.
    const Edition* edition = m_volume.GetVolumeNumber() == Band::NoVolumeNumber
        ? nullptr
        : Catalogue::Builtin().byMajor(m_volume.GetVolumeNumber());
    if (edition && !edition->tablePrefix.isEmpty()) {
        const QString prefix = edition->tablePrefix;
        // Only files of "Tables" whose names start with the edition's table prefix, compared
        // without case.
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
    // The huge pictures belong only to the image list, so they are copied only when images are
    // asked for.
    if (m_volume.HasHighResImages())
        addTwoCharacterSubfolders(m_imageList, m_imageBytes, QStringLiteral("Images/Huge"));
    const Edition* edition = Catalogue::Builtin().byMajor(m_volume.GetVolumeNumber());
    if (edition && edition->facsimile) {
        // Facsimile libraries sit directly in "Images" with eight-character names that start with
        // "wm" and end with ".lib", without regard to case.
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

// Forces both lists to be rebuilt on the next size query or copy.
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

// Once cancelled, every later call returns false without asking the callback again, until a copy
// entry point clears m_cancelRequested.
bool BandCopy::report()
{
    if (m_cancelRequested)
        return false;
    // A callback that returns false cancels; with no callback, reporting never cancels.
    if (m_progress && !m_progress(m_phase, m_doneBytes / MB, m_totalMB))
        m_cancelRequested = true;
    return !m_cancelRequested;
}

// When free space cannot be determined (invalid storage or a negative count), the copy is allowed
// to go ahead.
bool BandCopy::enoughSpace(qint64 bytes)
{
    QStorageInfo storage(m_libraryFolder);
    storage.refresh();
    return !storage.isValid() || storage.bytesAvailable() < 0 || storage.bytesAvailable() >= bytes;
}

// Why a write failed, in German: a full disk is named as such.
QString BandCopy::writeProblem(const QString& destination, int error) const
{
    // A quota that is exceeded is reported as a full disk too.
    if (error == ENOSPC || error == EDQUOT)
        return Lookup("kein_platz", QStringLiteral("Es ist nicht genügend Speicherplatz auf der Festplatte vorhanden."));
    return LookupFormat("datei_nicht_geschrieben", QStringLiteral("Die Datei %1 konnte nicht geschrieben werden."),
        QDir::toNativeSeparators(destination));
}

bool BandCopy::copyOne(const QString& source, const QString& destination, qint64 size)
{
    // Any failure on the reading side gives this same message naming the source file.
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
        // Reads up to one block; a negative result is a read error, 0 the end of the file.
        const qint64 got = in.read(buffer.data(), BlockSize);
        if (got < 0) {
            m_errors << notTheListedFile;
            return false;
        }
        if (got == 0)
            break;
        // errno is cleared so that writeProblem sees only what this write set; a short write that
        // sets nothing gives the generic message.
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
    // The source's modification time is carried over before the data is synced to disk.
    out.setFileTime(QFileInfo(source).lastModified(), QFileDevice::FileModificationTime);
    errno = 0;
    if (!SyncFile(out)) {
        m_errors << writeProblem(destination, errno);
        return false;
    }
    out.close();
    return true;
}

// Every problem of the list is added, not just the first. The result is also false when m_errors
// already held messages from an earlier list.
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
        // With placeOf each item goes where it says; otherwise to the item's relative path under
        // the staging folder.
        const QString target = placeOf ? placeOf(item) : staging + QLatin1Char('/') + item.relative;
        const QString folder = QFileInfo(target).absolutePath();
        // The staging folder is the operation's own: folders made in it stay in it.
        if (folders.insert(folder).second && !QDir().mkpath(folder)) {
            m_errors << writeProblem(folder, errno);
            return false;
        }
        // The first failing file stops the whole list; its message is already in m_errors.
        if (!copyOne(item.source, target, item.size))
            return false;
        m_copied << item.relative;
    }
    // A staged set syncs its own folders when it is committed.
    if (placeOf)
        return true;
    for (const QString& folder : folders) {
        // Syncs each folder and every parent of it up to but not including the staging folder,
        // e.g. staging/Images/Small/ab, then staging/Images/Small, then staging/Images; staging
        // itself is synced once after.
        for (QString up = folder; up.size() > staging.size(); up = QFileInfo(up).path())
            SyncFolder(up);
    }
    SyncFolder(staging);
    return true;
}

// Order: build and size the lists, check the target, recover the library, check the lists and
// space, copy into a work folder, check the copy, then swap folders by renames.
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
    // The target must sit directly in the library, the library must be a folder, the target must
    // not be a link, and its name must not start with a dot, the form the work folders take.
    if (QFileInfo(target).absolutePath() != library || !QFileInfo(library).isDir() || QFileInfo(target).isSymLink()
        || folderName.startsWith(QLatin1Char('.'))) {
        m_errors << LookupFormat("ziel_ungueltig", QStringLiteral("Der Zielordner %1 liegt nicht in der Bibliothek."),
            QDir::toNativeSeparators(target));
        return false;
    }
    // What an interrupted install left is settled before the next one starts.
    RecoverLibrary(library);
    // Something other than a folder in the target's place is never replaced.
    if (QFileInfo::exists(target) && !QFileInfo(target).isDir()) {
        m_errors << LookupFormat("band_nicht_ersetzt",
            QStringLiteral("Der installierte Band in %1 konnte nicht ersetzt werden."), QDir::toNativeSeparators(target));
        return false;
    }
    // Both lists are checked before any space check or write, so a damaged source leaves the
    // library untouched.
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
    // Removes the given work folder inside the library, forgets what was copied, and yields false
    // for the caller to return.
    const auto giveUp = [&](const QString& folder) {
        RemoveFolderInside(folder, library);
        m_copied.clear();
        return false;
    };
    if (!copyFiles(m_copyList, staging) || (withImages && !copyFiles(m_imageList, staging)))
        return giveUp(staging);
    // A non-empty result from the check of the copied folder rejects the copy and its text becomes
    // the error.
    const QString damage = CheckCopiedVolume(staging, m_volume.GetVolumeNumber());
    if (!damage.isEmpty()) {
        m_errors << damage;
        return giveUp(staging);
    }

    // The part of the staging name from its last '-' on, so the ready and previous folders of this
    // operation share it.
    const QString suffix = staging.mid(staging.lastIndexOf(QLatin1Char('-')));
    const QString ready = library + QStringLiteral("/.folianto-neu-") + folderName + suffix;
    const QString previous = library + QStringLiteral("/.folianto-alt-") + folderName + suffix;
    const QString notReplaced = LookupFormat("band_nicht_ersetzt",
        QStringLiteral("Der installierte Band in %1 konnte nicht ersetzt werden."), QDir::toNativeSeparators(target));
    // From here on the copy is complete: a kill is completed at the next start.
    if (!renameEntry(staging, ready) || !SyncFolder(library)) {
        m_errors << notReplaced;
        // If the rename worked but the sync failed, the folder now has the ready name and is
        // removed under that name.
        return giveUp(QFileInfo::exists(ready) ? ready : staging);
    }
    const bool hadVolume = QFileInfo::exists(target);
    // The installed volume moves aside first, so its name is free for the ready folder.
    if (hadVolume && !renameEntry(target, previous)) {
        m_errors << notReplaced;
        return giveUp(ready);
    }
    if (!renameEntry(ready, target)) {
        // When the new folder cannot take the name, the old volume is put back under it.
        if (hadVolume)
            renameEntry(previous, target);
        m_errors << notReplaced;
        return giveUp(ready);
    }
    SyncFolder(library);
    // The old volume is removed only after the new one holds its name and the library folder was
    // synced.
    if (hadVolume)
        RemoveFolderInside(previous, library);
    m_doneBytes = totalBytes;
    m_totalMB = totalBytes / MB;
    // The final report shows the full total; its result is not used because the copy is already
    // complete.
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
    // Unlike CopyToFolder, the target must already exist as a folder directly inside the library.
    if (!QFileInfo(target).isDir() || QFileInfo(target).absolutePath() != library) {
        m_errors << LookupFormat("ziel_ungueltig", QStringLiteral("Der Zielordner %1 liegt nicht in der Bibliothek."),
            QDir::toNativeSeparators(target));
        return false;
    }
    RecoverLibrary(library);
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
        // Each image is placed by the installed folder's own layout; an empty path, or a plan
        // StagedFiles refuses, fails the whole operation before anything is written.
        const QString place = installed.path(item.relative);
        const std::optional<int> number
            = place.isEmpty() ? std::nullopt : files.Plan(place.mid(library.size() + 1), &problem);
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
    // Maps a listed item to the staging path of the number planned for it.
    const auto stagedPlace = [&](const FileItem& item) { return files.StagedPath(numbers[item.relative]); };
    // With a placement function copyFiles leaves the folder syncing to Commit. A copy error is
    // already in m_errors, so only a message set by Begin or Commit is added here.
    if (!copyFiles(m_imageList, QString(), stagedPlace) || !files.Commit(&problem)) {
        if (!problem.isEmpty())
            m_errors << problem;
        m_copied.clear();
        return false;
    }
    m_doneBytes = m_imageBytes;
    report();
    return true;
}

}
