/*
 * Turns tab-separated table sources into the record files of a volume. ReadTableSource takes a
 * header line of field names and keeps every further non-blank line with its line number.
 * ResolveTableRows checks the names against the table definition, fills empty date keys and
 * replaces "#target" page links with page numbers. WriteRecordTable then encodes the rows in the
 * form the file mode asks for.
 */
#include "authoring/TableWriter.h"

#include "app/Cp1252.h"
#include "authoring/VolumeSource.h"
#include "database/DateParser.h"
#include "database/MDBFile.h"
#include "volume/VolumeTables.h"

#include <QFile>

namespace folianto::authoring {

namespace {

QByteArray quoted(const QByteArray& value)
{
    // The reader toggles on every double quote and splits at "#" anywhere:
    // neither can stand inside a value.
    QByteArray clean = value;
    clean.replace('"', '\'').replace('#', ' ');
    return '"' + clean + '"';
}

// Tabs and line breaks become blanks, so a value can neither split a tab-joined row nor end a
// record line early.
QByteArray plainValue(const QString& text)
{
    QByteArray value = ToCp1252(text);
    for (char& c : value) {
        if (c == '\t' || c == '\r' || c == '\n')
            c = ' ';
    }
    return value;
}

}

QByteArray WriteRecordTable(const std::vector<QByteArrayList>& rows, int fileMode)
{
    QByteArray out("$$\r\n");
    // Modes 3 and 4 write quoted values separated by semicolons, and the other modes write
    // tab-separated ones; modes 1 and 4 are also scrambled, so mode 4 gets both treatments and
    // mode 2 neither.
    const bool quotedMode = fileMode == 3 || fileMode == 4;
    for (const QByteArrayList& row : rows) {
        if (quotedMode) {
            QByteArrayList parts;
            for (const QByteArray& value : row)
                parts.append(quoted(value));
            out += parts.join(';');
        } else {
            out += row.join('\t');
        }
        out += "\r\n";
    }
    if (fileMode == 1 || fileMode == 4)
        MDBFile::Scramble(out);
    return out;
}

TableSource ReadTableSource(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SourceError(0, QStringLiteral("Tabellenquelle nicht lesbar: %1").arg(path));
    // Carriage returns are dropped before splitting, so files with Windows line ends read the
    // same.
    const QStringList lines = QString::fromUtf8(file.readAll()).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
    TableSource source;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed().isEmpty())
            continue;
        const QStringList values = lines[i].split(QLatin1Char('\t'));
        if (source.fieldNames.isEmpty()) {
            for (const QString& name : values)
                source.fieldNames.append(name.trimmed().toLatin1());
            continue;
        }
        // Fewer values than fields are accepted, and the missing ones read as empty in
        // ResolveTableRows.
        if (values.size() > source.fieldNames.size())
            throw SourceError(i + 1, QStringLiteral("%1: %2 Werte, aber nur %3 Felder")
                                         .arg(path).arg(values.size()).arg(source.fieldNames.size()));
        source.rows.emplace_back(i + 1, values);
    }
    if (source.fieldNames.isEmpty())
        throw SourceError(0, QStringLiteral("Tabellenquelle ohne Kopfzeile: %1").arg(path));
    return source;
}

std::vector<QByteArrayList> ResolveTableRows(const TableSource& source, const TableDefinition* definition,
    const std::function<std::optional<int>(const QString& target)>& pageOf, QStringList& warnings)
{
    const int count = static_cast<int>(source.fieldNames.size());
    // For each key field, the date field whose key it holds.
    std::vector<int> dateOfKey(static_cast<std::size_t>(count), -1);
    if (definition) {
        QByteArrayList expected;
        for (const FieldDef& field : definition->fields)
            expected.append(field.name);
        // The names must match the definition one for one and in order, because rows are
        // positional.
        if (expected != source.fieldNames)
            throw SourceError(1, QStringLiteral("Die Felder der Tabellenquelle (%1) sind nicht die der Tabelle \"%2\" (%3).")
                                     .arg(QString::fromLatin1(source.fieldNames.join(',')), definition->caption,
                                         QString::fromLatin1(expected.join(','))));
        for (int f = 0; f < count; ++f) {
            const FieldDef& field = definition->fields[static_cast<std::size_t>(f)];
            if (field.type != 8)
                continue;
            const int key = static_cast<int>(source.fieldNames.indexOf(field.secondaryKeyName));
            if (key >= 0 && definition->fields[static_cast<std::size_t>(key)].type == 9)
                dateOfKey[static_cast<std::size_t>(key)] = f;
        }
    }
    std::vector<QByteArrayList> rows;
    rows.reserve(source.rows.size());
    for (const auto& [line, values] : source.rows) {
        QByteArrayList row;
        for (int f = 0; f < count; ++f)
            row.append(plainValue(values.value(f)));
        for (int f = 0; f < count; ++f) {
            const int date = dateOfKey[static_cast<std::size_t>(f)];
            // A key already given in the source is kept; only an empty key is derived from its
            // date field.
            if (date < 0 || !row[f].isEmpty())
                continue;
            QByteArray key;
            if (ParseDate(row[date], key))
                row[f] = key;
            else
                warnings.append(QStringLiteral("Zeile %1: Datum ohne Schlüssel: %2").arg(line).arg(values.value(date)));
        }
        QByteArray& page = row.back();
        // A value starting with "#" names a link target, looked up by the trimmed raw text after
        // the "#". A target that isn't found, or any target when no lookup is given, is written as
        // page 0 with a warning.
        if (page.startsWith('#')) {
            const QString target = values.value(count - 1).trimmed().mid(1);
            const std::optional<int> found = pageOf ? pageOf(target) : std::nullopt;
            if (!found)
                warnings.append(QStringLiteral("Zeile %1: Ziel der Seite nicht gefunden: %2").arg(line).arg(target));
            page = QByteArray::number(found.value_or(0));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

}
