#pragma once

#include "volume/InstallWizard.h"

#include <QMainWindow>

#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QScrollArea;
class QStackedWidget;

namespace folianto {

class Band;
struct VolumeSearch;
class BandButton;
class Baende;
class Globals;
class LibInhaltFrame;
class LibRegisterFrame;
class LibSucheFrame;
class LibBilderFrame;
class NavBar;
class PersonenFrame;
class Prompts;

// Makes the window of a volume; the library window owns nothing of it but keeps
// track of it until it is destroyed.
using VolumeWindowFactory = std::function<QWidget*(Band& band)>;
// Asks a volume window to show a page of its volume (with the switch to the text).
using VolumePageRequest = std::function<void(QWidget* window, int page)>;
// Asks a volume window to run a search of the library's full-text search and
// to select one of its hits.
using VolumeSearchRequest = std::function<void(QWidget* window, const VolumeSearch& search)>;
// Makes a volume window jump to its volume's bookmark.
using VolumeBookmarkJump = std::function<void(QWidget* window)>;
// Lets a volume window take the options the user just changed.
using VolumeOptionsApply = std::function<void(QWidget* window)>;
// The properties dialog of a volume that is not installed; true when the user
// removed the volume there.
using VolumeProperties = std::function<bool(Band& band)>;
// The installation wizard of "Band hinzufügen"; runs once and returns whether
// the user wants to add another volume.
using VolumeInstaller = std::function<bool()>;
// The installation wizard with its result; in data-package mode when given a package file.
using InstallWizardRun = std::function<WizardResult(const QString& packageFile)>;
// Picks one of several discs with volumes for "Von CD starten".
using CDVolumeChooser = std::function<QString(const QStringList& roots)>;
// "Auf Updates prüfen", started by the user or automatically.
using UpdateChecker = std::function<void(bool automatic)>;

// The library window, the program's main window: the research panels, the
// library management and the cover buttons of the installed volumes.
class LibForm : public QMainWindow
{
    Q_OBJECT
public:
    // The about box (also the volume windows' "Über ..."), over the window
    // `owner` belongs to.
    void showAbout(QWidget* owner);
    static inline const QString Caption = QStringLiteral("Folianto 4.0 - Bibliotheksverwaltung");

    LibForm(Globals& globals, Baende& baende, Prompts& prompts, QWidget* parent = nullptr);
    ~LibForm() override;

    void setVolumeWindowFactory(VolumeWindowFactory factory) { m_windowFactory = std::move(factory); }
    void setVolumePageRequest(VolumePageRequest request) { m_pageRequest = std::move(request); }
    void setVolumeSearchRequest(VolumeSearchRequest request) { m_searchRequest = std::move(request); }
    void setVolumeProperties(VolumeProperties properties) { m_properties = std::move(properties); }
    void setVolumeBookmarkJump(VolumeBookmarkJump jump) { m_bookmarkJump = std::move(jump); }
    void setVolumeOptionsApply(VolumeOptionsApply apply) { m_optionsApply = std::move(apply); }
    void setVolumeInstaller(VolumeInstaller installer);
    void setInstallWizard(InstallWizardRun wizard);
    // Where "Datenpaket hinzufügen" asks for the package (tests replace the file dialog).
    void setPackageChooser(std::function<QString()> chooser) { m_packageChooser = std::move(chooser); }
    // Windows of volumes started from CD; without one the volume window factory serves.
    void setCDWindowFactory(VolumeWindowFactory factory) { m_cdWindowFactory = std::move(factory); }
    void setCDVolumeChooser(CDVolumeChooser chooser) { m_cdChooser = std::move(chooser); }
    // Replaces the news and update check (tests).
    void setUpdateChecker(UpdateChecker checker) { m_updateChecker = std::move(checker); }
    QAction* checkUpdatesAction() const { return m_checkUpdatesAction; }

    // Shows the volume's window, opening it when needed.
    QWidget* OpenVolume(Band& band);
    // For the research panels: an installed volume opens at the page, any
    // other shows its properties.
    void OpenVolumeAt(Band& band, int page);
    // For the library's full-text search: the same search in the volume's window.
    void OpenVolumeWithSearch(Band& band, const VolumeSearch& search);
    // True when every volume window really closed.
    bool CloseAllVolumes();
    // "Band hinzufügen": only once every volume window has closed.
    void AddVolume();
    // "Datenpaket hinzufügen": the package the user picks, or `file` when given
    // (a package opened from the desktop).
    void AddPackage(const QString& file = {});
    bool CanAddPackage() const { return static_cast<bool>(m_installWizard); }
    // "Von CD starten".
    void StartFromCD();
    // Every open volume window, from the cover buttons and from CD, takes the
    // options; so do the hints of all windows.
    void ApplyOptionsToAll();
    // The windows of volumes started from CD that are open now.
    std::vector<QWidget*> cdWindows() const;
    // "Installationsverzeichnis ändern": a new folder, once confirmed, is
    // stored and the program ends through its normal shutdown.
    void ChangeInstallationFolder(const QString& chosenFolder);
    // A new folder the user confirmed already: the volume windows close (a
    // window kept open keeps the old folder), the folder is stored and the
    // library window closes, which ends the program.
    void EndWithInstallFolder(const QString& folder);
    // "Optionen": the options dialog; after OK every window takes the options.
    void ShowOptionsDialog();
    // Closes the volume's window and deletes the volume from the installation
    // folder. Nothing is deleted while its window stays open.
    void RemoveVolume(Band& band);

    const std::vector<BandButton*>& buttons() const { return m_buttons; }
    int shownPanel() const { return m_shownPanel; }
    NavBar* navBar() const { return m_navBar; }
    LibInhaltFrame* contentsPanel() const { return m_contentsPanel; }
    LibRegisterFrame* registerPanel() const { return m_registerPanel; }
    PersonenFrame* personsPanel() const { return m_personsPanel; }
    LibSucheFrame* searchPanel() const { return m_searchPanel; }
    LibBilderFrame* picturesPanel() const { return m_picturesPanel; }
    QAction* panelAction(int index) const { return m_panelActions.at(static_cast<std::size_t>(index)); }

    // Lays the cover buttons out now (normally done on the next idle step).
    void LayoutButtons();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createActions();
    void createMenus();
    void createNavBar();
    void createButtons();
    BandButton* addVolumeButton(Band& band);
    // After an installation: the button of a newly installed volume and the refreshed panels.
    void volumeInstalled(const WizardResult& result);
    // Puts a research panel in the place of its placeholder.
    void replacePanel(int index, QWidget* panel);
    static constexpr int RegisterPanelIndex = 1;
    static constexpr int PersonsPanelIndex = 3;
    static constexpr int FullTextPanelIndex = 2;
    static constexpr int PicturesPanelIndex = 4;
    void showPanel(int index);
    void volumeWindowClosed(BandButton* button);
    void cdWindowClosed(QWidget* window);
    // Closes the window and lets it go; false when it stayed open.
    static bool closeWindow(QWidget* window);
    BandButton* buttonOf(const Band& band) const;
    void scheduleLayout();
    void restorePlacement();
    void savePlacement();
    void checkForUpdates(bool automatic);

    Globals& m_globals;
    Baende& m_baende;
    Prompts& m_prompts;
    VolumeWindowFactory m_windowFactory;
    VolumePageRequest m_pageRequest;
    VolumeSearchRequest m_searchRequest;
    VolumeProperties m_properties;
    VolumeBookmarkJump m_bookmarkJump;
    VolumeOptionsApply m_optionsApply;
    VolumeInstaller m_installer;
    InstallWizardRun m_installWizard;
    std::function<QString()> m_packageChooser;
    VolumeWindowFactory m_cdWindowFactory;
    CDVolumeChooser m_cdChooser;
    UpdateChecker m_updateChecker;
    bool m_updateCheckDue = false;
    struct CDWindow
    {
        std::unique_ptr<Band> band;
        QPointer<QWidget> window;
    };
    std::vector<CDWindow> m_cdWindows;
    LibInhaltFrame* m_contentsPanel = nullptr;
    LibRegisterFrame* m_registerPanel = nullptr;
    PersonenFrame* m_personsPanel = nullptr;
    LibSucheFrame* m_searchPanel = nullptr;
    LibBilderFrame* m_picturesPanel = nullptr;
    NavBar* m_navBar = nullptr;
    QStackedWidget* m_panels = nullptr;
    QScrollArea* m_coverBox = nullptr;
    QWidget* m_coverArea = nullptr;
    QLabel* m_openLabel = nullptr;
    QLabel* m_closedLabel = nullptr;
    std::vector<BandButton*> m_buttons;
    std::vector<QAction*> m_panelActions;
    int m_shownPanel = -1;
    bool m_layoutPending = false;

    QAction* m_optionsAction = nullptr;
    QAction* m_closeAllAction = nullptr;
    QAction* m_quitAction = nullptr;
    QAction* m_addVolumeAction = nullptr;
    QAction* m_addPackageAction = nullptr;
    QAction* m_startFromCDAction = nullptr;
    QAction* m_checkUpdatesAction = nullptr;
    QAction* m_helpAction = nullptr;
    QAction* m_aboutAction = nullptr;
};

}
