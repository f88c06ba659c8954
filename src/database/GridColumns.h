#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <QStringList>

#include <vector>

namespace folianto {

class MDB;

// Column layouts of a record grid are stored as ";name;name;" texts (also
// the form of the per-volume "TabVisibleColumns_" values), and relative
// widths as ";50;100;" with one entry per field of the table.

// The entries of a ";a;b;" text; empty entries are dropped.
QByteArrayList SplitColumnsText(QByteArrayView text);
QByteArray JoinColumnsText(const QByteArrayList& names);

// The field each column shows; an unknown name shows field 0.
std::vector<int> ColumnFieldMap(const MDB& table, QByteArrayView columnsText);

// One relative width per field; an entry that is no number counts 100.
// Empty when the number of entries is not the table's field count.
std::vector<int> ParseFieldWidths(QByteArrayView widthsText, int fieldCount, bool& countMatches);

// Pixel widths that fill `clientWidth` in the proportions of `relative`: each
// column but the last gets relative * client / total (halves to even), the
// last the rest after the others and their grid lines.
std::vector<int> ProportionalWidths(const std::vector<int>& relative, int clientWidth, int gridLineWidth);

// A field can be sorted by when an index orders it: its own, or one along
// its secondary keys.
bool SortableField(const MDB& table, int field);

// The column a click on `column` sorts by: the column itself when its field
// is sortable, else the first column whose field is; -1 when none is.
int SortColumnFor(const MDB& table, const std::vector<int>& columnFields, int column);

// The field that carries the sort key of a column's field: itself, or for a
// display field (dates shown as text, texts sorted by another field) its
// secondary key. -1 when it has none.
int KeyFieldOf(const MDB& table, int field);

// One entry of the column dialog.
struct ColumnChoice
{
    int field = 0;
    QString caption;
    bool checked = false;
};

// The dialog's list: the shown columns in order, checked, then every other
// field (but those of type 9) unchecked, in field order.
std::vector<ColumnChoice> ColumnChoicesFor(const MDB& table, QByteArrayView columnsText);

// The dialog's result: the checked fields in list order. When nothing would
// be shown or nothing shown could be sorted, the first entry's field is put
// in front so that the grid always has a column to sort by.
QByteArray ColumnsTextFromChoices(const MDB& table, const std::vector<ColumnChoice>& choices);

}
