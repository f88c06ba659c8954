/*
 * Opens files handed to the program from outside, handling each path on its own in openOne. Each
 * file is classified first. A search package goes to the library's add-package command. A passage
 * file or a selection file opens the volume given by its number and is loaded into the marks panel
 * or the contents panel. Every failure is reported through Prompts, and the remaining paths are
 * still handled.
 */
#include "windows/OpenUserFiles.h"

#include "app/Lookup.h"
#include "app/Prompts.h"
#include "app/UserFile.h"
#include "volume/Baende.h"
#include "volume/Band.h"
#include "windows/BandForm.h"
#include "windows/InhaltFrame.h"
#include "windows/LibForm.h"
#include "windows/StellenFrame.h"
#include "windows/StellenGrid.h"

#include <QDir>
#include <QFileInfo>

namespace folianto {

namespace {

void openOne(LibForm& library, Baende& baende, Prompts& prompts, const QString& path)
{
    const QFileInfo info(path);
    // A missing path or a folder is reported as not found.
    if (!info.isFile()) {
        prompts.ShowProblem(LookupFormat("datei_nicht_gefunden", QStringLiteral("Die Datei %1 wurde nicht gefunden."),
            QDir::toNativeSeparators(path)));
        return;
    }
    const UserFile file = ClassifyUserFile(path);
    if (file.kind == UserFileKind::SearchPackage) {
        // Packages are installed with the library's own command, which shows
        // what a package holds before anything is copied.
        library.raise();
        library.activateWindow();
        // When the library cannot take a package right now, a note tells the user which menu
        // command installs it.
        if (library.CanAddPackage()) {
            library.AddPackage(info.absoluteFilePath());
            return;
        }
        prompts.ShowNote(LookupFormat("datenpaket_ueber_verwaltung",
            QStringLiteral("Das Datenpaket %1 wird mit \"Datenpaket hinzufügen\" im Menü \"Verwaltung\" installiert."),
            QDir::toNativeSeparators(path)));
        return;
    }
    // A file without a volume number cannot be matched to a volume, so it is reported like an
    // unknown file.
    if (file.kind == UserFileKind::Unknown || !file.volumeNumber) {
        prompts.ShowProblem(LookupFormat("datei_unbekannt",
            QStringLiteral("Die Datei %1 ist weder eine Stellendatei noch eine Auswahldatei."),
            QDir::toNativeSeparators(path)));
        return;
    }
    Band* band = baende.ByMajor(*file.volumeNumber);
    // A volume that is not installed and a window that is not a BandForm both end in the same "not
    // installed" message.
    auto* window = band ? qobject_cast<BandForm*>(library.OpenVolume(*band)) : nullptr;
    if (!window) {
        prompts.ShowProblem(LookupFormat("band_der_datei_fehlt",
            QStringLiteral("Der Band %1, zu dem die Datei %2 gehört, ist nicht installiert."), *file.volumeNumber,
            QDir::toNativeSeparators(path)));
        return;
    }
    if (file.kind == UserFileKind::Passages) {
        if (StellenFrame* marks = window->MarksFrame()) {
            window->ShowLeftPanel(BandForm::MarkerPanel);
            // The first passage is shown: the file was opened to read what it marks.
            if (marks->LoadPassageFileFrom(info.absoluteFilePath()) && marks->Grid())
                marks->Grid()->SetCurrentRow(1, true);
        }
        return;
    }
    // Anything else that got this far is treated as a selection file. If the contents panel is not
    // an InhaltFrame, nothing is loaded and no message appears.
    if (auto* contents = qobject_cast<InhaltFrame*>(window->LeftPanelWidget(BandForm::InhaltPanel))) {
        window->ShowLeftPanel(BandForm::InhaltPanel);
        contents->LoadSelectionFrom(info.absoluteFilePath());
    }
}

}

void OpenUserFiles(LibForm& library, Baende& baende, Prompts& prompts, const QStringList& paths)
{
    // A failed path does not stop the loop.
    for (const QString& path : paths)
        openOne(library, baende, prompts, path);
}

}
