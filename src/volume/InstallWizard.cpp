/*
 * Drives the installation wizard as a page machine, Insert, Recognise, Choose, Copying and
 * Finished, moved by Next, Back and Cancel, each of which first checks Buttons(). In CD mode,
 * leaving Insert recognises the disc and builds a BandCopy, leaving Recognise reads the sizes, and
 * leaving Choose runs the space check before the window calls RunCopy. The copy work goes through
 * m_runner, and the progress callbacks write the atomic counters and the cancel flag that the
 * window reads and sets from its side. In package mode the constructor goes straight to Choose
 * with only the search data selected.
 */
#include "volume/InstallWizard.h"

#include "app/Lookup.h"
#include "app/Prompts.h"
#include "app/Paths.h"
#include "app/Util.h"
#include "volume/Baende.h"
#include "volume/Band.h"
#include "volume/BandCopy.h"
#include "volume/Catalogue.h"
#include "volume/VolumeFolder.h"

#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>

namespace folianto {

namespace {

// This text is used for a folder that cannot be read and for a disc that is no known volume.
QString notAVolumeText()
{
    return Lookup("keine_folianto_cd", QStringLiteral("In Laufwerk befindet sich keine CD-ROM der Folianto."));
}

// An invalid storage reports 0 MB, so any non-zero need then fails the space check.
qint64 storageFreeMB(const QString& folder)
{
    QStorageInfo storage(folder);
    storage.refresh();
    return storage.isValid() ? storage.bytesAvailable() / 1024 / 1024 : 0;
}

// When the storage is invalid, the folder itself names the drive in the messages.
QString driveOf(const QString& folder)
{
    const QStorageInfo storage(folder);
    return storage.isValid() ? storage.rootPath() : folder;
}

}

// The checks run in order: a readable folder, a text volume whose number has both a library entry
// and a built-in catalogue edition, and a software build no newer than the program. On any failure
// the volume stays null and the message is set.
CDRecognition RecogniseCD(const QString& root, Baende& library, int programBuild)
{
    CDRecognition result;
    const QFileInfo rootInfo(root);
    if (root.isEmpty() || !rootInfo.isDir() || !rootInfo.isReadable()) {
        result.message = notAVolumeText();
        return result;
    }
    auto volume = std::make_unique<Band>(root);
    // A disc's identity comes from its own information file, wherever it is mounted.
    volume->LoadInfo();
    // Only text volumes are looked up in the library; any other kind counts as no volume.
    Band* twin = volume->Kind() == Band::KindText ? library.ByMajor(volume->GetVolumeNumber()) : nullptr;
    if (!twin || !Catalogue::Builtin().byMajor(volume->GetVolumeNumber())) {
        result.message = notAVolumeText();
        return result;
    }
    if (volume->GetSoftwareBuild() > programBuild) {
        result.message = Lookup("neuere_software",
            QStringLiteral("Die CD-ROM enthält eine neuere Software, die zuerst installiert werden muss."));
        return result;
    }
    result.volume = std::move(volume);
    result.catalogueVolume = twin;
    return result;
}

// The first root is preselected. In package mode the volume and images options are off and the
// search data is on. The copy source is the library's volume 1 when it exists, otherwise a Band
// opened on the package's folder, which m_packageHolder keeps alive for the BandCopy.
InstallWizard::InstallWizard(Baende& library, const QString& libraryFolder, Prompts& prompts,
    const QStringList& cdRoots, const QString& packageFile, Globals* globals, int programBuild)
    : m_library(library)
    , m_libraryFolder(WithTrailingSlash(libraryFolder))
    , m_prompts(prompts)
    , m_cdRoots(cdRoots)
    , m_roots(cdRoots)
    , m_packageFile(packageFile)
    , m_globals(globals)
    , m_programBuild(programBuild)
    , m_freeSpace(storageFreeMB)
{
    if (!m_roots.isEmpty())
        m_root = m_roots.front();
    if (!PackageMode())
        return;
    m_copyVolume = false;
    m_copyImages = false;
    m_copySearchData = true;
    m_catalogueVolume = m_library.ByMajor(1);
    Band* holder = m_catalogueVolume;
    if (!holder) {
        m_packageHolder = std::make_unique<Band>(QFileInfo(packageFile).absolutePath());
        holder = m_packageHolder.get();
    }
    m_copy = std::make_unique<BandCopy>(*holder, m_library, m_libraryFolder, Catalogue::Builtin().packagePassword(),
        m_globals);
    m_copy->SetUpdateArchive(packageFile);
    // The callback may run on the copying thread; it stores the counts, notifies the observer and
    // returns false once Cancel has set m_cancel.
    m_copy->SetProgress([this](int, qint64 done, qint64 total) {
        m_progressDone = done;
        m_progressTotal = total;
        if (m_observer)
            m_observer();
        return !m_cancel.load();
    });
    m_updateMB = m_copy->UpdateSizeMB();
    // The free space is measured at once, since package mode starts on the Choose page.
    enterChoosePage();
}

InstallWizard::~InstallWizard() = default;

// Any page outside 0..4 gives an empty caption.
QString InstallWizard::PageCaption(int page)
{
    static const char* const captions[] = { "Einlegen", "Erkennen", "Kopieren?", "Kopieren", "Fertig!" };
    return page >= 0 && page < 5 ? QString::fromUtf8(captions[page]) : QString();
}

WizardButtons InstallWizard::Buttons() const
{
    WizardButtons buttons;
    const QString forward = QStringLiteral("&Weiter  >");
    const QString finish = QStringLiteral("&Fertig!");
    if (PackageMode()) {
        // In package mode, Next works only on Choose while idle, or on Finished, and Back is never
        // offered.
        buttons.next = (m_page == Choose && !m_busy) || m_page == Finished;
        buttons.back = false;
        buttons.nextCaption = m_page >= Copying ? finish : forward;
    } else {
        // In CD mode, Next on the Copying page waits until the copy is done.
        buttons.next = (m_page == Insert || m_page == Recognise || m_page == Choose || m_page == Finished)
            || (m_page == Copying && m_copyDone);
        buttons.back = m_page == Recognise || m_page == Choose;
        // The caption is "Fertig!" on the last page unless the user chose to add another volume.
        buttons.nextCaption = m_page == Finished && m_choice != FinalChoice::AddAnother ? finish : forward;
    }
    buttons.cancel = m_page <= Copying;
    // Once the copy is done, only Next remains on the Copying page.
    if (m_page == Copying && m_copyDone)
        buttons.cancel = false;
    return buttons;
}

QString InstallWizard::Header() const
{
    if (PackageMode())
        return Lookup("datenpaket_hinzufuegen", QStringLiteral("Datenpaket hinzufügen"));
    // From Recognise on, the recognised volume's title replaces the generic header.
    if (m_catalogueVolume && m_page > Insert)
        return m_catalogueVolume->GetTitle();
    return Lookup("band_hinzufuegen", QStringLiteral("Band hinzufügen"));
}

void InstallWizard::SetRoot(const QString& root)
{
    // The trailing slash keeps the same folder, given with and without it, from appearing twice in
    // m_roots.
    m_root = WithTrailingSlash(root);
    if (!m_roots.contains(m_root))
        m_roots << m_root;
}

QString InstallWizard::CoverFile() const
{
    if (!m_cdVolume)
        return {};
    const QString cover = m_cdVolume->CoverFileName();
    // This is empty when no disc is recognised or the cover file does not exist.
    return QFileInfo(cover).isFile() ? cover : QString();
}

QString InstallWizard::FreeText() const
{
    return QStringLiteral("%1 MB").arg(m_freeMB);
}

void InstallWizard::SetCopyVolume(bool on)
{
    if (PackageMode())
        return;
    m_copyVolume = on;
    // Images are copied only with the volume, so turning the volume off also clears them.
    if (!on)
        m_copyImages = false;
}

void InstallWizard::SetCopySearchData(bool on)
{
    if (!PackageMode())
        m_copySearchData = on;
}

void InstallWizard::SetCopyImages(bool on)
{
    if (!PackageMode() && m_copyVolume)
        m_copyImages = on;
}

// Recognition first drops the previous volume and its BandCopy, so a failed attempt on another
// disc leaves nothing behind and the wizard stays on Insert.
InstallWizard::Step InstallWizard::recognise()
{
    // A failed recognition frees the volume of the last one.
    m_cdVolume.reset();
    m_copy.reset();
    m_catalogueVolume = nullptr;
    CDRecognition found = RecogniseCD(m_root, m_library, m_programBuild);
    if (!found.volume) {
        m_prompts.ShowNote(found.message);
        return Step::Stay;
    }
    m_cdVolume = std::move(found.volume);
    m_catalogueVolume = found.catalogueVolume;
    m_copy = std::make_unique<BandCopy>(*m_cdVolume, m_library, m_libraryFolder,
        Catalogue::Builtin().packagePassword(), m_globals);
    m_copy->SetProgress([this](int, qint64 done, qint64 total) {
        m_progressDone = done;
        m_progressTotal = total;
        if (m_observer)
            m_observer();
        return !m_cancel.load();
    });
    m_description = Lookup("cd_erkannt", QStringLiteral("Es wurde folgende CD-ROM erkannt:")) + QStringLiteral("\n\n")
        + QStringLiteral("%1: %2").arg(m_catalogueVolume->GetFolderName(), m_catalogueVolume->GetTitle())
        + QStringLiteral("\n\n")
        + LookupFormat("datenversion", QStringLiteral("Datenversion: %1"), VersionText(m_cdVolume->GetDataBuild()))
        + QStringLiteral("\n")
        + LookupFormat(
            "softwareversion", QStringLiteral("Softwareversion: %1"), VersionText(m_cdVolume->GetSoftwareBuild()));
    const Edition* edition = Catalogue::Builtin().byMajor(m_cdVolume->GetVolumeNumber());
    // The images option appears for facsimile editions or discs with high-resolution images. It is
    // preselected only while the volume copy is on.
    m_imagesCaption = (edition && edition->facsimile) || m_cdVolume->HasHighResImages() ? m_copy->CopyOptionCaption()
                                                                                         : QString();
    m_copyImages = !m_imagesCaption.isEmpty() && m_copyVolume;
    m_page = Recognise;
    return Step::Moved;
}

void InstallWizard::enterChoosePage()
{
    m_page = Choose;
    m_freeMB = m_freeSpace ? m_freeSpace(m_libraryFolder) : 0;
}

// For example, with a volume of 600 MB, images of 300 MB and search data of 50 MB, 950 MB are
// needed. With 900 MB free the wizard refuses; with 1500 MB it asks, since less than 1000 MB would
// remain; with 2000 MB it goes on.
InstallWizard::Step InstallWizard::spaceCheck()
{
    qint64 needed = 0;
    if (m_copyVolume)
        needed += m_copyMB;
    if (m_copyImages && m_copyVolume)
        needed += m_imagesMB;
    if (m_copySearchData)
        needed += m_updateMB;
    const QString drive = driveOf(m_libraryFolder);
    if (needed > m_freeMB) {
        m_prompts.ShowNote(LookupFormat("wenig_platz_nein",
            QStringLiteral("Es ist nicht genügend Speicherplatz auf der Festplatte %1 vorhanden"), drive));
        return Step::Stay;
    }
    if (needed + 1000 > m_freeMB
        && m_prompts.Ask(LookupFormat("wenig_platz_frage",
               QStringLiteral("Es ist nur noch wenig Speicherplatz auf der Festplatte %1 vorhanden. "
                              "Möchten Sie trotzdem fortfahren?"),
               drive))
            != Answer::Yes)
        return Step::Stay;
    // The progress counters and status are reset so the Copying page starts empty.
    m_page = Copying;
    m_copyDone = false;
    m_status.clear();
    m_progressDone = 0;
    m_progressTotal = 0;
    return Step::Moved;
}

// The `unexpected` flag is read only after the runner returns, so the runner must return only once
// the work has ended.
bool InstallWizard::runWork(const std::function<bool()>& work)
{
    // Nothing may escape into the window's event loop: an unexpected failure
    // (memory, say) counts as a failed copy and is named as such.
    bool unexpected = false;
    const auto guarded = [&work, &unexpected]() -> bool {
        try {
            return work();
        } catch (...) {
            unexpected = true;
            return false;
        }
    };
    const bool ok = m_runner ? m_runner(guarded) : guarded();
    if (unexpected)
        m_prompts.ShowProblem(Lookup("unbekannter_fehler",
            QStringLiteral("Bei der Installation ist ein unbekannter Fehler aufgetreten.")));
    return ok;
}

InstallWizard::Step InstallWizard::RunCopy()
{
    // This guard keeps a second call, or a call during or after the copy, from starting another
    // run.
    if (m_page != Copying || m_busy || m_copyDone || !m_copy)
        return Step::Stay;
    m_busy = true;
    m_cancel = false;
    m_failures = false;
    // The destination is the library entry's folder. It is used only by the volume and image
    // copies, which package mode skips.
    const QString destination = m_catalogueVolume ? m_catalogueVolume->RootPath() : QString();

    if (m_copyVolume) {
        m_status = Lookup("band_wird_kopiert", QStringLiteral("Der Band wird kopiert ..."));
        m_progressDone = 0;
        // This total is in MB, but the first progress report replaces it with the BandCopy's own
        // figures.
        m_progressTotal = m_copyMB + (m_copyImages ? m_copy->ImageSizeMB() : 0);
        const bool withImages = m_copyImages;
        const bool copied = runWork([this, destination, withImages] {
            return m_copy->CopyToFolder(destination, withImages);
        });
        // The library's state is forgotten after the step whether or not it succeeded, since files
        // may have changed either way.
        m_library.ForgetState();
        if (!copied) {
            QString text = Lookup("band_nicht_installiert", QStringLiteral("Der Band wurde nicht installiert."));
            // After a cancel, the error list is not shown.
            if (!m_copy->CancelRequested() && !m_copy->Errors().isEmpty())
                text += QStringLiteral("\n\n") + m_copy->Errors().join(QLatin1Char('\n'));
            m_busy = false;
            m_prompts.ShowProblem(text);
            // A failed volume copy ends the wizard; no search data or further disc is tried.
            return Step::CloseCancel;
        }
        m_volumeCopied = true;
    }

    if (m_copySearchData) {
        m_status = PackageMode()
            ? Lookup("datenpaket_wird_kopiert", QStringLiteral("Das Datenpaket wird kopiert ..."))
            : Lookup("suchinfo_wird_kopiert", QStringLiteral("Die Suchinformationen anderer Bände werden kopiert ..."));
        m_progressDone = 0;
        m_progressTotal = m_updateMB;
        // The volume just installed takes no search data any more.
        if (m_volumeCopied)
            m_copy->RefreshSearchData();
        // CopySearchData fills `installed`; it is kept for Result in package mode.
        int installed = BandCopy::NoInstalledVolume;
        const bool copied = runWork([this, &installed] { return m_copy->CopySearchData(installed); });
        m_library.ForgetState();
        m_packageVolume = installed;
        if (!copied) {
            // In CD mode a failed search data copy is reported but does not stop the run;
            // FinalText then says not everything was copied.
            m_failures = true;
            QString text = PackageMode()
                ? Lookup("datenpaket_nicht_kopiert", QStringLiteral("Das Datenpaket wurde nicht kopiert."))
                : Lookup("suchinfo_nicht_kopiert", QStringLiteral("Die Suchinformationen wurden nicht kopiert."));
            if (!m_copy->Errors().isEmpty())
                text += QStringLiteral("\n\n") + m_copy->Errors().join(QLatin1Char('\n'));
            m_prompts.ShowProblem(text);
            if (PackageMode()) {
                m_busy = false;
                return Step::CloseCancel;
            }
        } else if (PackageMode()) {
            // Only an applied package counts as done; a package whose data is already there leaves
            // it false.
            m_packageApplied = m_copy->UpdateOutcome() == BandCopy::PackageOutcome::Applied;
        }
    }

    const Edition* edition = m_cdVolume ? Catalogue::Builtin().byMajor(m_cdVolume->GetVolumeNumber()) : nullptr;
    // Further discs are asked for only when the volume with images was copied and the edition has
    // more than one disc. Their failure is only noted, since the volume is already usable.
    if (!PackageMode() && m_volumeCopied && m_copyImages && edition && edition->discs > 1
        && !copyFurtherDiscs(destination))
        m_prompts.ShowNote(Lookup("nicht_alle_bilder",
            QStringLiteral("Es wurden nicht alle hochauflösenden Bilder kopiert, der Band kann jedoch benutzt werden.")));

    m_status = Lookup("fertig", QStringLiteral("Fertig."));
    // "Fertig." stands beside a full gauge, also when the sizes rounded
    // down to nothing or the last step counted in other units.
    m_progressTotal = std::max<qint64>(m_progressTotal.load(), 1);
    m_progressDone = m_progressTotal.load();
    m_busy = false;
    if (PackageMode()) {
        m_prompts.ShowNote(m_packageApplied
                ? Lookup("datenpaket_installiert", QStringLiteral("Das Datenpaket wurde erfolgreich installiert."))
                : Lookup("datenpaket_vorhanden",
                    QStringLiteral("Die Daten des Datenpakets sind bereits installiert; es wurde nichts verändert.")));
        m_page = Finished;
        return Step::CloseOk;
    }
    m_copyDone = true;
    return Step::Stay;
}

// Expects `edition` to exist, as RunCopy checks before calling. Discs 2 up to the edition's count
// are copied in turn; for disc 2 the pictures folder is "Images/Huge/02". Declining the prompt or
// a failed copy returns false and skips the remaining discs.
bool InstallWizard::copyFurtherDiscs(const QString& destination)
{
    const int major = m_cdVolume->GetVolumeNumber();
    const Edition* edition = Catalogue::Builtin().byMajor(major);
    for (int disc = 2; disc <= edition->discs; ++disc) {
        const QString discFolder = QStringLiteral("Images/Huge/%1").arg(disc, 2, 10, QLatin1Char('0'));
        std::unique_ptr<Band> volume;
        // The prompt repeats until the right disc is in the drive under m_root or the user
        // declines.
        for (;;) {
            if (m_prompts.AskWait(Lookup("naechste_cd", QStringLiteral("Bitte legen Sie die nächste CD-ROM in das Laufwerk.")))
                != Answer::Ok)
                return false;
            // The disc in the drive must be this volume's, and the one with these pictures.
            volume = std::make_unique<Band>(m_root);
            volume->LoadInfo();
            if (volume->GetVolumeNumber() == major && volume->Folder().exists(discFolder))
                break;
            m_prompts.ShowProblem(LookupFormat("falsche_cd",
                QStringLiteral("Die eingelegte CD-ROM ist nicht die CD-ROM %1 dieses Bandes."),
                QStringLiteral("%1").arg(disc, 2, 10, QLatin1Char('0'))));
        }
        m_status = Lookup("bilder_werden_kopiert", QStringLiteral("Die hochauflösenden Bilder werden kopiert ..."));
        // Each disc gets its own BandCopy with the same progress callback, so cancel and progress
        // work as for the first disc.
        BandCopy discCopy(*volume, m_library, m_libraryFolder, Catalogue::Builtin().packagePassword(), m_globals);
        discCopy.SetProgress([this](int, qint64 done, qint64 total) {
            m_progressDone = done;
            m_progressTotal = total;
            if (m_observer)
                m_observer();
            return !m_cancel.load();
        });
        m_progressDone = 0;
        m_progressTotal = discCopy.ImageSizeMB();
        if (!runWork([&discCopy, destination] { return discCopy.CopyImagesToFolder(destination); }))
            return false;
    }
    return true;
}

QString InstallWizard::FinalText() const
{
    // Only a failed search data copy sets m_failures.
    if (m_failures)
        return Lookup("cd_teilweise_installiert",
            QStringLiteral("Die CD-ROM wurde installiert, doch nicht alles konnte kopiert werden."));
    return Lookup("cd_installiert", QStringLiteral("Die CD-ROM wurde erfolgreich installiert."));
}

InstallWizard::Step InstallWizard::Next()
{
    if (!Buttons().next)
        return Step::Stay;
    switch (m_page) {
    case Insert:
        return recognise();
    case Recognise:
        // The image size includes the edition's extra images besides those the BandCopy counts.
        m_copyMB = m_copy->CopySizeMB();
        m_updateMB = m_copy->UpdateSizeMB();
        {
            const Edition* edition = Catalogue::Builtin().byMajor(m_cdVolume->GetVolumeNumber());
            m_imagesMB = m_copy->ImageSizeMB() + (edition ? edition->extraImagesMB : 0);
        }
        enterChoosePage();
        return Step::Moved;
    case Choose:
        return spaceCheck();
    case Copying:
        m_page = Finished;
        return Step::Moved;
    case Finished:
        return Step::CloseOk;
    }
    return Step::Stay;
}

InstallWizard::Step InstallWizard::Back()
{
    if (!Buttons().back)
        return Step::Stay;
    // Going back keeps the recognised volume until the next recognition replaces it.
    --m_page;
    return Step::Moved;
}

InstallWizard::Step InstallWizard::Cancel()
{
    // While copying, Cancel never closes the wizard; after a yes it only sets the flag that the
    // progress callbacks return, and RunCopy then ends.
    if (m_busy) {
        if (m_prompts.Ask(Lookup("wirklich_abbrechen", QStringLiteral("Möchten Sie den Vorgang wirklich abbrechen?")))
            == Answer::Yes)
            m_cancel = true;
        return Step::Stay;
    }
    if (!Buttons().cancel)
        return Step::Stay;
    return Step::CloseCancel;
}

WizardResult InstallWizard::Result(bool closedOk) const
{
    WizardResult result;
    // A wizard closed without OK before the Finished page gives the default result: not done, with
    // volume number INT_MAX.
    if (!closedOk && m_page != Finished)
        return result;
    if (PackageMode()) {
        result.volumeNumber = m_packageVolume;
        result.done = m_packageApplied;
    } else {
        result.volumeNumber = m_cdVolume ? m_cdVolume->GetVolumeNumber() : INT_MAX;
        result.done = m_copyVolume && m_volumeCopied;
    }
    result.addAnother = m_choice == FinalChoice::AddAnother;
    // Opening now is offered only when the volume copy was chosen.
    result.openNow = m_choice == FinalChoice::OpenNow && m_copyVolume;
    return result;
}

}
