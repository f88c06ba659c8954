// folianto-cli install and unpack: installing a volume from a disc root and
// applying a search-information package, as the installation wizard does.
#include "cli/Command.h"
#include "volume/Baende.h"
#include "volume/Band.h"
#include "volume/BandCopy.h"
#include "volume/Catalogue.h"
#include "volume/InstallWizard.h"
#include "volume/LibraryStaging.h"

#include <QDir>
#include <QFileInfo>

namespace folianto::cli {

namespace {

// QDir::mkpath also creates missing parent folders and succeeds when the folder already exists, so
// an existing library is accepted.
bool prepareLibrary(const QString& folder)
{
    if (QDir().mkpath(folder))
        return true;
    PrintError(QStringLiteral("Der Bibliotheksordner %1 kann nicht angelegt werden.\n").arg(folder));
    return false;
}

// Installs a volume from a disc folder in two stages: first the volume's files are copied, then
// its search information. A failure in either stage prints the collected errors and returns 1.
int runInstall(QStringList args)
{
    const bool images = TakeFlag(args, QStringLiteral("--images"));
    if (args.size() != 2) {
        PrintError(QStringLiteral("Aufruf: folianto-cli install CDORDNER BIBLIOTHEK [--images]\n"));
        return 2;
    }
    const QString libraryFolder = QFileInfo(args[1]).absoluteFilePath();
    if (!prepareLibrary(libraryFolder))
        return 1;
    Baende library(nullptr, Catalogue::Builtin(), libraryFolder);
    // The disc path is made absolute and given a trailing slash before recognition. A result
    // without a volume carries the reason in its message.
    CDRecognition found = RecogniseCD(QFileInfo(args[0]).absoluteFilePath() + QLatin1Char('/'), library);
    if (!found.volume) {
        PrintError(found.message + QLatin1Char('\n'));
        return 1;
    }
    BandCopy copy(*found.volume, library, libraryFolder, Catalogue::Builtin().packagePassword());
    copy.UpdateSizeMB();
    // If the copy fails, a headline is printed, followed by every collected error on its own line.
    if (!copy.CopyToFolder(found.catalogueVolume->RootPath(), images)) {
        PrintError(QStringLiteral("Der Band wurde nicht installiert.\n") + copy.Errors().join(QLatin1Char('\n'))
            + QLatin1Char('\n'));
        return 1;
    }
    // The report gives the number of copied files and the volume's root path with native
    // separators.
    Print(QStringLiteral("%1: %2 Dateien nach %3 kopiert\n")
              .arg(found.catalogueVolume->GetFolderName())
              .arg(copy.CopiedFiles().size())
              .arg(QDir::toNativeSeparators(found.catalogueVolume->RootPath())));
    // The library state is dropped and the search data refreshed only after the files are in
    // place, and before the search data is copied.
    library.ForgetState();
    copy.RefreshSearchData();
    // CopySearchData reports the installed volume through this out parameter; it starts as
    // NoInstalledVolume.
    int installed = BandCopy::NoInstalledVolume;
    if (!copy.CopySearchData(installed)) {
        PrintError(QStringLiteral("Die Suchinformationen wurden nicht kopiert.\n")
            + copy.Errors().join(QLatin1Char('\n')) + QLatin1Char('\n'));
        return 1;
    }
    return 0;
}

// Applies a search-information package to the library. The password defaults to the catalogue's
// package password; --password replaces it, and both tokens are removed. A --password with no
// value after it is a usage error.
int runUnpack(QStringList args)
{
    QString password = QString::fromLatin1(Catalogue::Builtin().packagePassword());
    const qsizetype at = args.indexOf(QStringLiteral("--password"));
    if (at >= 0) {
        if (at + 1 >= args.size()) {
            PrintError(QStringLiteral("Aufruf: folianto-cli unpack PAKET BIBLIOTHEK [--password TEXT]\n"));
            return 2;
        }
        password = args[at + 1];
        args.remove(at, 2);
    }
    if (args.size() != 2) {
        PrintError(QStringLiteral("Aufruf: folianto-cli unpack PAKET BIBLIOTHEK [--password TEXT]\n"));
        return 2;
    }
    const QString libraryFolder = QFileInfo(args[1]).absoluteFilePath();
    if (!prepareLibrary(libraryFolder))
        return 1;
    Baende library(nullptr, Catalogue::Builtin(), libraryFolder);
    const QString package = QFileInfo(args[0]).absoluteFilePath();
    // A volume on the package's own folder acts as the source for the copy, while the package file
    // itself is set as the update archive.
    Band holder(QFileInfo(package).absolutePath());
    BandCopy copy(holder, library, libraryFolder, password.toLatin1());
    copy.SetUpdateArchive(package);
    copy.UpdateSizeMB();
    int installed = BandCopy::NoInstalledVolume;
    if (!copy.CopySearchData(installed)) {
        PrintError(QStringLiteral("Das Datenpaket wurde nicht kopiert.\n") + copy.Errors().join(QLatin1Char('\n'))
            + QLatin1Char('\n'));
        return 1;
    }
    library.ForgetState();
    // A package whose data is already installed still counts as success, with exit code 0 and a
    // note that nothing changed.
    if (copy.UpdateOutcome() == BandCopy::PackageOutcome::AlreadyPresent) {
        Print(QStringLiteral("Die Daten des Datenpakets sind bereits installiert; es wurde nichts verändert.\n"));
        return 0;
    }
    QString text = QStringLiteral("Das Datenpaket wurde erfolgreich installiert.\n");
    // The installed volume is named only when CopySearchData reported one and the library finds it
    // by that major number.
    if (installed != BandCopy::NoInstalledVolume) {
        if (Band* band = library.ByMajor(installed))
            text += QStringLiteral("Installiert: %1\n").arg(band->GetFolderName());
    }
    Print(text);
    return 0;
}

// What the program does at start: completes or undoes interrupted installs.
int runRecover(const QStringList& args)
{
    if (args.size() != 1) {
        PrintError(QStringLiteral("Aufruf: folianto-cli recover BIBLIOTHEK\n"));
        return 2;
    }
    const QString libraryFolder = QFileInfo(args[0]).absoluteFilePath();
    // Unlike install and unpack, recovery never creates the library folder; a missing folder is an
    // error.
    if (!QFileInfo(libraryFolder).isDir()) {
        PrintError(QStringLiteral("Der Bibliotheksordner %1 fehlt.\n").arg(libraryFolder));
        return 1;
    }
    const LibraryRecovery done = RecoverLibrary(libraryFolder);
    QString text;
    // Completed, restored and removed installs are printed first. Any problems follow on standard
    // error and give exit code 1 even when some installs were handled.
    for (const QString& line : done.completed)
        text += QStringLiteral("Fertig installiert: %1\n").arg(line);
    for (const QString& line : done.restored)
        text += QStringLiteral("Wiederhergestellt: %1\n").arg(line);
    for (const QString& line : done.removed)
        text += QStringLiteral("Entfernt: %1\n").arg(line);
    Print(text);
    if (!done.problems.isEmpty()) {
        PrintError(done.problems.join(QLatin1Char('\n')) + QLatin1Char('\n'));
        return 1;
    }
    return 0;
}

const CommandRegistration recoverCommand({ "recover", "BIBLIOTHEK",
    "vollendet oder verwirft unterbrochene Installationen in der Bibliothek (wie beim Programmstart)", runRecover });
const CommandRegistration installCommand({ "install", "CDORDNER BIBLIOTHEK [--images]",
    "kopiert den Band einer CD-ROM (oder eines kopierten CD-Ordners) in die Bibliothek", runInstall });
const CommandRegistration unpackCommand({ "unpack", "PAKET BIBLIOTHEK [--password TEXT]",
    "wendet ein Suchinformationspaket (.tqz) auf die Bibliothek an", runUnpack });

}

}
