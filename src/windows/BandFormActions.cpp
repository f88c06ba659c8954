// The volume window's actions made from the command table, their handlers,
// and the menus and tool bar built from them.
#include "windows/BandForm.h"

#include "app/AskOnce.h"
#include "app/BandCommands.h"
#include "app/GlobalUserData.h"
#include "app/Globals.h"
#include "app/Prompts.h"
#include "display/PageQueries.h"
#include "volume/Band.h"
#include "windows/ActionIcons.h"
#include "windows/PagePanelLayout.h"
#include "windows/PaneRow.h"
#include "windows/SeitenpanelFrame.h"
#include "windows/SimpleViewers.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <algorithm>

namespace folianto {

// Creates an action owned by the window and adds it to the window, so its shortcut works while the
// window is active. It is registered in m_actions under its object name, and a second action with
// the same name replaces the first there.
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

// Looks the action up by its object name and returns nullptr for an unknown one. Callers in
// createActions use the result directly, so each name they pass must be a row of BandCommands().
QAction* BandForm::action(const QString& name) const
{
    const auto found = m_actions.find(name);
    return found == m_actions.end() ? nullptr : found->second;
}

// Makes one action per row of BandCommands(), in its order, so m_commandActions[i] belongs to row
// i; UpdateCommands relies on that match. Every command starts disabled and can only be enabled
// once a handler has marked it with MarkHandled.
void BandForm::createActions()
{
    for (const CommandRow& row : BandCommands()) {
        QAction* a = makeAction(row.name, QString::fromUtf8(row.caption),
            row.shortcut.key() == Qt::Key_unknown ? QKeySequence() : QKeySequence(row.shortcut));
        a->setCheckable(row.checkable);
        a->setEnabled(false);
        const QIcon icon = ActionIcon(row.themeIcon, row.iconFile);
        if (!icon.isNull())
            a->setIcon(icon);
        // Menus show icons only where they help: the tool bar's own pictures.
        a->setIconVisibleInMenu(row.iconFile != nullptr);
        m_commandActions.push_back(a);
    }

    // Binds a handler: marks the action handled, so that UpdateCommands may enable it, and
    // connects it to a member function or a lambda.
    auto on = [this](const char* name, auto slot) {
        QAction* a = action(QString::fromLatin1(name));
        MarkHandled(a);
        connect(a, &QAction::triggered, this, slot);
    };
    // Page layouts: one of the four is checked, none after "Mehr"/"Weniger Seiten".
    action(QStringLiteral("EineSeiteAction"))->setChecked(true);
    action(QStringLiteral("SymbolleisteAction"))->setChecked(true);
    action(QStringLiteral("SchnellwahlAction"))->setChecked(true);
    // Handler for the four fixed layouts: it leaves compact mode first, ticks the layout's own
    // command, then lays the page panel out.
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
            // The width the panel reached is kept in m_customWidth, and the mode is recorded as
            // KeepWidth rather than as a row request.
            m_customWidth = m_pagePanel->width();
            m_pageMode = PageMode::KeepWidth;
        };
    };
    on("SeitenVerkleinernAction", rowsAction(PageMode::MoreRows));
    on("SeitenVergroessernAction", rowsAction(PageMode::FewerRows));
    on("CompactAction", [this] {
        // The tick shows the mode, not the click: while the question is open
        // the window is not compact yet, and after "No" it never was.
        const bool entering = !m_compact;
        action(QStringLiteral("CompactAction"))->setChecked(m_compact);
        // Only entering compact mode asks the question; leaving it never does. After "No" the
        // return leaves the tick as it was set above.
        if (entering && !AskOnce(m_prompts, m_globals.UserData(), QStringLiteral("Compact")))
            return;
        SetCompact(entering);
    });
    on("SymbolleisteAction", &BandForm::toggleToolbar);
    on("SchnellwahlAction", &BandForm::toggleQuickSelect);
    on("PrevPageAction2", [this] { StepPage(-1); });
    on("NextPageAction2", [this] { StepPage(1); });
    on("SucheBildschirmseiteAction", &BandForm::searchScreenPage);
    on("SucheBuchseiteAction", &BandForm::searchBookPage);
    setupArticleActions();
    setupPrinting();
    // The bibliography page is requested as a request from anyone else (mode 2) and shown as text.
    // Nothing happens while m_biblioPage is 0.
    on("BiblioAction", [this] {
        if (m_biblioPage > 0)
            RequestPage(this, 2, true, 0, 0, m_biblioPage);
    });
    // Window sizes for screenshots and presentations: client area 640 x 461 or 800 x 581.
    for (const auto& [key, size] : { std::pair { Qt::Key_F2, QSize(640, 461) }, std::pair { Qt::Key_F3, QSize(800, 581) } }) {
        // These two size actions have no name, so they are neither in m_actions nor in
        // m_commandActions, and UpdateCommands never disables them. showNormal comes first so that
        // the resize applies to a restored window.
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
    on("EditEditAction", &BandForm::editRecord);
    // The index 0 to 4 goes to runEdit, which reads it as copy, cut, delete, paste and select all,
    // so this order must stay that way.
    const char* const edits[] = { "EditCopyAction", "EditCutAction", "EditDeleteAction", "EditPasteAction", "EditSelectAllAction" };
    for (int command = 0; command < 5; ++command)
        on(edits[command], [this, command] { runEdit(command); });
    on("HilfeAction", &BandForm::showHelp);
    on("AboutAction", &BandForm::aboutRequested);
    on("ForumAction", &BandForm::openForum);
    // Shows the text panel through its quick-select item, then brings the page side to the front
    // of the pane row.
    on("CompactShowTextAction", [this] {
        selectQuickItem(TextPanel);
        m_paneRow->SetLeftInFront(false);
        m_pageHost->raise();
    });

    // The pens form an exclusive QActionGroup, so exactly one is ticked. Pen i is passed to SetPen
    // as i + 1, so the temporary pen is 1 and the yellow pen is 5.
    const char* const pens[] = { "TempStiftAction", "RotStiftAction", "BlauStiftAction", "GruenStiftAction", "GelbStiftAction" };
    auto* penGroup = new QActionGroup(this);
    for (int i = 0; i < 5; ++i) {
        QAction* pen = action(QString::fromLatin1(pens[i]));
        MarkHandled(pen);
        penGroup->addAction(pen);
        connect(pen, &QAction::triggered, this, [this, i] { m_pagePanel->SetPen(i + 1); });
    }
    action(QStringLiteral("TempStiftAction"))->setChecked(true);

    bindPanelActions();
}

// Builds the menu bar from BandMenus(). An entry "-" becomes a separator, and every other entry
// reuses the named action itself.
void BandForm::createMenus()
{
    for (const MenuRow& row : BandMenus()) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(row.caption));
        for (const MenuEntryRow& entry : row.entries) {
            if (QByteArrayView(entry.command) == "-") {
                menu->addSeparator();
                continue;
            }
            // Menus show the action itself, so that enabled, checked and
            // visible states stay one; its text carries the menu's accelerator.
            QAction* a = action(QString::fromLatin1(entry.command));
            // A non-empty caption replaces the action's text, and that text then holds everywhere
            // the action appears. An empty caption keeps the command's own.
            if (*entry.caption)
                a->setText(QString::fromUtf8(entry.caption));
            menu->addAction(a);
        }
        // Entries are brought up to date before they are seen.
        connect(menu, &QMenu::aboutToShow, this, &BandForm::UpdateCommands);
    }
}

// Builds a fixed, icon-only tool bar from the names in BandToolbar(), where "-" is a separator. It
// shares its actions with the menus, so their states always agree.
void BandForm::createToolbar()
{
    m_toolbar = addToolBar(QStringLiteral("Symbolleiste"));
    m_toolbar->setObjectName(QStringLiteral("Symbolleiste"));
    m_toolbar->setMovable(false);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const char* name : BandToolbar()) {
        if (QByteArrayView(name) == "-")
            m_toolbar->addSeparator();
        else
            m_toolbar->addAction(action(QString::fromLatin1(name)));
    }
    // Its pop-up menu offers only "Symbolleiste" (not a button of the bar).
    m_toolbar->setContextMenuPolicy(Qt::CustomContextMenu);
    // The pop-up menu is a local object; exec blocks until it is closed.
    connect(m_toolbar, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
        QMenu menu(m_toolbar);
        menu.addAction(action(QStringLiteral("SymbolleisteAction")));
        menu.exec(m_toolbar->mapToGlobal(at));
    });
}

}
