/*
 * Translates between the ";name;" layout texts of a record grid and field indices, pixel widths
 * and the entries of the column dialog, and decides which column a grid can sort by. Sortability
 * depends on whether some set-0 index exists along a field's nextKey chain in the table's
 * definitions. The functions hold no state of their own and only read the MDB they are given.
 */
#include "database/GridColumns.h"

#include "app/Rounding.h"
#include "database/MDB.h"

namespace folianto {

QByteArrayList SplitColumnsText(QByteArrayView text)
{
    QByteArrayList names;
    for (const QByteArray& part : text.toByteArray().split(';'))
        if (!part.isEmpty())
            names.append(part);
    return names;
}

QByteArray JoinColumnsText(const QByteArrayList& names)
{
    // The text always begins and ends with ';'. An empty list gives ";".
    QByteArray text(";");
    for (const QByteArray& name : names)
        text += name + ';';
    return text;
}

std::vector<int> ColumnFieldMap(const MDB& table, QByteArrayView columnsText)
{
    std::vector<int> fields;
    for (const QByteArray& name : SplitColumnsText(columnsText))
        fields.push_back(std::max(0, table.FieldIndex(name)));
    return fields;
}

std::vector<int> ParseFieldWidths(QByteArrayView widthsText, int fieldCount, bool& countMatches)
{
    // Empty entries count here: ";;100;" gives two widths, the first 100.
    QByteArrayList parts = widthsText.toByteArray().split(';');
    // Only one empty entry is dropped at each end. ";;100;" splits into "", "", "100", "", which
    // leaves "", "100".
    if (!parts.isEmpty() && parts.front().isEmpty())
        parts.removeFirst();
    if (!parts.isEmpty() && parts.back().isEmpty())
        parts.removeLast();
    countMatches = parts.size() == fieldCount;
    if (!countMatches)
        return {};
    std::vector<int> widths;
    for (const QByteArray& part : parts) {
        bool ok = false;
        const int value = part.trimmed().toInt(&ok);
        // An empty or non-numeric entry falls back to 100.
        widths.push_back(ok ? value : 100);
    }
    return widths;
}

std::vector<int> ProportionalWidths(const std::vector<int>& relative, int clientWidth, int gridLineWidth)
{
    std::vector<int> widths(relative.size(), 0);
    if (relative.empty())
        return widths;
    long long total = 0;
    for (int w : relative)
        total += w;
    // A zero or negative total is treated as 1 so that the division below stays defined.
    if (total <= 0)
        total = 1;
    int used = 0;
    for (size_t i = 0; i + 1 < relative.size(); ++i) {
        widths[i] = static_cast<int>(RoundHalfEven(static_cast<double>(relative[i]) * clientWidth / static_cast<double>(total)));
        used += widths[i] + gridLineWidth;
    }
    widths.back() = std::max(0, clientWidth - used);
    return widths;
}

bool SortableField(const MDB& table, int field)
{
    if (field < 0 || field >= table.FieldCount() || table.Field(field).type == 0)
        return false;
    std::uint32_t met = 0;
    // Key chains may form cycles, so the `met` bits stop the walk at a field seen before. The 1u
    // << f shift needs f below 32. Fields of type 0 were rejected above.
    for (int f = field; f >= 0 && f < table.FieldCount() && !(met & (1u << f)); f = table.Field(f).nextKey) {
        if (table.Index(0, f))
            return true;
        met |= 1u << f;
    }
    return false;
}

int SortColumnFor(const MDB& table, const std::vector<int>& columnFields, int column)
{
    // The clicked column is preferred. Otherwise the columns are scanned left to right.
    if (column >= 0 && column < static_cast<int>(columnFields.size())
        && SortableField(table, columnFields[static_cast<size_t>(column)]))
        return column;
    for (size_t c = 0; c < columnFields.size(); ++c)
        if (SortableField(table, columnFields[c]))
            return static_cast<int>(c);
    return -1;
}

int KeyFieldOf(const MDB& table, int field)
{
    if (field < 0 || field >= table.FieldCount())
        return -1;
    const int type = table.Field(field).type;
    // Types 8 and 14 hand over to their secondary key, which is −1 when they have none.
    if (type == 8 || type == 14)
        return table.Field(field).nextKey;
    return field;
}

std::vector<ColumnChoice> ColumnChoicesFor(const MDB& table, QByteArrayView columnsText)
{
    std::vector<ColumnChoice> choices;
    std::vector<bool> listed(static_cast<size_t>(table.FieldCount()), false);
    for (const QByteArray& name : SplitColumnsText(columnsText)) {
        // Unknown names become field 0, as in ColumnFieldMap. A field listed twice is offered only
        // once, at its first place.
        const int field = std::max(0, table.FieldIndex(name));
        if (field >= table.FieldCount() || listed[static_cast<size_t>(field)])
            continue;
        listed[static_cast<size_t>(field)] = true;
        choices.push_back({ field, table.FieldCaption(field), true });
    }
    for (int field = 0; field < table.FieldCount(); ++field)
        if (!listed[static_cast<size_t>(field)] && table.Field(field).type != 9)
            choices.push_back({ field, table.FieldCaption(field), false });
    return choices;
}

QByteArray ColumnsTextFromChoices(const MDB& table, const std::vector<ColumnChoice>& choices)
{
    QByteArrayList names;
    bool anySortable = false;
    for (const ColumnChoice& choice : choices)
        if (choice.checked) {
            names.append(table.FieldName(choice.field));
            anySortable = anySortable || table.Field(choice.field).type != 0;
        }
    // For example, if only fields of type 0 are checked, the first entry's field is put in front,
    // even if it is already in the list.
    if ((names.isEmpty() || !anySortable) && !choices.empty())
        names.prepend(table.FieldName(choices.front().field));
    return JoinColumnsText(names);
}

}
