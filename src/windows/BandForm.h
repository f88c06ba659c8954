#pragma once

#include "annotations/RecoveryStore.h"
#include "app/HelpTopics.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QAction;
class QStackedWidget;
class QTimer;
class QToolBar;

namespace folianto {

class Band;
class Globals;
class History;
class MarkerFile;
class NavBar;
class PaneRow;
class PrintForm;
class Prompts;
class SeitenpanelFrame;
class Shell;
class StellenFrame;

// Whether "Kopieren" has something to copy in the focused control: the marked
// range of a page, the selected text of a field, or a view that copies itself
// whole (the contents tree).
bool CopyAvailable(QWidget* focus);

// A command of the window gets its handler: it is enabled from now on as its
// rules say. With a `provider` (the panel's own command), also only while that is enabled.
void MarkHandled(QAction* action, QAction* provider = nullptr);

// The window in which one volume is read: menu bar and toolbar made from one
// action list, the quick-select bar, the left pane with its panels, a splitter
// and the page panel. Panels never talk to each other: whoever wants a page
// shown calls RequestPage, and the window moves the page panel and tells
// everyone else through pageChanged.
class BandForm : public QMainWindow
{
    Q_OBJECT
public:
    // Left-pane panels in their fixed order; the window starts with an empty
    // place for each, which SetLeftPanel fills.
    enum LeftPanel { InhaltPanel = 0, RegisterPanel, TabellenPanel, BilderPanel, SuchePanel, MarkerPanel,
        NotizenPanel, TextPanel, ThemenPanel, FixedPanelCount };

    BandForm(Globals& globals, Prompts& prompts, QWidget* parent = nullptr);
    ~BandForm() override;

    // Opens the volume for this window; the same volume again does nothing.
    void SetBand(Band& band);
    Band* GetBand() const { return m_band; }

    // The one way to show a page: ignored outside the volume's selection.
    // mode 0: from the contents panel, 1: from the trackbar, 2: from anyone else.
    void RequestPage(QObject* sender, int mode, bool toText, int atomFrom, int atomTo, int page);
    void GotoPage(int mode, int page);
    void StepPage(int delta);
    void SetPageMode(int mode);
    void SetCompact(bool on);
    void ShowLeftPanel(int index);
    void SetTrackbarLevel(int level);
    // After the contents panel restricted the volume's selection (or lifted
    // the restriction): the caption names the selection, and the page shown
    // before is requested again, moved to the first selected page at or after it.
    void ApplyRestriction(bool restricted, const QString& selectionName = {});
    // A window for a volume read straight from CD.
    void SetFromCD(bool fromCD) { m_fromCD = fromCD; }
    bool FromCD() const { return m_fromCD; }
    void ApplyOptions();
    void IdleStep();

    // Puts a panel into one of the fixed places of the left pane (the window
    // takes ownership); the place's quick-select item and action show it.
    void SetLeftPanel(int index, QWidget* panel);
    // Adds a further panel with its own quick-select item; returns its index.
    int AddLeftPanel(QWidget* panel, const QString& title);
    QWidget* LeftPanelWidget(int index) const;
    int ShownLeftPanel() const { return m_shownPanel; }

    int CurrentPage() const { return m_currentPage; }
    int PageMode() const { return m_pageMode; }
    bool IsCompact() const { return m_compact; }
    int TrackbarLevel() const { return m_trackbarLevel; }
    QSize PagePanelSize() const;
    SeitenpanelFrame* PagePanel() const { return m_pagePanel; }
    NavBar* QuickSelect() const { return m_navBar; }
    // An action of the window by its name ("EineSeiteAction", ...).
    QAction* action(const QString& name) const;
    // Where page pictures and links would open: overridable for tests.
    void SetShell(Shell* shell) { m_shell = shell; }
    // The marks list: it saves the marks through its dialog when the window
    // closes without "AutoSaveMarkers", and lets go of its table first.
    void SetMarksFrame(StellenFrame* frame);
    StellenFrame* MarksFrame() const;
    // A panel with unsaved work (notes, topics): `mayClose` asks before the
    // window closes (false keeps it open), `release` runs once it closes.
    void AddCloseGuard(std::function<bool()> mayClose, std::function<void()> release);
    // The marks, notes and topic definition not yet saved, with the marks
    // copied into the store; an empty result when everything is saved.
    UnsavedWork CollectUnsavedWork(RecoveryStore& store);
    // Puts work kept from a session that did not end normally back, as
    // unsaved changes of the files it belonged to.
    void RestoreUnsavedWork(const UnsavedWork& work);
    // The pages visited ("Im Verlauf zurück"/"Im Verlauf vor"); none before the first show.
    History* NavigationHistory() const { return m_history.get(); }
    // Records the page shown now, as the history's timer does (tests).
    void SampleHistory();
    // Enables, shows and checks every command as the window stands now; runs
    // when the focus or the page changes and while the window is idle.
    void UpdateCommands();
    // The manual's page for the focused panel ("F1").
    HelpContext HelpTopic() const;

signals:
    // After every page change, with the mode of the request (1 and 2: the
    // contents panel should select the page's entry without reporting back).
    void pageChanged(int page, int mode);
    void activated(Band* band);
    void closed(BandForm* window, Band* band);
    void optionsChanged();
    // "Installationsverzeichnis ändern" was confirmed in the options: the
    // library must end the program through its normal shutdown.
    void installFolderChosen(const QString& folder);
    // "Über ...": the library shows its about box.
    void aboutRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void createActions();
    void bindPanelActions();
    void createMenus();
    void createToolbar();
    void createPanes();
    void firstShow();
    void relayout();
    // The page host takes the page panel's width at the right, the left pane the rest.
    void fitPanes();
    void dragSplitter(int x);
    void fitCompactWindow();
    void ensureOnePage();
    void updatePageFacts();
    void refreshTrackbar();
    void trackbarMenu(QPoint global);
    void setLayoutAction(int mode);
    void restorePlacement();
    void savePlacement();
    void showPicture(const QString& name);
    void showTable(const QString& path);
    // In BandFormLinks.cpp: HTML pages and the online article of the page.
    void showHtml(const QString& html, const QString& baseFolder, const QString& pageName);
    void setupArticleActions();
    // In BandFormPrint.cpp: "Drucken" shows and hides the print window.
    void setupPrinting();
    PrintForm* printForm();
    void openArticle(int tag);
    void shellOpen(const QString& target);
    void searchScreenPage();
    void searchBookPage();
    void setCoverIcon();
    // BandFormCommands.cpp: the edit commands go to the focused control.
    void runEdit(int command);
    void editRecord();
    void showHelp();
    void openForum();
    void setBookmark();
    void gotoBookmark();
    void toggleToolbar(bool on);
    void toggleQuickSelect(bool on);
    // "Optionen" (in BandFormOptions.cpp).
    void showOptions();
    void selectQuickItem(int index);
    QAction* makeAction(const char* name, const QString& caption, const QKeySequence& shortcut = {});
    // The marked-passage file of the volume (BandFormMarks.cpp): loaded when
    // the window opens; saved when it closes, false when the user keeps the
    // window open instead.
    void loadMarks();
    bool saveMarks();
    // BandFormHistory.cpp: the history, its timer and its two actions.
    void setupHistory();
    void stepHistory(bool forward);
    void updateHistoryActions();

    Globals& m_globals;
    Prompts& m_prompts;
    std::unique_ptr<Shell> m_ownShell;
    Shell* m_shell = nullptr;
    Band* m_band = nullptr;
    std::unique_ptr<MarkerFile> m_markerFile;
    QPointer<StellenFrame> m_marksFrame;
    QPointer<PrintForm> m_printForm;
    std::map<QString, QAction*> m_actions;
    QToolBar* m_toolbar = nullptr;
    NavBar* m_navBar = nullptr;
    PaneRow* m_paneRow = nullptr;
    QStackedWidget* m_leftPane = nullptr;
    QWidget* m_pageHost = nullptr;
    SeitenpanelFrame* m_pagePanel = nullptr;
    std::vector<QAction*> m_panelActions;
    std::vector<QAction*> m_quickActions; // the quick-select items, by panel index
    QTimer* m_idleTimer = nullptr;
    std::unique_ptr<History> m_history;
    QTimer* m_historyTimer = nullptr;
    std::vector<std::pair<std::function<bool()>, std::function<void()>>> m_closeGuards;

    int m_currentPage = 0;
    int m_trackbarLevel = 0;
    int m_pageMode = 3;
    int m_customWidth = 0;
    int m_dragStartX = 0;
    bool m_compact = false;
    int m_savedMode = 3;
    int m_savedTrackbarPos = 2;
    bool m_savedToolbarVisible = true;
    bool m_shown = false;
    bool m_creating = true;
    bool m_closing = false;
    int m_shownPanel = -1;
    int m_biblioPage = 0;
    int m_checkedLayout = 3; // the layout command ticked; -1 none
    // What the volume offers, read once it is open (BandFormCommands.cpp).
    struct VolumeOffers
    {
        bool known = false;
        bool hasRegister = false;
        bool hasTables = false;
        bool hasImages = false;
        bool hasBookPages = false;
        bool encyclopedia = false;
    };
    VolumeOffers m_offers;
    // The control the edit commands work on: the focused one, or while the
    // menu bar has the keyboard, the one focused before.
    QWidget* commandFocus() const;
    mutable QPointer<QWidget> m_editFocus;
    // The actions of BandCommands(), in its order.
    std::vector<QAction*> m_commandActions;
    bool m_fromCD = false;
    bool m_relayingOut = false;
};

}
