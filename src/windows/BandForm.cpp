/*
 * The window of one open volume: a quick-select bar, then a row with a stacked left pane of panels
 * and a page host holding the SeitenpanelFrame, plus menus, toolbar and a 100 ms idle timer.
 * createPanes reads m_panelActions and looks actions up by name, so the actions must exist first.
 * SetBand opens the volume and passes it to the page panel; the first show restores placement,
 * brings up the contents panel and the one-page layout and goes to the first page. The flags
 * m_creating, m_shown, m_closing and m_relayingOut keep relayouts and command updates from running
 * too early, while closing or recursively.
 */
#include "windows/BandForm.h"

#include "annotations/History.h"
#include "annotations/MarkerFile.h"
#include "app/AskOnce.h"
#include "app/BandUserData.h"
#include "app/GlobalUserData.h"
#include "app/Globals.h"
#include "app/Prompts.h"
#include "app/Shell.h"
#include "display/PageQueries.h"
#include "search/Fundstellen.h"
#include "volume/Band.h"
#include "volume/Inhalt.h"
#include "windows/NavBar.h"
#include "windows/PagePanelLayout.h"
#include "windows/PaneRow.h"
#include "windows/SeiteWidget.h"
#include "windows/SeitenpanelFrame.h"
#include "windows/SimpleViewers.h"
#include "windows/StellenFrame.h"
#include "windows/TabForm.h"
#include "windows/WidgetShell.h"
#include "windows/WindowPlacement.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace folianto {

namespace {

// Quick-select caption and action object name of one fixed panel; a null caption means the panel
// has no quick-select item.
struct PanelPlace
{
    const char* item;
    const char* action;
};
// The position in this table is the panel index used by bindPanelActions, createPanes and the left
// pane's placeholders, so the order must not change.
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
    // When the focus is in an editable combo box, its line edit is returned, so the selection
    // checks below see the edit's text.
    if (auto* combo = qobject_cast<QComboBox*>(focus); combo && combo->lineEdit())
        return combo->lineEdit();
    return focus;
}

}

// Decides by the widget's type; a line edit in password or other non-normal echo mode never offers
// copy, even with selected text.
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
    // m_shell starts out pointing at the window's own WidgetShell.
    m_shell = m_ownShell.get();
    createActions();
    createPanes();
    createMenus();
    createToolbar();
    // The timer is started only in firstShow.
    m_idleTimer = new QTimer(this);
    m_idleTimer->setInterval(100);
    connect(m_idleTimer, &QTimer::timeout, this, &BandForm::IdleStep);
    // Focus changes anywhere in the application refresh this window's commands, but only once it
    // is shown and while it is not closing.
    connect(qApp, &QApplication::focusChanged, this, [this] {
        if (m_shown && !m_closing)
            UpdateCommands();
    });
    // Cleared last: relayout returns early while it is set.
    m_creating = false;
}

BandForm::~BandForm()
{
    // Set first so that focus and relayout handlers stop before the volume closes; closeEvent
    // normally has closed and cleared m_band already.
    m_closing = true;
    if (m_band && m_band->IsOpen())
        m_band->Close();
}

// Each fixed panel's action shows its panel (the text panel only switches modes).
void BandForm::bindPanelActions()
{
    // One entry per fixed panel is pushed, so m_panelActions[index] matches PanelPlaces[index].
    for (int index = 0; index < FixedPanelCount; ++index) {
        QAction* show = action(QString::fromLatin1(PanelPlaces[index].action));
        m_panelActions.push_back(show);
        // The text panel's action is still stored to keep the indices, but it gets no handler that
        // shows a left panel.
        if (index == TextPanel)
            continue;
        // Each trigger first switches to one page where needed, then marks the quick item and
        // shows the panel.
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
        // m_panelActions must already hold all FixedPanelCount actions here.
        QAction* target = m_panelActions[static_cast<std::size_t>(index)];
        // A null entry keeps m_quickActions at the same indices as the panels.
        if (!PanelPlaces[index].item) {
            m_quickActions.push_back(nullptr);
            continue;
        }
        auto* item = new QAction(QString::fromUtf8(PanelPlaces[index].item), this);
        item->setObjectName(QStringLiteral("Schnellwahl%1").arg(QString::fromUtf8(PanelPlaces[index].item)));
        // The item follows its panel action's enabled state, now and on every later change.
        item->setEnabled(target->isEnabled());
        connect(target, &QAction::changed, item, [this, item, target] {
            item->setEnabled(target->isEnabled());
            // A tool button does not follow its action's visibility by itself.
            if (QWidget* button = m_navBar->buttonFor(item))
                button->setVisible(target->isVisible());
        });
        // Triggering the item triggers the panel action, so both run the same handler.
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
    // One placeholder per fixed panel makes the indices 0 to FixedPanelCount−1 exist before
    // SetLeftPanel replaces them.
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
    // The same background colour is also given to the splitter below.
    palette.setColor(QPalette::Window, QColor(0xFD, 0xE4, 0xAC));
    m_pageHost->setPalette(palette);
    m_paneRow->SetLeftPane(m_leftPane);
    m_paneRow->SetPageHost(m_pageHost);
    m_paneRow->Splitter()->setPalette(palette);
    // Resizes caused by a running relayout are ignored, so LayoutPages does not start itself
    // again.
    connect(m_paneRow, &PaneRow::resized, this, [this] {
        if (!m_relayingOut)
            relayout();
    });
    // The pressed position is what dragSplitter measures each move from.
    connect(m_paneRow, &PaneRow::splitterPressed, this, [this](int x) { m_dragStartX = x; });
    connect(m_paneRow, &PaneRow::splitterDragged, this, &BandForm::dragSplitter);
    row->addWidget(m_paneRow, 1);
    setCentralWidget(central);

    m_pagePanel = new SeitenpanelFrame(m_pageHost);
    // The page panel asks for its room through this callback, so it always gets the pane row's
    // current size.
    m_pagePanel->SetAvailableSize([this] { return PagePanelSize(); });
    connect(m_pagePanel, &SeitenpanelFrame::layoutChanged, this, &BandForm::fitPanes);
    // The contents link counts as visible only while the left pane is visible and shows the
    // contents panel.
    m_pagePanel->SetContentsVisible([this] { return m_leftPane->isVisible() && m_shownPanel == InhaltPanel; });
    connect(m_pagePanel, &SeitenpanelFrame::pageRequested, this,
        [this](int mode, int page, bool toText, int from, int to) { RequestPage(m_pagePanel, mode, toText, from, to, page); });
    // The one-page layout is switched on before the page is requested in mode 2.
    connect(m_pagePanel, &SeitenpanelFrame::onePageRequested, this, [this](int page) {
        action(QStringLiteral("EineSeiteAction"))->trigger();
        RequestPage(m_pagePanel, 2, false, 0, 0, page);
    });
    // Clicks on the header areas run the same actions as the header menu.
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

void BandForm::SetBand(Band& band)
{
    // Setting the same volume again does nothing; a different open volume is closed before the new
    // one opens.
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
    // The page is reset and the title becomes "folder: title".
    m_currentPage = 0;
    setWindowTitle(m_band->GetFolderName() + QStringLiteral(": ") + m_band->GetTitle());
}

void BandForm::SetLeftPanel(int index, QWidget* panel)
{
    // Out-of-range indices and null panels are ignored.
    if (index < 0 || index >= m_leftPane->count() || !panel)
        return;
    QWidget* old = m_leftPane->widget(index);
    // Inserting first pushes the old widget to index+1; removing it then restores the count and
    // the other panels' indices.
    m_leftPane->insertWidget(index, panel);
    m_leftPane->removeWidget(old);
    old->deleteLater();
    // Re-selects the index when the replaced panel was the one shown.
    if (index == m_shownPanel)
        m_leftPane->setCurrentIndex(index);
    if (index < FixedPanelCount)
        MarkHandled(m_panelActions[static_cast<std::size_t>(index)]);
}

int BandForm::AddLeftPanel(QWidget* panel, const QString& title)
{
    // Added panels get indices after the fixed ones; the action goes into both m_panelActions and
    // m_quickActions so their indices stay equal.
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
    // Indices without a quick item (null entries) leave the selection unchanged.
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
    // m_shownPanel is read by the page panel's contents-visible callback.
    m_shownPanel = index;
    // Whoever brings a panel up (a command, the library, the page menu), the
    // quick-select marks it.
    selectQuickItem(index);
    m_leftPane->setCurrentIndex(index);
    // In compact mode the left pane is brought in front of the pages.
    if (m_compact)
        m_paneRow->SetLeftInFront(true);
}

void BandForm::ensureOnePage()
{
    // Switches only when pages are shown, the window is not compact and the layout is not already
    // one page.
    if (!action(QStringLiteral("KeineSeiteAction"))->isChecked() && !m_compact
        && m_pageMode != PageMode::OnePage)
        action(QStringLiteral("EineSeiteAction"))->trigger();
}

void BandForm::setLayoutAction(int mode)
{
    // Passing −1 unchecks all four layout actions, as for dragged widths and row modes.
    m_checkedLayout = mode;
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
    // A dragged width is capped at two pixels less than the room: with 800 available and 900
    // dragged, 798 is used.
    if (m_pageMode == PageMode::KeepWidth && m_customWidth > 0)
        width = std::min(width - 2, m_customWidth);
    return QSize(width, m_paneRow->height());
}

void BandForm::fitPanes()
{
    // A hidden page panel passes false, letting the pane row treat its width as unused.
    m_paneRow->SetPageWidth(m_pagePanel->width(), !m_pagePanel->isHidden());
}

void BandForm::dragSplitter(int x)
{
    if (!m_shown || m_compact || x == m_dragStartX)
        return;
    // The splitter moves with the layout, so x is measured from where it stands now.
    m_customWidth = std::min(std::max(0, m_pagePanel->width() + m_dragStartX - x), m_paneRow->AvailableWidth());
    setLayoutAction(-1);
    // Reset so that SetPageMode does not return early when the mode is already KeepWidth and
    // relays out with the new width.
    m_pageMode = -1;
    SetPageMode(PageMode::KeepWidth);
}

void BandForm::SetPageMode(int mode)
{
    if (mode == m_pageMode)
        return;
    m_pageMode = mode;
    // These modes have no layout action of their own, so all are unchecked.
    if (mode == PageMode::MoreRows || mode == PageMode::FewerRows || mode == PageMode::KeepWidth)
        setLayoutAction(-1);
    relayout();
}

void BandForm::relayout()
{
    if (m_creating || m_closing || !m_shown)
        return;
    // m_relayingOut is true only during LayoutPages and is restored on return.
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
    // A 600 by 800 panel with a visible 120-pixel bar gives a client of 720 by 800.
    const QSize client(panel.width() + extra, panel.height());
    if (size() != client)
        resize(client);
}

void BandForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // firstShow runs once, on the first show only.
    if (!m_shown)
        firstShow();
}

void BandForm::firstShow()
{
    m_shown = true;
    setCoverIcon();
    restorePlacement();
    if (m_band && m_band->UserState() && m_band->UserState()->get(BandPrefs::WindowMaximized))
        setWindowState(windowState() | Qt::WindowMaximized);
    ApplyOptions();
    m_trackbarLevel = 0;
    // The contents panel's trigger runs before the layout is set; its own one-page switch cannot
    // lay out yet.
    m_panelActions[InhaltPanel]->trigger();
    // Reset so that SetPageMode cannot return early and actually relays out, now that m_shown is
    // true.
    m_pageMode = -1;
    setLayoutAction(PageMode::OnePage);
    SetPageMode(PageMode::OnePage);
    GotoPage(2, 1);
    if (SeiteWidget* page = m_pagePanel->FocusedPage())
        page->setFocus();
    // Idle steps begin only once the window is fully set up.
    m_idleTimer->start();
    setupHistory();
}

void BandForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
}

bool BandForm::event(QEvent* event)
{
    // Activation tells the owner which volume came forward; deactivation closes the page panel's
    // preview and hint.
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
    // Only the active, shown window does idle work.
    if (!isActiveWindow() || !m_shown)
        return;
    m_pagePanel->HandlePendingDoubleClick();
    fitCompactWindow();
    UpdateCommands();
}

void BandForm::closeEvent(QCloseEvent* event)
{
    // A second close after closing began is accepted at once.
    if (m_closing) {
        event->accept();
        return;
    }
    // Any guard whose check returns false cancels the close before anything is released.
    for (const auto& guard : m_closeGuards) {
        if (guard.first && !guard.first()) {
            event->ignore();
            return;
        }
    }
    // If the marks cannot be saved, the window stays open.
    if (!saveMarks()) {
        event->ignore();
        return;
    }
    m_closing = true;
    m_idleTimer->stop();
    if (m_historyTimer)
        m_historyTimer->stop();
    // The guards' release steps run only once the close is certain.
    for (const auto& guard : m_closeGuards)
        if (guard.second)
            guard.second();
    savePlacement();
    if (m_marksFrame)
        m_marksFrame->ReleaseTable();
    m_pagePanel->Release();
    // The volume is kept for the closed signal, as m_band is cleared below.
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
    // With a volume the only allowed place is its root path; without one the list is empty.
    QStringList allowed;
    if (m_band)
        allowed << m_band->RootPath();
    OpenWithShell(m_prompts, m_globals.UserData(), *m_shell, true, target, allowed);
}

void BandForm::setCoverIcon()
{
    if (!m_band)
        return;
    const QImage cover(m_band->CoverFileName());
    if (cover.isNull())
        return; // the default icon stays
    // A 100 by 150 cover becomes 21 by 32 and is drawn at x 5 on the black square.
    const QImage scaled = cover.convertToFormat(QImage::Format_RGB888).scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QImage square(32, 32, QImage::Format_RGB888);
    square.fill(Qt::black);
    QPainter painter(&square);
    painter.drawImage((32 - scaled.width()) / 2, (32 - scaled.height()) / 2, scaled);
    painter.end();
    setWindowIcon(QIcon(QPixmap::fromImage(square)));
}

void BandForm::setBookmark()
{
    if (!m_band || !m_band->UserState())
        return;
    // AskOnce runs before the current page is stored as the bookmark.
    AskOnce(m_prompts, m_globals.UserData(), QStringLiteral("Bookmark"));
    m_band->UserState()->set(BandPrefs::Bookmark, m_currentPage);
}

void BandForm::gotoBookmark()
{
    if (!m_band || !m_band->UserState())
        return;
    // Goes to the stored page with the text flag set, in the same mode 2 used for other page
    // requests.
    RequestPage(this, 2, true, 0, 0, m_band->UserState()->get(BandPrefs::Bookmark));
}

}
