/*
 * Parses table and person-data rules from JSON, rewrites tab-separated lines by those rules, and
 * checks a table definition before it is shown. ParseTableSet turns each entry into a slot of
 * variants, each valid for a range of data builds, and TableSlot::For picks the variant for a
 * build. ParsePersonsRule builds the LineStep list that ApplyLineRule runs over a line. Parsers
 * report the first problem through the optional error text and then give up as a whole.
 */
#include "volume/VolumeTables.h"

#include "app/Cp1252.h"
#include "app/Lookup.h"
#include "database/GridColumns.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace folianto {

namespace {

// Always returns false, so callers can return its result directly; a null error pointer just drops
// the text.
bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// A field as the catalogue writes it: [name, caption, kind, type, secondary key, duplicates].
bool parseField(const QJsonValue& value, FieldDef& field, QString* error)
{
    const QJsonArray parts = value.toArray();
    if (parts.size() < 4 || parts.size() > 6 || !parts.at(0).isString())
        return fail(error, QStringLiteral("Felddefinition [Name, Titel, Art, Typ, Sekundärschlüssel, Duplikate] erwartet"));
    // The name is cut after conversion, so its limit counts Windows-1252 bytes, while the caption
    // is cut in UTF-16 units.
    field.name = ToCp1252(parts.at(0).toString()).left(MaxFieldNameLength);
    field.caption = parts.at(1).toString().left(MaxFieldCaptionLength);
    // toInt(-1) makes a missing or non-numeric kind or type fail the range check below.
    const int kind = parts.at(2).toInt(-1);
    const int type = parts.at(3).toInt(-1);
    if (field.name.isEmpty() || kind < 0 || kind > 4 || type < 0 || type > 16)
        return fail(error, QStringLiteral("Feld %1: Name, Art 0..4 und Typ 0..16 erwartet").arg(parts.at(0).toString()));
    field.kind = static_cast<std::uint8_t>(kind);
    field.type = static_cast<std::uint8_t>(type);
    // With four parts, at(4) is undefined and gives an empty name, meaning no secondary key.
    field.secondaryKeyName = ToCp1252(parts.at(4).toString()).left(MaxFieldNameLength);
    // Duplicates are allowed unless a sixth part is present and equals 0; a non-numeric sixth part
    // counts as 1.
    field.duplicates = parts.size() < 6 || parts.at(5).toInt(1) != 0;
    field.direction = 1;
    return true;
}

bool parseDefinition(const QJsonObject& row, TableDefinition& table, QString* error)
{
    table.captionKey = row.value(QLatin1String("key")).toString();
    table.caption = row.value(QLatin1String("caption")).toString();
    table.tableName = row.value(QLatin1String("name")).toString();
    table.file = row.value(QLatin1String("file")).toString();
    table.fileMode = row.value(QLatin1String("mode")).toInt(1);
    table.columns = ToCp1252(row.value(QLatin1String("columns")).toString());
    table.alignments = ToCp1252(row.value(QLatin1String("alignments")).toString());
    table.widths = ToCp1252(row.value(QLatin1String("widths")).toString());
    table.upperFirstColumn = row.value(QLatin1String("upperFirst")).toBool();
    // Absent bounds give 0 and the int maximum, so a variant without them matches every
    // non-negative build.
    table.minDataBuild = row.value(QLatin1String("minDataBuild")).toInt(0);
    table.maxDataBuild = row.value(QLatin1String("maxDataBuild")).toInt(std::numeric_limits<int>::max());
    for (const QJsonValue& name : row.value(QLatin1String("pictures")).toArray())
        table.pictureFields.append(ToCp1252(name.toString()));
    // Required members are checked before the fields, and the first bad field aborts the table
    // with that field's message.
    if (table.caption.isEmpty() || table.tableName.isEmpty() || table.file.isEmpty())
        return fail(error, QStringLiteral("Tabelle ohne \"caption\", \"name\" oder \"file\""));
    for (const QJsonValue& value : row.value(QLatin1String("fields")).toArray()) {
        FieldDef field;
        if (!parseField(value, field, error))
            return false;
        table.fields.push_back(std::move(field));
    }
    return true;
}

QByteArrayList splitFields(QByteArrayView line)
{
    return line.toByteArray().split('\t');
}

}

const TableDefinition* TableSlot::For(int dataBuild) const
{
    // Variants are tried in list order, so with overlapping ranges the earlier one wins. The
    // result is null when no range holds the build.
    for (const TableDefinition& definition : variants) {
        if (dataBuild >= definition.minDataBuild && dataBuild <= definition.maxDataBuild)
            return &definition;
    }
    return nullptr;
}

QByteArray ApplyLineRule(QByteArrayView line, const std::vector<LineStep>& steps, int fieldCount)
{
    QByteArrayList fields = splitFields(line);
    // Each step sees the fields as changed by the steps before it, so later field numbers count
    // after earlier inserts and deletes.
    for (const LineStep& step : steps) {
        switch (step.kind) {
        case LineStep::Kind::Keep:
            break;
        case LineStep::Kind::Insert: {
            // The text goes after field `field`: -1 puts it first and a number past the end
            // appends it. Example: "a\tb\tc" with "x" inserted after 0 gives "a\tx\tb\tc".
            const qsizetype at = std::clamp<qsizetype>(step.field + 1, 0, fields.size());
            fields.insert(at, step.text);
            break;
        }
        case LineStep::Kind::Delete: {
            const qsizetype first = std::max(0, step.field);
            // The range is clamped to the existing fields, so deleting [1, 5] from three fields
            // removes fields 1 and 2 only.
            const qsizetype last = std::min<qsizetype>(step.lastField, fields.size() - 1);
            if (first <= last)
                fields.remove(first, last - first + 1);
            break;
        }
        }
    }
    // A negative count leaves the length alone. Otherwise the line is padded with empty fields or
    // cut to exactly fieldCount.
    if (fieldCount >= 0) {
        while (fields.size() < fieldCount)
            fields.append(QByteArray());
        if (fields.size() > fieldCount)
            fields.resize(fieldCount);
    }
    return fields.join('\t');
}

std::optional<std::vector<TableSlot>> ParseTableSet(const QJsonValue& value, QString* error)
{
    std::vector<TableSlot> tableSlots;
    // A missing or null value is not an error; it gives an empty set.
    if (value.isUndefined() || value.isNull())
        return tableSlots;
    if (!value.isArray()) {
        fail(error, QStringLiteral("\"tableSet\" muss eine Liste sein"));
        return std::nullopt;
    }
    for (const QJsonValue& entry : value.toArray()) {
        const QJsonObject row = entry.toObject();
        TableSlot slot;
        const QJsonArray variants = row.value(QLatin1String("variants")).toArray();
        // An entry without "variants" is itself the only variant. A non-object entry becomes an
        // empty object and fails for lack of caption, name and file.
        for (const QJsonValue& variant : variants.isEmpty() ? QJsonArray { row } : variants) {
            TableDefinition definition;
            if (!parseDefinition(variant.toObject(), definition, error))
                return std::nullopt;
            slot.variants.push_back(std::move(definition));
        }
        tableSlots.push_back(std::move(slot));
    }
    return tableSlots;
}

std::optional<PersonsRule> ParsePersonsRule(const QJsonValue& value, QString* error)
{
    const QJsonObject row = value.toObject();
    PersonsRule rule;
    rule.minDataBuild = row.value(QLatin1String("minDataBuild")).toInt(0);
    for (const QJsonValue& file : row.value(QLatin1String("files")).toArray()) {
        // Each file number must be 0 or 1; repeats are kept.
        const int number = file.toInt(-1);
        if (number < 0 || number > 1) {
            fail(error, QStringLiteral("Personendateien: 0 oder 1 erwartet"));
            return std::nullopt;
        }
        rule.files.push_back(number);
    }
    // Steps: {"insert": TEXT, "after": FIELD}, {"delete": [FIRST, LAST]}, {"keep": true}.
    for (const QJsonValue& entry : row.value(QLatin1String("rule")).toArray()) {
        const QJsonObject stepRow = entry.toObject();
        LineStep step;
        if (stepRow.contains(QLatin1String("insert"))) {
            step.kind = LineStep::Kind::Insert;
            step.text = ToCp1252(stepRow.value(QLatin1String("insert")).toString());
            step.field = stepRow.value(QLatin1String("after")).toInt(-1);
        } else if (stepRow.contains(QLatin1String("delete"))) {
            const QJsonArray range = stepRow.value(QLatin1String("delete")).toArray();
            step.kind = LineStep::Kind::Delete;
            // A delete with one number removes just that field. A missing or negative first field,
            // or a last field before the first, is refused.
            step.field = range.at(0).toInt(-1);
            step.lastField = range.size() > 1 ? range.at(1).toInt(-1) : step.field;
            if (step.field < 0 || step.lastField < step.field) {
                fail(error, QStringLiteral("Zeilenregel: Feldbereich [erstes, letztes] erwartet"));
                return std::nullopt;
            }
        }
        // An object with neither "insert" nor "delete" is stored as a default-constructed step.
        rule.steps.push_back(std::move(step));
    }
    // This is checked after the steps, so a bad step is reported before missing files.
    if (rule.files.empty()) {
        fail(error, QStringLiteral("Personendaten ohne Dateien"));
        return std::nullopt;
    }
    return rule;
}

QString CheckTableDefinition(const TableDefinition& definition)
{
    // Every message names the table's caption and wraps the specific reason in the looked-up
    // template.
    const auto problem = [&definition](const QString& text) {
        return LookupFormat("tabellendefinition_fehlerhaft",
            QStringLiteral("Die Tabelle \"%1\" kann nicht angezeigt werden: %2"), definition.caption, text);
    };
    const int count = static_cast<int>(definition.fields.size());
    if (count == 0 || count > MaxFieldCount)
        return problem(QStringLiteral("Sie hat %1 Felder.").arg(count));
    if (definition.fields.back().name != "seite")
        return problem(QStringLiteral("Ihr letztes Feld ist nicht \"seite\"."));
    bool countMatches = false;
    // Only the match flag of ParseFieldWidths is used here; the parsed widths are dropped.
    ParseFieldWidths(definition.widths, count, countMatches);
    if (!countMatches)
        return problem(QStringLiteral("Die Zahl der Spaltenbreiten passt nicht zur Zahl der Felder."));
    if (definition.alignments.size() != count
        || std::any_of(definition.alignments.begin(), definition.alignments.end(),
            [](char c) { return c != 'l' && c != 'r' && c != 'z'; }))
        return problem(QStringLiteral("Die Ausrichtungen passen nicht zu den Feldern."));
    const auto known = [&definition](const QByteArray& name) {
        return std::any_of(definition.fields.begin(), definition.fields.end(),
            [&name](const FieldDef& field) { return field.name == name; });
    };
    const auto indexed = [](const FieldDef& field) {
        // A field counts as indexed unless it has type 0, 8 or 14 and no secondary key of its own.
        return !((field.type == 0 || field.type == 8 || field.type == 14) && field.secondaryKeyName.isEmpty());
    };
    bool anyIndexed = false;
    for (const FieldDef& field : definition.fields) {
        if (!field.secondaryKeyName.isEmpty()) {
            const auto key = std::find_if(definition.fields.begin(), definition.fields.end(),
                [&field](const FieldDef& other) { return other.name == field.secondaryKeyName; });
            // The field that a secondary key names must exist and be indexed itself.
            if (key == definition.fields.end() || !indexed(*key))
                return problem(QStringLiteral("Der Sekundärschlüssel %1 ist kein sortiertes Feld.")
                                   .arg(FromCp1252(field.secondaryKeyName)));
        }
        if (field.kind == KindMultiStrings && indexed(field))
            return problem(QStringLiteral("Das Listenfeld %1 kann nicht sortiert werden.").arg(FromCp1252(field.name)));
        anyIndexed = anyIndexed || indexed(field);
    }
    if (!anyIndexed)
        return problem(QStringLiteral("Sie hat kein Schlüsselfeld."));
    const QByteArrayList columns = SplitColumnsText(definition.columns);
    if (columns.isEmpty())
        return problem(QStringLiteral("Sie zeigt keine Spalte."));
    for (const QByteArray& column : columns) {
        if (!known(column))
            return problem(QStringLiteral("Die Spalte %1 ist kein Feld.").arg(FromCp1252(column)));
    }
    for (const QByteArray& picture : definition.pictureFields) {
        if (!known(picture))
            return problem(QStringLiteral("Die Bildspalte %1 ist kein Feld.").arg(FromCp1252(picture)));
    }
    // Modes 0, 1, 3 and 4 pass; 2 and every other value are refused.
    if (definition.fileMode != 0 && definition.fileMode != 1 && definition.fileMode != 3 && definition.fileMode != 4)
        return problem(QStringLiteral("Der Dateimodus %1 ist unbekannt.").arg(definition.fileMode));
    return {};
}

}
