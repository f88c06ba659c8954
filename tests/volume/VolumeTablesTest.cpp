/*
 * Tests the table definitions of a volume. This covers the line rules that insert and delete
 * tab-separated fields, the checks a definition must pass before a grid is built, the JSON parsing
 * of table sets and persons rules, and the catalogue's built-in definitions. The definition from
 * soundTable is the valid baseline, and each failing check spoils it in one place.
 */
#include "volume/Catalogue.h"
#include "volume/VolumeTables.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace folianto;

namespace {

// Builds a definition that passes CheckTableDefinition: four columns that each name a field, seite
// as the last field, and titel and jahr using jahr1 as secondary key. The alignment and width
// lists each have one entry more than the column list.
TableDefinition soundTable()
{
    TableDefinition t;
    t.caption = QStringLiteral("Werke");
    t.tableName = QStringLiteral("Werke");
    t.file = QStringLiteral("tabelle1.tab");
    FieldDef titel;
    titel.name = "titel";
    titel.type = 4;
    titel.secondaryKeyName = "jahr1";
    FieldDef jahr;
    jahr.name = "jahr";
    jahr.type = 8;
    jahr.secondaryKeyName = "jahr1";
    FieldDef jahr1;
    jahr1.name = "jahr1";
    jahr1.type = 9;
    FieldDef bild;
    bild.name = "bild";
    FieldDef seite;
    seite.name = "seite";
    seite.kind = KindInteger;
    seite.type = 10;
    t.fields = { titel, jahr, jahr1, bild, seite };
    t.columns = ";titel;jahr;bild;seite;";
    t.alignments = "llrzr";
    t.widths = ";200;80;10;40;50;";
    t.pictureFields = { "bild" };
    return t;
}

}

TEST(VolumeTablesTest, LineRulesInsertAndDeleteFields)
{
    using K = LineStep::Kind;
    // line is the input, steps the rule, count the field count to pad or cut to (-1 for none), and
    // result the expected output.
    struct Case
    {
        QByteArray line;
        std::vector<LineStep> steps;
        int count;
        QByteArray result;
    };
    // Insert places its text after the given field index: 0 makes it second, -1 first, and 7, past
    // the end, appends it, so even an empty text adds a trailing tab. Delete removes fields from
    // the first index to the second inclusive and stops at the line's end. Steps run in order, so
    // a later step counts the fields of the line already changed: once k is inserted, field 2 is
    // b.
    const Case cases[] = {
        { "a\tb\tc", {}, -1, "a\tb\tc" },
        { "a\tb\tc", { { K::Keep, -1, -1, {} } }, -1, "a\tb\tc" },
        { "a\tb", { { K::Insert, 0, -1, "Maler" } }, -1, "a\tMaler\tb" },
        { "a\tb", { { K::Insert, -1, -1, "x" } }, -1, "x\ta\tb" },
        { "a\tb", { { K::Insert, 7, -1, "" } }, -1, "a\tb\t" },
        { "a\tb\tc\td", { { K::Delete, 1, 2, {} } }, -1, "a\td" },
        { "a\tb", { { K::Delete, 1, 9, {} } }, -1, "a" },
        { "a\tb\tc", { { K::Insert, 0, -1, "k" }, { K::Delete, 2, 2, {} } }, -1, "a\tk\tc" },
        // A persons line always ends with exactly its fields.
        { "a\tb", {}, 4, "a\tb\t\t" },
        { "a\tb\tc\t", {}, 3, "a\tb\tc" },
    };
    // A count pads with empty fields or drops trailing ones: a b padded to 4 fields gains two
    // tabs, and a b c with a trailing tab cut to 3 loses that tab.
    for (const Case& c : cases)
        EXPECT_EQ(ApplyLineRule(c.line, c.steps, c.count), c.result) << c.line.constData();
}

TEST(VolumeTablesTest, DefinitionsAreCheckedBeforeAGridIsMade)
{
    // The unspoiled baseline must give an empty message; any text means the check refused it.
    EXPECT_TRUE(CheckTableDefinition(soundTable()).isEmpty()) << CheckTableDefinition(soundTable()).toStdString();
    struct Case
    {
        const char* what;
        std::function<void(TableDefinition&)> spoil;
        const char* message;
    };
    // Each case spoils one detail of the baseline and names a fragment the German message must
    // contain, such as the column or field it objects to.
    const Case cases[] = {
        { "one width too many", [](TableDefinition& t) { t.widths += "30;"; }, "Spaltenbreiten" },
        { "one alignment missing", [](TableDefinition& t) { t.alignments.chop(1); }, "Ausrichtungen" },
        { "an alignment unknown", [](TableDefinition& t) { t.alignments[0] = 'x'; }, "Ausrichtungen" },
        { "last field not seite", [](TableDefinition& t) { t.fields.back().name = "page"; }, "\"seite\"" },
        { "a column that is no field", [](TableDefinition& t) { t.columns = ";titel;autor;"; }, "Spalte autor" },
        { "no column", [](TableDefinition& t) { t.columns = ";"; }, "keine Spalte" },
        { "a secondary key that is no field", [](TableDefinition& t) { t.fields[0].secondaryKeyName = "zeit"; }, "zeit" },
        { "a secondary key without index", [](TableDefinition& t) { t.fields[0].secondaryKeyName = "bild"; }, "bild" },
        { "a picture column that is no field", [](TableDefinition& t) { t.pictureFields = { "foto" }; }, "foto" },
        { "a sorted list field", [](TableDefinition& t) { t.fields[3].kind = KindMultiStrings; t.fields[3].type = 3; }, "Listenfeld" },
        { "no fields", [](TableDefinition& t) { t.fields.clear(); }, "0 Felder" },
    };
    for (const Case& c : cases) {
        TableDefinition t = soundTable();
        c.spoil(t);
        const QString message = CheckTableDefinition(t);
        // Every refusal begins with the same sentence naming the table Werke.
        EXPECT_TRUE(message.startsWith(QStringLiteral("Die Tabelle \"Werke\" kann nicht angezeigt werden:"))) << c.what;
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.message))) << c.what << ": " << message.toStdString();
    }
}

TEST(VolumeTablesTest, EveryTableOfTheCatalogueCanMakeItsGrid)
{
    int tables = 0;
    // Walks every variant of every table slot in every built-in edition.
    for (const Edition& edition : Catalogue::Builtin().editions()) {
        for (const TableSlot& slot : edition.tableSet) {
            for (const TableDefinition& definition : slot.variants) {
                ++tables;
                EXPECT_TRUE(CheckTableDefinition(definition).isEmpty())
                    << edition.code.toStdString() << ": " << CheckTableDefinition(definition).toStdString();
            }
        }
    }
    // At least three definitions must have been seen, so an empty catalogue cannot pass by
    // checking nothing.
    EXPECT_GE(tables, 3);
    // The edition with major number 106 must carry a persons rule that applies to file 0 alone.
    const Edition* gedenktage = Catalogue::Builtin().byMajor(106);
    ASSERT_NE(gedenktage, nullptr);
    ASSERT_TRUE(gedenktage->persons.has_value());
    EXPECT_EQ(gedenktage->persons->files, std::vector<int> { 0 });
}

TEST(VolumeTablesTest, TableSetsWithVariantsByDataVersion)
{
    // The first slot has two variants split at data build 300000: Alt up to 299999 and Neu from
    // there on. The second slot is a single definition starting at 400000. Each field array holds
    // a name, a caption, two numbers and a secondary key name, with an optional sixth element.
    const QByteArray json = R"([
      { "variants": [
          { "caption": "Personen", "name": "Alt", "file": "tabellen.txt", "mode": 3, "maxDataBuild": 299999,
            "fields": [["name", "Name", 0, 4, ""], ["seite", "Seite", 3, 10, ""]],
            "columns": ";name;", "alignments": "lr", "widths": ";100;40;" },
          { "key": "personen", "caption": "Personen", "name": "Neu", "file": "tabelle0.tab",
            "fields": [["name", "Name", 0, 4, ""], ["kurz", "Kurz", 0, 4, "name", 0], ["seite", "Seite", 3, 10, ""]],
            "columns": ";name;kurz;", "alignments": "llr", "widths": ";100;100;40;", "pictures": ["kurz"] } ] },
      { "caption": "Werke", "name": "Werke", "file": "tabelle1.tab", "minDataBuild": 400000,
        "fields": [["titel", "Titel", 0, 4, ""], ["seite", "Seite", 3, 10, ""]],
        "columns": ";titel;", "alignments": "lr", "widths": ";100;40;" }
    ])";
    QString error;
    // The array is wrapped in an object so that operator[] can take it out by key; ParseTableSet
    // gets that JSON value, not a document.
    const auto set = ParseTableSet(QJsonDocument::fromJson("{\"t\":" + json + "}")["t"], &error);
    ASSERT_TRUE(set.has_value()) << error.toStdString();
    ASSERT_EQ(set->size(), 2u);
    const TableDefinition* old = (*set)[0].For(299999);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->tableName, QStringLiteral("Alt"));
    EXPECT_EQ(old->fileMode, 3);
    const TableDefinition* now = (*set)[0].For(300000);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->tableName, QStringLiteral("Neu"));
    // Alt sets mode 3 explicitly; Neu gives no mode and reads as 1.
    EXPECT_EQ(now->fileMode, 1);
    // kurz's sixth element, 0, leaves duplicates false.
    EXPECT_FALSE(now->fields[1].duplicates);
    // The pictures list becomes pictureFields.
    EXPECT_EQ(now->pictureFields, QByteArrayList { "kurz" });
    // No variant of the second slot covers build 300000, which is below its minDataBuild of
    // 400000, so For returns null.
    EXPECT_EQ((*set)[1].For(300000), nullptr);

    // A definition with only a caption is refused, and so is one whose single field array has four
    // elements with 9 as its third.
    EXPECT_FALSE(ParseTableSet(QJsonDocument::fromJson(R"({"t": [{"caption": "x"}]})")["t"], &error));
    EXPECT_FALSE(ParseTableSet(QJsonDocument::fromJson(R"({"t": [{"caption": "x", "name": "x", "file": "f",
        "fields": [["name", "Name", 9, 4]]}]})")["t"], &error));
}

TEST(VolumeTablesTest, PersonsRules)
{
    QString error;
    // The rule's steps run in order: insert Maler after field 0, delete fields 3 to 4, keep.
    const auto rule = ParsePersonsRule(QJsonDocument::fromJson(
        R"({"r": {"files": [0, 1], "minDataBuild": 5, "rule": [{"insert": "Maler", "after": 0}, {"delete": [3, 4]}, {"keep": true}]}})")["r"],
        &error);
    ASSERT_TRUE(rule.has_value()) << error.toStdString();
    EXPECT_EQ(rule->files, (std::vector<int> { 0, 1 }));
    EXPECT_EQ(rule->minDataBuild, 5);
    ASSERT_EQ(rule->steps.size(), 3u);
    // The insert turns a b c d e into a Maler b c d e; fields 3 and 4 are now c and d, so deleting
    // them leaves a Maler b e.
    EXPECT_EQ(ApplyLineRule("a\tb\tc\td\te", rule->steps), "a\tMaler\tb\te");
    // Each of these is refused: an empty file list, a list naming file 2, and a delete range whose
    // end comes before its start.
    for (const char* bad : { R"({"r": {"files": []}})", R"({"r": {"files": [2]}})",
             R"({"r": {"files": [0], "rule": [{"delete": [4, 3]}]}})" })
        EXPECT_FALSE(ParsePersonsRule(QJsonDocument::fromJson(bad)["r"], &error)) << bad;
}
