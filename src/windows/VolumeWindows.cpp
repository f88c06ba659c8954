/*
 * Builds a volume window and wires its left-hand panels: contents, tables, register and search
 * here, marks, notes, topics and pictures through their own functions. Every panel's page request
 * ends in BandForm::RequestPage with the panel as source and a mode number, and window commands
 * found by object name are bound to panel actions or commands. The contents panel comes first
 * because the register and pictures panels follow its restriction. ConnectVolumeWindows gives the
 * library two window factories, for installed volumes and for CD, plus callbacks that act only on
 * widgets that cast to BandForm and ignore any others.
 */
#include "windows/VolumeWindows.h"

#include "annotations/Stellen.h"
#include "app/Globals.h"
#include "app/Prompts.h"
#include "search/FarbFilters.h"
#include "volume/Band.h"
#include "volume/Inhalt.h"
#include "windows/BandForm.h"
#include "windows/EditMRU.h"
#include "windows/FarbFilterForm.h"
#include "windows/InhaltFrame.h"
#include "windows/LemmataFrame.h"
#include "windows/LibForm.h"
#include "windows/LibSucheFrame.h"
#include "windows/MarkFrame.h"
#include "windows/NotesPanels.h"
#include "windows/NavBar.h"
#include "windows/SearchFrame.h"
#include "windows/SeitenpanelFrame.h"
#include "windows/SimpleViewers.h"
#include "windows/StellenFrame.h"
#include "windows/TabsFrame.h"
#include "windows/ThumbsFrame.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>

#include <functional>

namespace folianto {

namespace {

// A command of the window that runs the panel's own command and shows its
// state: ticked and enabled as the panel's command is.
void bindToPanel(QAction* windowAction, QAction* panelAction)
{
    // A window without the command, or a panel without the action, binds nothing.
    if (!windowAction || !panelAction)
        return;
    MarkHandled(windowAction, panelAction);
    // The state is copied once here; the toggled connection below keeps it in step afterwards.
    windowAction->setCheckable(panelAction->isCheckable());
    windowAction->setChecked(panelAction->isChecked());
    QObject::connect(windowAction, &QAction::triggered, panelAction, [windowAction, panelAction] {
        panelAction->trigger();
        // A command the panel refused keeps the panel's state.
        windowAction->setChecked(panelAction->isChecked());
    });
    QObject::connect(panelAction, &QAction::toggled, windowAction, &QAction::setChecked);
    // Any change of the panel's command (enabled, text) makes the window refresh its commands, but
    // only when the window command's parent is a BandForm.
    QObject::connect(panelAction, &QAction::changed, windowAction, [windowAction] {
        if (auto* window = qobject_cast<BandForm*>(windowAction->parent()))
            window->UpdateCommands();
    });
}

// The register panel, for volumes whose register has entries; it follows
// the contents panel's restriction of the volume.
void AddRegisterPanel(BandForm& window, Band& band, InhaltFrame& contents)
{
    // Without register entries there is no panel and the register commands stay as they are.
    if (!band.HasRegister())
        return;
    auto* reg = new LemmataFrame(band);
    window.SetLeftPanel(BandForm::RegisterPanel, reg);
    QObject::connect(reg, &LemmataFrame::pageRequested, &window,
        [&window, reg](int page, bool toText) { window.RequestPage(reg, 2, toText, 0, 0, page); });
    // The restriction's arguments are not needed: the list refills itself from the volume.
    QObject::connect(&contents, &InhaltFrame::restrictionChanged, reg, [reg] { reg->FillList(); });
    // The "&Register" menu offers each keyword group on its own.
    QObject::connect(reg, &LemmataFrame::groupsKnown, &window, [&window, reg](const QStringList& names) {
        // The menu is found by its caption; should several match, the last one wins, and with none
        // the groups get no entries.
        QMenu* menu = nullptr;
        for (QAction* entry : window.menuBar()->actions())
            if (entry->text() == QLatin1String("&Register"))
                menu = entry->menu();
        if (!menu)
            return;
        // Each entry's data is its group's index plus one: names {"A","B"} give tags 1 and 2, and
        // show groups 0 and 1.
        for (int g = 0; g < names.size(); ++g) {
            QAction* group = menu->addAction(names[g]);
            group->setData(g + 1);
            QObject::connect(group, &QAction::triggered, reg, [&window, reg, g] {
                // The register command first brings up the panel, then the single group is shown
                // in it.
                window.action(QStringLiteral("RegisterAction"))->trigger();
                reg->ShowSingleGroup(g);
            });
        }
    });
    // Init runs after the connections, so the signals it sends already reach them.
    reg->Init();
}

// Closes the tables panel's picture preview when its window loses the focus.
class PreviewCloser : public QObject
{
public:
    // As a child of the window the closer lives and dies with it.
    PreviewCloser(TabsFrame* tabs, QObject* window)
        : QObject(window)
        , m_tabs(tabs)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowDeactivate && m_tabs)
            m_tabs->ClosePreview();
        // The event is only watched, never swallowed.
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<TabsFrame> m_tabs; // the window may free the panel first
};

// Returns the first menu with exactly this caption, or null when the window has none.
QMenu* menuNamed(QMainWindow* window, const QString& caption)
{
    for (QAction* entry : window->menuBar()->actions()) {
        if (entry->text() == caption)
            return entry->menu();
    }
    return nullptr;
}

// The tables panel: its names become entries of the "Tabellen" menu (tag:
// index + 1), a row shows its page, a picture cell opens its picture.
void addTablesPanel(BandForm* window, Globals& globals, Prompts& prompts, Band& band)
{
    auto* tabs = new TabsFrame(band, prompts, globals.UserData());
    window->SetLeftPanel(BandForm::TabellenPanel, tabs);
    // The menu is looked up once; with no such menu the tables still load but get no menu entries.
    QMenu* menu = menuNamed(window, QStringLiteral("&Tabellen"));
    QObject::connect(tabs, &TabsFrame::tableAdded, window, [window, tabs, menu](const QString& caption, int index) {
        if (!menu)
            return;
        QAction* entry = menu->addAction(caption);
        // Index 0 becomes the object name TabelleAction1, matching the data tag.
        entry->setObjectName(QStringLiteral("TabelleAction%1").arg(index + 1));
        entry->setData(index + 1);
        QObject::connect(entry, &QAction::triggered, tabs, [window, tabs, index] {
            // The panel is brought up before the table is switched, so the table shows in a
            // visible panel.
            if (QAction* show = window->action(QStringLiteral("TabellenAction")))
                show->trigger();
            tabs->ShowTable(index);
        });
    });
    QObject::connect(tabs, &TabsFrame::pageRequested, window,
        [window, tabs](int page, bool toText) { window->RequestPage(tabs, 2, toText, 0, 0, page); });
    QObject::connect(tabs, &TabsFrame::pictureRequested, window,
        [window, &band](const QString& name) { ShowPictureWindow(window, band, name); });
    QObject::connect(window, &BandForm::closed, tabs, [tabs] { tabs->ReleaseTables(); });
    new PreviewCloser(tabs, window);
    // The tables load only after the tableAdded connection exists, so every table gets its menu
    // entry.
    tabs->InitTables();
    // Without a table the place stays unhandled: the command remains disabled.
    if (QAction* show = window->action(QStringLiteral("TabellenAction")); show && tabs->TableCount() == 0)
        show->setProperty("handled", false);
}

// The full-text search panel with its hit list, for volumes with an index.
void AddSearchPanel(BandForm& window, Band& band, Globals& globals, Prompts& prompts)
{
    // Needs an open volume with search passages; otherwise neither the panel nor its commands are
    // set up.
    if (!band.IsOpen() || !band.Passages(Stellen::SuchKind))
        return;
    auto* search = new SearchFrame(band, globals, prompts);
    window.SetLeftPanel(BandForm::SuchePanel, search);
    QObject::connect(search, &SearchFrame::showPassage, &window,
        [&window, search](int mode, bool toText, int from, int to, int page) {
            window.RequestPage(search, mode, toText, from, to, page);
        });
    // The searched words stand out on every page while the search is current.
    QObject::connect(search, &SearchFrame::searchStarted, &window,
        [&window](const QByteArray& expression, bool caseSensitive, bool phonetic) {
            // The filter is shared by all volume windows, but only this window's pages are
            // repainted now.
            ColourFilters().SetSearchFilter(expression, phonetic, caseSensitive);
            if (SeitenpanelFrame* pages = window.PagePanel())
                pages->RepaintPages(false);
        });
    // The colour filter command is bound only in windows that have a search panel.
    if (QAction* filters = window.action(QStringLiteral("FarbfilterAction"))) {
        MarkHandled(filters);
        QObject::connect(filters, &QAction::triggered, &window, [&window, &globals, &prompts] {
            EditColourFilters(&window, ColourFilters(), globals.Registry(), prompts);
            if (SeitenpanelFrame* pages = window.PagePanel())
                pages->RepaintPages(false);
        });
    }
    StellenFrame* hits = search->Hits();
    // A running search keeps the window open until it has stopped: its hits
    // go into the volume's hit table. The hit list lets go of that table
    // before the volume closes; the window itself is deleted later.
    window.AddCloseGuard([search] { return search->MayClose(); }, [hits] { hits->ReleaseTable(); });
    // Queued, so the window closes after the search panel has returned from its signal; close then
    // asks the guard again, which now allows it.
    QObject::connect(search, &SearchFrame::closeAllowed, &window, &BandForm::close, Qt::QueuedConnection);
    // Each hit-list command is bound only if the window has an action of that object name; missing
    // ones are skipped.
    const std::pair<const char*, std::function<void()>> commands[] = {
        { "ClearFundstellenAction", [hits] { hits->ClearPassages(); } },
        { "LoadFundstellenAction", [hits] { hits->LoadPassageFile(); } },
        { "SaveFundstellenAction", [hits] { hits->SavePassageFileAs(); } },
    };
    for (const auto& [name, command] : commands) {
        if (QAction* action = window.action(QString::fromLatin1(name))) {
            MarkHandled(action);
            QObject::connect(action, &QAction::triggered, hits, command);
        }
    }
    // A hit list asked for from the pages runs as a search that is neither phonetic nor
    // case-sensitive, starting at row 0.
    if (SeitenpanelFrame* pages = window.PagePanel())
        QObject::connect(pages, &SeitenpanelFrame::hitListRequested, search, [&window, search](const QString& query, int distance) {
            window.ShowLeftPanel(BandForm::SuchePanel);
            search->RunSearch(query, false, false, distance, 0);
        });
}

}

BandForm* MakeVolumeWindow(Globals& globals, Prompts& prompts, Band& band, bool fromCD)
{
    // The stored colour filters apply to every volume window.
    ColourFilters().Load(globals.Registry());
    // The volume is set before any panel is made, so the panels and the current page see it.
    auto* window = new BandForm(globals, prompts);
    window->SetFromCD(fromCD);
    window->SetBand(band);
    auto* contents = new InhaltFrame(band, globals, prompts);
    window->SetLeftPanel(BandForm::InhaltPanel, contents);
    QObject::connect(contents, &InhaltFrame::pageRequested, window,
        [window, contents](int page, bool toText) { window->RequestPage(contents, 0, toText, 0, 0, page); });
    QObject::connect(contents, &InhaltFrame::restrictionChanged, window,
        [window](bool restricted, const QString& name) { window->ApplyRestriction(restricted, name); });
    // Pages turned elsewhere: the tree follows without asking back.
    QObject::connect(window, &BandForm::pageChanged, contents, [contents](int page, int mode) {
        // Requests from the contents panel itself come back as mode 0 and are ignored, so the tree
        // keeps the entry the reader chose.
        if (mode == 1 || mode == 2)
            contents->SelectPageEntry(page);
    });
    // The four selection commands of the window mirror the contents panel's own actions.
    bindToPanel(window->action(QStringLiteral("InhaltCheckboxesAction")), contents->checkBoxesAction());
    bindToPanel(window->action(QStringLiteral("InhaltAuswahlAction")), contents->restrictAction());
    bindToPanel(window->action(QStringLiteral("InhaltAuswahlLoadAction")), contents->loadSelectionAction());
    bindToPanel(window->action(QStringLiteral("InhaltAuswahlSaveAction")), contents->saveSelectionAction());
    // The command opens the contents panel, expands its first navigation section and puts the
    // cursor in the keyword field.
    if (QAction* search = window->action(QStringLiteral("SucheInhaltAction"))) {
        MarkHandled(search);
        QObject::connect(search, &QAction::triggered, contents, [window, contents] {
            window->ShowLeftPanel(BandForm::InhaltPanel);
            contents->navBar()->setExpanded(0, true);
            contents->keywordsEdit()->setFocus();
        });
    }
    // The tables panel is added before the tree is built.
    addTablesPanel(window, globals, prompts, band);
    contents->BuildTree();
    // A damaged tree shows the entries before the damage; the reader is told
    // why the rest is missing once the window is up.
    if (const QString error = band.Contents().LoadError(); !error.isEmpty())
        QTimer::singleShot(0, window, [&prompts, error] { prompts.ShowProblem(error); });
    // A page already current (above 0) gets its entry selected; 0 means none is shown yet.
    if (window->CurrentPage() > 0)
        contents->SelectPageEntry(window->CurrentPage());
    // The register and pictures panels take the contents panel to follow its restriction.
    AddRegisterPanel(*window, band, *contents);
    AddMarksPanel(*window, band, globals, prompts);
    AddSearchPanel(*window, band, globals, prompts);
    AddNotesPanel(*window, globals, prompts);
    AddTopicsPanel(*window, band, globals, prompts);
    BindMacroAction(*window, prompts);
    AddPicturesPanel(*window, band, globals, prompts, *contents);
    return window;
}

void ConnectVolumeWindows(LibForm& library, Globals& globals, Prompts& prompts)
{
    // The two factories differ only in fromCD, which each lambda captures by value.
    for (const bool fromCD : { false, true }) {
        VolumeWindowFactory factory = [&library, &globals, &prompts, fromCD](Band& band) -> QWidget* {
            BandForm* window = MakeVolumeWindow(globals, prompts, band, fromCD);
            // Options changed in one volume window are applied to all windows by the library.
            QObject::connect(window, &BandForm::optionsChanged, &library, &LibForm::ApplyOptionsToAll);
            QObject::connect(window, &BandForm::aboutRequested, &library, [&library, window] { library.showAbout(window); });
            // Queued: ending the program closes this very window, which must
            // first return from its options command.
            QObject::connect(window, &BandForm::installFolderChosen, &library, &LibForm::EndWithInstallFolder,
                Qt::QueuedConnection);
            return window;
        };
        if (fromCD)
            library.setCDWindowFactory(std::move(factory));
        else
            library.setVolumeWindowFactory(std::move(factory));
    }
    library.setVolumeOptionsApply([](QWidget* window) {
        if (auto* volumeWindow = qobject_cast<BandForm*>(window))
            volumeWindow->ApplyOptions();
    });
    library.setVolumePageRequest([](QWidget* window, int page) {
        if (auto* volumeWindow = qobject_cast<BandForm*>(window))
            volumeWindow->RequestPage(nullptr, 2, true, 0, 0, page);
    });
    library.setVolumeSearchRequest([](QWidget* window, const VolumeSearch& search) {
        auto* volumeWindow = qobject_cast<BandForm*>(window);
        // A window without a search panel (a volume without search passages) ignores the request.
        auto* panel = volumeWindow ? volumeWindow->findChild<SearchFrame*>() : nullptr;
        if (!panel)
            return;
        volumeWindow->ShowLeftPanel(BandForm::SuchePanel);
        panel->RunSearch(search.expression, search.phonetic, search.caseSensitive, search.distance, search.row);
    });
    library.setVolumeBookmarkJump([](QWidget* window) {
        if (auto* volumeWindow = qobject_cast<BandForm*>(window)) {
            // A window without the bookmark command ignores the jump.
            if (QAction* jump = volumeWindow->action(QStringLiteral("ZumLesezeichenGehenAction")))
                jump->trigger();
        }
    });
}

}
