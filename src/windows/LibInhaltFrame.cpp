/*
 * Builds the library contents panel: a NavBar with a search group holding a SuchbereichFrame and a
 * tree group holding a QTreeView over a LibInhaltModel. The range panel's signals drive
 * SearchTitles and ApplyScope, which hide top-level volume rows outside the scope and move the
 * tree's current index. That current index is the shared state: searches start from it and
 * openFocused opens at it. eventFilter turns double clicks on the viewport and Return or Enter on
 * the tree into openVolumeAt. MarkScopeStale sets a flag that only RefreshOnShow clears.
 */
#include "windows/LibInhaltFrame.h"

#include "app/BandUserData.h"
#include "app/GlobalUserData.h"
#include "app/Globals.h"
#include "app/Lookup.h"
#include "app/Prompts.h"
#include "app/Util.h"
#include "volume/Band.h"
#include "volume/Inhalt.h"
#include "volume/InhaltNavigation.h"
#include "windows/LibraryScope.h"
#include "windows/NavBar.h"
#include "windows/SuchbereichFrame.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>

namespace folianto {

namespace {

// Lower bounds for the number and pages columns; fitColumns widens them to fit the volume rows but
// never goes below these.
constexpr int NumberColumnWidth = 90;
constexpr int PagesColumnWidth = 60;
// A double click this close to the tree's left edge hits the branch lines.
constexpr int OpenClickMargin = 20;

// Entry titles start in the first column and run on over the second; their
// page count keeps its own column.
class EntryTitleDelegate : public QStyledItemDelegate
{
public:
    // Parented to the tree, so the view deletes it; it holds references to the model and the tree,
    // and both must outlive it.
    EntryTitleDelegate(const LibInhaltModel& model, QTreeView& tree)
        : QStyledItemDelegate(&tree)
        , m_model(model)
        , m_tree(tree)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Volume rows paint normally in every column, and so does every column after TitleColumn
        // on entry rows, so the page count keeps its own cell.
        const bool entry = m_model.placeOf(index).node != LibInhaltModel::VolumeNode;
        if (!entry || index.column() > LibInhaltModel::TitleColumn) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // Both cells draw the same wide title, each only within itself, so
        // that whatever the view paints behind the second cell stays below it.
        const QModelIndex title = index.siblingAtColumn(LibInhaltModel::NumberColumn);
        // The wide rectangle runs from the left edge of the number cell to the right edge of the
        // title cell, and the text always comes from the number-column index.
        QStyleOptionViewItem wide = option;
        wide.rect = m_tree.visualRect(title);
        wide.rect.setRight(m_tree.visualRect(index.siblingAtColumn(LibInhaltModel::TitleColumn)).right());
        painter->save();
        // Clipping to the cell being painted lets each of the two calls draw only its own slice of
        // the same wide title.
        painter->setClipRect(option.rect);
        QStyledItemDelegate::paint(painter, wide, title);
        painter->restore();
    }

private:
    const LibInhaltModel& m_model;
    QTreeView& m_tree;
};

}

LibInhaltFrame::LibInhaltFrame(Baende& baende, Globals& globals, Prompts& prompts, QWidget* parent)
    : QWidget(parent)
    , m_prompts(prompts)
    , m_model(std::make_unique<LibInhaltModel>(baende, UIColours(globals.Screen().colourDepth)))
{
    setObjectName(QStringLiteral("SucheInhaltFrame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_navBar = new NavBar(this);
    layout->addWidget(m_navBar);

    const int searchGroup = m_navBar->addGroup(QStringLiteral("Suche in den Inhaltsverzeichnissen"));
    m_range = new SuchbereichFrame(globals.UserData().MRU());
    m_range->setScopeGate(LibraryScopeGate(baende, globals, prompts, this,
        [this](Band* band, int page) { emit openVolumeAt(band, page); }));
    m_navBar->setGroupWidget(searchGroup, m_range, false);
    // The search group starts folded; the tree group stays open.
    m_navBar->setExpanded(searchGroup, false);
    connect(m_range, &SuchbereichFrame::searchRequested, this, &LibInhaltFrame::SearchTitles);
    connect(m_range, &SuchbereichFrame::scopeChanged, this, &LibInhaltFrame::ApplyScope);

    const int treeGroup = m_navBar->addGroup(QStringLiteral("Inhaltsverzeichnisse der Bände"));
    m_tree = new QTreeView;
    m_tree->setObjectName(QStringLiteral("LibInhaltTree"));
    m_tree->setAccessibleName(QStringLiteral("Inhaltsverzeichnis der Bibliothek"));
    m_tree->setModel(m_model.get());
    m_tree->setUniformRowHeights(true);
    m_tree->setAllColumnsShowFocus(true);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Opening a volume by double click must not fold its branch as well.
    m_tree->setExpandsOnDoubleClick(false);
    QHeaderView* header = m_tree->header();
    // Only the title column stretches: the number and pages columns keep the widths set here until
    // fitColumns changes them.
    header->setStretchLastSection(false);
    header->resizeSection(LibInhaltModel::NumberColumn, NumberColumnWidth);
    header->setSectionResizeMode(LibInhaltModel::TitleColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(LibInhaltModel::PagesColumn, QHeaderView::Fixed);
    header->resizeSection(LibInhaltModel::PagesColumn, PagesColumnWidth);
    m_navBar->setGroupWidget(treeGroup, m_tree);
    // Key presses arrive at the tree and mouse double clicks at its viewport, so both need the
    // filter.
    m_tree->installEventFilter(this);
    m_tree->viewport()->installEventFilter(this);
    m_tree->setItemDelegate(new EntryTitleDelegate(*m_model, *m_tree));
    // Model load failures are shown as problems through the prompts object.
    connect(m_model.get(), &LibInhaltModel::loadFailed, this,
        [this](const QString& message) { m_prompts.ShowProblem(message); });

    // Runs last because it uses m_tree and m_range, which must exist by then.
    BuildVolumeNodes();
}

LibInhaltFrame::~LibInhaltFrame()
{
    // m_model is destroyed before the QWidget base deletes its child tree, so detaching it here
    // keeps the tree from holding a model that no longer exists.
    m_tree->setModel(nullptr);
}

void LibInhaltFrame::BuildVolumeNodes()
{
    // Order matters: the model makes the volume rows, ApplyScope hides the ones out of scope, then
    // fitColumns measures the rows.
    m_tree->setUpdatesEnabled(false);
    m_model->BuildVolumeNodes();
    ApplyScope();
    fitColumns();
    m_tree->setUpdatesEnabled(true);
}

void LibInhaltFrame::fitColumns()
{
    // The volume rows decide: codes and page counts are known from the start,
    // and an entry's count is never wider than its volume's. Entry titles run
    // on over the title column and need no room here.
    QStyleOptionViewItem option;
    option.initFrom(m_tree);
    QAbstractItemDelegate* delegate = m_tree->itemDelegate();
    QHeaderView* header = m_tree->header();
    // Each width starts at the larger of its constant and the header's hint; a volume code 100
    // wide with an indentation of 20 then raises the number column from 90 to 120.
    int number = std::max(NumberColumnWidth, header->sectionSizeHint(LibInhaltModel::NumberColumn));
    int pages = std::max(PagesColumnWidth, header->sectionSizeHint(LibInhaltModel::PagesColumn));
    for (int row = 0; row < m_model->volumeCount(); ++row) {
        const QModelIndex volume = m_model->indexOf({ row, LibInhaltModel::VolumeNode });
        // The branch mark before the code takes one indentation.
        number = std::max(number,
            delegate->sizeHint(option, volume.siblingAtColumn(LibInhaltModel::NumberColumn)).width() + m_tree->indentation());
        pages = std::max(pages, delegate->sizeHint(option, volume.siblingAtColumn(LibInhaltModel::PagesColumn)).width());
    }
    header->resizeSection(LibInhaltModel::NumberColumn, number);
    header->resizeSection(LibInhaltModel::PagesColumn, pages);
}

// A row without a volume is never in scope; a volume without user state counts as unmarked.
bool LibInhaltFrame::inScope(int row) const
{
    Band* band = m_model->volumeAt(row);
    if (!band)
        return false;
    const bool marked = band->UserState() && band->UserState()->get(BandPrefs::InSelection);
    return VolumeInScope(m_range->scope(), band->Kind(), marked);
}

bool LibInhaltFrame::volumeShown(int row) const
{
    // Only top-level rows are ever hidden, so the row is looked up under the root index.
    return !m_tree->isRowHidden(row, {});
}

// Hides every volume row out of scope and makes the first shown row current; when no row is shown
// the current index is left where it was.
void LibInhaltFrame::ApplyScope()
{
    m_tree->setUpdatesEnabled(false);
    int first = -1;
    // Updates stay off while rows are hidden one by one, so the view repaints once at the end.
    for (int row = 0; row < m_model->volumeCount(); ++row) {
        const bool shown = inScope(row);
        m_tree->setRowHidden(row, {}, !shown);
        if (shown && first < 0)
            first = row;
    }
    if (first >= 0) {
        const QModelIndex index = m_model->indexOf({ first, LibInhaltModel::VolumeNode });
        m_tree->setCurrentIndex(index);
    }
    m_tree->setUpdatesEnabled(true);
}

// Returns true only when a title was found; an invalid or empty pattern list is reported, ends the
// search at once and returns false.
bool LibInhaltFrame::SearchTitles()
{
    const auto patterns = CompileTitlePatterns(m_range->text(), m_range->caseSensitive(), m_range->tolerant());
    if (!patterns || patterns->empty()) {
        m_prompts.ShowProblem(Lookup("ungueltiger_suchausdruck", QStringLiteral("Ungültiger Suchausdruck.")));
        m_range->SearchDone();
        return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    LibInhaltModel::Place start = m_model->placeOf(m_tree->currentIndex());
    // Without a current index the search starts at the first volume row.
    if (start.volume < 0)
        start = { 0, LibInhaltModel::VolumeNode };
    // A start inside a collapsed or hidden branch: from its volume on.
    for (QModelIndex up = m_model->indexOf(start).parent(); up.isValid(); up = up.parent()) {
        if (!m_tree->isExpanded(up)) {
            start.node = LibInhaltModel::VolumeNode;
            break;
        }
    }
    // A start inside a hidden volume falls back to that volume's own row.
    if (!volumeShown(start.volume))
        start.node = LibInhaltModel::VolumeNode;

    QProgressBar* gauge = m_range->gauge();
    // The gauge counts volume rows; it starts at the start volume, or 0 when there was none.
    gauge->setRange(0, m_model->volumeCount());
    gauge->setValue(std::max(start.volume, 0));
    gauge->show();
    int previous = -1;
    const auto found = m_model->FindTitle(
        start, *patterns, [this](int row) { return volumeShown(row); },
        [&](int row) {
            // Contents read only for the search go again when memory runs short.
            if (previous >= 0 && previous != start.volume && LowOnMemory() && !m_model->UsedByWindow(previous)
                && !m_tree->isExpanded(m_model->indexOf({ previous, LibInhaltModel::VolumeNode })))
                m_model->UnloadVolume(previous);
            // previous follows the last row reported, so the next call can decide whether to
            // unload it.
            previous = row;
            gauge->setValue(row);
            return true;
        });
    if (found) {
        const QModelIndex index = m_model->indexOf(*found);
        m_tree->setCurrentIndex(index);
        m_tree->scrollTo(index);
    } else {
        // A failed search fills the gauge, so it shows that every row was passed.
        gauge->setValue(gauge->maximum());
    }
    // The wait cursor is restored before the note appears, so the note does not show a busy
    // cursor.
    QApplication::restoreOverrideCursor();
    if (!found)
        m_prompts.ShowNote(Lookup("keine_weitere_fundstelle", QStringLiteral("Keine weitere Fundstelle.")));
    m_range->SearchDone();
    return found.has_value();
}

// Skips the focused volume, rows whose entries never loaded and volumes used by a window; each
// remaining row is collapsed before its entries are unloaded.
void LibInhaltFrame::UnloadUnused()
{
    m_tree->setUpdatesEnabled(false);
    const int focusedVolume = m_model->placeOf(m_tree->currentIndex()).volume;
    for (int row = 0; row < m_model->volumeCount(); ++row) {
        if (row == focusedVolume || !m_model->entriesLoaded(row) || m_model->UsedByWindow(row))
            continue;
        m_tree->collapse(m_model->indexOf({ row, LibInhaltModel::VolumeNode }));
        m_model->UnloadVolume(row);
    }
    m_tree->setUpdatesEnabled(true);
}

void LibInhaltFrame::MarkScopeStale()
{
    // Only the scope value 3 is affected; for any other scope nothing changes and no refresh is
    // flagged.
    if (m_range->scope() != 3)
        return;
    ApplyScope();
    m_refreshOnShow = true;
}

void LibInhaltFrame::RefreshOnShow()
{
    if (!m_refreshOnShow)
        return;
    // Through scope 0 and back, so that the marks are read again.
    m_range->setScope(0);
    m_range->setScope(3);
    // The flag is cleared here, so later shows skip the reset until MarkScopeStale sets it again.
    m_refreshOnShow = false;
    m_tree->scrollToTop();
}

void LibInhaltFrame::openFocused()
{
    // Without a current index the place has no volume, volumeAt gives null and nothing is opened.
    const LibInhaltModel::Place at = m_model->placeOf(m_tree->currentIndex());
    Band* band = m_model->volumeAt(at.volume);
    if (!band)
        return;
    emit openVolumeAt(band, m_model->pageOf(at));
}

bool LibInhaltFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_tree->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QModelIndex index = m_tree->indexAt(mouse->position().toPoint());
        // A double click within the left margin passes on untouched, so the view handles the
        // branch mark itself; returning true keeps the view from also handling the click.
        if (index.isValid() && mouse->position().x() > OpenClickMargin) {
            m_tree->setCurrentIndex(index);
            openFocused();
            return true;
        }
    }
    if (watched == m_tree && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad flag is masked out, so the keypad Enter counts the same as plain Return.
        const auto modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (modifiers == Qt::NoModifier) {
                openFocused();
                return true;
            }
            if (modifiers == Qt::ControlModifier) {
                // Expansion belongs to the column-0 index of the row, whichever cell is current.
                const QModelIndex current = m_tree->currentIndex().siblingAtColumn(0);
                m_tree->setExpanded(current, !m_tree->isExpanded(current));
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

}
