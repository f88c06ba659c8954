#pragma once

#include "database/MDB.h"

#include <QByteArray>
#include <QByteArrayList>
#include <memory>

namespace folianto::testing_db {

// A record for `table` from a tab-separated line of values.
inline std::unique_ptr<Record> MakeRecord(MDB& table, const QByteArray& values)
{
    auto record = std::make_unique<Record>(table);
    record->ParseLine("\t" + values);
    return record;
}

inline bool Add(MDB& table, const QByteArray& values)
{
    auto record = MakeRecord(table, values);
    return table.AddRecord(record);
}

// The values of one field in the order of `sortIndex`, joined by "|".
inline QByteArray Column(MDB& table, int sortIndex, int field)
{
    QByteArrayList values;
    const int count = table.FilterActive() ? table.FilterCount() : table.Count();
    for (int row = 0; row < count; ++row)
        values.append(table.GetCellText(sortIndex, row, field));
    return values.join('|');
}

// Passage-like table: seite (int, chained to atomvon), titel (collation,
// chained to seite), farbe (collation), text (unsorted), atomvon (int).
inline std::unique_ptr<MDB> PassageTable(bool bulk = false)
{
    auto table = std::make_unique<MDB>("mark", QString(), 0, 5, bulk);
    table->AddField("seite", "Seite", KindInteger, 10, "atomvon", true, true);
    table->AddField("titel", "Titel", KindText, 3, "seite", true, true);
    table->AddField("farbe", "Farbe", KindText, 3, "seite", true, true);
    table->AddField("text", "Text", KindText, 0, "", true, true);
    table->AddField("atomvon", "Pos. von", KindInteger, 10, "", true, true);
    table->AddFieldDone();
    return table;
}

}
