/*
 * Builds the table-of-contents panel of a volume: a NavBar with a collapsed keyword-search group
 * above the tree of an InhaltModel, plus a context menu and Shift+digit and F4 shortcuts for
 * expanding levels. Moving the focus in the tree emits pageRequested with the node's page.
 * SelectPageEntry follows a page shown elsewhere with m_following set, so that it does not request
 * a page in return, and it relies on m_pageIndex, which only BuildTree fills. With the check boxes
 * on, the user ticks nodes. Restricting then turns the ticks into marks, fills the volume's
 * Fundstellen from them, hides the unmarked branches and emits restrictionChanged. Selections load
 * from and save to files, and the rows the tree displays can be copied as text.
 */
#include "windows/InhaltFrame.h"

#include "app/GlobalUserData.h"
#include "app/Globals.h"
#include "app/Lookup.h"
#include "app/Paths.h"
#include "app/Prompts.h"
#include "search/Fundstellen.h"
#include "volume/Band.h"
#include "volume/Inhalt.h"
#include "volume/InhaltModel.h"
#include "volume/SelectionFile.h"
#include "windows/EditMRU.h"
#include "windows/FileDialogs.h"
#include "windows/NavBar.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace folianto {

namespace {

// Fixed width in pixels of the pages column; the stretched title column takes the rest.
constexpr int PagesColumnWidth = 60;

// Painting stays off while many nodes change at once.
class SuspendedPainting
{
public:
    // The earlier state is kept so that nested suspensions restore correctly: only the outermost
    // one turns painting back on.
    explicit SuspendedPainting(QWidget* widget)
        : m_widget(widget)
        , m_wasEnabled(widget->updatesEnabled())
    {
        m_widget->setUpdatesEnabled(false);
    }
    ~SuspendedPainting() { m_widget->setUpdatesEnabled(m_wasEnabled); }
    SuspendedPainting(const SuspendedPainting&) = delete;
    SuspendedPainting& operator=(const SuspendedPainting&) = delete;

private:
    QWidget* m_widget;
    bool m_wasEnabled;
};

// "Auswahldatei|*.aus05" as Qt's file dialogs write it.
QString selectionDialogFilter(int major)
{
    return SelectionFile::DialogFilter(major).replace(QLatin1Char('|'), QLatin1String(" (")) + QLatin1Char(')');
}

// The wait cursor for the length of a scope.
struct WaitCursor
{
    // Qt stacks override cursors, so each scope's restore undoes exactly the cursor it set.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}

// The model is built over the volume's contents before any widget exists, because createTree hands
// it to the view.
InhaltFrame::InhaltFrame(Band& band, Globals& globals, Prompts& prompts, QWidget* parent)
    : QWidget(parent)
    , m_band(band)
    , m_globals(globals)
    , m_prompts(prompts)
    , m_model(std::make_unique<InhaltModel>(band.Contents()))
{
    setObjectName(QStringLiteral("InhaltFrame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_navBar = new NavBar(this);
    layout->addWidget(m_navBar);

    const int searchGroup = m_navBar->addGroup(QStringLiteral("Suche im Inhaltsverzeichnis"));
    auto* search = new QWidget;
    createSearchGroup(search);
    m_navBar->setGroupWidget(searchGroup, search, false);
    m_navBar->setExpanded(searchGroup, false);

    const int treeGroup = m_navBar->addGroup(QStringLiteral("Inhaltsverzeichnis"));
    createTree();
    m_navBar->setGroupWidget(treeGroup, m_tree);
    // createActions must come after createTree, since the F4 action connects to m_tree.
    createActions();
}

InhaltFrame::~InhaltFrame()
{
    // The view lets go of the model before the model goes.
    m_tree->setModel(nullptr);
}

void InhaltFrame::createSearchGroup(QWidget* group)
{
    auto* form = new QFormLayout(group);
    form->setContentsMargins(0, 0, 0, 0);
    // The keyword box works on the user's MRU list, and Search commits a valid entry to it.
    m_keywords = new EditMRU(m_globals.UserData().MRU(), group);
    m_keywords->setObjectName(QStringLiteral("Stichwoerter"));
    form->addRow(QStringLiteral("Stichwörter"), m_keywords);

    auto* modes = new QHBoxLayout;
    m_oder = new QRadioButton(QStringLiteral("oder"), group);
    m_und = new QRadioButton(QStringLiteral("und"), group);
    // "oder" (any word matches) is the default link between the words.
    m_oder->setChecked(true);
    modes->addWidget(m_oder);
    modes->addWidget(m_und);
    modes->addStretch(1);
    form->addRow(QStringLiteral("Verknüpfung"), modes);

    m_tolerant = new QCheckBox(QStringLiteral("Tolerant"), group);
    m_caseSensitive = new QCheckBox(QStringLiteral("Groß-/Kleinschreibung"), group);
    form->addRow(m_tolerant);
    form->addRow(m_caseSensitive);
    m_searchButton = new QPushButton(QStringLiteral("&Suchen"), group);
    form->addRow(m_searchButton);
    connect(m_searchButton, &QPushButton::clicked, this, &InhaltFrame::Search);
    // Enter in the keywords searches, as the default button of the group would.
    connect(m_keywords->lineEdit(), &QLineEdit::returnPressed, this, &InhaltFrame::Search);
}

void InhaltFrame::createTree()
{
    m_tree = new InhaltTree;
    m_tree->setObjectName(QStringLiteral("InhaltTree"));
    m_tree->setAccessibleName(QStringLiteral("Inhaltsverzeichnis"));
    m_tree->setModel(m_model.get());
    m_tree->setUniformRowHeights(true);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Double-click opens the page in the text, so it must not also fold the node.
    m_tree->setExpandsOnDoubleClick(false);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    QHeaderView* header = m_tree->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(InhaltModel::TitleColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(InhaltModel::PagesColumn, QHeaderView::Fixed);
    header->resizeSection(InhaltModel::PagesColumn, PagesColumnWidth);
    header->setStyleSheet(QStringLiteral("QHeaderView::section { color: #800000; font-weight: bold; }"));
    // The frame filters the tree's keys to turn Enter into a page request; see eventFilter.
    m_tree->installEventFilter(this);

    // Every change of the current item, by mouse or by key, requests its page unless m_following
    // is set.
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex& current) { currentChanged(current); });
    connect(m_tree, &QTreeView::doubleClicked, this, [this] { requestFocusedPage(true); });
    connect(m_tree, &QWidget::customContextMenuRequested, this, &InhaltFrame::showContextMenu);
    connect(m_tree, &InhaltTree::copyRequested, this, &InhaltFrame::CopyContents);
}

void InhaltFrame::createActions()
{
    m_menu = new QMenu(this);
    QMenu* levels = m_menu->addMenu(QStringLiteral("Ebene anzeigen ..."));
    // Shift+1 to Shift+9 show levels 1 to 9. The actions are also added to the frame, so the
    // shortcuts work while the focus is anywhere inside it.
    for (int n = 1; n <= 9; ++n) {
        QAction* level = levels->addAction(QString::number(n));
        level->setShortcut(QKeySequence(Qt::SHIFT | static_cast<Qt::Key>(Qt::Key_0 + n)));
        level->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(level);
        connect(level, &QAction::triggered, this, [this, n] { ShowLevel(n); });
    }
    QAction* node = m_menu->addAction(QStringLiteral("Knoten komplett anzeigen"));
    // The current index may lie in the pages column, so it is moved to column 0 before the whole
    // branch is expanded.
    connect(node, &QAction::triggered, this, [this] {
        const QModelIndex current = m_tree->currentIndex();
        if (current.isValid())
            m_tree->expandRecursively(current.siblingAtColumn(0));
    });
    QAction* all = m_menu->addAction(QStringLiteral("Alles komplett anzeigen"));
    all->setShortcut(QKeySequence(Qt::Key_F4));
    all->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(all);
    connect(all, &QAction::triggered, m_tree, &QTreeView::expandAll);
    m_copyAction = m_menu->addAction(QStringLiteral("Inhaltsverzeichnis kopieren"));
    connect(m_copyAction, &QAction::triggered, this, &InhaltFrame::CopyContents);
    m_menu->addSeparator();
    m_checkBoxesAction = m_menu->addAction(QStringLiteral("Auswahlkästchen anzeigen"));
    m_checkBoxesAction->setCheckable(true);
    connect(m_checkBoxesAction, &QAction::triggered, this, &InhaltFrame::SetCheckBoxes);
    m_restrictAction = m_menu->addAction(QStringLiteral("Band auf Auswahl einschränken"));
    m_restrictAction->setCheckable(true);
    connect(m_restrictAction, &QAction::triggered, this, &InhaltFrame::SetRestricted);
    m_loadAction = m_menu->addAction(QStringLiteral("Auswahl laden"));
    connect(m_loadAction, &QAction::triggered, this, &InhaltFrame::LoadSelection);
    m_saveAction = m_menu->addAction(QStringLiteral("Auswahl speichern"));
    connect(m_saveAction, &QAction::triggered, this, &InhaltFrame::SaveSelection);
    // Sets the first checked and enabled states from m_checkBoxes and m_restricted.
    updateSelectionCommands();
}

// The restriction and saving work on the ticks: they are offered only while
// the check boxes are on, and a restriction never outlives them.
void InhaltFrame::updateSelectionCommands()
{
    m_checkBoxesAction->setChecked(m_checkBoxes);
    m_restrictAction->setChecked(m_checkBoxes && m_restricted);
    m_restrictAction->setEnabled(m_checkBoxes);
    m_saveAction->setEnabled(m_checkBoxes);
}

void InhaltFrame::showContextMenu(const QPoint& at)
{
    // A right click selects what it points at first.
    const QModelIndex index = m_tree->indexAt(at);
    if (index.isValid())
        m_tree->setCurrentIndex(index.siblingAtColumn(0));
    // The position arrives in viewport coordinates, so the viewport maps it to the screen.
    m_menu->popup(m_tree->viewport()->mapToGlobal(at));
}

void InhaltFrame::BuildTree()
{
    // The model, the page-to-node index and the list of hidden rows are all renewed, since old
    // model indexes no longer apply.
    m_model->Rebuild();
    m_pageIndex = InhaltPageIndex(m_band.Contents());
    m_hiddenNodes.clear();
    ShowLevel(1);
    // The window chooses its first page itself; the start here asks for none.
    m_following = true;
    focusNode(Inhalt::TitleNode);
    m_following = false;
    // Only a visible tree takes the keyboard focus.
    if (m_tree->isVisible())
        m_tree->setFocus();
}

int InhaltFrame::focusedNode() const
{
    return InhaltModel::nodeOf(m_tree->currentIndex());
}

void InhaltFrame::focusNode(int node)
{
    // An unknown node leaves the focus where it is.
    const QModelIndex index = m_model->indexOfNode(node);
    if (!index.isValid())
        return;
    m_tree->setCurrentIndex(index);
    m_tree->scrollTo(index);
}

void InhaltFrame::currentChanged(const QModelIndex& current)
{
    // A change made while following a page shown elsewhere must not ask for that page again.
    if (!m_following && current.isValid())
        requestFocusedPage(false);
}

void InhaltFrame::requestFocusedPage(bool toText)
{
    const int node = focusedNode();
    // Guards against the -1 or out-of-range numbers an invalid current index yields.
    if (node < 0 || node >= m_band.Contents().NodeCount())
        return;
    // toText is true for a double-click and for Enter, and false for a plain move of the focus.
    emit pageRequested(m_band.Contents().node(node).page, toText);
}

bool InhaltFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_tree && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Keypad Enter carries KeypadModifier, which is masked off so that both keys count, but
        // not together with Shift, Ctrl or Alt.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            requestFocusedPage(true);
            // Returning true keeps the tree from handling the key itself.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void InhaltFrame::SelectPageEntry(int page)
{
    // When the page's node is already focused nothing moves, so the scroll position stays.
    const int node = m_pageIndex.NodeAtPage(page);
    if (node == focusedNode())
        return;
    m_following = true;
    focusNode(node);
    m_following = false;
}

AncestorRange InhaltFrame::AncestorPageRange(int level) const
{
    return folianto::AncestorPageRange(m_band.Contents(), focusedNode(), level, m_band.PageCount());
}

void InhaltFrame::ShowLevel(int n)
{
    const SuspendedPainting suspended(m_tree);
    // The callback gives ShowLevelExpanded the current expansion state, and it returns the nodes
    // to expand for level n.
    const std::vector<int> expanded = ShowLevelExpanded(m_band.Contents(), n,
        [this](int node) { return m_tree->isExpanded(m_model->indexOfNode(node)); });
    // After collapseAll the view only notes each expansion and lays out once.
    m_tree->collapseAll();
    for (int node : expanded)
        m_tree->expand(m_model->indexOfNode(node));
}

void InhaltFrame::Search()
{
    const QString keywords = m_keywords->currentText().trimmed();
    // No value means a malformed expression, and an empty list means no words; both are reported
    // as invalid below.
    m_patterns = CompileTitlePatterns(keywords, m_caseSensitive->isChecked(), m_tolerant->isChecked());
    // No words at all would match every title in "und" mode: no search either.
    if (!m_patterns || m_patterns->empty()) {
        m_patterns.reset();
        m_prompts.ShowNote(Lookup("ungueltiger_suchausdruck", QStringLiteral("Ungültiger Suchausdruck.")));
        return;
    }
    // The trimmed text is written back and committed to the MRU only when the search is valid.
    m_keywords->setEditText(keywords);
    m_keywords->Commit();
    m_mode = m_und->isChecked() ? WordListMode::AllPatterns : WordListMode::AnyPattern;
    try {
        FindNextTitle(focusedNode());
    } catch (...) {
        // Nothing of a failed search may reach the event loop.
        m_prompts.ShowProblem(
            Lookup("fehler_bei_suche", QStringLiteral("Bei der Suche ist ein Fehler aufgetreten.")));
    }
}

bool InhaltFrame::FindNextTitle(int fromNode)
{
    if (!m_patterns)
        return false;
    // With the restriction on, the volume's selection narrows the search; nullptr searches every
    // title.
    const Fundstellen* restriction = m_restricted ? m_band.Selection() : nullptr;
    const int found = folianto::FindNextTitle(m_band.Contents(), fromNode, *m_patterns, m_mode, restriction);
    // NoNode means nothing was found, and the focus stays where it is.
    if (found == Inhalt::NoNode) {
        m_prompts.ShowNote(Lookup("keine_weitere_fundstelle", QStringLiteral("Keine weitere Fundstelle.")));
        return false;
    }
    focusNode(found);
    return true;
}

void InhaltFrame::SetCheckBoxes(bool shown)
{
    // Even without a change, the menu's check marks are synced again, because a checkable action
    // toggles its own state before it calls here.
    if (shown == m_checkBoxes) {
        updateSelectionCommands();
        return;
    }
    // The restriction comes from the ticks: it goes before they do, so that
    // the volume is whole again and the restriction's command is not left on.
    if (!shown && m_restricted)
        SetRestricted(false);
    m_checkBoxes = shown;
    // Hiding the boxes ticks everything again, so that no hidden ticks are left behind.
    if (!shown)
        m_model->checkAll();
    m_model->setCheckBoxesShown(shown);
    updateSelectionCommands();
}

void InhaltFrame::SetRestricted(bool restricted)
{
    // Without check boxes there are no ticks to restrict to.
    if (restricted == m_restricted || (restricted && !m_checkBoxes)) {
        updateSelectionCommands();
        return;
    }
    m_restricted = restricted;
    const Inhalt& contents = m_band.Contents();
    Fundstellen* selection = m_band.Selection();
    QPalette palette = m_tree->palette();
    if (restricted) {
        // Restrict turns the ticks into visibility marks before FillSelection copies them into the
        // volume's selection. Dark blue text and the removal of the boxes show the restricted
        // state.
        m_model->marks().Restrict(contents);
        palette.setColor(QPalette::Text, QColor(0, 0, 128));
        m_model->setCheckBoxesShown(false);
        if (selection)
            m_model->marks().FillSelection(contents, *selection);
    } else {
        // Lifting the restriction shows every node again, restores the style's text colour, brings
        // the boxes back and sets the whole selection.
        m_model->marks().ShowAll();
        palette.setColor(QPalette::Text, QApplication::palette(m_tree).color(QPalette::Text));
        m_model->setCheckBoxesShown(true);
        if (selection)
            selection->SetAll();
    }
    m_tree->setPalette(palette);
    // Visibility must follow the change of marks, and restrictionChanged goes out last, with the
    // name of a loaded selection if there is one.
    applyVisibility();
    updateSelectionCommands();
    emit restrictionChanged(restricted, m_selectionName);
}

// Hides the nodes the marks hide; only the topmost of a hidden branch needs it.
void InhaltFrame::applyVisibility()
{
    const SuspendedPainting suspended(m_tree);
    const Inhalt& contents = m_band.Contents();
    // Every row hidden before is shown again first, so that nodes visible under the new marks
    // reappear.
    for (int node : m_hiddenNodes) {
        const QModelIndex index = m_model->indexOfNode(node);
        m_tree->setRowHidden(index.row(), index.parent(), false);
    }
    m_hiddenNodes.clear();
    const InhaltMarks& marks = m_model->marks();
    for (int node = 0; node < contents.NodeCount(); ++node) {
        const int parent = contents.node(node).parent;
        // Example: a hidden node 3 under a visible parent is hidden, but its hidden child 4 is
        // skipped, since it vanishes with 3. A root whose mark is not visible is always hidden.
        if (marks.Visible(node) || (parent != Inhalt::NoNode && !marks.Visible(parent)))
            continue;
        const QModelIndex index = m_model->indexOfNode(node);
        m_tree->setRowHidden(index.row(), index.parent(), true);
        m_hiddenNodes.push_back(node);
    }
}

bool InhaltFrame::LoadSelection()
{
    const int major = m_band.GetVolumeNumber();
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("Auswahl laden"), m_globals.GetAuswahlPath(), selectionDialogFilter(major));
    // A cancelled dialog returns an empty path.
    if (path.isEmpty())
        return false;
    return LoadSelectionFrom(path);
}

bool InhaltFrame::LoadSelectionFrom(const QString& path)
{
    // The restriction is lifted before the file replaces the marks, and it stays lifted if loading
    // fails.
    SetRestricted(false);
    if (!SelectionFile::Load(path, m_band.GetVolumeNumber(), m_band.GetCDMinor(), m_model->marks())) {
        m_prompts.ShowProblem(SelectionFile::LoadFailedMessage(path));
        return false;
    }
    m_model->marksReset();
    const QFileInfo file(path);
    // The file name without its extension names the selection; it is given to the volume's
    // selection and sent with restrictionChanged.
    m_selectionName = file.completeBaseName();
    if (Fundstellen* selection = m_band.Selection())
        selection->SetName(m_selectionName);
    // The folder is remembered for the next load or save.
    m_globals.SetAuswahlPath(WithTrailingSlash(file.absolutePath()));
    // A loaded selection always ends up restricted, with the boxes on and level 1 shown.
    ShowLevel(1);
    SetCheckBoxes(true);
    SetRestricted(true);
    return true;
}

void InhaltFrame::SaveSelection()
{
    const int major = m_band.GetVolumeNumber();
    const Fundstellen* selection = m_band.Selection();
    // Falls back to "Auswahl" when the volume has no selection or the selection has no name.
    const QString name = selection && !selection->Name().isEmpty() ? selection->Name() : QStringLiteral("Auswahl");
    // A name typed without extension gets the volume's: "Auswahl laden"
    // lists only files that have it.
    QString path = m_globals.GetAuswahlPath() + name + QLatin1Char('.') + SelectionFile::Extension(major);
    if (PickFileToSave(QStringLiteral("Auswahl speichern"), SelectionFile::DialogFilter(major),
            SelectionFile::Extension(major), path, m_globals.GetAuswahlPath()))
        SaveSelectionTo(path);
}

bool InhaltFrame::SaveSelectionTo(const QString& path)
{
    // On failure a message is shown and the remembered folder stays unchanged.
    if (!SelectionFile::Save(path, m_band.GetVolumeNumber(), m_band.GetCDMinor(), m_model->marks())) {
        m_prompts.ShowProblem(SelectionFile::SaveFailedMessage(path));
        return false;
    }
    m_globals.SetAuswahlPath(WithTrailingSlash(QFileInfo(path).absolutePath()));
    return true;
}

bool InhaltFrame::nodeShown(int node, std::vector<signed char>& cache) const
{
    // cache holds -1 for unknown, 0 for hidden and 1 for shown, so each node is worked out once.
    signed char& known = cache[static_cast<std::size_t>(node)];
    if (known < 0) {
        const Inhalt& contents = m_band.Contents();
        const QModelIndex index = m_model->indexOfNode(node);
        const int parent = contents.node(node).parent;
        // A node is shown when its own row is not hidden and its parent is both shown and
        // expanded.
        bool shown = !m_tree->isRowHidden(index.row(), index.parent());
        if (shown && parent != Inhalt::NoNode)
            shown = nodeShown(parent, cache) && m_tree->isExpanded(m_model->indexOfNode(parent));
        known = shown ? 1 : 0;
    }
    return known == 1;
}

QString InhaltFrame::ContentsTextShown() const
{
    const Inhalt& contents = m_band.Contents();
    // Every entry starts as -1, unknown.
    std::vector<signed char> cache(static_cast<std::size_t>(contents.NodeCount()), -1);
    std::vector<int> shown;
    // Parents come before their children in tree order, so the recursion
    // of nodeShown() stays one level deep.
    for (int node = 0; node < contents.NodeCount(); ++node) {
        if (nodeShown(node, cache))
            shown.push_back(node);
    }
    // ContentsText gets the nodes the tree displays, in tree order, whether or not they are
    // scrolled into view.
    return ContentsText(contents, shown);
}

void InhaltFrame::CopyContents()
{
    // The wait cursor stays up until the text is on the clipboard.
    const WaitCursor wait;
    QApplication::clipboard()->setText(ContentsTextShown());
}

}
