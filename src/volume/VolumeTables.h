#pragma once

#include "database/FieldDef.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QJsonValue>
#include <QString>

#include <limits>
#include <optional>
#include <vector>

namespace folianto {

// What the program knows about the record tables a volume brings along, kept
// per edition in the catalogue (data/catalogue.json): the caption and
// definition of each table of the tables panel, and which of its files feed
// the library's persons table through which line rule.

// One record table of a volume as the tables panel creates it.
struct TableDefinition
{
    QString captionKey;     // text lookup key of the caption ("personen")
    QString caption;        // German caption ("Personen")
    QString tableName;      // also names the user's column choice "TabVisibleColumns_" + name
    std::vector<FieldDef> fields;
    QString file;           // in the volume's data folder ("tabelle0.tab")
    int fileMode = 1;
    QByteArray columns;     // ";name;kurz;seite;"
    QByteArray alignments;  // one of l, r, z per field
    QByteArray widths;      // ";200;100;50;" one per field
    QByteArrayList pictureFields; // fields whose values name pictures
    bool upperFirstColumn = false; // first column shown in capitals, blanks as "_"
    int minDataBuild = 0;
    int maxDataBuild = std::numeric_limits<int>::max();
};

// A table place of a volume: the definitions of its data versions; the first
// whose DataBuild range holds the volume's is used.
struct TableSlot
{
    std::vector<TableDefinition> variants;
    const TableDefinition* For(int dataBuild) const;
};

// One step of a line rule on the TAB-separated fields of a line (0-based).
struct LineStep
{
    enum class Kind { Keep, Insert, Delete };
    Kind kind = Kind::Keep;
    int field = -1;       // Insert: after this field (-1: in front); Delete: first field
    int lastField = -1;   // Delete: last field, inclusive
    QByteArray text;      // Insert: the value (Windows-1252), may be empty
};

// The number of fields a persons line has after its rule: name, kurz, gebdat,
// gebdat1, gebort, sterbdat, sterbdat1, sterbort, seite.
constexpr int PersonLineFields = 9;

// Which table files of a volume list persons and how their lines become the
// persons layout.
struct PersonsRule
{
    std::vector<int> files; // table numbers: "tabelle" + n + ".tab"
    int minDataBuild = 0;
    std::vector<LineStep> steps;
};

// The steps in order. The result always has PersonLineFields fields when
// `fieldCount` is given: missing ones are added empty and surplus ones (a
// trailing TAB of the file, say) dropped, so that whatever follows lands in
// the right field.
QByteArray ApplyLineRule(QByteArrayView line, const std::vector<LineStep>& steps, int fieldCount = -1);

// The catalogue's JSON forms; nothing and an error text when malformed.
std::optional<std::vector<TableSlot>> ParseTableSet(const QJsonValue& value, QString* error);
std::optional<PersonsRule> ParsePersonsRule(const QJsonValue& value, QString* error);

// Whether a definition can make a grid: as many widths and alignments as
// fields, the last field "seite", every visible column a field, the secondary
// keys and picture fields known. Empty when sound, else a German message.
QString CheckTableDefinition(const TableDefinition& definition);

}
