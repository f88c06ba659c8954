#pragma once

#include <QAbstractTableModel>
#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

namespace folianto {

class BandUserData;
class MDB;
class Record;

// What a record grid shows of a table: the visible columns and their fields,
// the sort column, the relative widths and alignment, and the cells, read on
// demand from the table's active set (the filtered records while a filter is
// active) in the order of the sort column. Nothing is copied: sorting and
// filtering are the table's own, so a grid of any size resets in constant time.
//
// Rows of the model count from 0; the grid's own interface (`RecordAt`,
// `CellText`) counts data rows from 1, the header being row 0.
class RecordGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // (row from 1, raw text, field, column) -> the text to show.
    using CellTextHook = std::function<QString(int row, const QByteArray& raw, int field, int column)>;

    explicit RecordGridModel(QObject* parent = nullptr);
    ~RecordGridModel() override;

    // Shows a table with one column per field; its changes refresh the grid.
    void AttachTable(MDB* table);
    // Forgets the table (before it is freed).
    void DetachTable();
    MDB* Table() const { return m_table; }

    // The per-volume store of the user's column layouts, keyed by table name.
    void SetUserData(BandUserData* userData) { m_userData = userData; }
    BandUserData* UserData() const { return m_userData; }

    // A ";name;name;" text. The first one set is the owner's default; a
    // layout the user stored for this table and volume takes its place.
    void SetColumns(const QByteArray& columnsText);
    // Sets the text as it stands, with no look-up of a stored layout.
    void ApplyColumns(const QByteArray& columnsText);
    const QByteArray& ColumnsText() const { return m_columnsText; }
    const QByteArray& DefaultColumnsText() const { return m_defaultColumnsText; }
    const std::vector<int>& ColumnFields() const { return m_columnFields; }
    int ColumnField(int column) const;
    // The dialog's choice: stored for this table and volume, then shown.
    void StoreUserColumns(const QByteArray& columnsText);

    // One relative width per field of the table; throws DBException when the
    // count is wrong (an owner's mistake).
    void SetFieldWidths(const QByteArray& widthsText);
    // Relative widths of the visible columns, 100 where none was set.
    std::vector<int> ColumnRelativeWidths() const;
    // One character per field: 'l' left, 'r' right, 'z' centred.
    void SetAlignment(const QByteArray& alignment) { m_alignment = alignment; }
    Qt::Alignment ColumnAlignment(int column) const;

    int SortColumn() const { return m_sortColumn; }
    int SortField() const;
    // Sorts by the column when its field can be sorted, else by the first
    // column that can; false when nothing changed.
    bool SetSortColumn(int column);

    // Rows of the active set; rows count from 1 below the header.
    int RecordCount() const;
    bool IsEmpty() const { return RecordCount() == 0; }
    bool IsFiltered() const;
    Record* RecordAt(int row) const;
    QString CellText(int row, int column) const;
    QByteArray RawCellText(int row, int column) const;
    void SetCellTextHook(CellTextHook hook) { m_cellTextHook = std::move(hook); }

    // Rows `top`..`bottom` (from 1) as TAB-separated lines ending in CR LF;
    // at most `limit` rows, `truncated` tells whether more were asked for.
    QString RowsAsText(int top, int bottom, int limit, bool& truncated) const;

    // The row (from 1) that the quick-search text leads to in the sort column.
    int QuickSearchRow(const QString& typed) const;

    // Applies a filter in the order of the sort column; false with the
    // table's message on an error, the previous filter then stays.
    bool ApplyFilter(const QByteArray& expression, QString& error);
    void ClearFilter();

    // Re-reads the table: row count and every cell.
    void Refresh();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // How many cells were read for display since the last reset (for tests
    // that check that scrolling reads only what is shown).
    long long CellsRead() const { return m_cellsRead; }
    void ResetCellsRead() { m_cellsRead = 0; }

signals:
    void sortColumnChanged(int column);
    void columnsChanged();

private:
    void TableChanged();

    MDB* m_table = nullptr;
    BandUserData* m_userData = nullptr;
    QByteArray m_columnsText;
    QByteArray m_defaultColumnsText;
    std::vector<int> m_columnFields;
    std::vector<int> m_fieldWidths;
    QByteArray m_alignment;
    int m_sortColumn = 0;
    int m_rowCount = 0;
    bool m_resetting = false;
    CellTextHook m_cellTextHook;
    mutable long long m_cellsRead = 0;
};

}
