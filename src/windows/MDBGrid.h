#pragma once

#include "database/RecordGridModel.h"

#include <QTableView>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QStyleOptionViewItem;

namespace folianto {

class Band;
class GlobalUserData;
class MDB;
class Prompts;
class Record;
struct FieldDef;

// Commands of the grid's pop-up menu, by their place in it.
enum GridCommand {
    GridEdit = 0,
    GridCopy = 1,
    GridCut = 2,
    GridDelete = 3,
    GridPaste = 4,
    GridSelectAll = 5,
    GridAutoWidth = 7,
    GridAutoHeight = 8,
    GridArrangeColumns = 9,
    GridFilter = 11,
    GridCommandCount = 12,
};

// A table of the record database in a grid: one row per record of the active
// set, sorted by a header click, with the user's choice of columns (kept per
// volume and table), a filter dialog, proportional column widths, lazily
// measured row heights, and copying of rows. Cells are read from the table
// only when they are drawn, so the grid stays fluid at hundreds of thousands
// of rows.
class MDBGrid : public QTableView
{
    Q_OBJECT
public:
    // (record, selected, style of the cell) -> may change the cell's brush and font.
    using CellColourHook = std::function<void(Record* record, bool selected, QStyleOptionViewItem& option)>;

    MDBGrid(Prompts& prompts, GlobalUserData* userData, QWidget* parent = nullptr);
    ~MDBGrid() override;

    RecordGridModel& Model() { return *m_model; }
    const RecordGridModel& Model() const { return *m_model; }

    void AttachTable(MDB* table);
    void DetachTable();
    // Creates a table the grid owns, declares its fields, shows and loads it.
    // False when its file could not be read.
    bool CreateTable(const QString& fileName, const QString& tableName, const std::vector<FieldDef>& fields, int fileMode);
    MDB* Table() const { return m_model->Table(); }

    // Column layouts are kept per table name in this volume's settings.
    void SetVolume(Band* band);
    void SetColumns(const QByteArray& columnsText);
    void SetFieldWidths(const QByteArray& widthsText);
    void SetAlignment(const QByteArray& alignment) { m_model->SetAlignment(alignment); }
    void SetMenuMask(std::uint16_t mask) { m_menuMask = mask; }
    std::uint16_t MenuMask() const { return m_menuMask; }
    void SetAutoWidth(bool on);
    bool AutoWidth() const { return m_autoWidth; }
    void SetAutoHeight(bool on);
    bool AutoHeight() const { return m_autoHeight; }
    void SetSortColumn(int column);
    int SortColumn() const { return m_model->SortColumn(); }

    // The owner's action becomes the entry (caption, shortcut, enabled state)
    // and its handler the command.
    void BindMenuItem(int command, QAction* action, std::function<void()> handler);
    void RunMenuItem(int command);
    virtual bool ItemEnabled(int command) const;
    QMenu* PopupMenu() const { return m_menu; }
    // Enables and shows the menu's entries as they are now.
    void UpdateMenu();

    bool ApplyFilter(const QByteArray& expression);
    void ClearFilter();
    void OpenFilterDialog();
    void OpenColumnsDialog();

    Record* RecordAt(int row) const { return m_model->RecordAt(row); }
    Record* CurrentRecord() const;
    int CurrentRow() const; // from 1; 0 without a current row
    void SetCurrentRow(int row, bool toTop = false);
    bool IsEmpty() const { return m_model->IsEmpty(); }
    bool IsFiltered() const { return m_model->IsFiltered(); }
    QString CellText(int row, int column) const { return m_model->CellText(row, column); }
    void CopyRowsAsText();
    void Refresh();

    CellColourHook OnCellColour;

    int DefaultRowHeight() const;
    // Rows whose height was measured since the heights were last reset.
    int MeasuredRows() const { return m_measuredRows; }
    // Left edge and width of a column in viewport coordinates.
    QRect ColumnRect(int column) const;

signals:
    void gridLayoutChanged();
    void sortChanged(int column);
    void rowSelected(folianto::Record* record);
    void rowEntered(folianto::Record* record);
    void rowDoubleClicked(folianto::Record* record);
    void cellHovered(int x, int y, const QByteArray& raw, int field, int column, int row);
    void cellClicked(int row, const QByteArray& raw, int field, int column);
    void filterApplied(const QByteArray& expression);
    // Ctrl+Home: the quick-search field above wants the focus.
    void quickSearchWanted();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenu();
    void ApplyWidths();
    void ResetRowHeights();
    void SettleVisibleRowHeights();
    void UpdateFilterColour();
    void SortColumnChanged(int column);
    void HeaderClicked(int section);
    void ScrollColumns(int step);

    Prompts& m_prompts;
    GlobalUserData* m_userData;
    RecordGridModel* m_model;
    std::unique_ptr<MDB> m_ownTable;
    std::uint16_t m_menuMask = 4034;
    bool m_autoWidth = false;
    bool m_autoHeight = false;
    bool m_updatingWidths = false;
    std::vector<std::uint8_t> m_rowMeasured;
    int m_measuredRows = 0;
    QMenu* m_menu = nullptr;
    std::array<QAction*, GridCommandCount> m_entries {};
    std::array<std::function<void()>, GridCommandCount> m_handlers {};
};

}
