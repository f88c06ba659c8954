/*
 * Builds and runs the library window: the research panels in a stack beside a navigation bar, the
 * menus and actions, and the cover buttons of the installed volumes in a scrolling box. Volume
 * windows come from injected std::function hooks, and so do page jumps, searches, properties
 * dialogs, installers and CD choosers; a missing hook quietly turns the matching feature off. Each
 * installed volume's BandButton records its open window, and a window's destroyed signal clears
 * that record and reorders the buttons. Volumes started from CD are kept apart in m_cdWindows,
 * each owning its Band. Button positions are worked out in LayoutButtons, which is queued through
 * scheduleLayout, so several changes in one event-loop turn lead to a single layout.
 */
#include "windows/LibForm.h"

#include "Version.h"
#include "app/AskOnce.h"
#include "app/FolderRemoval.h"
#include "app/GlobalUserData.h"
#include "app/Globals.h"
#include "app/InstallFolder.h"
#include "app/Lookup.h"
#include "app/Paths.h"
#include "app/Prompts.h"
#include "app/Util.h"
#include "update/UpdateCheck.h"
#include "volume/Baende.h"
#include "volume/Band.h"
#include "volume/CDStart.h"
#include "windows/AboutForm.h"
#include "windows/BandButton.h"
#include "windows/CoverLayout.h"
#include "windows/HintSwitch.h"
#include "windows/LibBilderFrame.h"
#include "windows/EigenschaftenForm.h"
#include "windows/FocusReturn.h"
#include "windows/HelpForm.h"
#include "windows/LibInhaltFrame.h"
#include "windows/LibRegisterFrame.h"
#include "windows/LibSucheFrame.h"
#include "windows/NavBar.h"
#include "windows/OptionenForm.h"
#include "windows/PathSelectionForm.h"
#include "windows/PersonenFrame.h"
#include "windows/SuchbereichFrame.h"
#include "windows/UpdateCheckForm.h"
#include "windows/WidgetShell.h"
#include "windows/WindowPlacement.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace folianto {

namespace {

// One research panel. name becomes the action's object name, caption its text, and menuCaption the
// entry in the "Recherche" menu.
struct PanelInfo
{
    const char* name;
    const char* caption;
    const char* menuCaption;
    QKeyCombination shortcut;
};

// Reads the live keyboard state rather than an event's modifiers, so it works from slots and
// timers that have no key event.
bool shiftHeld()
{
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

// The position in this array is the panel index used everywhere: it must match RegisterPanelIndex
// (1), FullTextPanelIndex (2), PersonsPanelIndex (3), PicturesPanelIndex (4), the panelHelp order
// and the stack order built in createNavBar.
const PanelInfo Panels[] = {
    { "SucheInhaltAction", "Inhaltsverzeichnis", "&Inhaltsverzeichnis", Qt::CTRL | Qt::Key_I },
    { "SucheRegisterAction", "Register", "&Register", Qt::CTRL | Qt::Key_R },
    { "SucheVolltextAction", "Volltext", "&Volltext", Qt::CTRL | Qt::Key_V },
    { "SuchePersonenAction", "Personen", "&Personen", Qt::CTRL | Qt::Key_P },
    { "SucheBilderAction", "Abbildungen", "&Abbildungen", Qt::CTRL | Qt::Key_A },
};

QAction* namedAction(QObject* parent, const char* name, const QString& text)
{
    // The parent owns the action, so actions are never deleted by hand.
    auto* action = new QAction(text, parent);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

}

LibForm::LibForm(Globals& globals, Baende& baende, Prompts& prompts, QWidget* parent)
    : QMainWindow(parent)
    , m_globals(globals)
    , m_baende(baende)
    , m_prompts(prompts)
{
    // The order matters: menus and the navigation bar use the actions, buttons need m_coverArea
    // from createNavBar, and the first panel trigger needs m_contentsPanel.
    setWindowTitle(Caption);
    createActions();
    createMenus();
    createNavBar();
    createButtons();
    restorePlacement();
    // Goes through showPanel(0), which checks the action, selects it in the navigation bar and
    // refreshes the contents panel.
    m_panelActions.front()->trigger();
    SetHintsShown(m_globals.UserData().get(UserPrefs::ShowHints));
    // The automatic check waits for the first idle moment, when the window is up.
    m_updateCheckDue = UpdateCheckDue(m_globals.UserData(), QDate::currentDate());
    if (m_updateCheckDue)
        QTimer::singleShot(0, this, [this] {
            // std::exchange clears the flag and returns its old value, so the check runs at most
            // once even if the timer fires again.
            if (!std::exchange(m_updateCheckDue, false))
                return;
            checkForUpdates(true);
        });
}

LibForm::~LibForm() = default;

void LibForm::createActions()
{
    for (std::size_t i = 0; i < std::size(Panels); ++i) {
        QAction* action = namedAction(this, Panels[i].name, QString::fromUtf8(Panels[i].caption));
        action->setShortcut(QKeySequence(Panels[i].shortcut));
        // The library's own keys: application-wide, Ctrl+V and Ctrl+A would
        // leave paste and select all in the volume windows ambiguous.
        action->setShortcutContext(Qt::WindowShortcut);
        action->setCheckable(true);
        // The index is captured by value; capturing the loop variable by reference would leave
        // every action pointing at the final value.
        const int index = static_cast<int>(i);
        connect(action, &QAction::triggered, this, [this, index] { showPanel(index); });
        m_panelActions.push_back(action);
    }
    m_optionsAction = namedAction(this, "OptionenAction", QStringLiteral("&Optionen"));
    m_closeAllAction = namedAction(this, "AlleBaendeSchliessenAction", QStringLiteral("&Alle Bände schließen"));
    connect(m_closeAllAction, &QAction::triggered, this, [this] { CloseAllVolumes(); });
    m_quitAction = namedAction(this, "BeendenAction", QStringLiteral("&Beenden"));
    connect(m_quitAction, &QAction::triggered, this, &QWidget::close);
    m_addVolumeAction = namedAction(this, "BandHinzufuegenAction", QStringLiteral("Band hinzufügen"));
    m_addPackageAction = namedAction(this, "DatenpaketHinzufuegenAction", QStringLiteral("Datenpaket hinzufügen"));
    m_startFromCDAction = namedAction(this, "VonCDStartenAction", QStringLiteral("Von CD starten"));
    m_checkUpdatesAction = namedAction(this, "UpdatesPruefenAction", QStringLiteral("Auf Updates prüfen"));
    m_helpAction = namedAction(this, "HilfeAction", QStringLiteral("&Hilfe"));
    m_helpAction->setShortcut(QKeySequence(Qt::Key_F1));
    m_aboutAction = namedAction(this, "UeberAction", QStringLiteral("Ü&ber ..."));
    connect(m_aboutAction, &QAction::triggered, this, [this] { showAbout(this); });
    connect(m_startFromCDAction, &QAction::triggered, this, &LibForm::StartFromCD);
    connect(m_addVolumeAction, &QAction::triggered, this, &LibForm::AddVolume);
    connect(m_addPackageAction, &QAction::triggered, this, [this] { AddPackage(); });
    connect(m_checkUpdatesAction, &QAction::triggered, this, [this] { checkForUpdates(false); });
    connect(m_optionsAction, &QAction::triggered, this, &LibForm::ShowOptionsDialog);
    // F1: the manual at the research panel in front.
    connect(m_helpAction, &QAction::triggered, this, [this] {
        static constexpr HelpContext panelHelp[] = { HelpContext::LibraryContents, HelpContext::LibraryRegister,
            HelpContext::LibrarySearch, HelpContext::LibraryPersons, HelpContext::LibraryPictures };
        // m_shownPanel is -1 until showPanel first runs, and any value outside 0..4 falls back to
        // the general library help.
        const bool known = m_shownPanel >= 0 && m_shownPanel < static_cast<int>(std::size(panelHelp));
        ShowHelp(this, known ? panelHelp[m_shownPanel] : HelpContext::Library, m_prompts, m_globals.UserData());
    });
    // These arrive with the installation dialogs.
    for (QAction* later : { m_addVolumeAction, m_addPackageAction })
        later->setEnabled(false);
}

void LibForm::createMenus()
{
    QMenu* library = menuBar()->addMenu(QStringLiteral("&Bibliothek"));
    library->addAction(m_optionsAction);
    library->addSeparator();
    library->addAction(m_closeAllAction);
    library->addAction(m_quitAction);

    QMenu* research = menuBar()->addMenu(QStringLiteral("&Recherche"));
    for (std::size_t i = 0; i < std::size(Panels); ++i) {
        // Separate menu actions that forward to the panel actions. They have no shortcut of their
        // own, so each Ctrl key is bound only once.
        QAction* entry = research->addAction(QString::fromUtf8(Panels[i].menuCaption));
        connect(entry, &QAction::triggered, m_panelActions[i], &QAction::trigger);
    }

    QMenu* management = menuBar()->addMenu(QStringLiteral("&Verwaltung"));
    const std::pair<QAction*, const char*> managementEntries[] = {
        { m_addVolumeAction, "&Band hinzufügen" },
        { m_addPackageAction, "&Datenpaket hinzufügen" },
        { m_startFromCDAction, "&Von CD starten" },
        { m_checkUpdatesAction, "&Auf Updates prüfen" },
    };
    for (const auto& [action, caption] : managementEntries) {
        QAction* entry = management->addAction(QString::fromUtf8(caption));
        // The enabledChanged connection below only reports later changes, so the current state is
        // copied once here.
        entry->setEnabled(action->isEnabled());
        connect(action, &QAction::enabledChanged, entry, &QAction::setEnabled);
        connect(entry, &QAction::triggered, action, &QAction::trigger);
    }

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Hilfe"));
    help->addAction(m_helpAction);
    help->addSeparator();
    help->addAction(m_aboutAction);
}

void LibForm::createNavBar()
{
    auto* splitter = new QSplitter(this);
    m_navBar = new NavBar(splitter);
    const int research = m_navBar->addGroup(QStringLiteral("Recherche"));
    for (QAction* action : m_panelActions)
        m_navBar->addAction(research, action);
    const int management = m_navBar->addGroup(QStringLiteral("Verwaltung"));
    for (QAction* action : { m_addVolumeAction, m_startFromCDAction, m_checkUpdatesAction })
        m_navBar->addAction(management, action);

    const int volumes = m_navBar->addGroup(QStringLiteral("Meine Bände"));
    m_coverBox = new QScrollArea;
    m_coverBox->setObjectName(QStringLiteral("MeineBaende"));
    m_coverBox->setAccessibleName(QStringLiteral("Meine Bände"));
    m_coverBox->setFrameShape(QFrame::NoFrame);
    m_coverBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_coverArea = new QWidget;
    m_coverBox->setWidget(m_coverArea);
    // Lets eventFilter relayout the covers whenever the viewport's width changes.
    m_coverBox->viewport()->installEventFilter(this);
    m_openLabel = new QLabel(QStringLiteral("Geöffnet"), m_coverArea);
    m_closedLabel = new QLabel(QStringLiteral("Geschlossen"), m_coverArea);
    m_navBar->setGroupWidget(volumes, m_coverBox);
    // Keeps room for the covers plus the vertical scrollbar; a 17-pixel scrollbar gives a minimum
    // width of 177.
    m_navBar->setMinimumWidth(std::max(44, m_coverBox->verticalScrollBar()->sizeHint().width() + 160));

    // The contents panel is built directly at index 0; the other four indices get QLabel
    // placeholders first.
    m_panels = new QStackedWidget(splitter);
    m_contentsPanel = new LibInhaltFrame(m_baende, m_globals, m_prompts, m_panels);
    m_panels->addWidget(m_contentsPanel);
    connect(m_contentsPanel, &LibInhaltFrame::openVolumeAt, this,
        [this](Band* band, int page) { OpenVolumeAt(*band, page); });
    for (const PanelInfo& panel : Panels) {
        if (&panel == &Panels[0])
            continue;
        auto* page = new QLabel(QString::fromUtf8(panel.caption), m_panels);
        // For example "SucheRegisterAction" becomes the object name "SucheRegisterFrame".
        page->setObjectName(QString::fromLatin1(panel.name).replace(QLatin1String("Action"), QLatin1String("Frame")));
        page->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        page->setMargin(8);
        m_panels->addWidget(page);
    }
    // Created without a parent; replacePanel gives it to the stack, which then owns it.
    m_registerPanel = new LibRegisterFrame(m_baende, m_globals, m_prompts);
    replacePanel(RegisterPanelIndex, m_registerPanel);
    connect(m_registerPanel, &LibRegisterFrame::openVolumeAt, this,
        [this](Band* band, int page) { OpenVolumeAt(*band, page); });
    m_personsPanel = new PersonenFrame(m_baende, m_globals, m_prompts);
    replacePanel(PersonsPanelIndex, m_personsPanel);
    connect(m_personsPanel, &PersonenFrame::openVolumeAt, this,
        [this](Band* band, int page) { OpenVolumeAt(*band, page); });
    m_searchPanel = new LibSucheFrame(m_baende, m_globals, m_prompts);
    replacePanel(FullTextPanelIndex, m_searchPanel);
    connect(m_searchPanel, &LibSucheFrame::openVolumeAt, this,
        [this](Band* band, int page) { OpenVolumeAt(*band, page); });
    connect(m_searchPanel, &LibSucheFrame::openVolumeWithSearch, this,
        [this](Band* band, const VolumeSearch& search) { OpenVolumeWithSearch(*band, search); });
    m_picturesPanel = new LibBilderFrame(m_baende, m_globals, m_prompts, nullptr);
    replacePanel(PicturesPanelIndex, m_picturesPanel);
    connect(m_picturesPanel, &LibBilderFrame::openVolumeAt, this,
        [this](Band* band, int page) { OpenVolumeAt(*band, page); });
    // Only the panel stack grows when the window is resized, so the navigation bar keeps its
    // width.
    splitter->setStretchFactor(1, 1);
    setCentralWidget(splitter);
}

void LibForm::replacePanel(int index, QWidget* panel)
{
    QWidget* placeholder = m_panels->widget(index);
    // Inserting at index pushes the placeholder to index+1, so after it is removed the panel sits
    // at the old index and the other indices stay the same.
    m_panels->insertWidget(index, panel);
    m_panels->removeWidget(placeholder);
    delete placeholder;
}

void LibForm::createButtons()
{
    // Only volumes whose Kind() is 2 get a cover button here; a null entry is skipped.
    for (int i = 0; i < m_baende.Count(); ++i) {
        Band* band = m_baende.At(i);
        if (!band || band->Kind() != 2)
            continue;
        addVolumeButton(*band);
    }
    scheduleLayout();
}

BandButton* LibForm::addVolumeButton(Band& band)
{
    // The button is a child of m_coverArea, which is placed by LayoutButtons, and it goes at the
    // end of m_buttons.
    auto* button = new BandButton(band, m_coverArea);
    connect(button, &BandButton::openRequested, this, [this](BandButton* b) { OpenVolume(b->band()); });
    // Closing goes through the window itself, so its own close handling runs; the destroyed signal
    // then tidies up the button.
    connect(button, &BandButton::closeRequested, this, [](BandButton* b) {
        if (QWidget* window = b->window())
            window->close();
    });
    connect(button, &BandButton::propertiesRequested, this, [this](BandButton* b) {
        // m_properties returns true when the user removed the volume in the dialog.
        if (m_properties && m_properties(b->band()))
            RemoveVolume(b->band());
    });
    button->show();
    m_buttons.push_back(button);
    return button;
}

void LibForm::showPanel(int index)
{
    m_shownPanel = index;
    // Exactly one panel action ends up checked, including the first time, when none was checked
    // before.
    for (std::size_t i = 0; i < m_panelActions.size(); ++i)
        m_panelActions[i]->setChecked(static_cast<int>(i) == index);
    m_navBar->setSelectedAction(m_panelActions[static_cast<std::size_t>(index)]);
    m_panels->setCurrentIndex(index);
    // The contents panel is refreshed when it comes into view and marked stale whenever another
    // panel is shown.
    if (index == 0)
        m_contentsPanel->RefreshOnShow();
    else
        m_contentsPanel->MarkScopeStale();
    if (index == PersonsPanelIndex)
        m_personsPanel->PanelShown();
}

void LibForm::OpenVolumeAt(Band& band, int page)
{
    // A volume that is not a text volume gets its properties dialog in place of a page, and is
    // removed when the dialog says so.
    if (band.Kind() != Band::KindText) {
        if (m_properties && m_properties(band))
            RemoveVolume(band);
        return;
    }
    QWidget* window = OpenVolume(band);
    // With Shift held OpenVolume went to the bookmark instead.
    if (window && m_pageRequest && !shiftHeld())
        m_pageRequest(window, page);
}

void LibForm::OpenVolumeWithSearch(Band& band, const VolumeSearch& search)
{
    if (band.Kind() != Band::KindText) {
        // The non-text case of OpenVolumeAt shows the properties dialog, so the page number 1 is
        // not used.
        OpenVolumeAt(band, 1);
        return;
    }
    QWidget* window = OpenVolume(band);
    if (window && m_searchRequest && !shiftHeld())
        m_searchRequest(window, search);
}

void LibForm::changeEvent(QEvent* event)
{
    // A minimized library gives back the contents no window needs.
    if (event->type() == QEvent::WindowStateChange && isMinimized()) {
        // The register and contents panels unload, while the pictures panel is only marked stale.
        m_contentsPanel->UnloadUnused();
        m_registerPanel->UnloadUnused();
        m_picturesPanel->MarkStale();
    }
    QMainWindow::changeEvent(event);
}

BandButton* LibForm::buttonOf(const Band& band) const
{
    const auto found
        = std::find_if(m_buttons.begin(), m_buttons.end(), [&band](BandButton* b) { return &b->band() == &band; });
    return found == m_buttons.end() ? nullptr : *found;
}

QWidget* LibForm::OpenVolume(Band& band)
{
    // Without a cover button nothing opens and the caller gets nullptr.
    BandButton* button = buttonOf(band);
    if (!button)
        return nullptr;
    QWidget* window = button->window();
    // An existing window is reused. Otherwise the factory makes one, and a missing factory or a
    // null result returns nullptr.
    if (!window && m_windowFactory) {
        window = m_windowFactory(band);
        if (window) {
            // With WA_DeleteOnClose, closing deletes the window, and the destroyed signal gives
            // the button back its closed state.
            window->setAttribute(Qt::WA_DeleteOnClose);
            button->setWindow(window);
            connect(window, &QObject::destroyed, this, [this, button] { volumeWindowClosed(button); });
        }
    }
    if (!window)
        return nullptr;
    if (window->isMinimized())
        window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
    if (shiftHeld() && m_bookmarkJump)
        m_bookmarkJump(window);
    // The button moves from the closed group to the open group, so the covers need a new layout.
    scheduleLayout();
    return window;
}

void LibForm::volumeWindowClosed(BandButton* button)
{
    button->setWindow(nullptr);
    // The volume closed last comes first among the closed ones.
    const auto at = std::find(m_buttons.begin(), m_buttons.end(), button);
    if (at != m_buttons.end())
        std::rotate(m_buttons.begin(), at, at + 1);
    scheduleLayout();
}

bool LibForm::closeWindow(QWidget* window)
{
    // The QPointer turns null once the window is deleted, so it can be checked after the forced
    // deferred delete.
    QPointer<QWidget> guarded = window;
    if (!guarded)
        return true;
    // close() says whether the window agreed; a window that agreed is
    // deleted on close, which happens here rather than on the next loop turn.
    const bool agreed = guarded->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // True when the window agreed to close and is either gone or at least hidden.
    return agreed && (!guarded || !guarded->isVisible());
}

void LibForm::RemoveVolume(Band& band)
{
    BandButton* button = buttonOf(band);
    // A window that refused to close keeps its volume: nothing is deleted.
    if (button && button->window() && !closeWindow(button->window()))
        return;
    if (button) {
        // It is removed from m_buttons straight away, so layouts and searches no longer see it
        // while deleteLater is pending.
        m_buttons.erase(std::find(m_buttons.begin(), m_buttons.end(), button));
        // The request may come from the button's own menu: it goes once that has returned.
        button->hide();
        button->deleteLater();
        scheduleLayout();
    }
    // The volume is closed and its kind reset before its folder is deleted, and the kind is reset
    // again afterwards.
    band.Close();
    band.ResetKind();
    // The panel lets go of the volume's contents and shows its new state.
    m_contentsPanel->BuildVolumeNodes();

    // RemoveFolderInside gets the installation folder as well as the volume's root folder, and can
    // block, hence the wait cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool removed = RemoveFolderInside(band.RootPath(), m_globals.GetHDPath());
    QApplication::restoreOverrideCursor();
    band.ResetKind();
    if (removed)
        m_prompts.ShowNote(Lookup("band_entfernt", QStringLiteral("Der Band wurde von der Festplatte entfernt.")));
    else
        m_prompts.ShowProblem(Lookup("band_nicht_entfernt",
            QStringLiteral("Der Band konnte nicht vollständig entfernt werden.")));
}

bool LibForm::CloseAllVolumes()
{
    bool allClosed = true;
    // Iterates over a copy, because a window deleted inside closeWindow runs volumeWindowClosed,
    // which rotates m_buttons.
    for (BandButton* button : std::vector<BandButton*>(m_buttons)) {
        if (QWidget* window = button->window())
            allClosed = closeWindow(window) && allClosed;
    }
    for (QWidget* window : cdWindows())
        allClosed = closeWindow(window) && allClosed;
    return allClosed;
}

void LibForm::setVolumeInstaller(VolumeInstaller installer)
{
    m_installer = std::move(installer);
    // setInstallWizard may enable the action again, because it checks for either hook.
    m_addVolumeAction->setEnabled(static_cast<bool>(m_installer));
}

void LibForm::AddVolume()
{
    // Copying over the files of a volume that a window still reads would
    // leave that window with data from two versions.
    if (!CloseAllVolumes())
        return;
    // Shows the contents panel before installing.
    m_panelActions.front()->trigger();
    // Without an installation folder the user is asked for one; cancelling leaves it empty and the
    // method ends.
    if (m_globals.GetHDPath().isEmpty()) {
        const QString folder = PathSelectionForm::PickInstallFolder(QString(), m_prompts, this);
        if (!folder.isEmpty())
            m_globals.SetHDPath(folder);
    }
    if (m_globals.GetHDPath().isEmpty())
        return;
    if (m_installWizard) {
        for (;;) {
            const WizardResult result = m_installWizard(QString());
            volumeInstalled(result);
            // The wizard runs again only when it finished and the user asked for another volume;
            // every run's result has already gone through volumeInstalled.
            if (result.addAnother && result.done)
                continue;
            if (result.done && result.openNow) {
                // The new volume is looked up by its major number and opened; if it is not found,
                // focus returns to the library.
                if (Band* band = m_baende.ByMajor(result.volumeNumber)) {
                    OpenVolume(*band);
                    return;
                }
            }
            ReturnFocusTo(this);
            return;
        }
    }
    // The older installer hook is used only when no wizard is set, and it repeats while it returns
    // true.
    if (!m_installer)
        return;
    while (m_installer()) {
    }
    m_baende.ForgetState();
    m_contentsPanel->BuildVolumeNodes();
}

void LibForm::setInstallWizard(InstallWizardRun wizard)
{
    m_installWizard = std::move(wizard);
    m_addVolumeAction->setEnabled(static_cast<bool>(m_installWizard) || static_cast<bool>(m_installer));
    m_addPackageAction->setEnabled(static_cast<bool>(m_installWizard));
}

void LibForm::volumeInstalled(const WizardResult& result)
{
    // The library's state is dropped after every run, finished or not, and the contents tree is
    // rebuilt.
    m_baende.ForgetState();
    if (result.done) {
        Band* band = m_baende.ByMajor(result.volumeNumber);
        // A button is added only for a text volume that has none yet, so installing a volume twice
        // never gives two covers.
        if (band && band->Kind() == Band::KindText && !buttonOf(*band))
            addVolumeButton(*band);
        scheduleLayout();
    }
    m_contentsPanel->BuildVolumeNodes();
}

void LibForm::AddPackage(const QString& given)
{
    if (!m_installWizard)
        return;
    // Shown once per user through AskOnce under the key "TQZ", with the maker's data-package page.
    AskOnce(m_prompts, m_globals.UserData(), QStringLiteral("TQZ"), MakerWebSite + QStringLiteral("/Tessaro4/Datenpakete.htm"));
    if (!CloseAllVolumes())
        return;
    m_panelActions.front()->trigger();
    QString file = given;
    // The file chosen comes first from the argument, then from the injected chooser, and last from
    // a file dialog opened in the installation folder and filtered to *.tqz.
    if (file.isEmpty())
        file = m_packageChooser ? m_packageChooser()
                                : QFileDialog::getOpenFileName(this, QStringLiteral("Datenpaket hinzufügen"),
                                    m_globals.GetHDPath(), QStringLiteral("Folianto Suchinformationen (*.tqz)"));
    if (file.isEmpty())
        return;
    volumeInstalled(m_installWizard(file));
    ReturnFocusTo(this);
}

void LibForm::ApplyOptionsToAll()
{
    SetHintsShown(m_globals.UserData().get(UserPrefs::ShowHints));
    if (m_picturesPanel)
        m_picturesPanel->ApplyOptions();
    // The hints and the pictures panel take the options even when no window hook is set.
    if (!m_optionsApply)
        return;
    for (BandButton* button : m_buttons) {
        if (QWidget* window = button->window())
            m_optionsApply(window);
    }
    for (QWidget* window : cdWindows())
        m_optionsApply(window);
}

std::vector<QWidget*> LibForm::cdWindows() const
{
    std::vector<QWidget*> windows;
    for (const CDWindow& entry : m_cdWindows) {
        // A QPointer that is null belongs to a window that is already destroyed, so it is skipped.
        if (entry.window)
            windows.push_back(entry.window);
    }
    return windows;
}

void LibForm::cdWindowClosed(QWidget* window)
{
    // The volume object goes with its window, after it.
    std::erase_if(m_cdWindows, [window](const CDWindow& entry) { return !entry.window || entry.window == window; });
}

void LibForm::StartFromCD()
{
    const QStringList roots = m_globals.GetCDDrives();
    // Without an injected chooser, the last root found is used. The chooser's Rescan value asks
    // for another scan, and an empty choice gives a default CDChoice.
    const QString root = PickCDVolume(roots, &m_globals, m_prompts, [this](const QStringList& found) {
        if (!m_cdChooser)
            return CDChoice { CDChoice::Root, found.back() };
        const QString chosen = m_cdChooser(found);
        if (chosen == CDSelectForm::Rescan)
            return CDChoice { CDChoice::Rescan, {} };
        return chosen.isEmpty() ? CDChoice {} : CDChoice { CDChoice::Root, chosen };
    });
    if (root.isEmpty())
        return;
    // The Band lives here until it is stored in m_cdWindows; on every early return below it is
    // freed.
    auto band = std::make_unique<Band>(root, &m_globals);
    band->SetLibrary(&m_baende);
    std::vector<int> openMajors;
    // The majors of the CD volumes that are already open go to DecideStartFromCD along with the
    // program's build number.
    for (const CDWindow& entry : m_cdWindows) {
        if (entry.window)
            openMajors.push_back(entry.band->GetVolumeNumber());
    }
    const CDStartDecision decision = DecideStartFromCD(*band, m_baende, openMajors, ProgramBuildNumber);
    if (decision.outcome != CDStartOutcome::Open) {
        m_prompts.ShowNote(decision.message);
        return;
    }
    // The CD factory comes first, then the ordinary one; with neither, nothing opens.
    const VolumeWindowFactory& factory = m_cdWindowFactory ? m_cdWindowFactory : m_windowFactory;
    QWidget* window = factory ? factory(*band) : nullptr;
    if (!window)
        return;
    window->setAttribute(Qt::WA_DeleteOnClose);
    // The lambda captures the raw pointer, which is only compared inside cdWindowClosed and never
    // dereferenced.
    connect(window, &QObject::destroyed, this, [this, window] { cdWindowClosed(window); });
    m_cdWindows.push_back({ std::move(band), window });
    window->show();
    window->raise();
    window->activateWindow();
}

void LibForm::ChangeInstallationFolder(const QString& chosenFolder)
{
    if (chosenFolder.isEmpty())
        return;
    // The same folder as now, or an empty one, changes nothing.
    if (SameFolder(chosenFolder, m_globals.GetHDPath()))
        return;
    // AskOnce under "InstDirMove" gives the user's confirmation; a refusal ends here.
    if (!AskOnce(m_prompts, m_globals.UserData(), QStringLiteral("InstDirMove")))
        return;
    EndWithInstallFolder(chosenFolder);
}

void LibForm::EndWithInstallFolder(const QString& folder)
{
    if (folder.isEmpty())
        return;
    // The volume windows close first, saving marks and notes as they do at
    // "Beenden"; one the user keeps open keeps the old folder and the program.
    if (!CloseAllVolumes()) {
        m_prompts.ShowNote(Lookup("installationsverzeichnis_bleibt",
            QStringLiteral("Das Installationsverzeichnis wurde nicht geändert, weil noch ein Band geöffnet ist.")));
        return;
    }
    m_globals.SetHDPath(folder);
    // The normal way out: placement and settings are saved, the program ends.
    close();
}

void LibForm::ShowOptionsDialog()
{
    WidgetShell shell;
    const OptionsOutcome outcome = ShowOptions(this, m_globals, m_prompts, shell, 0);
    if (!outcome.confirmed)
        return;
    // Options are applied before any folder change, because EndWithInstallFolder may close the
    // program.
    ApplyOptionsToAll();
    if (!outcome.newInstallFolder.isEmpty())
        EndWithInstallFolder(outcome.newInstallFolder);
}

void LibForm::scheduleLayout()
{
    // Several requests in one event-loop turn lead to a single LayoutButtons call.
    if (m_layoutPending)
        return;
    m_layoutPending = true;
    QTimer::singleShot(0, this, &LibForm::LayoutButtons);
}

void LibForm::LayoutButtons()
{
    // Cleared first, so a layout requested while this one runs is queued again; a direct call
    // while a timer is pending just means it runs twice.
    m_layoutPending = false;
    std::vector<BandButton*> open;
    std::vector<BandButton*> closed;
    std::vector<int> openHeights;
    std::vector<int> closedHeights;
    for (BandButton* button : m_buttons) {
        (button->window() ? open : closed).push_back(button);
        (button->window() ? openHeights : closedHeights).push_back(button->height());
    }
    const int width = m_coverBox->viewport()->width();
    // LayoutCovers gets the viewport width, the label height and each group's button heights, and
    // returns positions in the same order.
    const CoverLayout layout = LayoutCovers(width, m_openLabel->sizeHint().height(), openHeights, closedHeights);
    m_openLabel->move(layout.openLabel);
    m_closedLabel->move(layout.closedLabel);
    for (std::size_t i = 0; i < open.size(); ++i)
        open[i]->move(layout.openButtons[i]);
    for (std::size_t i = 0; i < closed.size(); ++i)
        closed[i]->move(layout.closedButtons[i]);
    // The cover area takes the full layout height, so the scroll area scrolls vertically and never
    // horizontally.
    m_coverArea->resize(width, layout.height);
}

bool LibForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_coverBox->viewport() && event->type() == QEvent::Resize)
        scheduleLayout();
    return QMainWindow::eventFilter(watched, event);
}

void LibForm::keyPressEvent(QKeyEvent* event)
{
    // The keypad flag is stripped so that keys on the keypad count as having no modifier.
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) {
        // Closing goes through closeEvent, so an open volume window that refuses keeps the library
        // open.
        close();
        return;
    }
    if (event->key() == Qt::Key_F3 && modifiers == Qt::NoModifier) {
        // Search again in the contents of all volumes.
        if (!m_contentsPanel->rangePanel()->text().trimmed().isEmpty())
            m_contentsPanel->rangePanel()->searchButton()->click();
        return;
    }
    if (modifiers == Qt::AltModifier && (event->key() == Qt::Key_F2 || event->key() == Qt::Key_F3)) {
        // Sizes for screenshots of the window in the manuals.
        setWindowState(Qt::WindowNoState);
        const QSize client = event->key() == Qt::Key_F2 ? QSize(640, 461) : QSize(800, 581);
        resize(client + (frameGeometry().size() - geometry().size()));
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void LibForm::showAbout(QWidget* owner)
{
    // The box belongs to the window that asked for it: centred on it, and
    // the focus goes back there when it closes.
    QWidget* opener = owner ? owner->window() : this;
    // The RAII guard gives focus back to the opener when the modal box returns.
    const FocusReturnOnExit focusBack(opener);
    WidgetShell shell;
    AboutForm about(m_globals.UserData().get(UserPrefs::GindexInstalled),
        [this, &shell](const QString& address) { OpenWithShell(m_prompts, m_globals.UserData(), shell, true, address); },
        opener);
    about.exec();
}

void LibForm::checkForUpdates(bool automatic)
{
    // An injected checker replaces the built-in check completely.
    if (m_updateChecker)
        m_updateChecker(automatic);
    else
        CheckForUpdates(this, m_globals.UserData(), m_prompts, automatic);
}

void LibForm::restorePlacement()
{
    GlobalUserData& user = m_globals.UserData();
    // The stored rectangle is clamped to the screen's work area, and maximizing is applied
    // afterwards, so the normal geometry is the stored one.
    setGeometry(ClampToWorkArea(user.LibWindowRect(), m_globals.Screen().workArea));
    if (user.get(UserPrefs::LibWindowMaximized))
        setWindowState(windowState() | Qt::WindowMaximized);
}

void LibForm::savePlacement()
{
    GlobalUserData& user = m_globals.UserData();
    const bool maximized = isMaximized();
    user.set(UserPrefs::LibWindowMaximized, maximized);
    // The rectangle is kept only while the window is normal, so it always holds the last normal
    // geometry.
    if (!maximized && !isMinimized())
        user.SetLibWindowRect(geometry());
}

void LibForm::closeEvent(QCloseEvent* event)
{
    // A volume window kept open (its marks not saved) keeps the program running.
    if (!CloseAllVolumes()) {
        // The ignored event keeps the library, and the program, running.
        event->ignore();
        return;
    }
    // The placement is saved only once closing is certain.
    savePlacement();
    event->accept();
}

}
