/*
 * Drives the record grid and its extended frame over a generated in-memory person table, checking
 * lazy row measurement while scrolling, header sorting, filter tinting, the copy limit,
 * quick-search placement, automatic column widths and the filter and column dialogs. Each test
 * builds a table with PersonTable, attaches it to a grid, chooses the shown columns and then acts
 * on the widget as a user would. Modal dialogs are scripted through WhenDialogOpens, which must be
 * called just before the call that opens the dialog. ScriptedPrompts collects every message the
 * grid shows, so tests can assert the exact warnings.
 */
#include "app/BandUserData.h"
#include "app/Globals.h"
#include "database/MDB.h"
#include "database/Record.h"
#include "support/ScriptedPrompts.h"
#include "support/TempSettings.h"
#include "windows/MDBExtGrid.h"
#include "windows/MDBGrid.h"
#include "windows/MDBGridColsForm.h"
#include "windows/MDBGridFilterForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace folianto;
using folianto::testing::ScriptedPrompts;

namespace {

// Persons with a birth date shown as text and sorted by its key, a place
// that is not sorted, and a long description; the key fields come last.
std::unique_ptr<MDB> PersonTable(int rows, const char* name = "personen")
{
    // The fields are added in table order, and SetFieldWidths lists widths in that same order,
    // including the key field "gebdat1". Per the comment above, "gebdat" sorts by "gebdat1" and
    // the place is the unsortable column; the sort tests rely on this.
    auto table = std::make_unique<MDB>(name, QString(), 0, 5, true);
    table->AddField("name", "Name", KindText, 3, "", true, true);
    table->AddField("gebdat", "Geboren", KindText, 8, "gebdat1", true, true);
    table->AddField("ort", "Ort", KindText, 0, "", true, true);
    table->AddField("text", "Beschreibung", KindText, 0, "", true, true);
    table->AddField("gebdat1", "Schlüssel", KindText, 9, "", true, true);
    table->AddFieldDone();
    for (int i = 0; i < rows; ++i) {
        // Years cover 1500 to 1999. For example, i = 0 gives 1500 and i = 1 gives 1500 + 7919 %
        // 500 = 1919.
        const int year = 1500 + (i * 7919) % 500;
        auto record = std::make_unique<Record>(*table);
        // Because 104729 is prime and larger than every row count used, i * 104729 % rows visits
        // each number below rows exactly once, so names are unique. For rows = 500 and i = 1 the
        // name is "Person 000229". The key field is "+" plus the year plus "0000", for example
        // "+19190000". Every third record gets the long description, so that auto height has rows
        // to wrap.
        record->ParseLine("\tPerson " + QByteArray::number((i * 104729) % rows).rightJustified(6, '0') + "\t"
            + QByteArray::number(year) + "\tOrt " + QByteArray::number(i % 97) + "\t"
            + (i % 3 == 0 ? QByteArray("Eine lange Beschreibung, die in einer schmalen Spalte mehrere Zeilen braucht.")
                          : QByteArray("kurz"))
            + "\t+" + QByteArray::number(year) + "0000");
        table->AddRecord(record);
    }
    return table;
}

// Runs `script` on the dialog that the next call opens.
void WhenDialogOpens(std::function<void(QDialog&)> script)
{
    // The zero-delay timer fires only once an event loop runs, which is the modal dialog's own
    // loop while the next call blocks. ASSERT_NE returns only from this lambda, so a missing
    // dialog records a failure and skips the script.
    QTimer::singleShot(0, [script = std::move(script)] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        script(*dialog);
    });
}

}

// Scrolling through a long grid with row heights that follow the text
// measures only rows that come into view and reads only the cells shown.
TEST(RecordGridWidget, ScrollingMeasuresOnlyVisibleRows)
{
    ScriptedPrompts prompts;
    auto table = PersonTable(100000);
    MDBGrid grid(prompts, nullptr);
    grid.AttachTable(table.get());
    grid.SetColumns(";name;gebdat;ort;text;");
    grid.SetFieldWidths(";100;60;60;120;60;");
    grid.SetAutoHeight(true);
    grid.resize(600, 400);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.grab();
    // Rows of default height that fit in the viewport, plus one for a partly shown row. For
    // example, a 380-pixel viewport with 20-pixel rows gives 20.
    const int perScreen = grid.viewport()->height() / grid.DefaultRowHeight() + 1;
    EXPECT_GT(grid.MeasuredRows(), 0);
    // Only the first screen may have been measured after the first paint, not all 100000 rows.
    EXPECT_LE(grid.MeasuredRows(), perScreen);
    // Some rows wrap onto several lines.
    EXPECT_GT(grid.rowHeight(0) + grid.rowHeight(1) + grid.rowHeight(2), 3 * grid.DefaultRowHeight());

    // Counters are reset, so the bounds below cover only the jump to the bottom and to the middle.
    grid.Model().ResetCellsRead();
    const int before = grid.MeasuredRows();
    grid.scrollToBottom();
    grid.grab();
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum() / 2);
    grid.grab();
    // Each of the two new positions may measure at most about one screen of rows.
    EXPECT_LE(grid.MeasuredRows() - before, 2 * perScreen + 2);
    EXPECT_LE(grid.Model().CellsRead(), 4 * (3 * perScreen + 2) * 4);
}

TEST(RecordGridWidget, HeaderClickSortsAndFilterTintsTheGrid)
{
    ScriptedPrompts prompts;
    auto table = PersonTable(500);
    MDBExtGrid ext(prompts, nullptr);
    MDBGrid& grid = *ext.Grid();
    grid.AttachTable(table.get());
    grid.SetColumns(";ort;name;gebdat;");
    ext.resize(700, 400);
    ext.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ext));
    // The place cannot be sorted: the name is the first column that can.
    EXPECT_EQ(grid.SortColumn(), 1);

    QHeaderView* header = grid.horizontalHeader();
    const auto clickHeader = [header](int section) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(section) + 5, header->height() / 2));
    };
    clickHeader(2);
    EXPECT_EQ(grid.SortColumn(), 2);
    // 1500 is the smallest possible year and record 0 has it, so it must be first once the grid is
    // sorted through the key field. Row numbers passed to CellText start at 1.
    EXPECT_EQ(grid.CellText(1, 2), QStringLiteral("1500"));
    EXPECT_EQ(grid.CurrentRow(), 1);
    // The place column cannot be sorted, so the click falls back to the name column. "Person
    // 000000" exists because record 0 maps to number 0.
    clickHeader(0);
    EXPECT_EQ(grid.SortColumn(), 1);
    EXPECT_EQ(grid.CellText(1, 1), QStringLiteral("Person 000000"));

    // The base colour is kept so that clearing the filter can be checked against it.
    const QColor window = grid.palette().color(QPalette::Base);
    // The value is lower case while the data reads "Ort 5", so the match ignores case. Records
    // with i % 97 == 5 below 500 are 5, 102, 199, 296, 393 and 490, which gives six rows.
    ASSERT_TRUE(grid.ApplyFilter("ort=\"ort 5\""));
    EXPECT_EQ(grid.palette().color(QPalette::Base), QColor(0xEF, 0xEF, 0xEF));
    EXPECT_EQ(grid.Model().rowCount(), 6);
    // A malformed expression is refused with a single "Problem:" message and leaves the previous
    // filter and its six rows in place.
    EXPECT_FALSE(grid.ApplyFilter("ort=="));
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_TRUE(prompts.shown[0].startsWith(QStringLiteral("Problem: ")));
    EXPECT_EQ(grid.Model().rowCount(), 6);
    grid.ClearFilter();
    EXPECT_EQ(grid.palette().color(QPalette::Base), window);
    EXPECT_EQ(grid.Model().rowCount(), 500);
}

TEST(RecordGridWidget, CopyingMoreThanAHundredRowsCopiesAHundred)
{
    ScriptedPrompts prompts;
    auto table = PersonTable(300);
    MDBGrid grid(prompts, nullptr);
    grid.AttachTable(table.get());
    grid.SetColumns(";name;gebdat;");
    grid.resize(500, 300);
    grid.show();
    grid.SetCurrentRow(11);
    // Model rows 10 to 159 are 150 records, which is more than the limit of 100. In CellText
    // numbering these are rows 11 to 160, so the copy is expected to hold rows 11 through 110.
    grid.selectionModel()->select(QItemSelection(grid.model()->index(10, 0), grid.model()->index(159, 1)),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    grid.UpdateMenu();
    ASSERT_TRUE(grid.ItemEnabled(GridCopy));
    grid.RunMenuItem(GridCopy);
    EXPECT_EQ(prompts.shown, QStringList({ "Hinweis: Es können maximal 100 Datensätze kopiert werden." }));
    // Copied rows are separated by CRLF and their cells by tabs.
    const QStringList lines = QApplication::clipboard()->text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 100);
    EXPECT_EQ(lines.front(), grid.CellText(11, 0) + QLatin1Char('\t') + grid.CellText(11, 1));
    EXPECT_EQ(lines.back().section(QLatin1Char('\t'), 0, 0), grid.CellText(110, 0));

    // Ctrl+C is the same command: the selected rows, not the current cell;
    // the entry names the key.
    QApplication::clipboard()->clear();
    // Model rows 2 to 4 are CellText rows 3 to 5, which gives three lines.
    grid.selectionModel()->select(QItemSelection(grid.model()->index(2, 0), grid.model()->index(4, 1)),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QTest::keyClick(&grid, Qt::Key_C, Qt::ControlModifier);
    const QStringList copied = QApplication::clipboard()->text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(copied.size(), 3);
    EXPECT_EQ(copied.front(), grid.CellText(3, 0) + QLatin1Char('\t') + grid.CellText(3, 1));
    EXPECT_EQ(grid.PopupMenu()->actions().at(GridCopy)->shortcut(), QKeySequence(QKeySequence::Copy));

    // The menu shows the default entries; cut and delete need an owner.
    EXPECT_FALSE(grid.ItemEnabled(GridDelete));
    // Adding the GridDelete bit to the menu mask is what enables the delete entry.
    grid.SetMenuMask(4034 | (1 << GridDelete));
    EXPECT_TRUE(grid.ItemEnabled(GridDelete));
}

// The quick-search field stands over the sort column, whatever it is, and
// date columns are searched by year through their key field.
TEST(RecordGridWidget, QuickSearchFollowsTheSortColumn)
{
    ScriptedPrompts prompts;
    auto table = PersonTable(2000);
    MDBExtGrid ext(prompts, nullptr);
    MDBGrid& grid = *ext.Grid();
    grid.AttachTable(table.get());
    grid.SetColumns(";ort;name;gebdat;");
    grid.SetFieldWidths(";120;80;80;100;50;");
    ext.resize(700, 400);
    ext.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ext));
    QLineEdit* field = ext.SearchField();
    // The left edge of the current sort column is mapped into frame coordinates, where the search
    // field is placed.
    const auto fieldLeft = [&] { return grid.viewport()->mapTo(&ext, QPoint(grid.columnViewportPosition(grid.SortColumn()), 0)).x(); };
    EXPECT_TRUE(field->isVisible());
    EXPECT_EQ(field->x(), fieldLeft());
    // Widths follow table field order, so the name field gets 120 even though it is shown as the
    // second column.
    EXPECT_EQ(field->width(), 120); // the name's width

    grid.SetSortColumn(2);
    EXPECT_EQ(field->x(), fieldLeft());
    field->setFocus();
    // The year is matched through the key field, so the current row becomes the first one at or
    // after 1850.
    QTest::keyClicks(field, QStringLiteral("1850"));
    const int row = grid.CurrentRow();
    ASSERT_GT(row, 1);
    EXPECT_GE(grid.CellText(row, 2).toInt(), 1850);
    EXPECT_LT(grid.CellText(row - 1, 2).toInt(), 1850);
    EXPECT_TRUE(field->hasFocus());

    // Left at the start of the text moves to the sortable column on the left.
    field->setCursorPosition(0);
    QTest::keyClick(field, Qt::Key_Left);
    EXPECT_EQ(grid.SortColumn(), 1);
    EXPECT_TRUE(field->text().isEmpty());
    QTest::keyClick(field, Qt::Key_Left); // the place cannot be sorted
    EXPECT_EQ(grid.SortColumn(), 1);
    // The search ignores case and matches the first name at or after the text. With 2000 rows
    // every number from 000000 to 001999 exists, so "Person 001500" is found.
    QTest::keyClicks(field, QStringLiteral("PERSON 0015"));
    EXPECT_EQ(grid.CellText(grid.CurrentRow(), 1), QStringLiteral("Person 001500"));
    // Down hands keyboard focus from the search field to the grid.
    QTest::keyClick(field, Qt::Key_Down);
    EXPECT_TRUE(grid.hasFocus());
}

TEST(RecordGridWidget, AutoWidthFillsTheClientWidth)
{
    ScriptedPrompts prompts;
    auto table = PersonTable(10);
    MDBGrid grid(prompts, nullptr);
    grid.AttachTable(table.get());
    grid.SetColumns(";name;gebdat;text;");
    // The shown columns take widths 100, 50 and 100, so auto width keeps the first column at twice
    // the second while filling the viewport.
    grid.SetFieldWidths(";100;50;100;100;10;");
    grid.resize(700, 300);
    grid.show();
    grid.SetAutoWidth(true);
    for (int width : { 700, 431 }) {
        grid.resize(width, 300);
        QCoreApplication::processEvents();
        const int client = grid.viewport()->width();
        EXPECT_EQ(grid.columnWidth(0) + grid.columnWidth(1) + grid.columnWidth(2), client);
        // At a width of 431 the shares cannot all be whole pixels, which is why a tolerance of 1
        // is allowed.
        EXPECT_NEAR(grid.columnWidth(0), 2 * grid.columnWidth(1), 1);
    }
    // A column the user widens springs back to its share.
    grid.horizontalHeader()->resizeSection(0, 50);
    EXPECT_NEAR(grid.columnWidth(0), 2 * grid.columnWidth(1), 1);
}

TEST(RecordGridWidget, FilterDialogBuildsAndRemembers)
{
    ScriptedPrompts prompts;
    auto table = PersonTable(400);
    MDBGrid grid(prompts, nullptr);
    grid.AttachTable(table.get());
    grid.SetColumns(";name;gebdat;ort;");
    grid.show();

    WhenDialogOpens([](QDialog& dialog) {
        auto& form = static_cast<MDBGridFilterForm&>(dialog);
        // Entry 2 is the birth date column: choosing it proposes "zwischen".
        form.FieldBox(0)->setCurrentIndex(2);
        // The signal is emitted by hand because setting the index alone does not emit activated,
        // and the form reacts to activated.
        emit form.FieldBox(0)->activated(2);
        EXPECT_EQ(form.OperatorBox(0)->currentText(), QStringLiteral("zwischen"));
        EXPECT_TRUE(form.SecondValueEdit(0)->isVisibleTo(&form));
        form.ValueEdit(0)->setText(QStringLiteral("1800"));
        form.SecondValueEdit(0)->setText(QStringLiteral("kurz danach"));
        // The first click must be refused because "kurz danach" is not a date; the retry below is
        // then run on the same open dialog.
        form.OkButton()->click();
        // A text that is no date is refused; the dialog stays open.
        EXPECT_TRUE(form.isVisible());
        form.SecondValueEdit(0)->setText(QStringLiteral("1850"));
        form.OkButton()->click();
    });
    grid.OpenFilterDialog();
    EXPECT_EQ(prompts.shown, QStringList({ "Problem: Ungültiges Datum : kurz danach" }));
    ASSERT_TRUE(grid.IsFiltered());
    // Both bounds run on the key field. The lower year expands to its first day (+18000000) and
    // the upper year to its last day (+18501231), so all of 1850 lies inside the range.
    EXPECT_EQ(table->FilterExpression(), QByteArray("(gebdat1>=\"+18000000\" UND gebdat1<=\"+18501231\")"));
    bool found1850 = false;
    for (int row = 1; row <= grid.Model().RecordCount(); ++row) {
        const int year = grid.CellText(row, 1).toInt();
        EXPECT_TRUE(year >= 1800 && year <= 1850) << year;
        found1850 = found1850 || year == 1850;
    }
    EXPECT_TRUE(found1850) << "the year at the range's end belongs to it";

    // Reopened on the same grid, the dialog shows the last entries.
    WhenDialogOpens([](QDialog& dialog) {
        auto& form = static_cast<MDBGridFilterForm&>(dialog);
        EXPECT_EQ(form.ValueEdit(0)->text(), QStringLiteral("1800"));
        EXPECT_EQ(form.SecondValueEdit(0)->text(), QStringLiteral("1850"));
        // Clearing removes the filter and the remembered entries, so the dialog starts empty next
        // time.
        form.ClearButton()->click();
    });
    grid.OpenFilterDialog();
    EXPECT_FALSE(grid.IsFiltered());

    // After "Löschen", and on another grid, it starts empty.
    auto other = PersonTable(10, "andere");
    MDBGrid otherGrid(prompts, nullptr);
    otherGrid.AttachTable(other.get());
    otherGrid.SetColumns(";name;");
    WhenDialogOpens([](QDialog& dialog) {
        auto& form = static_cast<MDBGridFilterForm&>(dialog);
        EXPECT_EQ(form.FieldBox(0)->currentIndex(), 0);
        // Entry 0 is the unselected field and the following entries are the shown columns, so a
        // grid that shows only "name" offers two entries.
        EXPECT_EQ(form.FieldBox(0)->count(), 2);
        EXPECT_TRUE(form.ValueEdit(0)->text().isEmpty());
        dialog.reject();
    });
    otherGrid.OpenFilterDialog();
}

TEST(RecordGridWidget, ColumnDialogStoresTheLayoutPerVolume)
{
    folianto::testing::TempSettings temp;
    const std::unique_ptr<AppCore> core = temp.core();
    BandUserData userData(core->globals(), QStringLiteral("Personen"), 7);
    ScriptedPrompts prompts;
    auto table = PersonTable(20);
    MDBGrid grid(prompts, &core->globals().UserData());
    grid.AttachTable(table.get());
    // The layout is stored in this user data under the table name, which is "personen" here.
    grid.Model().SetUserData(&userData);
    grid.SetColumns(";name;gebdat;");
    grid.show();

    WhenDialogOpens([](QDialog& dialog) {
        auto& form = static_cast<MDBGridColsForm&>(dialog);
        // A fixed dialog: neither minimised, maximised nor resized.
        EXPECT_FALSE(form.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        EXPECT_EQ(form.minimumSize(), form.maximumSize());
        QListWidget* list = form.List();
        ASSERT_EQ(list->count(), 4); // the key field is never offered
        // The list follows table order (name, gebdat, ort, text), so row 2 is "Ort". After
        // checking it and moving it up twice the order is ort, name, gebdat, and row 2 becomes
        // "Geboren", which is then unchecked. This gives ";ort;name;".
        list->setCurrentRow(2);      // "Ort"
        list->item(2)->setCheckState(Qt::Checked);
        form.UpButton()->click();
        form.UpButton()->click();
        list->item(2)->setCheckState(Qt::Unchecked); // "Geboren"
        form.OkButton()->click();
    });
    grid.OpenColumnsDialog();
    EXPECT_EQ(grid.Model().ColumnsText(), QByteArray(";ort;name;"));
    EXPECT_EQ(userData.TabVisibleColumns(QStringLiteral("personen")), QStringLiteral(";ort;name;"));
    ASSERT_EQ(prompts.onceQuestions.size(), 1);
    EXPECT_TRUE(prompts.onceQuestions[0].text.contains(QStringLiteral("\"Standard\"")));
    // Sorting moves to "name", since the leading place column cannot be sorted.
    EXPECT_EQ(grid.SortColumn(), 1);

    // "Standard" brings back the owner's columns.
    WhenDialogOpens([](QDialog& dialog) {
        auto& form = static_cast<MDBGridColsForm&>(dialog);
        // Restoring the default brings back the columns given by SetColumns before the dialog
        // changed them.
        form.DefaultButton()->click();
        EXPECT_EQ(form.Result(), QByteArray(";name;gebdat;"));
        form.OkButton()->click();
    });
    grid.OpenColumnsDialog();
    EXPECT_EQ(grid.Model().ColumnsText(), QByteArray(";name;gebdat;"));
}
