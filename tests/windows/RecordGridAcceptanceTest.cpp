// The record grid on real data: the sample dictionary's 200,000 headwords with
// their pages, scrolled, sorted by a header click, filtered and rearranged
// through the dialogs as a user would. With FOLIANTO_SCREENSHOTS naming a
// folder, the grid and both dialogs are saved there.
#include "app/Cp1252.h"
#include "database/MDB.h"
#include "database/Record.h"
#include "support/Screenshots.h"
#include "support/ScriptedPrompts.h"
#include "windows/MDBExtGrid.h"
#include "windows/MDBGrid.h"
#include "windows/MDBGridColsForm.h"
#include "windows/MDBGridFilterForm.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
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

namespace {

// The sample dictionary, as the test command builds it.
QString SampleDictionary()
{
    for (const QString& folder : qEnvironmentVariable("FOLIANTO_FIT_VOLUMES").split(QLatin1Char(':')))
        if (folder.endsWith(QLatin1String("DeutschEnglisch")))
            return folder;
    return {};
}

// Headword, page and initial of every register entry ("Wort#A17").
std::unique_ptr<MDB> HeadwordTable(const QString& volume)
{
    QFile file(volume + QStringLiteral("/Data/Lemmata.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    auto table = std::make_unique<MDB>(QStringLiteral("stichwoerter"), QString(), 0, 3, true);
    table->AddField("wort", "Stichwort", KindText, 3, "seite", true, true);
    table->AddField("seite", "Seite", KindInteger, 10, "", true, true);
    table->AddField("anfang", "Anfang", KindText, 3, "wort", true, true);
    table->AddFieldDone();
    table->BeginUpdate();
    const QByteArrayList lines = file.readAll().split('\n');
    for (const QByteArray& line : lines) {
        const int hash = line.indexOf('#');
        if (hash <= 0)
            continue;
        const QByteArray word = line.left(hash);
        int at = hash;
        while (at < line.size() && line[at] == '#')
            ++at;
        const QByteArray page = line.mid(at + 1).trimmed(); // after the group letter
        auto record = std::make_unique<Record>(*table);
        record->ParseLine('\t' + word + '\t' + page + '\t' + word.left(1).toUpper());
        table->AddRecord(record);
    }
    table->EndUpdate();
    return table;
}

void Save(QWidget& widget, const char* name)
{
    folianto::testing::SaveScreenshot(widget, name);
}

}

TEST(RecordGridAcceptance, HeadwordsOfTheSampleDictionary)
{
    const QString volume = SampleDictionary();
    if (volume.isEmpty())
        GTEST_SKIP() << "the sample library is built by the test command";
    std::unique_ptr<MDB> table = HeadwordTable(volume);
    ASSERT_NE(table, nullptr);
    ASSERT_GE(table->Count(), 100000);

    folianto::testing::ScriptedPrompts prompts;
    QWidget window;
    window.setWindowTitle(QStringLiteral("Stichwörter – Wörterbuch Deutsch–Englisch"));
    MDBExtGrid ext(prompts, nullptr, &window);
    MDBGrid& grid = *ext.Grid();
    grid.AttachTable(table.get());
    grid.SetColumns(";wort;seite;anfang;");
    grid.SetFieldWidths(";300;60;60;");
    grid.SetAlignment("lrz");
    grid.SetAutoWidth(true);
    window.resize(900, 620);
    ext.resize(window.size());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(grid.Model().rowCount(), table->Count());

    // Scrolling reads only the rows in view, wherever they are.
    grid.Model().ResetCellsRead();
    for (int step = 1; step <= 4; ++step) {
        grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum() * step / 4);
        window.grab();
    }
    const int perScreen = grid.viewport()->height() / grid.DefaultRowHeight() + 1;
    EXPECT_LE(grid.Model().CellsRead(), 4LL * 3 * (perScreen + 1) * 2);

    // A click on the page header sorts by page (ties by headword order).
    QHeaderView* header = grid.horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
        QPoint(header->sectionViewportPosition(1) + 10, header->height() / 2));
    ASSERT_EQ(grid.SortColumn(), 1);
    EXPECT_LE(grid.CellText(1, 1).toInt(), grid.CellText(2, 1).toInt());
    EXPECT_LE(grid.CellText(5000, 1).toInt(), grid.CellText(5001, 1).toInt());

    // The quick-search field stands over the page column and finds a page.
    ext.SearchField()->setFocus();
    QTest::keyClicks(ext.SearchField(), QStringLiteral("1000"));
    EXPECT_GE(grid.CellText(grid.CurrentRow(), 1).toInt(), 1000);
    EXPECT_LT(grid.CellText(grid.CurrentRow() - 1, 1).toInt(), 1000);
    ext.SearchField()->clear();

    // The filter dialog from the grid's menu: headwords that contain "haus".
    grid.SetSortColumn(0);
    QTimer::singleShot(0, [] {
        auto* form = qobject_cast<MDBGridFilterForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        form->FieldBox(0)->setCurrentIndex(1);
        emit form->FieldBox(0)->activated(1);
        form->ValueEdit(0)->setText(QStringLiteral("Haus"));
        form->FieldBox(1)->setCurrentIndex(2);
        emit form->FieldBox(1)->activated(2);
        form->OperatorBox(1)->setCurrentIndex(static_cast<int>(FilterOperator::LessEqual));
        form->ValueEdit(1)->setText(QStringLiteral("5000"));
        Save(*form, "record-grid-filter-dialog");
        form->OkButton()->click();
    });
    grid.UpdateMenu();
    grid.PopupMenu()->actions().at(GridFilter)->trigger();
    ASSERT_TRUE(grid.IsFiltered());
    EXPECT_EQ(table->FilterExpression(), QByteArray("wort$\"*haus*\" UND seite<=\"5000\""));
    const int filtered = grid.Model().RecordCount();
    EXPECT_GT(filtered, 50);
    EXPECT_LT(filtered, table->Count());
    for (int row = 1; row <= filtered; row += 1 + filtered / 50) {
        EXPECT_TRUE(grid.CellText(row, 0).contains(QStringLiteral("haus"), Qt::CaseInsensitive));
        EXPECT_LE(grid.CellText(row, 1).toInt(), 5000);
    }
    EXPECT_EQ(grid.palette().color(QPalette::Base), QColor(0xEF, 0xEF, 0xEF));
    grid.SetCurrentRow(1);
    window.grab();
    Save(window, "record-grid");

    // The column dialog: the initial column moves to the front.
    QTimer::singleShot(0, [] {
        auto* form = qobject_cast<MDBGridColsForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        form->List()->setCurrentRow(2);
        form->UpButton()->click();
        form->UpButton()->click();
        Save(*form, "record-grid-columns-dialog");
        form->OkButton()->click();
    });
    grid.PopupMenu()->actions().at(GridArrangeColumns)->trigger();
    EXPECT_EQ(grid.Model().ColumnsText(), QByteArray(";anfang;wort;seite;"));
}
