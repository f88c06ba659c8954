// The volume window's commands as data: every action with its caption, shortcut
// and handler, and the menus and tool bar built from them.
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
    { "OptionenAction", "Optionen", {}, true },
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
    setupPrinting();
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
    on("OptionenAction", &BandForm::showOptions);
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

    bindPanelActions();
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

}
