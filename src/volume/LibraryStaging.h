#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <set>
#include <vector>

namespace folianto {

// How new data enters the library without ever leaving it half changed.
//
// Everything is first written into a hidden work folder beside the volume
// folders, on the same file system, so that putting it in place is a rename.
// The work folders tell by their names how far an operation got, so that the
// next start (or the next install) completes or undoes whatever a kill or a
// power cut interrupted:
//
//   ".folianto-kopie-<T>-<r>"     a copy of volume folder T being written: incomplete, removed
//   ".folianto-neu-<T>-<r>"       that copy complete, synced and opened once: it becomes T
//   ".folianto-alt-<T>-<r>"       the folder T it replaces: removed once the new T is
//                                 there, moved back when there is no new one
//   ".folianto-dateien-<r>"       single files for places in the library being written:
//                                 incomplete, removed
//   ".folianto-einfuegen-<r>"     those files complete, synced: each is moved to its place
//
// <T> is a volume folder name, <r> six random letters or digits.

enum class PlaceKind { File, Folder };

// Resolves `relative` ("/"-separated, plain names only) below `root` the way
// the file system will: every component that exists is followed, links
// included, and must be a folder (the last one a regular file, or a folder
// for PlaceKind::Folder, or nothing); the rest are names to be made. The
// result is absolute and lies strictly inside the real root, or nothing is
// returned and `problem` says why. It creates nothing.
std::optional<QString> PlaceInsideFolder(const QString& root, const QString& relative,
    PlaceKind kind = PlaceKind::File, QString* problem = nullptr);

// Makes a work folder "<library>/.folianto-<kind>-[<target>-]<random>" with the
// permissions every new folder gets (the umask applies). Empty on failure.
QString MakeWorkFolder(const QString& libraryFolder, const QString& kind, const QString& target = {});

// A set of files for places inside the library, all put in place or none.
// Targets are planned first (nothing is written while planning), then each
// file is written to its staged path, then Commit() moves them in.
class StagedFiles
{
public:
    explicit StagedFiles(const QString& libraryFolder);
    ~StagedFiles(); // removes the work folder unless the files were committed
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;

    // Plans a file for a place given relative to the library folder. Refused,
    // with the reason, when the place is outside the library, passes a link
    // out of it, is a folder or special file, has names too long for the file
    // system, or clashes with a folder another planned file needs. Returns the
    // file's number; a second file for the same place replaces the first.
    std::optional<int> Plan(const QString& relative, QString* problem);
    // Plans a folder the set makes: no planned file may take its place.
    bool PlanFolder(const QString& relative, QString* problem);
    int Count() const { return static_cast<int>(m_files.size()); }
    bool Empty() const { return m_files.empty(); }

    // Creates the work folder; then StagedPath(n) may be written (its folder exists).
    bool Begin(QString* problem);
    QString StagedPath(int file) const;
    // The files written must be synced already. Moves each into place; when one
    // cannot be, the ones moved already go back and the old files return, so
    // the library is as before. True when every file is in place.
    bool Commit(QString* problem);

private:
    std::optional<QString> resolve(const QString& relative, PlaceKind kind, QString* problem) const;
    // True when `relative` and the folders it lies in fit with what is planned.
    bool fits(const QString& relative, bool asFolder, QString* problem) const;
    void addFolders(const QString& relative);

    QString m_library;      // real path, no trailing "/"
    QString m_workFolder;   // while staging
    QString m_suffix;
    std::vector<QString> m_files;          // relative to m_library, resolved
    std::map<QString, int> m_fileNumbers;
    std::set<QString> m_folders;           // every folder a planned file lies in
    bool m_committed = false;
};

// What RecoverLibrary did, one German line per folder it touched.
struct LibraryRecovery
{
    QStringList completed;  // interrupted installs finished
    QStringList restored;   // old volume folders put back
    QStringList removed;    // unfinished work folders deleted
    QStringList problems;   // what could not be done
};

// Completes or undoes what interrupted installs left in the library folder
// and removes unfinished work folders. Safe to run at any time no install is
// running; does nothing in a library without work folders.
LibraryRecovery RecoverLibrary(const QString& libraryFolder);

}
