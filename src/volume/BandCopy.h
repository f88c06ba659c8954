#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <climits>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace folianto {

class Baende;
class Band;
class Globals;
class SearchPackage;

// Told (phase: 1 copying the volume, 0 copying search data; megabytes done;
// megabytes in all) after each block of 64 KiB; returning false cancels.
using CopyProgressMB = std::function<bool(int phase, qint64 doneMB, qint64 totalMB)>;

// Copying a volume from its disc into the library, and the search data of
// other volumes that a disc or a downloaded package carries.
//
// Nothing here may harm what is installed: a volume is copied into a work
// folder inside the library and takes the place of the old folder only when
// every file of the disc arrived whole and the copy opens; a package, the
// loose search data of a disc and the pictures of a further disc each go in
// as one set (LibraryStaging) or not at all, and only into volume folders
// whose volume is not installed. What a kill interrupts is completed or undone
// by RecoverLibrary, which every operation here runs first. Every operation runs without a window and may run off the
// GUI thread: the lists it needs from the library are built by the size
// queries, which the caller runs first on its own thread.
class BandCopy
{
public:
    static constexpr int NoInstalledVolume = INT_MAX;

    // `volume` is the volume on the disc; `library` the library's volume list
    // and `libraryFolder` its folder.
    BandCopy(Band& volume, Baende& library, const QString& libraryFolder, const QByteArray& packagePassword,
        Globals* globals = nullptr);
    ~BandCopy();
    BandCopy(const BandCopy&) = delete;
    BandCopy& operator=(const BandCopy&) = delete;

    void SetProgress(CopyProgressMB progress) { m_progress = std::move(progress); }
    // One package to apply instead of scanning the disc for search data.
    void SetUpdateArchive(const QString& packageFile);
    const QString& UpdateArchive() const { return m_updateArchive; }

    // Sizes in megabytes (bytes / 1024 / 1024), building the lists on first use.
    int CopySizeMB();
    int ImageSizeMB();
    int UpdateSizeMB();
    // Lists the search data again (after a volume was installed, whose folder
    // must no longer receive any). Runs on the caller's thread like the size queries.
    void RefreshSearchData();
    qint64 CopyBytes();
    qint64 ImageBytes();
    // "Auch Faksimiles kopieren", "Auch hochauflösende Bilder kopieren" or empty.
    QString CopyOptionCaption();

    // Copies the volume (and its largest pictures when `withImages`) to
    // `destination`, a volume folder inside the library. True only when every
    // file was copied; otherwise the folder is as it was before.
    bool CopyToFolder(const QString& destination, bool withImages);
    // The largest pictures of a further disc, into the installed folder. Only
    // the picture list is copied; files already there are replaced only by
    // complete copies.
    bool CopyImagesToFolder(const QString& destination);
    // Applies the loose search data of the disc and its packages (or the one
    // package set by SetUpdateArchive) to the volumes of the library that are
    // not installed. `installedVolume` gets the number of a volume whose text
    // came with the package set by SetUpdateArchive (NoInstalledVolume when
    // none or after a cancel). False when anything failed or was cancelled;
    // what other packages carried is applied all the same.
    bool CopySearchData(int& installedVolume);
    // Forgets the copy and picture lists (the next size query builds them anew).
    void ClearCopyLists();

    // What the package set by SetUpdateArchive did in the last CopySearchData.
    enum class PackageOutcome { Applied, AlreadyPresent, NothingForThisLibrary };
    PackageOutcome UpdateOutcome() const { return m_updateOutcome; }

    bool CancelRequested() const { return m_cancelRequested; }
    // What went wrong, in German, one line per failure; empty after success.
    QStringList Errors() const { return m_errors; }
    // The files the last CopyToFolder wrote, relative to the destination.
    const QStringList& CopiedFiles() const { return m_copied; }

private:
    struct FileItem
    {
        QString source;      // absolute
        QString relative;    // relative to the disc root / the target folder
        qint64 size = 0;
        QString problem;     // why it cannot be copied; empty for a regular file
    };
    struct UpdateFile
    {
        QString source;
        QString destination; // absolute, inside the target volume's folder
        qint64 size = 0;
    };
    struct SelectedEntry
    {
        std::size_t entry = 0;
        QString destination;
        int volumeNumber = 0;
    };
    struct ScannedArchive;

    void buildCopyList();
    void buildImageList();
    void buildUpdateList();
    void addFile(std::vector<FileItem>& list, qint64& bytes, const QString& relative);
    void addListed(std::vector<FileItem>& list, qint64& bytes, const QString& path);
    void addFolderFiles(std::vector<FileItem>& list, qint64& bytes, const QString& folder,
        const std::function<bool(const QString&)>& accept = {});
    void addTwoCharacterSubfolders(std::vector<FileItem>& list, qint64& bytes, const QString& folder);
    void scanArchive(const QString& file);
    bool report();
    // Copies the list into `staging` (or, with `placeOf`, to the place it names for each file).
    bool copyFiles(const std::vector<FileItem>& list, const QString& staging,
        const std::function<QString(const FileItem&)>& placeOf = {});
    bool copyOne(const QString& source, const QString& destination, qint64 size);
    bool listIsSound(const std::vector<FileItem>& list);
    QString writeProblem(const QString& destination, int error) const;
    bool unpackArchive(ScannedArchive& archive, int& installedVolume);
    bool copyLooseSearchData();
    std::optional<QString> relativeToLibrary(const QString& path) const;
    bool enoughSpace(qint64 bytes);

    Band& m_volume;
    Baende& m_library;
    QString m_libraryFolder;
    QByteArray m_password;
    Globals* m_globals;
    CopyProgressMB m_progress;
    QString m_updateArchive;

    bool m_copyListBuilt = false;
    std::vector<FileItem> m_copyList;
    qint64 m_copyBytes = 0;
    bool m_imageListBuilt = false;
    std::vector<FileItem> m_imageList;
    qint64 m_imageBytes = 0;
    bool m_updateListBuilt = false;
    std::vector<UpdateFile> m_updateList;
    qint64 m_updateBytes = 0;
    qint64 m_archiveBytes = 0;
    std::vector<std::unique_ptr<ScannedArchive>> m_archives;

    int m_phase = 1;
    qint64 m_doneBytes = 0;
    qint64 m_totalMB = 0;
    bool m_cancelRequested = false;
    PackageOutcome m_updateOutcome = PackageOutcome::Applied;
    QStringList m_errors;
    QStringList m_copied;
};

}
