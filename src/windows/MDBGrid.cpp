/*
 * Shows a record table, either attached or created and owned here, in a row-selecting table view.
 * Columns, widths, sorting and filter live in a RecordGridModel; this view turns the model's state
 * into layout and signals. Rows are 1-based at this view's boundary (CurrentRow, SetCurrentRow,
 * RecordAt, the cell signals), so each model index row is shifted by one. Widths come from the
 * model's relative widths, spread over the viewport when automatic width is on. Row heights follow
 * the text only when automatic height is on, and are measured just before painting. A context menu
 * of GridCommandCount slots, two of them separators, runs built-in or owner-bound handlers, shown
 * according to m_menuMask.
 */
#include "windows/MDBGrid.h"

#include "app/Lookup.h"
#include "app/Prompts.h"
#include "database/FieldDef.h"
#include "database/FilterConditions.h"
#include "database/GridColumns.h"
#include "database/MDB.h"
#include "volume/Band.h"
#include "windows/MDBGridColsForm.h"
#include "windows/MDBGridFilterForm.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMetaMethod>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace folianto {

namespace {

// The background of a filtered grid, so that a partial list is never taken
// for the whole table.
const QColor FilteredBase(0xEF, 0xEF, 0xEF);

// Draws the grid's cells with the owner's colours and the lines between
// columns (and between rows while their heights follow their text).
class GridDelegate : public QStyledItemDelegate
{
public:
    // Parented to the grid, so Qt deletes the delegate with it and the stored reference never
    // outlives the grid.
    explicit GridDelegate(MDBGrid& grid)
        : QStyledItemDelegate(&grid)
        , m_grid(grid)
    {
    }

    // The view's own grid is switched off, so the lines are drawn here after the default cell.
    // Each cell gets a vertical line in the palette's Mid colour on its right edge. A bottom line
    // is added only with automatic height, when row heights differ.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        // save and restore keep the changed pen from reaching whatever is painted next.
        painter->save();
        painter->setPen(option.palette.color(QPalette::Mid));
        const QRect r = option.rect;
        painter->drawLine(r.topRight(), r.bottomRight());
        if (m_grid.AutoHeight())
            painter->drawLine(r.bottomLeft(), r.bottomRight());
        painter->restore();
    }

protected:
    // Once the standard option is filled, the owner's OnCellColour hook may recolour it per record
    // and selection state; the row goes to RecordAt 1-based.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (m_grid.OnCellColour)
            m_grid.OnCellColour(m_grid.RecordAt(index.row() + 1),
                option->state.testFlag(QStyle::State_Selected), *option);
    }

private:
    MDBGrid& m_grid;
};

// Default caption for each menu slot, mostly through Lookup with a German fallback; any other
// command gets an empty string. BindMenuItem may later replace the text with that of the owner's
// action.
QString DefaultEntryCaption(int command)
{
    switch (command) {
    case GridEdit: return QStringLiteral("Bearbeiten");
    case GridCopy: return Lookup("kopieren", QStringLiteral("&Kopieren"));
    case GridCut: return Lookup("ausschneiden", QStringLiteral("&Ausschneiden"));
    case GridDelete: return Lookup("loeschen", QStringLiteral("&Löschen"));
    case GridPaste: return Lookup("einfuegen", QStringLiteral("&Einfügen"));
    case GridSelectAll: return Lookup("alles_markieren", QStringLiteral("Alles &markieren"));
    case GridAutoWidth: return Lookup("automatische_spaltenbreite", QStringLiteral("Automatische Spalten&breite"));
    case GridAutoHeight: return Lookup("automatische_spaltenhoehe", QStringLiteral("Automatische Spalten&höhe"));
    case GridArrangeColumns: return Lookup("spalten_anordnen", QStringLiteral("&Spalten anordnen ..."));
    case GridFilter: return QStringLiteral("Tabelle filtern");
    default: return {};
    }
}

}

MDBGrid::MDBGrid(Prompts& prompts, GlobalUserData* userData, QWidget* parent)
    : QTableView(parent)
    , m_prompts(prompts)
    , m_userData(userData)
    , m_model(new RecordGridModel(this))
{
    setModel(m_model);
    setItemDelegate(new GridDelegate(*this));
    // Whole rows are selected, several at a time, which is what CopyRowsAsText reads from
    // selectedRows().
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setShowGrid(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setMouseTracking(true);
    // The grid never edits cells itself; changes come only through the menu handlers the owner
    // binds.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setContextMenuPolicy(Qt::CustomContextMenu);
    verticalHeader()->hide();
    // Fixed sizing: row heights change only through ResetRowHeights and SettleVisibleRowHeights.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A minimum of 1 lets DefaultRowHeight set small heights without Qt raising them.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(DefaultRowHeight());
    horizontalHeader()->setSectionsClickable(true);
    // Tab leaves the grid for the next control (the arrows move between
    // cells): with Tab going from cell to cell, the keyboard could not get out.
    setTabKeyNavigation(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setMinimumHeight(DefaultRowHeight());
    horizontalHeader()->setMouseTracking(true);
    // Mouse moves over the header reach eventFilter, which sets the pointer for sortable columns;
    // the mouse tracking above lets moves arrive without a pressed button.
    horizontalHeader()->viewport()->installEventFilter(this);

    BuildMenu();
    // The menu is updated from the mask and the table state on each opening, then shown at the
    // requested point.
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        UpdateMenu();
        m_menu->popup(viewport()->mapToGlobal(pos));
    });
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &MDBGrid::HeaderClicked);
    // m_updatingWidths screens out the resizes that ApplyWidths makes itself; without it, each
    // setColumnWidth would call ApplyWidths again from inside it. With automatic width on, a
    // user's drag is undone by spreading the widths again.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        if (m_updatingWidths)
            return;
        if (m_autoWidth)
            ApplyWidths();
        emit gridLayoutChanged();
    });
    connect(m_model, &RecordGridModel::sortColumnChanged, this, &MDBGrid::SortColumnChanged);
    // After a model reset the rows and columns may differ, so the measurements, the filtered
    // background and the widths all start over.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        ResetRowHeights();
        UpdateFilterColour();
        ApplyWidths();
    });
    // A double click on a row without a record emits nothing.
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (Record* record = RecordAt(index.row() + 1))
            emit rowDoubleClicked(record);
    });
}

MDBGrid::~MDBGrid()
{
    // The model forgets the table before an owned one goes.
    m_model->DetachTable();
}

// 17 pixels at 96 dpi, scaled to the vertical dpi with integer division: at 144 dpi, 144 * 17 / 96
// = 25.
int MDBGrid::DefaultRowHeight() const
{
    return logicalDpiY() * 17 / 96;
}

// The model switches first, and only then is an owned table released when another replaces it, so
// the model never points at a freed table. Attaching the owned table again keeps it.
void MDBGrid::AttachTable(MDB* table)
{
    m_model->AttachTable(table);
    if (m_ownTable && m_ownTable.get() != table)
        m_ownTable.reset();
    ApplyWidths();
}

// Only the model lets go; any owned table stays alive.
void MDBGrid::DetachTable()
{
    m_model->DetachTable();
}

bool MDBGrid::CreateTable(const QString& fileName, const QString& tableName, const std::vector<FieldDef>& fields, int fileMode)
{
    // Detaching first keeps the model from pointing into the previous owned table while the
    // assignment below destroys it.
    m_model->DetachTable();
    auto table = std::make_unique<MDB>(tableName, fileName, fileMode, static_cast<int>(fields.size()), true);
    for (const FieldDef& def : fields)
        table->AddField(def.name, def.caption, def.kind, def.type, def.secondaryKeyName, def.duplicates, true);
    table->AddFieldDone();
    // The load opens with an open end (maximum -1) and closes with the count;
    // for an empty or missing file that last call has position = minimum = maximum
    // too, and must give the cursor back rather than set the hourglass again.
    table->OnProgress = [](int minimum, int maximum, int, int position) {
        if (maximum < 0 && position == minimum)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else if (maximum >= 0 && position == maximum)
            QApplication::restoreOverrideCursor();
        return true;
    };
    m_ownTable = std::move(table);
    // The model is attached before the load and refreshed after it, so it reads the loaded rows.
    // The load's result is returned even when it fails, with the table left attached.
    m_model->AttachTable(m_ownTable.get());
    const bool loaded = m_ownTable->LoadFromFile();
    m_model->Refresh();
    return loaded;
}

void MDBGrid::SetVolume(Band* band)
{
    // Without a volume the model's user data is cleared.
    m_model->SetUserData(band ? band->UserState() : nullptr);
}

void MDBGrid::SetColumns(const QByteArray& columnsText)
{
    // Each change of columns or widths is followed by ApplyWidths, so the view takes the model's
    // new widths.
    m_model->SetColumns(columnsText);
    ApplyWidths();
}

void MDBGrid::SetFieldWidths(const QByteArray& widthsText)
{
    m_model->SetFieldWidths(widthsText);
    ApplyWidths();
}

// Without automatic width the model's relative widths are used as pixel widths as they stand. With
// it, ProportionalWidths spreads them over the viewport's width. The guard flag brackets the loop,
// so the header's sectionResized handler ignores these changes.
void MDBGrid::ApplyWidths()
{
    if (!Table())
        return;
    const std::vector<int> relative = m_model->ColumnRelativeWidths();
    const std::vector<int> widths = m_autoWidth ? ProportionalWidths(relative, viewport()->width(), 0) : relative;
    m_updatingWidths = true;
    for (size_t c = 0; c < widths.size(); ++c)
        setColumnWidth(static_cast<int>(c), widths[c]);
    m_updatingWidths = false;
}

void MDBGrid::SetAutoWidth(bool on)
{
    // The horizontal scroll bar stays off while automatic width is on. The menu entry's check mark
    // follows the state, then the widths are applied again and gridLayoutChanged tells the
    // overlay.
    m_autoWidth = on;
    setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    if (QAction* entry = m_entries[GridAutoWidth])
        entry->setChecked(on);
    ApplyWidths();
    emit gridLayoutChanged();
}

void MDBGrid::SetAutoHeight(bool on)
{
    // The check mark is set even when the state is unchanged, so it always matches. Only a real
    // change switches word wrap and restarts the row measuring.
    if (QAction* entry = m_entries[GridAutoHeight])
        entry->setChecked(on);
    if (on == m_autoHeight)
        return;
    m_autoHeight = on;
    setWordWrap(on);
    ResetRowHeights();
    viewport()->update();
}

// Only rows marked as measured, and still within the row count, are set back to the default
// height, so a reset costs the rows measured so far rather than the whole table. With automatic
// height on, one zeroed mark per row is then prepared for SettleVisibleRowHeights.
void MDBGrid::ResetRowHeights()
{
    const int rows = m_model->rowCount();
    const int height = DefaultRowHeight();
    verticalHeader()->setDefaultSectionSize(height);
    for (size_t row = 0; row < m_rowMeasured.size() && static_cast<int>(row) < rows; ++row)
        if (m_rowMeasured[row] && verticalHeader()->sectionSize(static_cast<int>(row)) != height)
            verticalHeader()->resizeSection(static_cast<int>(row), height);
    m_rowMeasured.clear();
    if (m_autoHeight)
        m_rowMeasured.assign(static_cast<size_t>(rows), 0);
    m_measuredRows = 0;
}

// Only rows about to be drawn are measured, once each: a grid of any length
// costs the rows on screen.
void MDBGrid::SettleVisibleRowHeights()
{
    if (!m_autoHeight)
        return;
    const int rows = m_model->rowCount();
    // When the marks no longer match the row count, all of them restart at zero and each row is
    // measured again.
    if (static_cast<int>(m_rowMeasured.size()) != rows)
        m_rowMeasured.assign(static_cast<size_t>(rows), 0);
    // rowAt(0) is -1 when no row lies at the top of the viewport, as in an empty grid.
    const int first = rowAt(0);
    if (first < 0)
        return;
    const QFontMetrics metrics(font());
    const int columns = m_model->columnCount();
    // Stops at the first row that starts below the viewport's bottom edge.
    for (int row = first; row < rows && rowViewportPosition(row) < viewport()->height(); ++row) {
        if (m_rowMeasured[static_cast<size_t>(row)])
            continue;
        int tallest = 0;
        for (int c = 0; c < columns; ++c) {
            // Text is measured 4 pixels narrower than the column, never narrower than 1 pixel.
            const int width = std::max(1, columnWidth(c) - 4);
            // The box is 1 << 20 pixels tall, so the wrapped text is never cut off and its height
            // counts every line.
            const QRect box = metrics.boundingRect(QRect(0, 0, width, 1 << 20),
                Qt::TextWordWrap | int(m_model->ColumnAlignment(c)), m_model->CellText(row + 1, c));
            tallest = std::max(tallest, box.height());
        }
        m_rowMeasured[static_cast<size_t>(row)] = 1;
        ++m_measuredRows;
        // A row is never lower than the default height. With a default of 17 and a tallest cell of
        // 30 pixels, the row gets 34.
        verticalHeader()->resizeSection(row, std::max(DefaultRowHeight(), 4 + tallest));
    }
}

void MDBGrid::paintEvent(QPaintEvent* event)
{
    // Heights are settled before the base paint, so the rows about to be drawn already have their
    // measured sizes.
    SettleVisibleRowHeights();
    QTableView::paintEvent(event);
}

void MDBGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    // A changed viewport spreads automatic widths again; the overlay is told in any case.
    if (m_autoWidth)
        ApplyWidths();
    emit gridLayoutChanged();
}

void MDBGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // Scrolls in either direction are announced, because the overlay follows the columns' viewport
    // positions.
    emit gridLayoutChanged();
}

void MDBGrid::SetSortColumn(int column)
{
    // Only the model is told; the view follows through sortColumnChanged and SortColumnChanged.
    m_model->SetSortColumn(column);
}

void MDBGrid::HeaderClicked(int section)
{
    SetSortColumn(section);
}

// The rows now come in a new order, so their measurements no longer fit them and restart. The
// indicator always shows ascending order. The first row in the new column becomes current and is
// scrolled into view.
void MDBGrid::SortColumnChanged(int column)
{
    ResetRowHeights();
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setSortIndicator(column, Qt::AscendingOrder);
    if (column >= 0 && column < m_model->columnCount() && m_model->rowCount() > 0) {
        const QModelIndex first = m_model->index(0, column);
        setCurrentIndex(first);
        scrollTo(first);
    }
    viewport()->update();
    emit sortChanged(column);
}

// Each command slot gets an action, and slots 6 and 10 get a separator. Every action goes through
// RunMenuItem, so a handler bound later takes over without reconnecting. Copy, both automatic
// switches, column arrangement and filter get built-in handlers here; the other slots do nothing
// until bound.
void MDBGrid::BuildMenu()
{
    m_menu = new QMenu(this);
    for (int command = 0; command < GridCommandCount; ++command) {
        if (command == 6 || command == 10) {
            m_entries[static_cast<size_t>(command)] = m_menu->addSeparator();
            continue;
        }
        QAction* entry = m_menu->addAction(DefaultEntryCaption(command));
        m_entries[static_cast<size_t>(command)] = entry;
        connect(entry, &QAction::triggered, this, [this, command] { RunMenuItem(command); });
    }
    m_handlers[GridCopy] = [this] { CopyRowsAsText(); };
    m_handlers[GridAutoWidth] = [this] { SetAutoWidth(!m_autoWidth); };
    m_handlers[GridAutoHeight] = [this] { SetAutoHeight(!m_autoHeight); };
    m_handlers[GridArrangeColumns] = [this] { OpenColumnsDialog(); };
    m_handlers[GridFilter] = [this] { OpenFilterDialog(); };
    // Ctrl+C copies the selected rows, as the entry does (keyPressEvent);
    // the entry names the key.
    m_entries[GridCopy]->setShortcut(QKeySequence::Copy);
    m_entries[GridCopy]->setShortcutContext(Qt::WidgetShortcut);
    QAction* autoWidth = m_entries[GridAutoWidth];
    autoWidth->setCheckable(true);
    autoWidth->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    QAction* autoHeight = m_entries[GridAutoHeight];
    autoHeight->setCheckable(true);
    autoHeight->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Space));
    // The two switches work from the keyboard without the menu.
    for (QAction* entry : { autoWidth, autoHeight }) {
        entry->setShortcutContext(Qt::WidgetShortcut);
        // Added to the grid with WidgetShortcut, the two keys work while the grid has focus,
        // whether the menu is open or not.
        addAction(entry);
    }
}

void MDBGrid::BindMenuItem(int command, QAction* action, std::function<void()> handler)
{
    // Out-of-range commands and the two separator slots are ignored.
    if (command < 0 || command >= GridCommandCount || command == 6 || command == 10)
        return;
    QAction* entry = m_entries[static_cast<size_t>(command)];
    // The handler replaces any built-in one, even when no action is given; a null handler leaves
    // the entry doing nothing.
    m_handlers[static_cast<size_t>(command)] = std::move(handler);
    if (!action)
        return;
    // The entry mirrors the owner's action; choosing it runs the bound handler.
    const auto mirror = [entry, action] {
        entry->setText(action->text());
        entry->setShortcut(action->shortcut());
        entry->setIcon(action->icon());
    };
    mirror();
    // The entry is the connection's context, so the connection ends when the entry goes. Enabled
    // state is not copied; UpdateMenu decides it.
    connect(action, &QAction::changed, entry, mirror);
}

void MDBGrid::RunMenuItem(int command)
{
    if (command < 0 || command >= GridCommandCount)
        return;
    // Unbound slots run nothing.
    if (const auto& handler = m_handlers[static_cast<size_t>(command)])
        handler();
}

bool MDBGrid::ItemEnabled(int command) const
{
    // Bit n of m_menuMask stands for command n: mask 0b101 allows commands 0 and 2. A command
    // outside the mask is never enabled.
    if (command < 0 || command >= GridCommandCount || !(m_menuMask & (1u << command)))
        return false;
    // Commands up to GridDelete, and Select All, need at least one row; the others are enabled
    // whenever shown.
    if (command <= GridDelete || command == GridSelectAll)
        return !IsEmpty();
    return true;
}

void MDBGrid::UpdateMenu()
{
    for (int command = 0; command < GridCommandCount; ++command) {
        QAction* entry = m_entries[static_cast<size_t>(command)];
        const bool visible = m_menuMask & (1u << command);
        // Separators are only shown or hidden, by the same mask bit as the commands.
        entry->setVisible(visible);
        if (!entry->isSeparator())
            entry->setEnabled(visible && ItemEnabled(command));
    }
}

bool MDBGrid::ApplyFilter(const QByteArray& expression)
{
    QString error;
    // On a rejected expression the model's error text is shown and nothing else changes.
    if (!m_model->ApplyFilter(expression, error)) {
        m_prompts.ShowProblem(error);
        return false;
    }
    // On success the first row becomes current, and filterApplied reports the expression, which is
    // empty when the filter was cleared.
    SetCurrentRow(1);
    viewport()->update();
    emit filterApplied(expression);
    return true;
}

void MDBGrid::ClearFilter()
{
    // An empty expression clears, by the same path and with the same signal.
    ApplyFilter({});
}

void MDBGrid::UpdateFilterColour()
{
    QPalette palette = this->palette();
    // The unfiltered colour comes from the application palette rather than the grid's own, so the
    // grey is undone. setPalette runs only when the colour changes.
    const QColor base = IsFiltered() ? FilteredBase : QApplication::palette(this).color(QPalette::Base);
    if (palette.color(QPalette::Base) == base)
        return;
    palette.setColor(QPalette::Base, base);
    setPalette(palette);
}

void MDBGrid::OpenFilterDialog()
{
    if (!Table())
        return;
    // The filter columns come from the table and the fields of the shown columns; only a confirmed
    // dialog applies its expression.
    const std::vector<FilterColumn> columns = FilterColumnsFor(*Table(), m_model->ColumnFields());
    QByteArray expression;
    if (MDBGridFilterForm::FilterDialog(this, columns, m_model->ColumnsText(), &m_prompts, expression))
        ApplyFilter(expression);
}

void MDBGrid::OpenColumnsDialog()
{
    if (!Table())
        return;
    QByteArray columns;
    if (!MDBGridColsForm::ColumnsDialog(this, *Table(), m_model->ColumnsText(), m_model->DefaultColumnsText(),
            m_prompts, m_userData, columns))
        return;
    // The chosen columns are stored as the user's, then the widths are applied and the header is
    // repainted.
    m_model->StoreUserColumns(columns);
    ApplyWidths();
    horizontalHeader()->viewport()->update();
}

Record* MDBGrid::CurrentRecord() const
{
    return RecordAt(CurrentRow());
}

int MDBGrid::CurrentRow() const
{
    const QModelIndex current = currentIndex();
    // 1-based; 0 when there is no current index.
    return current.isValid() ? current.row() + 1 : 0;
}

void MDBGrid::SetCurrentRow(int row, bool toTop)
{
    const int rows = m_model->rowCount();
    // An empty grid, or one without columns, is left as it is.
    if (rows == 0 || m_model->columnCount() == 0)
        return;
    // Other rows are clamped into 1..rows: 0 or -5 picks the first row, rows + 3 the last.
    row = std::clamp(row, 1, rows);
    // The current column is kept and clamped as well; an invalid current index has column -1,
    // which becomes 0.
    const int column = std::clamp(currentIndex().column(), 0, m_model->columnCount() - 1);
    const QModelIndex index = m_model->index(row - 1, column);
    setCurrentIndex(index);
    scrollTo(index, toTop ? QAbstractItemView::PositionAtTop : QAbstractItemView::EnsureVisible);
}

void MDBGrid::CopyRowsAsText()
{
    if (IsEmpty())
        return;
    // With no selection only the current row is copied.
    int top = CurrentRow();
    int bottom = top;
    const QModelIndexList rows = selectionModel()->selectedRows();
    if (!rows.isEmpty()) {
        top = bottom = rows.front().row() + 1;
        // The range runs from the lowest to the highest selected row and includes any unselected
        // rows between them: selecting rows 3 and 7 copies 3 to 7.
        for (const QModelIndex& index : rows) {
            top = std::min(top, index.row() + 1);
            bottom = std::max(bottom, index.row() + 1);
        }
    }
    constexpr int Limit = 100;
    // Above 100 rows a note is shown, and the model is asked for at most Limit rows.
    if (bottom - top + 1 > Limit)
        m_prompts.ShowNote(LookupFormat("max_n_kopiert", QStringLiteral("Es können maximal %1 Datensätze kopiert werden."), Limit));
    bool truncated = false;
    QApplication::clipboard()->setText(m_model->RowsAsText(top, bottom, Limit, truncated));
}

void MDBGrid::Refresh()
{
    m_model->Refresh();
}

QRect MDBGrid::ColumnRect(int column) const
{
    // In viewport coordinates and as tall as the viewport; x is negative for a column scrolled off
    // to the left.
    return QRect(columnViewportPosition(column), 0, columnWidth(column), viewport()->height());
}

void MDBGrid::ScrollColumns(int step)
{
    QScrollBar* bar = horizontalScrollBar();
    // QScrollBar keeps the value within its range, so a step past either end stops there.
    bar->setValue(bar->value() + step);
}

void MDBGrid::keyPressEvent(QKeyEvent* event)
{
    // Not the view's own copy of the current cell: the rows, as text.
    if (event->matches(QKeySequence::Copy) && (m_menuMask & (1u << GridCopy))) {
        if (ItemEnabled(GridCopy))
            RunMenuItem(GridCopy);
        return;
    }
    // The keypad modifier is dropped, so Enter on the number pad counts as a plain key.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (mods == Qt::NoModifier) {
            // Plain Return or Enter reports the current record instead of moving to the next row.
            emit rowEntered(CurrentRecord());
            return;
        }
        break;
    case Qt::Key_Right:
        if (mods == Qt::NoModifier) {
            // Plain Left and Right scroll the columns sideways instead of moving the current cell.
            ScrollColumns(1);
            return;
        }
        break;
    case Qt::Key_Left:
        if (mods == Qt::NoModifier) {
            ScrollColumns(-1);
            return;
        }
        break;
    case Qt::Key_Home:
        // Ctrl+Home goes to the quick search only when something is connected to that signal;
        // otherwise the view's usual jump to the first cell runs.
        if (mods == Qt::ControlModifier && isSignalConnected(QMetaMethod::fromSignal(&MDBGrid::quickSearchWanted))) {
            emit quickSearchWanted();
            return;
        }
        break;
    default:
        break;
    }
    QTableView::keyPressEvent(event);
}

void MDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // rowSelected fires only when the row changes, not on a move to another column of the same
    // row, and only for a row that has a record.
    if (current.isValid() && current.row() != previous.row())
        if (Record* record = RecordAt(current.row() + 1))
            emit rowSelected(record);
}

void MDBGrid::mouseMoveEvent(QMouseEvent* event)
{
    QTableView::mouseMoveEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid())
        return;
    // The position is in viewport coordinates, the row is 1-based and the cell's raw text is
    // passed.
    emit cellHovered(event->position().toPoint().x(), event->position().toPoint().y(),
        m_model->RawCellText(index.row() + 1, index.column()), m_model->ColumnField(index.column()),
        index.column(), index.row() + 1);
}

void MDBGrid::mouseReleaseEvent(QMouseEvent* event)
{
    QTableView::mouseReleaseEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    // The view handles the release first; only a left-button release over a cell reports a click.
    if (event->button() == Qt::LeftButton && index.isValid())
        emit cellClicked(index.row() + 1, m_model->RawCellText(index.row() + 1, index.column()),
            m_model->ColumnField(index.column()), index.column());
}

bool MDBGrid::eventFilter(QObject* watched, QEvent* event)
{
    // Over a header that sorts, the pointer shows that a click does something.
    if (watched == horizontalHeader()->viewport() && event->type() == QEvent::MouseMove && Table()) {
        const auto* move = static_cast<QMouseEvent*>(event);
        const int section = horizontalHeader()->logicalIndexAt(move->position().toPoint());
        const int field = m_model->ColumnField(section);
        const bool sorts = SortableField(*Table(), field);
        horizontalHeader()->viewport()->setCursor(sorts ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    // The event is always passed on, never consumed here.
    return QTableView::eventFilter(watched, event);
}

}
