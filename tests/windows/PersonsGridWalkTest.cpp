// The persons panel of the library window on the sample library, as a new
// user meets it: Ctrl+P, a name typed, Enter; the grid's columns share its
// whole width, so the volume column at the end is not cut.
//
// Runs only when FOLIANTO_SAMPLE_LIBRARY names the sample library; meant for
// Xvfb with a window manager (scripts/run-walks.sh). With FOLIANTO_SCREENSHOTS
// naming a folder, the panel is saved there (docs/images/ of the manual).

#include "support/SampleLibraryWalk.h"
#include "windows/MDBExtGrid.h"
#include "windows/MDBGrid.h"
#include "windows/PersonenFrame.h"

#include <QHeaderView>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace folianto;
using namespace folianto::testing;

TEST(PersonsGridWalk, ColumnsFillTheGrid)
{
    SampleLibrary sample;
    if (!sample.open())
        GTEST_SKIP() << "FOLIANTO_SAMPLE_LIBRARY does not name the sample library";
    LibForm& library = *sample.library;
    library.resize(1500, 900);
    library.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&library));
    library.activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return library.isActiveWindow(); }));

    QTest::keyClick(&library, Qt::Key_P, Qt::ControlModifier);
    PersonenFrame& persons = *library.personsPanel();
    ASSERT_TRUE(WaitUntil([&] { return persons.isVisible(); }));
    persons.NameEdit()->setFocus();
    QTest::keyClicks(persons.NameEdit(), QStringLiteral("bach"));
    QTest::keyClick(persons.NameEdit(), Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return persons.Loaded(); }, 20000));
    MDBGrid& grid = *persons.Grid()->Grid();
    ASSERT_TRUE(WaitUntil([&] { return grid.model()->rowCount() > 0; }));
    Settle();

    int columnsWidth = 0;
    for (int column = 0; column < grid.model()->columnCount(); ++column)
        columnsWidth += grid.columnWidth(column);
    EXPECT_GE(columnsWidth, grid.viewport()->width() - grid.model()->columnCount());
    EXPECT_LE(columnsWidth, grid.viewport()->width());
    // The last column, the volume's title, is wide enough for its caption.
    const int last = grid.model()->columnCount() - 1;
    EXPECT_GE(grid.columnWidth(last),
        grid.horizontalHeader()->fontMetrics().horizontalAdvance(
            grid.model()->headerData(last, Qt::Horizontal).toString()));
    EXPECT_TRUE(SaveScreenshot(library, "persons-name"));
}
