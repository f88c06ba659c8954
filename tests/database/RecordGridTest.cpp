/*
 * Tests the parts behind the record grid: the column-list helpers of GridColumns, the
 * filter-dialog conditions that turn a column, an operator and values into query text, and
 * RecordGridModel, which shows a table's records as rows under a chosen column list. Column lists
 * are field names between semicolons. The model maps them to field numbers, picks a sortable
 * column, orders rows through that field's index and applies filters through the table. Model rows
 * start at 1, as RecordAt and CellText show.
 */
#include "app/BandUserData.h"
#include "app/Cp1252.h"
#include "database/DBException.h"
#include "database/FilterConditions.h"
#include "database/GridColumns.h"
#include "database/MDB.h"
#include "database/RecordGridModel.h"
#include "support/TempSettings.h"
#include "TableHelpers.h"

#include <gtest/gtest.h>

using namespace folianto;
using folianto::testing_db::Add;

namespace {

// A persons-like table: a name, a birth date shown as text and sorted by its
// key, a place that is not sorted, a flag, a title sorted by another field,
// and the two key fields that no one shows.
std::unique_ptr<MDB> PersonTable()
{
    auto table = std::make_unique<MDB>("personen", QString(), 0, 7, false);
    table->AddField("name", "Name", KindText, 3, "", true, true);
    table->AddField("gebdat", "Geboren", KindText, 8, "gebdat1", true, true);
    table->AddField("ort", "Ort", KindText, 0, "", true, true);
    table->AddField("bild", "Bild", KindFlag, 12, "", true, true);
    table->AddField("titel", "Titel", KindText, 14, "titel1", true, true);
    table->AddField("gebdat1", "Geburtsschlüssel", KindText, 9, "", true, true);
    table->AddField("titel1", "Titelschlüssel", KindText, 3, "", true, true);
    table->AddFieldDone();
    // The key fields hold the sortable form of the date and title, and the record without a date
    // carries +99999998 there, so it sorts last.
    Add(*table, "M\xFCller\t3.4.1850\tBerlin\t\tZ\t+18500403\tz");
    Add(*table, "Abel\t1749\tWien\tja\tB\t+17490000\tb");
    Add(*table, "Zander\t12.3.1900\tRom\t\tA\t+19000312\ta");
    Add(*table, "Maier\t\tParis\tja\tM\t+99999998\tm");
    return table;
}

// Field numbers for the column text, turned into the columns the filter dialog offers.
std::vector<FilterColumn> Columns(const MDB& table, const QByteArray& columnsText)
{
    return FilterColumnsFor(table, ColumnFieldMap(table, columnsText));
}

}

TEST(GridColumns, TextsWidthsAndProportions)
{
    // Empty entries between semicolons are dropped.
    EXPECT_EQ(SplitColumnsText(";a;;b;"), QByteArrayList({ "a", "b" }));
    EXPECT_EQ(JoinColumnsText({ "seite", "text" }), QByteArray(";seite;text;"));

    bool ok = false;
    // An entry that is empty or not a number becomes 100, but the count must match the fields:
    // three entries for three fields pass, two give an empty result and ok false.
    EXPECT_EQ(ParseFieldWidths(";50;x;;", 3, ok), std::vector<int>({ 50, 100, 100 }));
    EXPECT_TRUE(ok);
    EXPECT_TRUE(ParseFieldWidths(";50;100;", 3, ok).empty());
    EXPECT_FALSE(ok);

    // The columns always fill the client width; grid lines lie between them.
    const std::vector<int> widths = ProportionalWidths({ 50, 100, 50 }, 401, 1);
    EXPECT_EQ(widths, std::vector<int>({ 100, 200, 99 }));
    // A half goes to the even neighbour: 1 * 5 / 2 = 2.5 -> 2.
    EXPECT_EQ(ProportionalWidths({ 1, 1 }, 5, 0), std::vector<int>({ 2, 3 }));
    // With all weights zero the first column gets 0 and the last gets what the one grid line
    // leaves, 9.
    EXPECT_EQ(ProportionalWidths({ 0, 0 }, 10, 1), std::vector<int>({ 0, 9 }));
}

// SortColumnFor keeps the asked column when it can be sorted, otherwise takes the first sortable
// one, and gives -1 when none is. KeyFieldOf gives the field whose index orders a field.
TEST(GridColumns, SortColumnFallsBackToASortableField)
{
    auto table = PersonTable();
    const std::vector<int> columns = ColumnFieldMap(*table, ";ort;gebdat;name;");
    // The place cannot be sorted; the date can, through its key.
    EXPECT_EQ(SortColumnFor(*table, columns, 0), 1);
    EXPECT_EQ(SortColumnFor(*table, columns, 2), 2);
    EXPECT_EQ(SortColumnFor(*table, ColumnFieldMap(*table, ";ort;"), 0), -1);
    EXPECT_EQ(KeyFieldOf(*table, 1), 5);
    EXPECT_EQ(KeyFieldOf(*table, 4), 6);
    EXPECT_EQ(KeyFieldOf(*table, 0), 0);
}

// Shown fields are offered first and checked, the rest follow in declaration order, and
// ColumnsTextFromChoices writes the checked ones in list order.
TEST(GridColumns, ColumnDialogListAndResult)
{
    auto table = PersonTable();
    std::vector<ColumnChoice> choices = ColumnChoicesFor(*table, ";gebdat;name;");
    QStringList captions;
    for (const ColumnChoice& c : choices)
        captions << c.caption + (c.checked ? QStringLiteral("+") : QString());
    // Shown ones first and checked; the key field of type 9 is never offered.
    EXPECT_EQ(captions, QStringList({ "Geboren+", "Name+", "Ort", "Bild", "Titel", "Titelschlüssel" }));

    // Swapping the first two entries and checking Ort gives name, gebdat, ort.
    std::swap(choices[0], choices[1]);
    choices[2].checked = true;
    EXPECT_EQ(ColumnsTextFromChoices(*table, choices), QByteArray(";name;gebdat;ort;"));
    for (ColumnChoice& c : choices)
        c.checked = false;
    // With nothing checked, the first entry, Name after the swap, is used alone.
    EXPECT_EQ(ColumnsTextFromChoices(*table, choices), QByteArray(";name;"));
    // Only an unsortable column checked: the first entry comes in front of it.
    choices[2].checked = true;
    EXPECT_EQ(ColumnsTextFromChoices(*table, choices), QByteArray(";name;ort;"));
}

// Columns shown through a key field search that key, so the date column queries gebdat1.
TEST(FilterConditions, ConditionTable)
{
    auto table = PersonTable();
    const std::vector<FilterColumn> columns = Columns(*table, ";name;gebdat;bild;titel;");
    ASSERT_EQ(columns.size(), 4u);
    EXPECT_EQ(columns[1].letter, 'd');
    EXPECT_EQ(columns[1].keyName, QByteArray("gebdat1"));
    EXPECT_EQ(columns[3].letter, 's');

    struct Case {
        int column;
        FilterOperator op;
        const char* value;
        const char* second;
        bool orEmpty;
        const char* expected;
    };
    // Contains trims, lowers and wraps the value in stars without doubling one the user typed, and
    // orEmpty adds an ODER for the empty value. Dates become +YYYYMMDD: a lower bound takes 00 for
    // a missing day or month, an upper bound takes the last day, and the empty date is +99999998.
    // On the flag column Equal asks for any text, NotEqual for none.
    const Case cases[] = {
        { 0, FilterOperator::Contains, "Mus", "", false, "name$\"*mus*\"" },
        { 0, FilterOperator::NotContains, "*mus", "", false, "name$$\"*mus*\"" },
        { 0, FilterOperator::Contains, "*", "", false, "name$\"*\"" },
        { 0, FilterOperator::Equal, " X ", "", true, "(name=\"x\" ODER name=\"\")" },
        { 0, FilterOperator::GreaterEqual, "m", "", false, "name>=\"m\"" },
        // A year or month without day covers all of it, at either end.
        { 1, FilterOperator::Between, "1800", "1850", false, "(gebdat1>=\"+18000000\" UND gebdat1<=\"+18501231\")" },
        { 1, FilterOperator::NotBetween, "1800", "1850", false, "(gebdat1<\"+18000000\" ODER gebdat1>\"+18501231\")" },
        { 1, FilterOperator::Between, "3.1800", "2.4.1850", false, "(gebdat1>=\"+18000300\" UND gebdat1<=\"+18500402\")" },
        { 1, FilterOperator::LessEqual, "1850", "", false, "gebdat1<=\"+18501231\"" },
        { 1, FilterOperator::Greater, "3.1850", "", false, "gebdat1>\"+18500331\"" },
        { 1, FilterOperator::GreaterEqual, "1850", "", false, "gebdat1>=\"+18500000\"" },
        { 1, FilterOperator::Less, "12.3.1749", "", true, "(gebdat1<\"+17490312\" ODER gebdat1=\"+99999998\")" },
        { 2, FilterOperator::Equal, "egal", "", false, "bild$\"*?*\"" },
        { 2, FilterOperator::NotEqual, "egal", "", false, "bild$$\"*?*\"" },
        { 3, FilterOperator::Equal, "a", "", false, "titel1=\"a\"" },
        // Any text can be searched for: quotes, connectors and their words.
        { 0, FilterOperator::Equal, "a\"b", "", false, "name=\"a\\\"b\"" },
        { 0, FilterOperator::Contains, "x & y", "", false, "name$\"*x \\&\\ y*\"" },
    };
    for (const Case& c : cases) {
        FilterLine line { c.column, c.op, QString::fromUtf8(c.value), QString::fromUtf8(c.second), c.orEmpty };
        // Each condition must build without a problem.
        const FilterBuild built = BuildFilterCondition(columns[static_cast<size_t>(c.column)], line);
        EXPECT_EQ(built.problem, FilterBuild::Problem::None) << c.value;
        EXPECT_EQ(built.expression, QByteArray(c.expected)) << c.value;
    }
}

// A blank first value, a missing second value for Between and a second value that is no date are
// each reported; inSecondValue marks which box holds the problem, and no expression is built.
TEST(FilterConditions, MissingValuesAndBadDatesKeepTheDialogOpen)
{
    auto table = PersonTable();
    const std::vector<FilterColumn> columns = Columns(*table, ";name;gebdat;");
    FilterBuild built = BuildFilterCondition(columns[0], { 0, FilterOperator::Equal, QStringLiteral("  "), {}, false });
    EXPECT_EQ(built.problem, FilterBuild::Problem::FirstValueMissing);
    built = BuildFilterCondition(columns[1], { 1, FilterOperator::Between, QStringLiteral("1800"), {}, false });
    EXPECT_EQ(built.problem, FilterBuild::Problem::SecondValueMissing);
    EXPECT_TRUE(built.inSecondValue);
    built = BuildFilterCondition(columns[1], { 1, FilterOperator::Between, QStringLiteral("1800"), QStringLiteral("bald"), false });
    EXPECT_EQ(built.problem, FilterBuild::Problem::InvalidDate);
    EXPECT_TRUE(built.inSecondValue);
    EXPECT_EQ(built.message, QStringLiteral("Ungültiges Datum : bald"));
    EXPECT_TRUE(built.expression.isEmpty());
}

// Lines are joined with the two connector choices, true for UND and false for ODER, and lines
// whose column is -1 are skipped.
TEST(FilterConditions, LinesJoinAndTheResultFiltersTheTable)
{
    auto table = PersonTable();
    const std::vector<FilterColumn> columns = Columns(*table, ";name;gebdat;ort;");
    std::array<FilterLine, 3> lines;
    lines[0] = { 0, FilterOperator::Contains, QStringLiteral("m"), {}, false };
    lines[1] = { 0, FilterOperator::Contains, QStringLiteral("z"), {}, false };
    lines[2] = { 1, FilterOperator::Less, QStringLiteral("1900"), {}, false };
    FilterBuild built = BuildFilterExpression(columns, lines, { false, true });
    EXPECT_EQ(built.expression, QByteArray("name$\"*m*\" ODER name$\"*z*\" UND gebdat1<\"+19000000\""));

    QString error;
    ASSERT_TRUE(table->SetFilter(built.expression, 0, error)) << error.toStdString();
    // No precedence, grouping from the right: m* or (z* and before 1900).
    EXPECT_EQ(folianto::testing_db::Column(*table, 0, 0), QByteArray("Maier|M\xFCller"));

    lines[1].column = -1;
    built = BuildFilterExpression(columns, lines, { true, false });
    EXPECT_EQ(built.expression, QByteArray("name$\"*m*\" UND gebdat1<\"+19000000\""));
    lines[0].column = -1;
    built = BuildFilterExpression(columns, lines, { true, false });
    EXPECT_EQ(built.expression, QByteArray("gebdat1<\"+19000000\""));

    // A range means the same as in the persons search: born in 1850 is
    // born between 1800 and 1850.
    lines = {};
    lines[0] = { 1, FilterOperator::Between, QStringLiteral("1800"), QStringLiteral("1850"), false };
    built = BuildFilterExpression(columns, lines, { true, true });
    ASSERT_TRUE(table->SetFilter(built.expression, 0, error)) << error.toStdString();
    // Only the record born 3.4.1850 lies between +18000000 and +18501231; 1749 and the empty date
    // do not.
    EXPECT_EQ(folianto::testing_db::Column(*table, 0, 0), QByteArray("M\xFCller"));

    // FreeFilterText turns line breaks into blanks and trims the ends.
    EXPECT_EQ(FreeFilterText(QStringLiteral(" name=\"a\"\r\nUND ort=\"b\"\n")), QStringLiteral("name=\"a\" UND ort=\"b\""));
}

// The page column is left out, so only text is offered.
TEST(FilterConditions, PassagePageColumnIsNotOffered)
{
    MDB table("mark", QString(), 0, 2, false);
    table.AddField("seite", "TQ Seite", KindInteger, 10, "", true, true);
    table.AddField("text", "Text", KindText, 3, "", true, true);
    table.AddFieldDone();
    const std::vector<FilterColumn> columns = Columns(table, ";seite;text;");
    ASSERT_EQ(columns.size(), 1u);
    EXPECT_EQ(columns[0].name, QByteArray("text"));
}

TEST(RecordGridModel, RowsSortingAndRecordAt)
{
    auto table = PersonTable();
    RecordGridModel model;
    model.AttachTable(table.get());
    model.SetColumns(";ort;gebdat;name;");
    // The place column cannot be sorted: the date is the first sortable one.
    EXPECT_EQ(model.SortColumn(), 1);
    // Sorted by date, the 1749 record, Abel, is row 1.
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.CellText(1, 2), QStringLiteral("Abel"));
    EXPECT_EQ(model.CellText(4, 2), QStringLiteral("Maier")); // the empty date sorts last
    EXPECT_TRUE(model.SetSortColumn(2));
    // Sorted by name, Maier comes second after Abel.
    EXPECT_EQ(model.CellText(2, 2), QStringLiteral("Maier"));
    // A click on the unsortable column sorts by the first sortable one.
    EXPECT_TRUE(model.SetSortColumn(0));
    EXPECT_EQ(model.SortColumn(), 1);

    // Row 0 and rows past the count have no record.
    EXPECT_EQ(model.RecordAt(0), nullptr);
    ASSERT_NE(model.RecordAt(1), nullptr);
    EXPECT_EQ(model.RecordAt(1)->GetField(0), QByteArray("Abel"));
    ASSERT_NE(model.RecordAt(4), nullptr);
    EXPECT_EQ(model.RecordAt(5), nullptr);
    EXPECT_EQ(model.CellText(5, 0), QString());

    QString error;
    ASSERT_TRUE(model.ApplyFilter("name$\"*a*\"", error));
    EXPECT_TRUE(model.IsFiltered());
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.RecordAt(4), nullptr);
    // A parse failure returns false with a message.
    EXPECT_FALSE(model.ApplyFilter("name", error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(model.rowCount(), 3); // the previous filter stays
    model.ClearFilter();
    EXPECT_FALSE(model.IsFiltered());
    EXPECT_EQ(model.rowCount(), 4);

    MDB empty("leer", QString(), 0, 1, false);
    empty.AddField("a", "A", KindText, 1, "", true, true);
    empty.AddFieldDone();
    // Attaching another table replaces the first, and an empty table has no row 1.
    model.AttachTable(&empty);
    EXPECT_TRUE(model.IsEmpty());
    EXPECT_EQ(model.RecordAt(1), nullptr);
}

// A column layout stored in the user data under the table's name wins over the columns the owner
// sets, while DefaultColumnsText still reports the owner's.
TEST(RecordGridModel, StoredLayoutOverridesTheOwnersColumns)
{
    folianto::testing::TempSettings temp;
    const std::unique_ptr<AppCore> core = temp.core();
    BandUserData userData(core->globals(), QStringLiteral("Personen"), 7);
    auto table = PersonTable();
    RecordGridModel model;
    model.AttachTable(table.get());
    model.SetUserData(&userData);
    userData.SetTabVisibleColumns(QStringLiteral("personen"), QStringLiteral(";titel;name;"));
    model.SetColumns(";name;gebdat;");
    EXPECT_EQ(model.ColumnsText(), QByteArray(";titel;name;"));
    EXPECT_EQ(model.DefaultColumnsText(), QByteArray(";name;gebdat;"));
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Titel"));

    // The dialog's choice is stored and shown; "Standard" brings the owner's back.
    model.StoreUserColumns(";gebdat;");
    EXPECT_EQ(userData.TabVisibleColumns(QStringLiteral("personen")), QStringLiteral(";gebdat;"));
    EXPECT_EQ(model.columnCount(), 1);
}

// Widths are given per field, not per column, so all seven are needed; the model takes those of
// the shown fields, name 200 and ort 50.
TEST(RecordGridModel, FieldWidthsMustCoverEveryField)
{
    auto table = PersonTable();
    RecordGridModel model;
    model.AttachTable(table.get());
    model.SetColumns(";name;ort;");
    model.SetFieldWidths(";200;100;50;10;10;10;10;");
    EXPECT_EQ(model.ColumnRelativeWidths(), std::vector<int>({ 200, 50 }));
    try {
        // Two entries for seven fields throw, with the table name at the front of the message.
        model.SetFieldWidths(";200;100;");
        FAIL() << "no exception";
    } catch (const DBException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("personen: FieldWidths hat falsche Feldanzahl."));
    }
}

// RowsAsText stops at the limit and sets truncated when the range asked for is longer; fields are
// joined by tabs.
TEST(RecordGridModel, CopyingStopsAtTheLimit)
{
    MDB table("zahlen", QString(), 0, 2, true);
    table.AddField("n", "N", KindInteger, 10, "", true, true);
    table.AddField("t", "T", KindText, 0, "", true, true);
    table.AddFieldDone();
    for (int i = 1; i <= 150; ++i)
        Add(table, QByteArray::number(i) + "\tZeile & " + QByteArray::number(i));
    RecordGridModel model;
    model.AttachTable(&table);
    bool truncated = false;
    // Rows 1 to 150 are asked for with a limit of 100.
    const QString text = model.RowsAsText(1, 150, 100, truncated);
    EXPECT_TRUE(truncated);
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 101); // 100 rows, each ending in CR LF
    EXPECT_EQ(lines[0], QStringLiteral("1\tZeile & 1"));
    EXPECT_EQ(lines[99], QStringLiteral("100\tZeile & 100"));
    // Rows 5 to 104 are exactly 100, so nothing is cut.
    model.RowsAsText(5, 104, 100, truncated);
    EXPECT_FALSE(truncated);
}

// QuickSearchRow finds the first row at or after the typed text in the key order of the current
// sort column, and gives the last row when every key is smaller.
TEST(RecordGridModel, QuickSearchUsesTheSortKey)
{
    auto table = PersonTable();
    RecordGridModel model;
    model.AttachTable(table.get());
    // The key fields are the last ones: the display fields' keys must be
    // found by their own number, not by the next field's.
    model.SetColumns(";name;gebdat;titel;");
    struct Case {
        int sortColumn;
        const char* typed;
        int row;
    };
    // Typed capitals still find their row. For dates the typed year is compared in key form, so
    // 1800 and 1850 both land on row 2, and 1901 passes every real date to reach the empty one on
    // row 4.
    const Case cases[] = {
        { 0, "", 1 },
        { 0, "MÜLLER", 3 }, // Abel, Maier, Müller, Zander
        { 0, "zz", 4 },     // past the end: the last row
        { 1, "1850", 2 },   // 1749, 1850, 1900, empty
        { 1, "1800", 2 },
        { 1, "1901", 4 },
        { 2, "m", 3 },      // titles a, b, m, z
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(model.SetSortColumn(c.sortColumn));
        ASSERT_EQ(model.SortColumn(), c.sortColumn);
        EXPECT_EQ(model.QuickSearchRow(QString::fromUtf8(c.typed)), c.row) << c.typed;
    }
}
