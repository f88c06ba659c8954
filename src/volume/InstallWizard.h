#pragma once

#include "Version.h"
#include "volume/BandCopy.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <climits>
#include <functional>
#include <memory>

namespace folianto {

class Baende;
class Band;
class BandCopy;
class Globals;
class Prompts;

// A disc recognised as a volume of the series, or the message why not.
struct CDRecognition
{
    std::unique_ptr<Band> volume;   // the volume on the disc
    Band* catalogueVolume = nullptr; // its place in the library
    QString message;                 // set when the disc cannot be installed
};

// Reads the volume on a disc root (a mounted disc, a copied disc, an image).
CDRecognition RecogniseCD(const QString& root, Baende& library, int programBuild = ProgramBuildNumber);

// Runs a piece of long work, off the GUI thread in the window (which stays
// responsive meanwhile), directly in tests. Returns the work's result.
using WorkRunner = std::function<bool(const std::function<bool()>& work)>;
// Free megabytes of the drive that holds a folder.
using FreeSpaceMB = std::function<qint64(const QString& folder)>;

struct WizardButtons
{
    bool next = false;
    bool back = false;
    bool cancel = false;
    QString nextCaption;
};

enum class FinalChoice { OpenNow, AddAnother, BackToLibrary };

struct WizardResult
{
    bool done = false;
    int volumeNumber = INT_MAX;
    bool addAnother = false;
    bool openNow = false;
};

// The logic of the installation wizard ("Band hinzufügen", "Datenpaket
// hinzufügen") without its window: pages, buttons, recognising the disc, the
// space check and the copy. The window shows what this says and forwards the
// user's clicks; tests drive it directly.
class InstallWizard
{
public:
    enum Page { Insert = 0, Recognise = 1, Choose = 2, Copying = 3, Finished = 4 };
    enum class Step { Stay, Moved, CloseOk, CloseCancel };

    // CD mode when `packageFile` is empty, else data-package mode.
    InstallWizard(Baende& library, const QString& libraryFolder, Prompts& prompts, const QStringList& cdRoots,
        const QString& packageFile = {}, Globals* globals = nullptr, int programBuild = ProgramBuildNumber);
    ~InstallWizard();
    InstallWizard(const InstallWizard&) = delete;
    InstallWizard& operator=(const InstallWizard&) = delete;

    static QString PageCaption(int page);
    void SetFreeSpaceFunction(FreeSpaceMB freeSpace) { m_freeSpace = std::move(freeSpace); }
    void SetWorkRunner(WorkRunner runner) { m_runner = std::move(runner); }
    // Called from the copying thread after each progress report.
    void SetProgressObserver(std::function<void()> observer) { m_observer = std::move(observer); }

    bool PackageMode() const { return !m_packageFile.isEmpty(); }
    int Page() const { return m_page; }
    WizardButtons Buttons() const;
    QString Header() const;

    // Page 0: the disc roots to choose from; a folder chosen by the user joins them.
    const QStringList& Roots() const { return m_roots; }
    bool HasCDDrive() const { return !m_cdRoots.isEmpty(); }
    void SetRoot(const QString& root);
    const QString& Root() const { return m_root; }

    // Page 1.
    const QString& Description() const { return m_description; }
    QString CoverFile() const;

    // Page 2.
    int CopyVolumeMB() const { return m_copyMB; }
    int SearchDataMB() const { return m_updateMB; }
    int ImagesMB() const { return m_imagesMB; }
    qint64 FreeMB() const { return m_freeMB; }
    QString FreeText() const;
    bool CopyVolume() const { return m_copyVolume; }
    bool CopyVolumeEnabled() const { return !PackageMode(); }
    bool CopySearchData() const { return m_copySearchData; }
    bool CopySearchDataEnabled() const { return !PackageMode(); }
    bool CopyImages() const { return m_copyImages; }
    bool CopyImagesEnabled() const { return m_copyVolume; }
    bool ImagesOptionVisible() const { return !m_imagesCaption.isEmpty(); }
    const QString& ImagesCaption() const { return m_imagesCaption; }
    void SetCopyVolume(bool on);
    void SetCopySearchData(bool on);
    void SetCopyImages(bool on);

    // Page 3: the copy. RunCopy() is called once the page shows.
    Step RunCopy();
    bool Busy() const { return m_busy; }
    bool CopyDone() const { return m_copyDone; }
    const QString& Status() const { return m_status; }
    qint64 ProgressDone() const { return m_progressDone.load(); }
    qint64 ProgressTotal() const { return m_progressTotal.load(); }

    // Page 4.
    QString FinalText() const;
    FinalChoice Choice() const { return m_choice; }
    void SetChoice(FinalChoice choice) { m_choice = choice; }

    Step Next();
    Step Back();
    // "&Abbrechen": while copying, asks and then stops the copy at its next block.
    Step Cancel();

    WizardResult Result(bool closedOk) const;

private:
    Step recognise();
    void enterChoosePage();
    Step spaceCheck();
    bool copyFurtherDiscs(const QString& destination);
    bool runWork(const std::function<bool()>& work);

    Baende& m_library;
    QString m_libraryFolder;
    Prompts& m_prompts;
    QStringList m_cdRoots;
    QStringList m_roots;
    QString m_packageFile;
    Globals* m_globals;
    int m_programBuild;
    FreeSpaceMB m_freeSpace;
    WorkRunner m_runner;
    std::function<void()> m_observer;

    int m_page = Insert;
    QString m_root;
    std::unique_ptr<Band> m_cdVolume;
    Band* m_catalogueVolume = nullptr;
    std::unique_ptr<Band> m_packageHolder;
    std::unique_ptr<BandCopy> m_copy;
    QString m_description;
    int m_copyMB = 0;
    int m_updateMB = 0;
    int m_imagesMB = 0;
    qint64 m_freeMB = 0;
    bool m_copyVolume = true;
    bool m_copySearchData = true;
    bool m_copyImages = true;
    QString m_imagesCaption;
    bool m_busy = false;
    bool m_copyDone = false;
    bool m_volumeCopied = false;
    bool m_failures = false;
    int m_packageVolume = INT_MAX;
    bool m_packageApplied = false;
    QString m_status;
    std::atomic<qint64> m_progressDone { 0 };
    std::atomic<qint64> m_progressTotal { 0 };
    std::atomic<bool> m_cancel { false };
    FinalChoice m_choice = FinalChoice::OpenNow;
};

}
