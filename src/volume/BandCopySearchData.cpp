// The search data that a disc or a downloaded package carries for volumes of
// the library that are not installed: listing it and applying it.
#include "volume/BandCopy.h"

#include "volume/CopiedVolumeCheck.h"
#include "volume/LibraryStaging.h"

#include "app/FileCopy.h"
#include "app/GlobalUserData.h"
#include "app/Globals.h"
#include "app/Lookup.h"
#include "app/Paths.h"
#include "volume/Baende.h"
#include "volume/Band.h"
#include "volume/SearchPackage.h"
#include "volume/VolumeFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <map>

namespace folianto {

namespace {

// Sizes are divided by this and truncated, so 3,145,728 bytes count as 3 MB and anything under 1
// MiB counts as 0.
constexpr qint64 MB = 1024 * 1024;

// The search data of another volume a disc may carry in "Tq/<volume>/".
constexpr std::array SearchDataFiles = {
    "tree.dki", "tree.dka", "lemmata.txt", "tabelle0.tab", "index.htx", "index.plx", "index.ttx", "index.wlx",
};

// The volume number a loose search-data file stands for: "Cover12.bmp" or
// "Coverm12.bmp" by its name, a file of "Tq/_12/" by its folder.
int coverTarget(const QString& fileName)
{
    // The five characters of "Cover" are skipped and the rest of the base name is read.
    // "Cover12.bmp" gives base "Cover12", digits "12", so 12. "Coverm12.bmp" gives "m12", and the
    // "m" makes it -12. completeBaseName drops only the last suffix.
    const QString base = QFileInfo(fileName).completeBaseName();
    // A base of five characters or fewer has nothing after the prefix, so it names no volume.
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
    // toInt would also take a leading sign. Requiring the first character to be a digit makes
    // "Cover-3" give NoVolumeNumber rather than -3.
    if (!ok || digits.isEmpty() || !digits.at(0).isDigit())
        return Band::NoVolumeNumber;
    return negative ? -number : number;
}

// This is the folder form of coverTarget, with "_" in place of "m": "_12" gives -12, "12" gives
// 12, and "abc" or "_" give NoVolumeNumber.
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

}

// A package with the entries chosen for unpacking.
struct BandCopy::ScannedArchive
{
    SearchPackage package;
    PackageError error = PackageError::None;
    // These are the entries missing from the library or newer than the file in place.
    // unpackArchive writes these and only these.
    std::vector<SelectedEntry> selected;
    QStringList folders; // folder entries inside volume folders that are not installed
    int matching = 0;    // file entries for volumes that are not installed, up to date or not
};

// The library folder is kept with a trailing slash. relativeToLibrary cleans it again before
// comparing.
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

// The lists are built once and reused until RefreshSearchData or CopySearchData clears the flag.
// With a package set by SetUpdateArchive, only that package is scanned and the disc's loose files
// are ignored. Otherwise the disc gives three sources: cover files in Data, the named files of
// each Tq subfolder, and every .tqz in Tq.
void BandCopy::buildUpdateList()
{
    if (m_updateListBuilt)
        return;
    m_updateListBuilt = true;
    m_updateList.clear();
    m_archives.clear();
    m_updateBytes = 0;
    m_archiveBytes = 0;

    // A file is dropped when its number is unknown, when no volume in the library has it, or when
    // that volume is installed (KindText). A file kept goes into the target volume's Data folder
    // under its own name. An empty path from VolumeFolder also drops it.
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
            // Links on the disc are not followed. The "cover" prefix matches in any case.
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
        // An unreadable folder name gives NoVolumeNumber, and addTarget then drops every file in
        // that folder.
        const int number = folderTarget(folder.fileName());
        const VolumeFolder sub(folder.absoluteFilePath());
        for (const char* name : SearchDataFiles) {
            // Only the eight files of SearchDataFiles are taken from a subfolder; anything else
            // there is ignored.
            const std::optional<QString> file = sub.find(QString::fromLatin1(name));
            if (file && QFileInfo(*file).isFile() && !QFileInfo(*file).isSymLink())
                addTarget(*file, number);
        }
    }
    // Packages lie in Tq itself, and their suffix is matched in any case, so "GINDEX.TQZ" counts
    // too.
    for (const QFileInfo& archive : QDir(*tq).entryInfoList(QDir::Files, QDir::Name)) {
        if (archive.suffix().compare(QLatin1String("tqz"), Qt::CaseInsensitive) == 0)
            scanArchive(archive.absoluteFilePath());
    }
}

// A package that fails to open is still kept, with its error, so that CopySearchData reports it
// through unpackArchive. An entry path "CODE/rest" picks its volume by the first segment, compared
// in upper case against the codes of volumes that are not installed. "rest" then lands inside that
// volume's root folder.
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
            // With no slash, or a slash at the start, the path names no volume folder.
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
            // This is counted before the up-to-date check. A package with matching entries but
            // nothing selected therefore counts as AlreadyPresent, not NothingForThisLibrary.
            ++archive->matching;
            // Only a regular file can be up to date; anything else in its place refuses the package later.
            const QFileInfo existing(destination);
            // The file in place is kept only when it is a regular file at least as new as the
            // entry. An entry without a valid time is always selected.
            if (existing.isFile() && !existing.isSymLink() && entry.modified.isValid()
                && existing.lastModified() >= entry.modified)
                continue;
            archive->selected.push_back({ i, destination, target->second->GetVolumeNumber() });
            // This sums the selected sizes of every package scanned, for UpdateSizeMB and the
            // progress total.
            m_archiveBytes += entry.size;
        }
    }
    m_archives.push_back(std::move(archive));
}

void BandCopy::RefreshSearchData()
{
    // Clearing the flag makes buildUpdateList start over, so a volume installed since the last
    // scan no longer gets data.
    m_updateListBuilt = false;
    buildUpdateList();
}

int BandCopy::UpdateSizeMB()
{
    buildUpdateList();
    // Loose files and packages are added before dividing. For example, 2.5 MiB and 1.5 MiB give 4,
    // where dividing each would give 3.
    return static_cast<int>((m_updateBytes + m_archiveBytes) / MB);
}

// cleanPath resolves "..", so a path climbing out of the library is refused. The slash appended to
// the library name stops "/x/Lib2/a" from counting as inside "/x/Lib". Example: library "/x/Lib"
// and path "/x/Lib/ABC/Data/tree.dki" give "ABC/Data/tree.dki"; the library folder itself gives
// nullopt.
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
    // Any failure while planning is reported as an unusable package, followed by StagedFiles' own
    // explanation when it gave one.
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
    // This comes after planning, so folder entries that clash with what is in place refuse the
    // package even when no file needs unpacking.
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
            // The entry's time is kept so that the next scan finds the file up to date by the ">="
            // test.
            if (entry.modified.isValid())
                out.setFileTime(entry.modified, QFileDevice::FileModificationTime);
            // Each file is flushed to disk before Commit places the set in the library.
            if (!SyncFile(out))
                error = PackageError::WriteFailed;
        }
        // A write failure is reported as lack of space when this entry no longer fits.
        if (error == PackageError::WriteFailed && !enoughSpace(entry.size))
            error = PackageError::NoSpace;
        if (error != PackageError::None) {
            // After a cancel, whatever Extract returned is reported as Cancelled.
            m_errors << PackageErrorText(m_cancelRequested ? PackageError::Cancelled : error, name);
            return false;
        }
    }
    if (!files.Commit(&problem)) {
        m_errors << PackageErrorText(PackageError::WriteFailed, name) << problem;
        return false;
    }
    // An entry named text.dki brings a volume's text. If several do, the last one's volume number
    // is the one returned.
    for (const SelectedEntry& selected : archive.selected) {
        const QString fileName = QFileInfo(archive.package.Entries()[selected.entry].path).fileName();
        if (fileName.compare(QLatin1String("text.dki"), Qt::CaseInsensitive) == 0)
            installedVolume = selected.volumeNumber;
    }
    if (m_globals && QFileInfo(name).fileName().compare(QLatin1String("gindex.tqz"), Qt::CaseInsensitive) == 0)
        m_globals->UserData().set(UserPrefs::GindexInstalled, true);
    return true;
}

// All destinations are planned before anything is written, so one bad file stops the whole set.
// Files skipped as up to date still count towards progress, so the bar reaches its total.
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
        // The source is checked against the disc root first. Its problem text, when present,
        // replaces the generic message.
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
    // With nothing to copy, report() still runs, so a cancel is still noticed.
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

// The order is recovery, the lists, the loose files, then each package. A failed package does not
// stop the later ones; a cancel does. At the end the lists are dropped, so the next query sees
// volumes installed meanwhile.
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
    // If report() already returns false, the loose files are not copied at all.
    bool ok = report() && copyLooseSearchData();

    for (const std::unique_ptr<ScannedArchive>& archive : m_archives) {
        if (m_cancelRequested)
            break;
        const bool theUpdateArchive = !m_updateArchive.isEmpty() && archive->package.FileName() == m_updateArchive;
        // The package the user chose, with nothing selected: no matching entries at all is a
        // failure with its own message, while only up-to-date entries is success without an
        // installation.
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
        // Only the chosen package may return an installed volume; packages found on the disc never
        // set it.
        if (theUpdateArchive)
            installedVolume = unpacked;
    }
    // A cancel clears the installed volume. The generic message is added only when no more
    // specific one is already there.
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
