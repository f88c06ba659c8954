#include "windows/BandForm.h"

#include "annotations/MarkerFile.h"
#include "app/AskOnce.h"
#include "app/BandUserData.h"
#include "app/Cp1252.h"
#include "app/GlobalUserData.h"
#include "app/Globals.h"
#include "app/Prompts.h"
#include "app/Shell.h"
#include "search/Fundstellen.h"
#include "volume/Band.h"
#include "display/PageQueries.h"
#include "volume/Inhalt.h"
#include "volume/Sigels.h"
#include "volume/Unicode.h"
#include "windows/NavBar.h"
#include "windows/PaneRow.h"
#include "windows/PagePanelLayout.h"
#include "windows/SeiteWidget.h"
#include "windows/SeitenpanelFrame.h"
#include "windows/TabForm.h"
#include "windows/SimpleViewers.h"
#include "windows/StellenFrame.h"
#include "windows/WidgetShell.h"
#include "windows/WindowPlacement.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPainter>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QSlider>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QToolBar>
#include <QWindowStateChangeEvent>

#include <algorithm>

namespace folianto {

namespace {

struct ActionInfo
{
    const char* name;
    const char* caption;
    QKeyCombination shortcut;
    bool built; // false: arrives with a later panel or dialog, shown disabled
};

const ActionInfo Actions[] = {
    { "InhaltAction", "Inhaltsverzeichnis einblenden", {}, true },
    { "SucheInhaltAction", "Im &Inhaltsverzeichnis suchen", Qt::Key_F2, false },
    { "InhaltCheckboxesAction", "Auswahl ermöglichen", {}, false },
    { "InhaltAuswahlAction", "Auf Auswahl beschränken", {}, false },
    { "InhaltAuswahlLoadAction", "Auswahl laden", {}, false },
    { "InhaltAuswahlSaveAction", "Auswahl speichern", {}, false },
    { "RegisterAction", "Register einblenden", {}, false },
    { "TabellenAction", "Tabellen einblenden", {}, false },
    { "AbbildungenAction", "Abbildungsvorschau einblenden", {}, false },
    { "FaksimileAction", "Faksimile", {}, false },
    { "SucheAbbildungenAction", "In Abbildungen suchen", {}, false },
    { "VolltextsucheAction", "Volltextsuche einblenden", {}, false },
    { "MakroAction", "Makros", {}, false },
    { "FarbfilterAction", "Farbfilter", {}, false },
    { "ClearFundstellenAction", "Fundstellen löschen", {}, false },
    { "LoadFundstellenAction", "Fundstellen laden", {}, false },
    { "SaveFundstellenAction", "Fundstellen speichern", {}, false },
    { "SucheBildschirmseiteAction", "Suche Bildschirmseite", {}, true },
    { "SucheBuchseiteAction", "Suche Buchseite", {}, true },
    { "MarkStellenAction", "Markierungsliste einblenden", {}, false },
    { "ClearMarkerAction", "Markierungen löschen", {}, false },
    { "LoadMarkerAction", "Markierungen laden", {}, false },
    { "SaveMarkerAction", "Markierungen speichern", {}, false },
    { "TempStiftAction", "Temporärer Markierstift", {}, true },
    { "RotStiftAction", "Roter Markierstift", {}, true },
    { "BlauStiftAction", "Blauer Markierstift", {}, true },
    { "GruenStiftAction", "Grüner Markierstift", {}, true },
    { "GelbStiftAction", "Gelber Markierstift", {}, true },
    { "ThemensucheAction", "Themensuche einblenden", {}, false },
    { "ClearThemenAction", "Themendefinition löschen", {}, false },
    { "LoadThemenAction", "Themendefinition laden", {}, false },
    { "SaveThemenAction", "Themendefinition speichern", {}, false },
    { "NotizenAction", "Notizen einblenden", {}, false },
    { "ClearNotizenAction", "Notizen löschen", {}, false },
    { "LoadNotizenAction", "Notizen laden", {}, false },
    { "SaveNotizenAction", "Notizen speichern", {}, false },
    { "CompactAction", "Kompakt", Qt::CTRL | Qt::Key_K, true },
    { "KeineSeiteAction", "Keine Seite", Qt::CTRL | Qt::Key_0, true },
    { "HalbeSeiteAction", "Halbe Seite", {}, true },
    { "EineSeiteAction", "Eine Seite", Qt::CTRL | Qt::Key_1, true },
    { "ZweiSeitenAction", "Zwei Seiten", Qt::CTRL | Qt::Key_2, true },
    { "SeitenVerkleinernAction", "Mehr Seiten", Qt::CTRL | Qt::Key_3, true },
    { "SeitenVergroessernAction", "Weniger Seiten", Qt::CTRL | Qt::Key_4, true },
    { "SymbolleisteAction", "Symbolleiste", Qt::CTRL | Qt::Key_Slash, true },
    { "SchnellwahlAction", "Schnellwahl", Qt::CTRL | Qt::Key_Period, true },
    { "PrevPageAction2", "Vorhergehende Seite", {}, true },
    { "NextPageAction2", "Nächste Seite", {}, true },
    { "PrevHistoryAction", "Im Verlauf zurück", {}, false },
    { "NextHistoryAction", "Im Verlauf vor", {}, false },
    { "LesezeichenSetzenAction", "Lesezeichen setzen", Qt::CTRL | Qt::ALT | Qt::Key_L, true },
    { "ZumLesezeichenGehenAction", "Zum Lesezeichen springen", Qt::CTRL | Qt::Key_L, true },
    { "InNeuemFensterAction", "In neuem Fenster öffnen", {}, true },
    { "PrintAction", "Drucken ...", {}, false },
    { "Action17", "Drucker einrichten ...", {}, false },
    { "OptionenAction", "Optionen", {}, false },
    { "SchliessenAction", "&Schließen", Qt::Key_Escape, true },
    { "EditEditAction", "&Bearbeiten", {}, false },
    { "EditCopyAction", "&Kopieren", Qt::CTRL | Qt::Key_C, true },
    { "EditCutAction", "&Ausschneiden", Qt::CTRL | Qt::Key_X, false },
    { "EditDeleteAction", "&Löschen", {}, false },
    { "EditPasteAction", "&Einfügen", Qt::CTRL | Qt::Key_V, false },
    { "EditSelectAllAction", "Alles &markieren", Qt::CTRL | Qt::Key_A, true },
    { "BiblioAction", "Bibliographische Notiz", {}, true },
    { "CompactShowTextAction", "Text", {}, true },
    { "HilfeAction", "Hilfe", Qt::Key_F1, false },
    { "AboutAction", "Über ...", {}, false },
    { "ForumAction", "Onlinedikussion zu diesem Band", {}, false },
    { "WikipediaArtikelAction", "Online Wikipedia: Artikel", {}, false },
    { "WikipediaDiskussionAction", "Online Wikipedia: Diskussion", {}, false },
    { "WikipediaBearbeitenAction", "Online Wikipedia: Bearbeiten", {}, false },
    { "WikipediaVersionenAction", "Online Wikipedia: Versionen", {}, false },
};

// A menu: its caption and its entries ("-" a separator; "&" marks as the menu shows them).
struct MenuEntry
{
    const char* action;
    const char* caption;
};
struct MenuInfo
{
    const char* caption;
    std::vector<MenuEntry> entries;
};

const std::vector<MenuInfo>& menus()
{
    static const std::vector<MenuInfo> list = {
        { "&Band", { { "InNeuemFensterAction", "&In neuem Fenster öffnen" }, { "LesezeichenSetzenAction", "&Lesezeichen setzen" },
                       { "ZumLesezeichenGehenAction", "&Zum Lesezeichen springen" }, { "-", "" },
                       { "PrevHistoryAction", "I&m Verlauf zurück" }, { "NextHistoryAction", "Im &Verlauf vor" }, { "-", "" },
                       { "Action17", "D&rucker einrichten ..." }, { "PrintAction", "&Drucken ..." }, { "-", "" },
                       { "OptionenAction", "&Optionen" }, { "-", "" }, { "SchliessenAction", "&Schließen" } } },
        { "B&earbeiten", { { "EditCopyAction", "&Kopieren" }, { "EditCutAction", "&Ausschneiden" },
                             { "EditDeleteAction", "&Löschen" }, { "EditPasteAction", "&Einfügen" },
                             { "EditSelectAllAction", "Alles &markieren" } } },
        { "&Inhalt", { { "InhaltAction", "&Inhaltsverzeichnis einblenden" }, { "-", "" },
                         { "SucheInhaltAction", "I&m Inhaltsverzeichnis suchen" }, { "-", "" },
                         { "InhaltCheckboxesAction", "&Auswahl ermöglichen" }, { "InhaltAuswahlAction", "A&uf Auswahl beschränken" },
                         { "InhaltAuswahlLoadAction", "Au&swahl laden" }, { "InhaltAuswahlSaveAction", "Auswa&hl speichern" } } },
        { "&Register", { { "RegisterAction", "&Register einblenden" }, { "-", "" } } },
        { "&Tabellen", { { "TabellenAction", "&Tabellen einblenden" }, { "-", "" } } },
        { "Bi&lder", { { "AbbildungenAction", "&Abbildungsvorschau einblenden" }, { "FaksimileAction", "&Faksimile" },
                         { "-", "" }, { "SucheAbbildungenAction", "&In Abbildungen suchen" } } },
        { "&Suche", { { "VolltextsucheAction", "&Volltextsuche einblenden" }, { "-", "" }, { "MakroAction", "&Makros" },
                        { "FarbfilterAction", "&Farbfilter" }, { "-", "" }, { "ClearFundstellenAction", "F&undstellen löschen" },
                        { "LoadFundstellenAction", "Fu&ndstellen laden" }, { "SaveFundstellenAction", "Fun&dstellen speichern" },
                        { "-", "" }, { "SucheBildschirmseiteAction", "&Suche Bildschirmseite" },
                        { "SucheBuchseiteAction", "Su&che Buchseite" } } },
        { "&Marker", { { "-", "" }, { "MarkStellenAction", "&Markierungsliste einblenden" }, { "-", "" },
                         { "ClearMarkerAction", "M&arkierungen löschen" }, { "LoadMarkerAction", "Ma&rkierungen laden" },
                         { "SaveMarkerAction", "Mar&kierungen speichern" }, { "-", "" }, { "TempStiftAction", "" },
                         { "GelbStiftAction", "" }, { "GruenStiftAction", "" }, { "BlauStiftAction", "" }, { "RotStiftAction", "" } } },
        { "T&hemen", { { "ThemensucheAction", "&Themensuche einblenden" }, { "-", "" }, { "ClearThemenAction", "" },
                         { "LoadThemenAction", "" }, { "SaveThemenAction", "" } } },
        { "&Notizen", { { "NotizenAction", "&Notizen einblenden" }, { "-", "" }, { "ClearNotizenAction", "" },
                          { "LoadNotizenAction", "" }, { "SaveNotizenAction", "" } } },
        { "&Ansicht", { { "CompactAction", "K&ompakt" }, { "KeineSeiteAction", "&Keine Seite" }, { "HalbeSeiteAction", "&Halbe Seite" },
                          { "EineSeiteAction", "E&ine Seite" }, { "ZweiSeitenAction", "&Zwei Seiten" }, { "-", "" },
                          { "SeitenVerkleinernAction", "&Mehr Seiten" }, { "SeitenVergroessernAction", "&Weniger Seiten" },
                          { "-", "" }, { "SymbolleisteAction", "&Symbolleiste" }, { "SchnellwahlAction", "S&chnellwahl" } } },
        { "Hil&fe", { { "HilfeAction", "&Hilfe" }, { "-", "" }, { "ForumAction", "&Onlinedikussion zu diesem Band" },
                        { "WikipediaArtikelAction", "" }, { "WikipediaDiskussionAction", "" }, { "WikipediaBearbeitenAction", "" },
                        { "WikipediaVersionenAction", "" }, { "-", "" }, { "AboutAction", "Ü&ber ..." } } },
    };
    return list;
}

const char* const ToolbarEntries[] = { "PrevHistoryAction", "NextHistoryAction", "-", "EditCopyAction", "EditCutAction",
    "EditDeleteAction", "EditPasteAction", "-", "CompactAction", "KeineSeiteAction", "HalbeSeiteAction",
    "EineSeiteAction", "ZweiSeitenAction", "SeitenVerkleinernAction", "SeitenVergroessernAction", "-",
    "TempStiftAction", "RotStiftAction", "BlauStiftAction", "GruenStiftAction", "GelbStiftAction", "-", "PrintAction",
    "WikipediaArtikelAction", "WikipediaDiskussionAction", "WikipediaBearbeitenAction", "WikipediaVersionenAction", "-",
    "PrevPageAction2", "NextPageAction2" };

struct PanelPlace
{
    const char* item;
    const char* action;
};
const PanelPlace PanelPlaces[BandForm::FixedPanelCount] = {
    { "Inhalt", "InhaltAction" }, { "Register", "RegisterAction" }, { "Tabellen", "TabellenAction" },
    { "Bilder", "AbbildungenAction" }, { "Suche", "VolltextsucheAction" }, { "Marker", "MarkStellenAction" },
    { "Notizen", "NotizenAction" }, { "Text", "CompactShowTextAction" }, { nullptr, "ThemensucheAction" },
};

constexpr int QuickSelectWidth = 120;

// The control the edit commands work on: an editable combo box (the keyword
// fields) stands for its line edit.
QWidget* editTarget(QWidget* focus)
{
    if (auto* combo = qobject_cast<QComboBox*>(focus); combo && combo->lineEdit())
        return combo->lineEdit();
    return focus;
}

}

bool CopyAvailable(QWidget* focus)
{
    QWidget* target = editTarget(focus);
    if (!target)
        return false;
    if (auto* page = qobject_cast<SeiteWidget*>(target))
        return page->HasMarkedRange();
    if (auto* edit = qobject_cast<QLineEdit*>(target))
        return edit->hasSelectedText() && edit->echoMode() == QLineEdit::Normal;
    if (auto* text = qobject_cast<QTextEdit*>(target))
        return text->textCursor().hasSelection();
    if (auto* text = qobject_cast<QPlainTextEdit*>(target))
        return text->textCursor().hasSelection();
    // Views that copy themselves as a whole (the contents tree) offer a copy slot.
    return target->metaObject()->indexOfSlot("copy()") >= 0;
}

BandForm::BandForm(Globals& globals, Prompts& prompts, QWidget* parent)
    : QMainWindow(parent)
    , m_globals(globals)
    , m_prompts(prompts)
    , m_ownShell(std::make_unique<WidgetShell>())
{
    setObjectName(QStringLiteral("BandForm"));
    m_shell = m_ownShell.get();
    createActions();
    createPanes();
    createMenus();
    createToolbar();
    m_idleTimer = new QTimer(this);
    m_idleTimer->setInterval(100);
    connect(m_idleTimer, &QTimer::timeout, this, &BandForm::IdleStep);
    connect(qApp, &QApplication::focusChanged, this, [this] {
        if (m_shown && !m_closing)
            updateEditActions();
    });
    m_creating = false;
}

BandForm::~BandForm()
{
    m_closing = true;
    if (m_band && m_band->IsOpen())
        m_band->Close();
}

QAction* BandForm::makeAction(const char* name, const QString& caption, const QKeySequence& shortcut)
{
    auto* action = new QAction(caption, this);
    action->setObjectName(QString::fromLatin1(name));
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
    }
    addAction(action);
    m_actions[action->objectName()] = action;
    return action;
}

QAction* BandForm::action(const QString& name) const
{
    const auto found = m_actions.find(name);
    return found == m_actions.end() ? nullptr : found->second;
}

void BandForm::createActions()
{
    for (const ActionInfo& info : Actions) {
        QAction* a = makeAction(info.name, QString::fromUtf8(info.caption),
            info.shortcut.key() == Qt::Key_unknown ? QKeySequence() : QKeySequence(info.shortcut));
        a->setEnabled(info.built);
    }
    action(QStringLiteral("InNeuemFensterAction"))->setVisible(false);
    for (const char* name : { "WikipediaArtikelAction", "WikipediaDiskussionAction", "WikipediaBearbeitenAction",
             "WikipediaVersionenAction", "ForumAction", "FaksimileAction", "SucheBuchseiteAction", "BiblioAction" })
        action(QString::fromLatin1(name))->setVisible(false);

    auto on = [this](const char* name, auto slot) {
        connect(action(QString::fromLatin1(name)), &QAction::triggered, this, slot);
    };
    // Page layouts: one of the four is checked, none after "Mehr"/"Weniger Seiten".
    for (const char* name : { "KeineSeiteAction", "HalbeSeiteAction", "EineSeiteAction", "ZweiSeitenAction",
             "CompactAction", "SymbolleisteAction", "SchnellwahlAction" })
        action(QString::fromLatin1(name))->setCheckable(true);
    action(QStringLiteral("EineSeiteAction"))->setChecked(true);
    action(QStringLiteral("SymbolleisteAction"))->setChecked(true);
    action(QStringLiteral("SchnellwahlAction"))->setChecked(true);
    auto layoutAction = [this](int mode) {
        return [this, mode] {
            if (m_compact)
                SetCompact(false);
            setLayoutAction(mode);
            SetPageMode(mode);
        };
    };
    on("KeineSeiteAction", layoutAction(PageMode::NoPage));
    on("HalbeSeiteAction", layoutAction(PageMode::HalfPage));
    on("EineSeiteAction", layoutAction(PageMode::OnePage));
    on("ZweiSeitenAction", layoutAction(PageMode::TwoPages));
    auto rowsAction = [this](int mode) {
        return [this, mode] {
            if (m_compact)
                SetCompact(false);
            setLayoutAction(-1);
            m_pageMode = -1; // lay out even when the last request was the same
            SetPageMode(mode);
            m_customWidth = m_pagePanel->width();
            m_pageMode = PageMode::KeepWidth;
        };
    };
    on("SeitenVerkleinernAction", rowsAction(PageMode::MoreRows));
    on("SeitenVergroessernAction", rowsAction(PageMode::FewerRows));
    connect(action(QStringLiteral("CompactAction")), &QAction::triggered, this, [this] {
        // The tick shows the mode, not the click: while the question is open
        // the window is not compact yet, and after "No" it never was.
        const bool entering = !m_compact;
        action(QStringLiteral("CompactAction"))->setChecked(m_compact);
        if (entering && !AskOnce(m_prompts, m_globals.UserData(), QStringLiteral("Compact")))
            return;
        SetCompact(entering);
    });
    connect(action(QStringLiteral("SymbolleisteAction")), &QAction::triggered, this, &BandForm::toggleToolbar);
    connect(action(QStringLiteral("SchnellwahlAction")), &QAction::triggered, this, &BandForm::toggleQuickSelect);
    on("PrevPageAction2", [this] { StepPage(-1); });
    on("NextPageAction2", [this] { StepPage(1); });
    on("SucheBildschirmseiteAction", &BandForm::searchScreenPage);
    on("SucheBuchseiteAction", &BandForm::searchBookPage);
    setupArticleActions();
    on("BiblioAction", [this] {
        if (m_biblioPage > 0)
            RequestPage(this, 2, true, 0, 0, m_biblioPage);
    });
    // Window sizes for screenshots and presentations: client area 640 x 461 or 800 x 581.
    for (const auto& [key, size] : { std::pair { Qt::Key_F2, QSize(640, 461) }, std::pair { Qt::Key_F3, QSize(800, 581) } }) {
        auto* sizeAction = new QAction(this);
        sizeAction->setShortcut(QKeySequence(Qt::ALT | key));
        sizeAction->setShortcutContext(Qt::WindowShortcut);
        addAction(sizeAction);
        connect(sizeAction, &QAction::triggered, this, [this, size] {
            showNormal();
            resize(size);
        });
    }
    on("LesezeichenSetzenAction", &BandForm::setBookmark);
    on("ZumLesezeichenGehenAction", &BandForm::gotoBookmark);
    on("SchliessenAction", &QWidget::close);
    on("EditCopyAction", &BandForm::editCopy);
    on("EditSelectAllAction", &BandForm::editSelectAll);
    on("CompactShowTextAction", [this] {
        selectQuickItem(TextPanel);
        m_paneRow->SetLeftInFront(false);
        m_pageHost->raise();
    });

    const char* const pens[] = { "TempStiftAction", "RotStiftAction", "BlauStiftAction", "GruenStiftAction", "GelbStiftAction" };
    auto* penGroup = new QActionGroup(this);
    for (int i = 0; i < 5; ++i) {
        QAction* pen = action(QString::fromLatin1(pens[i]));
        pen->setCheckable(true);
        penGroup->addAction(pen);
        connect(pen, &QAction::triggered, this, [this, i] { m_pagePanel->SetPen(i + 1); });
    }
    action(QStringLiteral("TempStiftAction"))->setChecked(true);

    for (int index = 0; index < FixedPanelCount; ++index) {
        QAction* show = action(QString::fromLatin1(PanelPlaces[index].action));
        m_panelActions.push_back(show);
        if (index == TextPanel)
            continue;
        connect(show, &QAction::triggered, this, [this, index] {
            ensureOnePage();
            selectQuickItem(index);
            ShowLeftPanel(index);
        });
    }
}

void BandForm::createPanes()
{
    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_navBar = new NavBar(central);
    m_navBar->setObjectName(QStringLiteral("Schnellwahl"));
    m_navBar->setFixedWidth(QuickSelectWidth);
    const int group = m_navBar->addGroup(QStringLiteral("Schnellwahl"));
    // The bar's items carry short captions and run the panels' actions.
    for (int index = 0; index < FixedPanelCount; ++index) {
        QAction* target = m_panelActions[static_cast<std::size_t>(index)];
        if (!PanelPlaces[index].item) {
            m_quickActions.push_back(nullptr);
            continue;
        }
        auto* item = new QAction(QString::fromUtf8(PanelPlaces[index].item), this);
        item->setObjectName(QStringLiteral("Schnellwahl%1").arg(QString::fromUtf8(PanelPlaces[index].item)));
        item->setEnabled(target->isEnabled());
        connect(target, &QAction::changed, item, [this, item, target] {
            item->setEnabled(target->isEnabled());
            // A tool button does not follow its action's visibility by itself.
            if (QWidget* button = m_navBar->buttonFor(item))
                button->setVisible(target->isVisible());
        });
        connect(item, &QAction::triggered, target, &QAction::trigger);
        m_quickActions.push_back(item);
        m_navBar->addAction(group, item);
    }
    // The item "Text" appears only in compact mode.
    m_panelActions[TextPanel]->setVisible(false);
    row->addWidget(m_navBar);

    // The page host is as wide as the pages laid out in it and stands at the
    // right; the left pane takes the rest of the row.
    m_paneRow = new PaneRow(central);
    m_leftPane = new QStackedWidget;
    m_leftPane->setObjectName(QStringLiteral("LeftPane"));
    for (int index = 0; index < FixedPanelCount; ++index) {
        auto* placeholder = new QLabel(m_leftPane);
        placeholder->setAlignment(Qt::AlignCenter);
        placeholder->setWordWrap(true);
        placeholder->setObjectName(QStringLiteral("LeftPanelPlace%1").arg(index));
        m_leftPane->addWidget(placeholder);
    }
    m_pageHost = new QWidget;
    m_pageHost->setObjectName(QStringLiteral("PageHost"));
    m_pageHost->setAutoFillBackground(true);
    QPalette palette = m_pageHost->palette();
    palette.setColor(QPalette::Window, QColor(0xFD, 0xE4, 0xAC));
    m_pageHost->setPalette(palette);
    m_paneRow->SetLeftPane(m_leftPane);
    m_paneRow->SetPageHost(m_pageHost);
    m_paneRow->Splitter()->setPalette(palette);
    connect(m_paneRow, &PaneRow::resized, this, [this] {
        if (!m_relayingOut)
            relayout();
    });
    connect(m_paneRow, &PaneRow::splitterPressed, this, [this](int x) { m_dragStartX = x; });
    connect(m_paneRow, &PaneRow::splitterDragged, this, &BandForm::dragSplitter);
    row->addWidget(m_paneRow, 1);
    setCentralWidget(central);

    m_pagePanel = new SeitenpanelFrame(m_pageHost);
    m_pagePanel->SetAvailableSize([this] { return PagePanelSize(); });
    connect(m_pagePanel, &SeitenpanelFrame::layoutChanged, this, &BandForm::fitPanes);
    m_pagePanel->SetContentsVisible([this] { return m_leftPane->isVisible() && m_shownPanel == InhaltPanel; });
    connect(m_pagePanel, &SeitenpanelFrame::pageRequested, this,
        [this](int mode, int page, bool toText, int from, int to) { RequestPage(m_pagePanel, mode, toText, from, to, page); });
    connect(m_pagePanel, &SeitenpanelFrame::onePageRequested, this, [this](int page) {
        action(QStringLiteral("EineSeiteAction"))->trigger();
        RequestPage(m_pagePanel, 2, false, 0, 0, page);
    });
    connect(m_pagePanel, &SeitenpanelFrame::headerCommand, this, [this](int area) {
        if (area == SeitenkopfWidget::ScreenPageArea)
            action(QStringLiteral("SucheBildschirmseiteAction"))->trigger();
        else if (area == SeitenkopfWidget::BookPageArea)
            action(QStringLiteral("SucheBuchseiteAction"))->trigger();
        else if (area == SeitenkopfWidget::ContentsArea)
            action(QStringLiteral("InhaltAction"))->trigger();
    });
    m_pagePanel->SetPageMenuActions({ action(QStringLiteral("EditCopyAction")), action(QStringLiteral("BiblioAction")),
        action(QStringLiteral("FaksimileAction")), action(QStringLiteral("WikipediaArtikelAction")),
        action(QStringLiteral("WikipediaDiskussionAction")), action(QStringLiteral("WikipediaBearbeitenAction")),
        action(QStringLiteral("WikipediaVersionenAction")) });
    m_pagePanel->SetHeaderMenuActions({ action(QStringLiteral("SucheBildschirmseiteAction")),
        action(QStringLiteral("SucheBuchseiteAction")), action(QStringLiteral("InhaltAction")) });
    m_pagePanel->Trackbar()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_pagePanel->Trackbar(), &QWidget::customContextMenuRequested, this,
        [this](QPoint at) { trackbarMenu(m_pagePanel->Trackbar()->mapToGlobal(at)); });
    connect(m_pagePanel, &SeitenpanelFrame::picturePathRequested, this, &BandForm::showPicture);
    connect(m_pagePanel, &SeitenpanelFrame::tableRequested, this, &BandForm::showTable);
    connect(m_pagePanel, &SeitenpanelFrame::htmlRequested, this, &BandForm::showHtml);
    connect(m_pagePanel, &SeitenpanelFrame::shellOpenRequested, this, &BandForm::shellOpen);
}

void BandForm::createMenus()
{
    for (const MenuInfo& info : menus()) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(info.caption));
        for (const MenuEntry& entry : info.entries) {
            if (QByteArrayView(entry.action) == "-") {
                menu->addSeparator();
                continue;
            }
            // Menus show the action itself, so that enabled, checked and
            // visible states stay one; the menu's accelerator is the action's text.
            QAction* a = action(QString::fromLatin1(entry.action));
            if (*entry.caption && !a->text().contains(QLatin1Char('&')))
                a->setIconText(a->text());
            menu->addAction(a);
        }
    }
}

void BandForm::createToolbar()
{
    m_toolbar = addToolBar(QStringLiteral("Symbolleiste"));
    m_toolbar->setObjectName(QStringLiteral("Symbolleiste"));
    m_toolbar->setMovable(false);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const char* name : ToolbarEntries) {
        if (QByteArrayView(name) == "-")
            m_toolbar->addSeparator();
        else
            m_toolbar->addAction(action(QString::fromLatin1(name)));
    }
    m_toolbar->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_toolbar->addAction(action(QStringLiteral("SymbolleisteAction")));
}

void BandForm::SetBand(Band& band)
{
    if (m_band == &band)
        return;
    if (m_band && m_band->IsOpen())
        m_band->Close();
    m_band = &band;
    // Disc prompts of the volume (its own disc, picture discs) come to this window.
    m_band->SetPrompts(&m_prompts);
    m_band->Open();
    loadMarks();
    m_pagePanel->SetBand(m_band);
    m_currentPage = 0;
    setWindowTitle(m_band->GetFolderName() + QStringLiteral(": ") + m_band->GetTitle());
}

void BandForm::SetLeftPanel(int index, QWidget* panel)
{
    if (index < 0 || index >= m_leftPane->count() || !panel)
        return;
    QWidget* old = m_leftPane->widget(index);
    m_leftPane->insertWidget(index, panel);
    m_leftPane->removeWidget(old);
    old->deleteLater();
    if (index == m_shownPanel)
        m_leftPane->setCurrentIndex(index);
    if (index < FixedPanelCount)
        m_panelActions[static_cast<std::size_t>(index)]->setEnabled(true);
}

int BandForm::AddLeftPanel(QWidget* panel, const QString& title)
{
    const int index = m_leftPane->addWidget(panel);
    auto* show = new QAction(title, this);
    show->setObjectName(QStringLiteral("LeftPanelAction%1").arg(index));
    m_panelActions.push_back(show);
    connect(show, &QAction::triggered, this, [this, index] {
        ensureOnePage();
        selectQuickItem(index);
        ShowLeftPanel(index);
    });
    m_quickActions.push_back(show);
    m_navBar->addAction(0, show);
    return index;
}

void BandForm::selectQuickItem(int index)
{
    if (!m_navBar || index < 0 || index >= static_cast<int>(m_quickActions.size()))
        return;
    if (QAction* item = m_quickActions[static_cast<std::size_t>(index)])
        m_navBar->setSelectedAction(item);
}

QWidget* BandForm::LeftPanelWidget(int index) const
{
    return m_leftPane->widget(index);
}

void BandForm::ShowLeftPanel(int index)
{
    if (index < 0 || index >= m_leftPane->count())
        return;
    m_shownPanel = index;
    m_leftPane->setCurrentIndex(index);
    if (m_compact)
        m_paneRow->SetLeftInFront(true);
}

void BandForm::ensureOnePage()
{
    if (!action(QStringLiteral("KeineSeiteAction"))->isChecked() && !m_compact
        && m_pageMode != PageMode::OnePage)
        action(QStringLiteral("EineSeiteAction"))->trigger();
}

void BandForm::setLayoutAction(int mode)
{
    const std::pair<const char*, int> checks[] = { { "KeineSeiteAction", PageMode::NoPage },
        { "HalbeSeiteAction", PageMode::HalfPage }, { "EineSeiteAction", PageMode::OnePage },
        { "ZweiSeitenAction", PageMode::TwoPages } };
    for (const auto& [name, value] : checks)
        action(QString::fromLatin1(name))->setChecked(value == mode);
}

QSize BandForm::PagePanelSize() const
{
    // The whole row beside the quick-select bar: the pages take what they
    // need of it and the left pane the rest.
    if (m_compact)
        return QSize(std::max(10, m_paneRow->width()), std::max(10, m_paneRow->height()));
    int width = m_paneRow->AvailableWidth();
    if (m_pageMode == PageMode::KeepWidth && m_customWidth > 0)
        width = std::min(width - 2, m_customWidth);
    return QSize(width, m_paneRow->height());
}

void BandForm::fitPanes()
{
    m_paneRow->SetPageWidth(m_pagePanel->width(), !m_pagePanel->isHidden());
}

void BandForm::dragSplitter(int x)
{
    if (!m_shown || m_compact || x == m_dragStartX)
        return;
    // The splitter moves with the layout, so x is measured from where it stands now.
    m_customWidth = std::min(std::max(0, m_pagePanel->width() + m_dragStartX - x), m_paneRow->AvailableWidth());
    setLayoutAction(-1);
    m_pageMode = -1;
    SetPageMode(PageMode::KeepWidth);
}

void BandForm::SetPageMode(int mode)
{
    if (mode == m_pageMode)
        return;
    m_pageMode = mode;
    if (mode == PageMode::MoreRows || mode == PageMode::FewerRows || mode == PageMode::KeepWidth)
        setLayoutAction(-1);
    relayout();
}

void BandForm::relayout()
{
    if (m_creating || m_closing || !m_shown)
        return;
    const QScopedValueRollback<bool> busy(m_relayingOut, true);
    m_pagePanel->LayoutPages(m_pageMode, false);
}

void BandForm::fitCompactWindow()
{
    if (!m_compact || m_closing)
        return;
    // The window follows the page: as wide as the quick-select bar and the page, as high as the page.
    const QSize panel = m_pagePanel->size();
    const int extra = m_navBar->isVisible() ? m_navBar->width() : 0;
    const QSize client(panel.width() + extra, panel.height());
    if (size() != client)
        resize(client);
}

void BandForm::RequestPage(QObject* sender, int mode, bool toText, int atomFrom, int atomTo, int page)
{
    Q_UNUSED(sender);
    if (!m_band)
        return;
    if (page < 1 || page > m_band->PageCount())
        return;
    const Fundstellen* selection = m_band->Selection();
    if (selection && !selection->Contains(page))
        return;
    GotoPage(mode, page);
    if (atomFrom > 0 && atomTo > 0) {
        if (SeiteWidget* focused = m_pagePanel->FocusedPage())
            focused->Highlight(atomFrom, atomTo);
    }
    if (toText && m_compact)
        action(QStringLiteral("CompactShowTextAction"))->trigger();
}

void BandForm::GotoPage(int mode, int page)
{
    if (page == m_currentPage)
        return;
    m_currentPage = page;
    if (mode == 0 || mode == 1 || mode == 2)
        m_pagePanel->ShowPage(page);
    if (mode == 0 || mode == 2)
        refreshTrackbar();
    updatePageActions();
    emit pageChanged(page, mode);
}

void BandForm::ApplyRestriction(bool restricted, const QString& selectionName)
{
    if (!m_band)
        return;
    QString caption = m_band->GetFolderName() + QStringLiteral(": ") + m_band->GetTitle();
    if (restricted)
        caption += selectionName.isEmpty() ? QStringLiteral(" [Unbenannte Auswahl]")
                                           : QStringLiteral(" [") + selectionName + QLatin1Char(']');
    setWindowTitle(caption);
    const int before = m_currentPage;
    // The slots are filled again for the new selection even when the page stays.
    m_currentPage = 0;
    m_pagePanel->ShowPage(0);
    const int target = m_band->FirstSelectedPageFrom(std::max(1, before));
    RequestPage(this, 2, false, 0, 0, target);
    if (m_currentPage == 0) {
        // Page 1 was not selected either: the request was ignored, the page stays.
        m_currentPage = before;
        m_pagePanel->ShowPage(before);
    }
}

void BandForm::StepPage(int delta)
{
    if (!m_band || delta == 0)
        return;
    const int target = delta > 0 ? m_band->NextSelectedPage(m_currentPage, delta)
                                 : m_band->PreviousSelectedPage(m_currentPage, -delta);
    GotoPage(2, target);
}

void BandForm::SetTrackbarLevel(int level)
{
    if (level == m_trackbarLevel)
        return;
    m_trackbarLevel = level;
    refreshTrackbar();
}

void BandForm::refreshTrackbar()
{
    if (!m_band || m_currentPage <= 0)
        return;
    int first = 1;
    int last = std::max(1, m_band->PageCount());
    if (m_band->IsOpen() && m_band->Contents().IsLoaded()) {
        const Inhalt& contents = m_band->Contents();
        int node = contents.EntryOfPage(m_currentPage);
        if (node != Inhalt::NoNode && contents.node(node).level < m_trackbarLevel) {
            m_pagePanel->HideTrackbar();
            return;
        }
        while (node > Inhalt::TitleNode && contents.node(node).level > m_trackbarLevel)
            node = contents.node(node).parent;
        const Inhalt::PageRange range = contents.EntryPageRange(std::max(node, int(Inhalt::TitleNode)));
        first = std::max(1, range.first);
        last = std::clamp(range.last, first, std::max(first, m_band->PageCount()));
    }
    m_pagePanel->SetTrackbarRange(first, m_currentPage, last);
}

void BandForm::trackbarMenu(QPoint global)
{
    if (!m_band || !m_band->IsOpen() || !m_band->Contents().IsLoaded())
        return;
    const Inhalt& contents = m_band->Contents();
    std::vector<int> path;
    for (int node = contents.EntryOfPage(m_currentPage); node > Inhalt::TitleNode; node = contents.node(node).parent)
        path.push_back(node);
    if (path.empty())
        return;
    QMenu menu(this);
    menu.addSection(QStringLiteral("Anwenden auf ..."));
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        const int level = contents.node(*it).level;
        const QString indent(3 * std::max(0, level - 1), QLatin1Char(' '));
        menu.addAction(indent + contents.DisplayTitle(*it), this, [this, level] { SetTrackbarLevel(level); });
    }
    menu.exec(global);
}

void BandForm::updatePageActions()
{
    if (!m_band)
        return;
    action(QStringLiteral("PrevPageAction2"))->setEnabled(m_band->PreviousSelectedPage(m_currentPage, 1) != m_currentPage);
    action(QStringLiteral("NextPageAction2"))->setEnabled(m_band->NextSelectedPage(m_currentPage, 1) != m_currentPage);
    m_biblioPage = 0;
    if (SeiteWidget* page = m_pagePanel->FocusedPage(); page && page->Page())
        m_biblioPage = BibliographicNotePage(page->Page()->model);
    action(QStringLiteral("BiblioAction"))->setVisible(m_biblioPage > 0);
}

void BandForm::SetCompact(bool on)
{
    if (on == m_compact)
        return;
    QAction* schnellwahl = action(QStringLiteral("SchnellwahlAction"));
    if (on) {
        schnellwahl->setEnabled(false);
        if (isMaximized() || isMinimized())
            showNormal();
        savePlacement();
        m_compact = true;
        m_navBar->show();
        schnellwahl->setChecked(true);
        m_panelActions[TextPanel]->setVisible(true);
        m_savedToolbarVisible = m_toolbar->isVisible();
        m_toolbar->hide();
        menuBar()->hide();
        m_paneRow->SetCompact(true);
        m_savedTrackbarPos = m_pagePanel->TrackbarPosition();
        m_pagePanel->SetTrackbarPosition(TrackbarPos::Hidden);
        m_savedMode = m_pageMode;
        setLayoutAction(-1);
        action(QStringLiteral("CompactAction"))->setChecked(true);
        const QRect compact = m_band && m_band->UserState() ? m_band->UserState()->CompactRect() : QRect();
        if (compact.isValid())
            setGeometry(ClampToWorkArea(compact, m_globals.Screen().workArea));
        m_pageMode = PageMode::Compact;
        relayout();
        fitCompactWindow();
        action(QStringLiteral("CompactShowTextAction"))->trigger();
        return;
    }
    if (m_band && m_band->UserState())
        m_band->UserState()->SetCompactRect(geometry());
    m_compact = false;
    action(QStringLiteral("CompactAction"))->setChecked(false);
    schnellwahl->setEnabled(true);
    m_panelActions[TextPanel]->setVisible(false);
    menuBar()->show();
    m_toolbar->setVisible(m_savedToolbarVisible);
    m_paneRow->SetCompact(false);
    m_pagePanel->SetTrackbarPosition(m_savedTrackbarPos);
    restorePlacement();
    m_pageMode = -1;
    setLayoutAction(m_savedMode);
    SetPageMode(m_savedMode < 0 ? PageMode::OnePage : m_savedMode);
    // The contents panel comes back without the one-page rule of its action:
    // leaving compact mode returns to the layout used before it.
    selectQuickItem(InhaltPanel);
    ShowLeftPanel(InhaltPanel);
}

void BandForm::toggleToolbar(bool on)
{
    if (!on && !AskOnce(m_prompts, m_globals.UserData(), QStringLiteral("SymbolBar"))) {
        action(QStringLiteral("SymbolleisteAction"))->setChecked(true);
        return;
    }
    m_toolbar->setVisible(on);
}

void BandForm::toggleQuickSelect(bool on)
{
    if (!on && !AskOnce(m_prompts, m_globals.UserData(), QStringLiteral("QuickBar"))) {
        action(QStringLiteral("SchnellwahlAction"))->setChecked(true);
        return;
    }
    m_navBar->setVisible(on);
}

void BandForm::ApplyOptions()
{
    GlobalUserData& user = m_globals.UserData();
    m_pagePanel->SetShowBookPages(user.get(UserPrefs::PageOriginalPagination));
    m_pagePanel->SetJustified(user.get(UserPrefs::PageRightJustified) && m_band && m_band->UsesJustifiedFormat());
    m_pagePanel->SetShowGreek(user.get(UserPrefs::PageShowGreek));
    m_pagePanel->SetHardLineEnds(user.get(UserPrefs::PageHardCR));
    m_pagePanel->SetAutoImages(user.get(UserPrefs::AutoImages));
    PageColours colours;
    for (int i = 0; i < static_cast<int>(colours.text.size()); ++i)
        colours.text[static_cast<std::size_t>(i)] = user.PageForeColor(i);
    colours.background = user.PageBackColor();
    // Unmarked words are drawn on marker background 0; it must be the page colour
    // or every word shows on a white cell.
    colours.marker[0] = colours.background;
    colours.foreground = colours.text[0];
    m_pagePanel->SetColours(colours);
    m_pagePanel->SetPageFont(user.get(UserPrefs::PageFontName));
    if (!m_compact)
        m_pagePanel->SetTrackbarPosition(std::clamp(user.get(UserPrefs::TrackbarPos), 0, 5));
}

void BandForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_shown)
        firstShow();
}

void BandForm::firstShow()
{
    m_shown = true;
    if (m_band && m_band->IsOpen() && m_band->Sigla())
        action(QStringLiteral("SucheBuchseiteAction"))->setVisible(m_band->Sigla()->HasBookPages());
    setCoverIcon();
    updateArticleActions();
    restorePlacement();
    if (m_band && m_band->UserState() && m_band->UserState()->get(BandPrefs::WindowMaximized))
        setWindowState(windowState() | Qt::WindowMaximized);
    ApplyOptions();
    m_trackbarLevel = 0;
    m_panelActions[InhaltPanel]->trigger();
    m_pageMode = -1;
    setLayoutAction(PageMode::OnePage);
    SetPageMode(PageMode::OnePage);
    GotoPage(2, 1);
    if (SeiteWidget* page = m_pagePanel->FocusedPage())
        page->setFocus();
    m_idleTimer->start();
}

void BandForm::restorePlacement()
{
    if (!m_band || !m_band->UserState())
        return;
    const QRect stored = m_band->UserState()->WindowRect();
    if (stored.isValid())
        setGeometry(ClampToWorkArea(stored, m_globals.Screen().workArea));
}

void BandForm::savePlacement()
{
    if (!m_band || !m_band->UserState())
        return;
    BandUserData& user = *m_band->UserState();
    if (m_compact) {
        user.SetCompactRect(geometry());
        return;
    }
    user.set(BandPrefs::WindowMaximized, isMaximized());
    if (!isMaximized() && !isMinimized())
        user.SetWindowRect(geometry());
}

void BandForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
}

bool BandForm::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && m_band)
        emit activated(m_band);
    if (event->type() == QEvent::WindowDeactivate) {
        m_pagePanel->ClosePreview();
        m_pagePanel->CloseHint();
    }
    return QMainWindow::event(event);
}

void BandForm::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && m_compact && isMaximized()) {
        // Maximizing leaves compact mode instead.
        QTimer::singleShot(0, this, [this] {
            showNormal();
            action(QStringLiteral("EineSeiteAction"))->trigger();
        });
    }
}

void BandForm::IdleStep()
{
    if (!isActiveWindow() || !m_shown)
        return;
    m_pagePanel->HandlePendingDoubleClick();
    fitCompactWindow();
    updateEditActions();
}

void BandForm::updateEditActions()
{
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus->window() != this)
        return;
    action(QStringLiteral("EditCopyAction"))->setEnabled(CopyAvailable(focus));
}

void BandForm::closeEvent(QCloseEvent* event)
{
    if (m_closing) {
        event->accept();
        return;
    }
    if (!saveMarks()) {
        event->ignore();
        return;
    }
    m_closing = true;
    m_idleTimer->stop();
    savePlacement();
    if (m_marksFrame)
        m_marksFrame->ReleaseTable();
    m_pagePanel->Release();
    Band* band = m_band;
    if (m_band && m_band->IsOpen())
        m_band->Close();
    emit closed(this, band);
    // The window is deleted later, possibly after its volume: it no longer
    // refers to it.
    m_band = nullptr;
    event->accept();
}

void BandForm::showPicture(const QString& name)
{
    if (!m_band)
        return;
    ShowPictureWindow(this, *m_band, name);
}

void BandForm::showTable(const QString& path)
{
    ShowTableFile(this, path);
}

void BandForm::shellOpen(const QString& target)
{
    QStringList allowed;
    if (m_band)
        allowed << m_band->RootPath();
    OpenWithShell(m_prompts, m_globals.UserData(), *m_shell, true, target, allowed);
}

void BandForm::searchScreenPage()
{
    if (!m_band)
        return;
    QString input;
    for (;;) {
        bool ok = false;
        input = QInputDialog::getText(this, QStringLiteral("Suche Bildschirmseite"), QStringLiteral("Bildschirmseite"),
            QLineEdit::Normal, input, &ok);
        if (!ok)
            return;
        QString digits;
        for (QChar c : input) {
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                digits += c;
        }
        const qlonglong number = digits.isEmpty() ? 0 : digits.left(10).toLongLong();
        if (number >= 1 && number <= m_band->PageCount()) {
            RequestPage(this, 2, true, 0, 0, static_cast<int>(number));
            return;
        }
        m_prompts.ShowProblem(QStringLiteral("Ungültige Seitennummer."));
    }
}

void BandForm::searchBookPage()
{
    if (!m_band || !m_band->IsOpen() || !m_band->Sigla())
        return;
    Sigels& sigla = *m_band->Sigla();
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Suche Buchseite"));
    auto* form = new QFormLayout(&dialog);
    auto* siglum = new QComboBox(&dialog);
    const QList<QByteArray> names = sigla.ListNames();
    for (const QByteArray& name : names)
        siglum->addItem(Unicode::ToDisplayText(name), name);
    if (SeitenkopfWidget* header = m_pagePanel->HeaderAt(m_pagePanel->FocusedSlot())) {
        const int at = siglum->findData(header->Kopf().Sigel);
        if (at >= 0)
            siglum->setCurrentIndex(at);
    }
    auto* bookPage = new QLineEdit(&dialog);
    form->addRow(QStringLiteral("Sigel"), siglum);
    form->addRow(QStringLiteral("Seite"), bookPage);
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("&Abbrechen"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    for (;;) {
        if (dialog.exec() != QDialog::Accepted)
            return;
        bool numeric = false;
        const int number = bookPage->text().trimmed().toInt(&numeric);
        const auto page = static_cast<std::uint16_t>(numeric && number > 0 && number <= 0xFFFF ? number : 0);
        const Sigels::Result found = sigla.BookPageToScreenPage(siglum->currentData().toByteArray(), page);
        if (found.screenPage <= 0) {
            m_prompts.ShowProblem(QStringLiteral("Nicht gefunden."));
            continue;
        }
        const Fundstellen* selection = m_band->Selection();
        if (selection && !selection->Contains(found.screenPage)) {
            m_prompts.ShowProblem(QStringLiteral("Die gewünschte Seite befindet sich nicht in der eingestellten Auswahl."));
            continue;
        }
        m_pagePanel->SetMarkedBookPage(found.screenPage, page);
        RequestPage(this, 2, true, 0, 0, found.screenPage);
        return;
    }
}

void BandForm::setCoverIcon()
{
    if (!m_band)
        return;
    const QImage cover(m_band->CoverFileName());
    if (cover.isNull())
        return; // the default icon stays
    const QImage scaled = cover.convertToFormat(QImage::Format_RGB888).scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QImage square(32, 32, QImage::Format_RGB888);
    square.fill(Qt::black);
    QPainter painter(&square);
    painter.drawImage((32 - scaled.width()) / 2, (32 - scaled.height()) / 2, scaled);
    painter.end();
    setWindowIcon(QIcon(QPixmap::fromImage(square)));
}

void BandForm::editCopy()
{
    QWidget* focus = QApplication::focusWidget();
    if (!CopyAvailable(focus))
        return;
    if (qobject_cast<SeiteWidget*>(focus)) {
        m_pagePanel->CopySelection();
        return;
    }
    QMetaObject::invokeMethod(editTarget(focus), "copy");
}

void BandForm::editSelectAll()
{
    QWidget* focus = QApplication::focusWidget();
    if (auto* page = qobject_cast<SeiteWidget*>(focus)) {
        page->SelectAll();
        return;
    }
    if (QWidget* target = editTarget(focus))
        QMetaObject::invokeMethod(target, "selectAll");
}

void BandForm::setBookmark()
{
    if (!m_band || !m_band->UserState())
        return;
    AskOnce(m_prompts, m_globals.UserData(), QStringLiteral("Bookmark"));
    m_band->UserState()->set(BandPrefs::Bookmark, m_currentPage);
}

void BandForm::gotoBookmark()
{
    if (!m_band || !m_band->UserState())
        return;
    RequestPage(this, 2, true, 0, 0, m_band->UserState()->get(BandPrefs::Bookmark));
}

}
