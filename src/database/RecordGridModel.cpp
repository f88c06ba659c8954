/*
 * Implements the Qt table model over an MDB table. AttachTable makes one column per field and
 * hooks the table's OnChange to TableChanged, so table changes reset or repaint the view;
 * DetachTable clears that hook, and the destructor calls it. Column texts map to field numbers
 * through ColumnFieldMap, and the sort column's field is the order in which GetRecord and
 * GetCellText read rows. m_rowCount holds the count the view was last given, so TableChanged can
 * tell added or removed records from reordered ones. The grid's helpers count rows from 1; data()
 * adds 1 to the view's row.
 */
#include "database/RecordGridModel.h"

#include "app/BandUserData.h"
#include "app/Cp1252.h"
#include "database/DBException.h"
#include "database/DateParser.h"
#include "database/GridColumns.h"
#include "database/MDB.h"
#include "database/Record.h"

namespace folianto {

RecordGridModel::RecordGridModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

RecordGridModel::~RecordGridModel()
{
    // Clearing the table's OnChange here means the table no longer holds a callback into a
    // destroyed model.
    DetachTable();
}

void RecordGridModel::AttachTable(MDB* table)
{
    beginResetModel();
    // The previous table's callback is cleared first; otherwise its changes would still reach this
    // model.
    if (m_table)
        m_table->OnChange = nullptr;
    m_table = table;
    m_columnsText.clear();
    m_defaultColumnsText.clear();
    m_columnFields.clear();
    m_fieldWidths.clear();
    m_sortColumn = 0;
    if (m_table) {
        QByteArrayList names;
        for (int field = 0; field < m_table->FieldCount(); ++field) {
            names.append(m_table->FieldName(field));
            m_columnFields.push_back(field);
        }
        m_columnsText = JoinColumnsText(names);
        // The lambda captures this, which is why DetachTable and the next AttachTable clear
        // OnChange again.
        m_table->OnChange = [this](MDB&) { TableChanged(); };
        const int sort = SortColumnFor(*m_table, m_columnFields, 0);
        // A negative result from SortColumnFor leaves column 0 as the sort column.
        m_sortColumn = sort < 0 ? 0 : sort;
    }
    // The count is stored before endResetModel, so the view reads the new count once the reset
    // ends.
    m_rowCount = RecordCount();
    endResetModel();
}

void RecordGridModel::DetachTable()
{
    if (!m_table)
        return;
    beginResetModel();
    m_table->OnChange = nullptr;
    m_table = nullptr;
    m_columnFields.clear();
    m_rowCount = 0;
    endResetModel();
}

void RecordGridModel::SetColumns(const QByteArray& columnsText)
{
    // The owner's text is remembered and the user's stored layout looked up
    // even when the text equals what is shown, so that neither is lost when
    // an owner sets the table's own field order.
    if (m_defaultColumnsText.isEmpty())
        m_defaultColumnsText = columnsText;
    // Example: the owner passes ";A;B;" and the user stored ";B;" for this table: the shown text
    // becomes the stored layout converted to CP1252, while ";A;B;" stays the default if it was the
    // first text set.
    QByteArray text = columnsText;
    if (m_table && m_userData && !m_table->TableName().isEmpty()) {
        const QString stored = m_userData->TabVisibleColumns(m_table->TableName());
        if (!stored.isEmpty())
            text = ToCp1252(stored);
    }
    // An unchanged text skips the model reset and both signals.
    if (text == m_columnsText)
        return;
    ApplyColumns(text);
}

void RecordGridModel::ApplyColumns(const QByteArray& columnsText)
{
    beginResetModel();
    m_columnsText = columnsText;
    // Without a table the map is empty, so columnCount is 0 and every column lookup returns -1.
    m_columnFields = m_table ? ColumnFieldMap(*m_table, columnsText) : std::vector<int>();
    // The sort column is chosen again because the same column number may now name another field.
    m_sortColumn = 0;
    if (m_table) {
        const int sort = SortColumnFor(*m_table, m_columnFields, 0);
        m_sortColumn = sort < 0 ? 0 : sort;
    }
    m_rowCount = RecordCount();
    endResetModel();
    // Both signals follow endResetModel, so listeners see the new columns and the new sort column.
    emit columnsChanged();
    emit sortColumnChanged(m_sortColumn);
}

int RecordGridModel::ColumnField(int column) const
{
    // -1 for any column outside the visible list, which callers treat as "no field".
    if (column < 0 || column >= static_cast<int>(m_columnFields.size()))
        return -1;
    return m_columnFields[static_cast<size_t>(column)];
}

void RecordGridModel::StoreUserColumns(const QByteArray& columnsText)
{
    // The layout is stored only when the table has a name to key it by; the grid shows it either
    // way.
    if (m_table && m_userData && !m_table->TableName().isEmpty())
        m_userData->SetTabVisibleColumns(m_table->TableName(), FromCp1252(columnsText));
    ApplyColumns(columnsText);
}

void RecordGridModel::SetFieldWidths(const QByteArray& widthsText)
{
    if (!m_table)
        return;
    bool countMatches = false;
    // ParseFieldWidths reports through countMatches whether the text held one width per table
    // field; the widths are indexed by field, not by column.
    std::vector<int> widths = ParseFieldWidths(widthsText, m_table->FieldCount(), countMatches);
    // On a wrong count the previous widths stay in place.
    if (!countMatches)
        throw DBException(m_table->TableName() + QStringLiteral(": FieldWidths hat falsche Feldanzahl."));
    m_fieldWidths = std::move(widths);
    emit columnsChanged();
}

std::vector<int> RecordGridModel::ColumnRelativeWidths() const
{
    std::vector<int> widths;
    // Before SetFieldWidths succeeds m_fieldWidths is empty and every column gets 100; afterwards,
    // columns on fields 2 and 0 with widths 30, 40, 50 give 50, 30.
    for (int field : m_columnFields)
        widths.push_back(field >= 0 && field < static_cast<int>(m_fieldWidths.size())
                ? m_fieldWidths[static_cast<size_t>(field)] : 100);
    return widths;
}

Qt::Alignment RecordGridModel::ColumnAlignment(int column) const
{
    const int field = ColumnField(column);
    // A column without a field, or a field beyond the alignment text, falls back to left.
    const char letter = field >= 0 && field < m_alignment.size() ? m_alignment[field] : 'l';
    switch (letter) {
    case 'r': return Qt::AlignRight | Qt::AlignVCenter;
    case 'z': return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

int RecordGridModel::SortField() const
{
    return ColumnField(m_sortColumn);
}

bool RecordGridModel::SetSortColumn(int column)
{
    if (!m_table)
        return false;
    // SortColumnFor may return another column than the one asked for, the first that can be
    // sorted; negative means none.
    const int sort = SortColumnFor(*m_table, m_columnFields, column);
    if (sort < 0)
        return false;
    m_sortColumn = sort;
    // The rows keep their number but now show other records.
    if (m_rowCount > 0)
        emit dataChanged(index(0, 0), index(m_rowCount - 1, columnCount() - 1));
    emit sortColumnChanged(m_sortColumn);
    return true;
}

int RecordGridModel::RecordCount() const
{
    if (!m_table)
        return 0;
    // While a filter is active only the filtered records count as rows.
    return m_table->FilterActive() ? m_table->FilterCount() : m_table->Count();
}

bool RecordGridModel::IsFiltered() const
{
    return m_table && m_table->FilterActive();
}

Record* RecordGridModel::RecordAt(int row) const
{
    // The row from 1 becomes a 0-based position in the sort field's order; rows outside the active
    // set, or no sort field, give null.
    if (!m_table || row < 1 || row > RecordCount() || SortField() < 0)
        return nullptr;
    return m_table->GetRecord(row - 1, SortField());
}

QByteArray RecordGridModel::RawCellText(int row, int column) const
{
    const int field = ColumnField(column);
    if (!m_table || field < 0 || row < 1)
        return {};
    // GetCellText takes the sort field, the 0-based position in its order and the field to read.
    return m_table->GetCellText(SortField(), row - 1, field);
}

QString RecordGridModel::CellText(int row, int column) const
{
    const QByteArray raw = RawCellText(row, column);
    // A set hook decides the shown text from the raw bytes; otherwise they are decoded as CP1252.
    if (m_cellTextHook)
        return m_cellTextHook(row, raw, ColumnField(column), column);
    return FromCp1252(raw);
}

QString RecordGridModel::RowsAsText(int top, int bottom, int limit, bool& truncated) const
{
    truncated = false;
    QString text;
    if (IsEmpty() || top < 1 || bottom < top)
        return text;
    // Example: top 3, bottom 10, limit 5 and 20 records: bottom stays 10, 8 rows exceed the limit,
    // so truncated is set and bottom becomes 7.
    bottom = std::min(bottom, RecordCount());
    if (bottom - top + 1 > limit) {
        truncated = true;
        bottom = top + limit - 1;
    }
    for (int row = top; row <= bottom; ++row) {
        for (int column = 0; column < columnCount(); ++column) {
            if (column > 0)
                text += QLatin1Char('\t');
            text += CellText(row, column);
        }
        text += QLatin1String("\r\n");
    }
    return text;
}

int RecordGridModel::QuickSearchRow(const QString& typed) const
{
    // The typed text is lowered and trimmed; empty text, no table or no records all lead to row 1.
    const QString text = typed.toLower().trimmed();
    const int count = RecordCount();
    if (text.isEmpty() || !m_table || count == 0)
        return 1;
    const int field = SortField();
    if (field < 0)
        return 1;
    const QByteArray value = ToCp1252(text);
    const int type = m_table->Field(field).type;
    int position = 0;
    // For type 8 the text is first turned into a key prefix by YearKeyPrefix; type 14 searches the
    // key field with the text as it is.
    if (type == 8 || type == 14) {
        // Display fields are ordered by their key field; search that one.
        const int key = KeyFieldOf(*m_table, field);
        if (key < 0)
            return 1;
        position = m_table->FindFirst(type == 8 ? YearKeyPrefix(value) : value, key);
    } else {
        position = m_table->FindFirst(value, field);
    }
    // FindFirst gives a 0-based position; +1 makes it a grid row and the min keeps it on the last
    // row, e.g. position 40 of 40 records gives row 40.
    return std::min(position + 1, count);
}

bool RecordGridModel::ApplyFilter(const QByteArray& expression, QString& error)
{
    if (!m_table)
        return false;
    // The filter follows the sort field's order, or field 0 when the sort column has no field.
    const int field = std::max(0, SortField());
    beginResetModel();
    // m_resetting keeps an OnChange that SetFilter may fire from starting a second reset inside
    // this one.
    m_resetting = true;
    const bool ok = m_table->SetFilter(expression, field, error);
    m_resetting = false;
    m_rowCount = RecordCount();
    endResetModel();
    return ok;
}

void RecordGridModel::ClearFilter()
{
    QString ignored;
    // An empty expression clears the filter; its error text is dropped.
    ApplyFilter({}, ignored);
}

void RecordGridModel::Refresh()
{
    beginResetModel();
    m_rowCount = RecordCount();
    endResetModel();
}

void RecordGridModel::TableChanged()
{
    // Changes made during ApplyFilter are already covered by its own reset.
    if (m_resetting)
        return;
    // Records came or went: a reset is the only safe notice to the view. With
    // the same count, the rows may still show other records.
    if (RecordCount() != m_rowCount)
        Refresh();
    else if (m_rowCount > 0)
        emit dataChanged(index(0, 0), index(m_rowCount - 1, columnCount() - 1));
}

int RecordGridModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: only the invisible root has rows.
    return parent.isValid() ? 0 : m_rowCount;
}

int RecordGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_table ? 0 : static_cast<int>(m_columnFields.size());
}

QVariant RecordGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        // Counted for display reads only, so tests see how many cells scrolling fetched.
        ++m_cellsRead;
        return CellText(index.row() + 1, index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(ColumnAlignment(index.column()));
    default:
        return {};
    }
}

QVariant RecordGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || !m_table)
        return {};
    const int field = ColumnField(section);
    if (field < 0)
        return {};
    if (role == Qt::DisplayRole)
        return m_table->FieldCaption(field);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    return {};
}

}
