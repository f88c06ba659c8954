/*
 * Stages files and whole volume folders in hidden work folders inside the library and moves them
 * into place by renaming. An interrupted run then leaves folders whose names tell the next start
 * whether to complete or discard them. StagedFiles first plans each target, checking its path and
 * links against the library. Begin creates a work folder holding the planned subfolders, callers
 * write to StagedPath, and Commit renames the work folder to its ready name before moving each
 * file into place. Commit parks any old file under the replaced folder and undoes every step if
 * one fails. RecoverLibrary reads the kind and target from each work folder's name to finish,
 * restore or remove what a broken run left.
 */
#include "volume/LibraryStaging.h"

#include "app/FileCopy.h"
#include "app/FolderRemoval.h"
#include "app/Lookup.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <sys/stat.h>

namespace folianto {

namespace {

// A work folder's name is this prefix, a kind, a dash, optionally a target and a dash, then a
// six-character random suffix. resolve() refuses library targets that start with it, and
// RecoverLibrary finds work folders by it.
const QString WorkPrefix = QStringLiteral(".folianto-");
// The first component of a committing set that holds the files it replaced.
const QString ReplacedFolder = QStringLiteral(".ersetzt");

// Longest name of one folder entry and of a whole path, in bytes, on Linux file systems.
constexpr qsizetype MaxNameBytes = NAME_MAX;
// One byte less than PATH_MAX, because PATH_MAX counts the terminating zero byte.
constexpr qsizetype MaxPathBytes = PATH_MAX - 1;

void setProblem(QString* problem, const QString& text)
{
    if (problem)
        *problem = text;
}

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

bool renameEntry(const QString& from, const QString& to)
{
    // POSIX rename on the encoded names moves an entry within one file system in one step and
    // replaces an existing target of the same kind.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// The kind of an entry without following a link: 0 missing, else S_IFMT bits.
mode_t entryKind(const QString& path)
{
    struct stat status {};
    // lstat does not follow links, so a link reports S_IFLNK rather than the kind of its target.
    // Any failure, not only a missing entry, reads as missing.
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    return status.st_mode & S_IFMT;
}

bool isInside(const QString& path, const QString& root)
{
    // The slash keeps a sibling such as /lib2 from passing for /lib. The size check rejects root
    // plus a bare slash, and root itself is not inside.
    return path.startsWith(root + QLatin1Char('/')) && path.size() > root.size() + 1;
}

QString randomSuffix()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix;
    for (int i = 0; i < 6; ++i)
        suffix += QLatin1Char(letters[QRandomGenerator::global()->bounded(36)]);
    return suffix;
}

// Makes every missing folder of `folder` (all below `existing`, which
// exists), recording each one made so that it can be taken back.
bool makeFolders(const QString& existing, const QString& folder, QStringList& made)
{
    // The folder must lie below existing. Example: existing /lib/a and folder /lib/a/b/c make b
    // and then c, recording both in that order.
    if (folder == existing)
        return true;
    QString path = existing;
    const QStringList names = folder.mid(existing.size() + 1).split(QLatin1Char('/'));
    for (const QString& name : names) {
        path += QLatin1Char('/') + name;
        const mode_t kind = entryKind(path);
        if (kind == S_IFDIR)
            continue;
        // An entry of another kind in the way, or a failing mkdir, stops the walk; folders made so
        // far stay listed in made for the caller to remove.
        if (kind != 0 || ::mkdir(QFile::encodeName(path).constData(), 0777) != 0)
            return false;
        made << path;
    }
    return true;
}

// The deepest existing folder on the way to `folder`, which lies inside `root`.
QString existingAncestor(const QString& root, const QString& folder)
{
    QString path = folder;
    // Drops the last component until a folder is found. Because of the root length bound it never
    // climbs above root. Example: /lib/a/b/c with only /lib/a existing gives /lib/a.
    while (path.size() > root.size() && entryKind(path) != S_IFDIR)
        path = QFileInfo(path).path();
    return path;
}

void removeMadeFolders(const QStringList& made)
{
    // Removes the deepest folders first, in reverse of the making. QDir::rmdir removes only empty
    // folders, so a folder that meanwhile holds other entries remains.
    for (auto it = made.crbegin(); it != made.crend(); ++it)
        QDir().rmdir(*it);
}

QString takenText(const QString& relative, PlaceKind kind)
{
    return kind == PlaceKind::File
        ? LookupFormat("ziel_keine_datei", QStringLiteral("An der Stelle der Datei %1 liegt etwas anderes."),
            native(relative))
        : LookupFormat("ziel_kein_ordner", QStringLiteral("An der Stelle des Ordners %1 liegt etwas anderes."),
            native(relative));
}

// The parts of a work folder's name: kind, target folder (may be empty).
struct WorkName
{
    QString kind;
    QString target;
};

std::optional<WorkName> parseWorkName(const QString& name)
{
    if (!name.startsWith(WorkPrefix))
        return std::nullopt;
    const QString rest = name.mid(WorkPrefix.size());
    // Only the first and last dashes split the name, so a target with dashes survives. Example:
    // ".folianto-neu-mein-band-k2x9qz" gives kind "neu" and target "mein-band", while
    // ".folianto-dateien-k2x9qz" gives an empty target. A name with no dash, or with a dash
    // straight after the prefix, is rejected.
    const qsizetype firstDash = rest.indexOf(QLatin1Char('-'));
    const qsizetype lastDash = rest.lastIndexOf(QLatin1Char('-'));
    if (firstDash <= 0)
        return std::nullopt;
    WorkName work;
    work.kind = rest.left(firstDash);
    if (lastDash > firstDash)
        work.target = rest.mid(firstDash + 1, lastDash - firstDash - 1);
    return work;
}

}

std::optional<QString> PlaceInsideFolder(const QString& root, const QString& relative, PlaceKind placeKind,
    QString* problem)
{
    // Starts from the canonical root; a missing root gives an empty path and the problem below.
    const QString realRoot = QFileInfo(root).canonicalFilePath();
    if (realRoot.isEmpty()) {
        setProblem(problem, LookupFormat("ordner_fehlt", QStringLiteral("Der Ordner %1 fehlt."), native(root)));
        return std::nullopt;
    }
    const QStringList names = relative.split(QLatin1Char('/'));
    QString path = realRoot;
    bool creating = false;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString& name = names[i];
        const bool last = i + 1 == names.size();
        // Empty names from doubled or trailing slashes, "." and ".." are refused, so no name can
        // step out of the root. Each name must also fit one folder entry in bytes.
        if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
            || QFile::encodeName(name).size() > MaxNameBytes) {
            setProblem(problem, LookupFormat("name_unbrauchbar",
                QStringLiteral("Der Name %1 kann in der Bibliothek nicht angelegt werden."), native(relative)));
            return std::nullopt;
        }
        path += QLatin1Char('/') + name;
        // Once one component is missing, the rest will be created, so they are only name-checked.
        if (creating)
            continue;
        const mode_t kind = entryKind(path);
        if (kind == 0) {
            creating = true;
            continue;
        }
        if (kind == S_IFLNK) {
            // A link is followed, but only to a place inside the library.
            const QString target = QFileInfo(path).canonicalFilePath();
            if (target.isEmpty() || !isInside(target, realRoot)) {
                setProblem(problem, LookupFormat("pfad_ausserhalb",
                    QStringLiteral("%1 führt über eine Verknüpfung aus der Bibliothek hinaus."), native(relative)));
                return std::nullopt;
            }
            // The walk goes on from the link's resolved target, so the returned path contains no
            // links up to this point.
            path = target;
            struct stat status {};
            ::stat(QFile::encodeName(path).constData(), &status);
            if (last && !(placeKind == PlaceKind::File ? S_ISREG(status.st_mode) : S_ISDIR(status.st_mode))) {
                setProblem(problem, takenText(relative, placeKind));
                return std::nullopt;
            }
            if (!last && !S_ISDIR(status.st_mode)) {
                setProblem(problem, LookupFormat("ziel_pfad_datei",
                    QStringLiteral("An der Stelle eines Ordners von %1 liegt eine Datei."), native(relative)));
                return std::nullopt;
            }
            continue;
        }
        // The last entry must already be of the requested kind; any other kind there is refused.
        if (last && kind != (placeKind == PlaceKind::File ? S_IFREG : S_IFDIR)) {
            setProblem(problem, takenText(relative, placeKind));
            return std::nullopt;
        }
        if (!last && kind != S_IFDIR) {
            setProblem(problem, LookupFormat("ziel_pfad_datei",
                QStringLiteral("An der Stelle eines Ordners von %1 liegt eine Datei."), native(relative)));
            return std::nullopt;
        }
    }
    // Measured on the final path, which may have been lengthened by resolving links.
    if (QFile::encodeName(path).size() > MaxPathBytes) {
        setProblem(problem, LookupFormat("name_unbrauchbar",
            QStringLiteral("Der Name %1 kann in der Bibliothek nicht angelegt werden."), native(relative)));
        return std::nullopt;
    }
    return path;
}

QString MakeWorkFolder(const QString& libraryFolder, const QString& kind, const QString& target)
{
    QString base = QDir::cleanPath(libraryFolder) + QLatin1Char('/') + WorkPrefix + kind + QLatin1Char('-');
    if (!target.isEmpty())
        base += target + QLatin1Char('-');
    // Up to 100 suffixes are tried. EEXIST means the name is taken and another is drawn; any other
    // error ends at once with an empty path.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path = base + randomSuffix();
        // mkdir itself, not a temporary folder: the folder may become a volume
        // folder and must get the permissions the user's umask gives.
        if (::mkdir(QFile::encodeName(path).constData(), 0777) == 0)
            return path;
        if (errno != EEXIST)
            return {};
    }
    return {};
}

StagedFiles::StagedFiles(const QString& libraryFolder)
    : m_library(QFileInfo(libraryFolder).canonicalFilePath())
{
}

StagedFiles::~StagedFiles()
{
    // An uncommitted run's work folder is removed under whatever name it then has. A failed Commit
    // clears the name, so nothing is left to remove here.
    if (!m_workFolder.isEmpty() && !m_committed)
        RemoveFolderInside(m_workFolder, m_library);
}

std::optional<QString> StagedFiles::resolve(const QString& relative, PlaceKind kind, QString* problem) const
{
    if (m_library.isEmpty()) {
        setProblem(problem, Lookup("bibliothek_fehlt", QStringLiteral("Der Bibliotheksordner fehlt.")));
        return std::nullopt;
    }
    const std::optional<QString> place = PlaceInsideFolder(m_library, relative, kind, problem);
    if (!place)
        return std::nullopt;
    // Relative to the library after links are resolved, so two spellings of one place share a
    // single key in m_fileNumbers.
    const QString resolved = place->mid(m_library.size() + 1);
    // Also catches a path that reaches a work folder through a link.
    if (resolved.startsWith(WorkPrefix)) {
        setProblem(problem, LookupFormat("ziel_ungueltig",
            QStringLiteral("Der Zielordner %1 liegt nicht in der Bibliothek."), native(relative)));
        return std::nullopt;
    }
    // The staged copy, and the old file it replaces, lie deeper than the place itself: they must fit too.
    if (QFile::encodeName(m_library + QLatin1Char('/') + WorkPrefix + QStringLiteral("einfuegen-xxxxxx/")
            + ReplacedFolder + QLatin1Char('/') + resolved)
            .size()
        > MaxPathBytes) {
        // The deepest path Commit can make is the replaced copy under the ready work folder, so
        // the target's whole path is measured as if placed there.
        setProblem(problem, LookupFormat("name_unbrauchbar",
            QStringLiteral("Der Name %1 kann in der Bibliothek nicht angelegt werden."), native(relative)));
        return std::nullopt;
    }
    return resolved;
}

bool StagedFiles::fits(const QString& relative, bool asFolder, QString* problem) const
{
    const QString clash
        = LookupFormat("ziel_doppelt", QStringLiteral("%1 wäre zugleich Datei und Ordner."), native(relative));
    // A path planned as a file cannot also be planned as a folder, nor the reverse.
    if ((asFolder && m_fileNumbers.count(relative)) || (!asFolder && m_folders.count(relative))) {
        setProblem(problem, clash);
        return false;
    }
    // No ancestor of the path may be a planned file. Example: with "a/b" planned as a file,
    // "a/b/c" is refused.
    for (qsizetype slash = relative.indexOf(QLatin1Char('/')); slash > 0;
         slash = relative.indexOf(QLatin1Char('/'), slash + 1)) {
        if (m_fileNumbers.count(relative.left(slash))) {
            setProblem(problem, clash);
            return false;
        }
    }
    return true;
}

void StagedFiles::addFolders(const QString& relative)
{
    // Records every ancestor, not the path itself. Example: "a/b/c" adds "a" and "a/b".
    for (qsizetype slash = relative.indexOf(QLatin1Char('/')); slash > 0;
         slash = relative.indexOf(QLatin1Char('/'), slash + 1))
        m_folders.insert(relative.left(slash));
}

std::optional<int> StagedFiles::Plan(const QString& relative, QString* problem)
{
    const std::optional<QString> resolved = resolve(relative, PlaceKind::File, problem);
    if (!resolved || !fits(*resolved, false, problem))
        return std::nullopt;
    // Planning the same resolved place again returns the first number, so each place has one
    // staged file.
    if (const auto known = m_fileNumbers.find(*resolved); known != m_fileNumbers.end())
        return known->second;
    addFolders(*resolved);
    m_files.push_back(*resolved);
    // The number is the file's index in m_files, which StagedPath uses.
    const int number = static_cast<int>(m_files.size()) - 1;
    m_fileNumbers.emplace(*resolved, number);
    return number;
}

bool StagedFiles::PlanFolder(const QString& relative, QString* problem)
{
    const std::optional<QString> resolved = resolve(relative, PlaceKind::Folder, problem);
    if (!resolved || !fits(*resolved, true, problem))
        return false;
    addFolders(*resolved);
    m_folders.insert(*resolved);
    return true;
}

bool StagedFiles::Begin(QString* problem)
{
    m_workFolder = MakeWorkFolder(m_library, QStringLiteral("dateien"));
    // The random suffix is reused for the ready and unfinished names that Commit renames the
    // folder to.
    m_suffix = m_workFolder.mid(m_workFolder.lastIndexOf(QLatin1Char('-')) + 1);
    bool ok = !m_workFolder.isEmpty();
    // Creates a folder for each planned folder; a folder planned after Begin gets none.
    for (const QString& folder : m_folders) {
        if (!ok)
            break;
        ok = QDir().mkpath(m_workFolder + QLatin1Char('/') + folder);
    }
    if (!ok)
        setProblem(problem, LookupFormat("ordner_nicht_angelegt",
            QStringLiteral("Der Ordner %1 konnte nicht angelegt werden."), native(m_library)));
    return ok;
}

QString StagedFiles::StagedPath(int file) const
{
    // Has no range check: file must be a number returned by Plan.
    return m_workFolder + QLatin1Char('/') + m_files[static_cast<std::size_t>(file)];
}

bool StagedFiles::Commit(QString* problem)
{
    const QString cannot = LookupFormat("dateien_nicht_eingefuegt",
        QStringLiteral("Die Dateien konnten nicht in die Bibliothek %1 übernommen werden."), native(m_library));
    // Everything is written: from here on a kill is completed at the next start.
    const QString ready = m_library + QLatin1Char('/') + WorkPrefix + QStringLiteral("einfuegen-") + m_suffix;
    // The staged folders and the work folder are synced before the rename that marks the set
    // complete.
    for (const QString& folder : m_folders)
        SyncFolder(m_workFolder + QLatin1Char('/') + folder);
    SyncFolder(m_workFolder);
    // Until this rename succeeds the folder keeps its "dateien" name, which RecoverLibrary only
    // removes. On failure the destructor removes it as well.
    if (!renameEntry(m_workFolder, ready) || !SyncFolder(m_library)) {
        setProblem(problem, cannot);
        return false;
    }
    m_workFolder = ready;

    struct Moved
    {
        QString target;
        QString staged;
        QString replaced; // where the old file went; empty when there was none
    };
    std::vector<Moved> moved;
    QStringList madeFolders;
    std::set<QString> touchedFolders;
    bool ok = true;
    for (const QString& relative : m_files) {
        // Each target is resolved again against the library as it is now, not as planned.
        const std::optional<QString> target = PlaceInsideFolder(m_library, relative);
        const QString staged = m_workFolder + QLatin1Char('/') + relative;
        if (!target) {
            ok = false;
            break;
        }
        const QString folder = QFileInfo(*target).path();
        // Folders made here are recorded in madeFolders so that an undo can remove them.
        if (!makeFolders(existingAncestor(m_library, folder), folder, madeFolders)) {
            ok = false;
            break;
        }
        Moved step { *target, staged, {} };
        // An existing entry moves aside under the replaced folder with the same relative path. An
        // undo can put it back, and a finished commit drops it with the work folder.
        if (entryKind(*target) != 0) {
            step.replaced = m_workFolder + QLatin1Char('/') + ReplacedFolder + QLatin1Char('/') + relative;
            if (!QDir().mkpath(QFileInfo(step.replaced).path()) || !renameEntry(*target, step.replaced)) {
                ok = false;
                break;
            }
        }
        // If moving in fails, the old entry goes back at once, because this step is not yet in
        // moved, where the undo below would find it.
        if (!renameEntry(staged, *target)) {
            if (!step.replaced.isEmpty())
                renameEntry(step.replaced, *target);
            ok = false;
            break;
        }
        moved.push_back(step);
        touchedFolders.insert(folder);
    }
    if (!ok) {
        // Back as it was: the new files leave, the old ones return.
        for (auto it = moved.crbegin(); it != moved.crend(); ++it) {
            renameEntry(it->target, it->staged);
            if (!it->replaced.isEmpty())
                renameEntry(it->replaced, it->target);
        }
        removeMadeFolders(madeFolders);
        // Unfinished again at once: a kill from here on must not complete the set.
        const QString unfinished = m_library + QLatin1Char('/') + WorkPrefix + QStringLiteral("dateien-") + m_suffix;
        if (renameEntry(m_workFolder, unfinished))
            m_workFolder = unfinished;
        RemoveFolderInside(m_workFolder, m_library);
        // Cleared so that the destructor does nothing more.
        m_workFolder.clear();
        setProblem(problem, cannot);
        return false;
    }
    for (const QString& folder : touchedFolders)
        SyncFolder(folder);
    for (const QString& folder : std::as_const(madeFolders))
        SyncFolder(QFileInfo(folder).path());
    // Marked committed before the removal, which also drops the replaced old files, so the
    // destructor never touches the folder again.
    m_committed = true;
    RemoveFolderInside(m_workFolder, m_library);
    SyncFolder(m_library);
    return true;
}

namespace {

// Moves every file still waiting in a complete set to its place; the old
// files the set had replaced are dropped with the folder.
void finishFileSet(const QString& library, const QString& work, LibraryRecovery& report)
{
    const QString replaced = work + QLatin1Char('/') + ReplacedFolder;
    QDirIterator it(work, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    bool ok = true;
    while (it.hasNext()) {
        const QString staged = it.next();
        // Old files parked by the set are skipped and vanish with the folder.
        if (staged.startsWith(replaced + QLatin1Char('/')))
            continue;
        // The target comes from the file's path relative to the work folder, resolved afresh.
        const std::optional<QString> target = PlaceInsideFolder(library, staged.mid(work.size() + 1));
        QStringList made;
        const QString folder = target ? QFileInfo(*target).path() : QString();
        if (!target || !makeFolders(existingAncestor(library, folder), folder, made)
            || !renameEntry(staged, *target)) {
            ok = false;
            report.problems << LookupFormat("wiederherstellung_datei",
                QStringLiteral("Die Datei %1 konnte nicht an ihren Platz gebracht werden."), native(staged));
            // A file that cannot be placed stays in the work folder, and ok turns false so that
            // the folder, and the file with it, is kept.
            continue;
        }
        SyncFolder(folder);
    }
    // The work folder goes only when every file was placed; only then is the set reported as
    // completed.
    if (ok && RemoveFolderInside(work, library))
        report.completed << native(work);
}

// A complete copy of a volume folder takes the folder's place.
void finishVolumeSwap(const QString& library, const QString& work, const WorkName& name, LibraryRecovery& report)
{
    const QString target = library + QLatin1Char('/') + name.target;
    // The target must be one plain name that does not start with a dot, so a swap cannot hit a
    // work folder or a nested path.
    if (name.target.isEmpty() || name.target.startsWith(QLatin1Char('.')) || name.target.contains(QLatin1Char('/'))) {
        report.problems << LookupFormat("wiederherstellung_unklar",
            QStringLiteral("Der Ordner %1 gehört zu keinem Band."), native(work));
        return;
    }
    if (entryKind(target) != 0) {
        // An existing volume folder is parked under an "alt" name that keeps the target. The
        // second pass of RecoverLibrary removes it once the target exists, or moves it back if the
        // swap did not happen.
        const QString parked = library + QLatin1Char('/') + WorkPrefix + QStringLiteral("alt-") + name.target
            + QLatin1Char('-') + randomSuffix();
        // A non-folder at the target stops the swap.
        if (entryKind(target) != S_IFDIR || !renameEntry(target, parked)) {
            report.problems << LookupFormat("wiederherstellung_band",
                QStringLiteral("Der Band %1 konnte nicht fertig installiert werden."), native(target));
            return;
        }
    }
    // If this rename fails after parking, the target is missing, so the second pass moves the
    // parked folder back.
    if (!renameEntry(work, target)) {
        report.problems << LookupFormat("wiederherstellung_band",
            QStringLiteral("Der Band %1 konnte nicht fertig installiert werden."), native(target));
        return;
    }
    SyncFolder(library);
    report.completed << native(target);
}

}

LibraryRecovery RecoverLibrary(const QString& libraryFolder)
{
    LibraryRecovery report;
    const QString library = QFileInfo(libraryFolder).canonicalFilePath();
    if (library.isEmpty())
        return report;
    // The list is read afresh for each pass, because the first pass renames and removes folders.
    const auto workFolders = [&library] {
        // NoSymLinks: a link named like a work folder is never handled.
        return QDir(library).entryInfoList({ WorkPrefix + QLatin1Char('*') },
            QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    };
    // First what was complete goes forward, then what was replaced is settled,
    // then what never got complete goes.
    for (const QFileInfo& info : workFolders()) {
        const std::optional<WorkName> name = parseWorkName(info.fileName());
        if (!name)
            continue;
        // Only "neu" and "einfuegen" folders are complete and move forward here; names that do not
        // parse are left alone.
        if (name->kind == QLatin1String("neu"))
            finishVolumeSwap(library, info.absoluteFilePath(), *name, report);
        else if (name->kind == QLatin1String("einfuegen"))
            finishFileSet(library, info.absoluteFilePath(), report);
    }
    for (const QFileInfo& info : workFolders()) {
        const std::optional<WorkName> name = parseWorkName(info.fileName());
        if (!name)
            continue;
        const QString path = info.absoluteFilePath();
        // An "alt" folder is dropped when its target exists, and moved back when the target is
        // missing.
        if (name->kind == QLatin1String("alt")) {
            if (name->target.isEmpty())
                continue; // not ours to place: left for the user
            const QString target = library + QLatin1Char('/') + name->target;
            if (entryKind(target) != 0) {
                if (RemoveFolderInside(path, library))
                    report.removed << native(path);
            } else if (renameEntry(path, target)) {
                SyncFolder(library);
                report.restored << native(target);
            } else {
                report.problems << LookupFormat("wiederherstellung_band",
                    QStringLiteral("Der Band %1 konnte nicht fertig installiert werden."), native(target));
            }
        } else if (name->kind == QLatin1String("kopie") || name->kind == QLatin1String("dateien")
            || name->kind == QLatin1String("paket") || name->kind == QLatin1String("bilder")) {
            // Unfinished: nothing of it reached the library yet.
            if (RemoveFolderInside(path, library))
                report.removed << native(path);
        }
    }
    return report;
}

}
