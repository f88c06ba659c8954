#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace folianto {
struct TableDefinition;
}

namespace folianto::authoring {

// The record tables a volume brings along ("Data\tabelle0.tab" ...): a header
// line "$$" and one line per row, values separated by TAB (modes 0 and 1) or
// quoted and separated by ";" (modes 3 and 4), CR LF after each line,
// scrambled in modes 1 and 4. The persons lists of a volume are such tables.
QByteArray WriteRecordTable(const std::vector<QByteArrayList>& rows, int fileMode = 1);

// A table as a volume source gives it: a UTF-8 file of TAB-separated lines,
// the first naming the fields.
struct TableSource
{
    QByteArrayList fieldNames;
    std::vector<std::pair<int, QStringList>> rows; // source line, values
};
// Throws SourceError.
TableSource ReadTableSource(const QString& path);

// The rows to write. With the volume's definition of the table, the source's
// field names must be the definition's; an empty date key field (type 9,
// named as secondary key by a date field of type 8) gets the key of that
// date. A value "#NAME" of the last field ("seite") becomes the screen page
// of the text's target NAME (through `pageOf`, nothing when unknown).
// Values become Windows-1252; TAB, CR and LF become blanks. Throws SourceError.
std::vector<QByteArrayList> ResolveTableRows(const TableSource& source, const TableDefinition* definition,
    const std::function<std::optional<int>(const QString& target)>& pageOf, QStringList& warnings);

}
