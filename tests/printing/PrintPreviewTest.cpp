/*
 * Tests the print preview's sheet planning. It covers sheet counts, cell rectangles from margins
 * and gaps given as percentages of the sheet, height-limited cells on wide sheets, and a size
 * handler that may change the cell. It also covers halves rounding to even, plans with no room,
 * setters ignored while printing, and layout values clamped whether set or loaded from settings.
 * Preview builds a preview from a maximum page, a range text and counts across and down. PagesOf
 * lists each cell's page, with 0 for an empty cell.
 */
#include "printing/PrintPreview.h"

#include "app/AppCore.h"
#include "support/TempSettings.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

using namespace folianto;

namespace {

PrintPreview Preview(const QString& text, int maxPage, int across, int down)
{
    PrintPreview preview;
    preview.SetMaxPage(maxPage);
    preview.SetPrintStr(text);
    PrintLayout layout;
    layout.NrSeitenHor = across;
    layout.NrSeitenVer = down;
    preview.SetLayout(layout);
    return preview;
}

std::vector<int> PagesOf(const SheetPlan& plan)
{
    std::vector<int> pages;
    for (const SheetCell& cell : plan.cells)
        pages.push_back(cell.page);
    return pages;
}

TEST(PrintPreview, SheetCount)
{
    // Sheets are pages divided by cells per sheet, rounded up: 5 on 4 gives 2 and 9 on 3 gives 3.
    // Page 30 beyond 20 selects nothing, so 0 sheets.
    EXPECT_EQ(Preview(QStringLiteral("1-5"), 20, 2, 2).NrPages(), 2);
    EXPECT_EQ(Preview(QStringLiteral("1-4"), 20, 2, 2).NrPages(), 1);
    EXPECT_EQ(Preview(QStringLiteral("1-9"), 20, 3, 1).NrPages(), 3);
    EXPECT_EQ(Preview(QStringLiteral("1"), 20, 1, 1).NrPages(), 1);
    EXPECT_EQ(Preview(QStringLiteral("30"), 20, 2, 2).NrPages(), 0);
    EXPECT_EQ(Preview(QStringLiteral("1-5"), 20, 2, 2).NrSeiten(), 5);
}

// Five pages two by two on a sheet of 1000 x 1414 with margins of 5 % and gaps of 3 %:
// margins 50 / 71 (70.7), gaps 30 / 42 (42.42); usable 870 x 1230; cells 435 x 615.
TEST(PrintPreview, TwoByTwoWithFivePages)
{
    PrintPreview preview = Preview(QStringLiteral("1-5"), 20, 2, 2);
    const QRect sheet(0, 0, 1000, 1414);
    std::vector<QSize> sizes;
    // The handler only records each cell size it is offered.
    const CellSizeHandler record = [&sizes](int& w, int& h) { sizes.emplace_back(w, h); };

    preview.SetPageNr(1);
    const SheetPlan first = preview.Plan(sheet, record);
    ASSERT_TRUE(first.drawable);
    // The width-limited cell fits the height, so the handler is asked once; 615 / 435 keeps the
    // sheet's ratio of 1414 / 1000.
    EXPECT_EQ(sizes, std::vector<QSize> { QSize(435, 615) });
    ASSERT_EQ(first.cells.size(), 4u);
    EXPECT_EQ(first.cells[0].rect, QRect(50, 71, 435, 615));
    // The second column starts at 50 + 435 + 30 = 515, and the second row at 71 + 615 + 42 = 728.
    EXPECT_EQ(first.cells[1].rect, QRect(515, 71, 435, 615));
    EXPECT_EQ(first.cells[2].rect, QRect(50, 728, 435, 615));
    EXPECT_EQ(first.cells[3].rect, QRect(515, 728, 435, 615));
    EXPECT_EQ(PagesOf(first), (std::vector<int> { 1, 2, 3, 4 }));

    preview.SetPageNr(2);
    // Moving the sheet by 7, 9 moves the cells too, giving 57, 80; page 5 is alone, and the other
    // cells have page 0 and are empty.
    const SheetPlan second = preview.Plan(sheet.translated(7, 9));
    EXPECT_EQ(PagesOf(second), (std::vector<int> { 5, 0, 0, 0 }));
    EXPECT_EQ(second.cells[0].rect.topLeft(), QPoint(57, 80));
    EXPECT_TRUE(second.cells[1].empty());

    preview.SetPageNr(3);
    // Sheet 3 lies past the two sheets, so all its cells are empty.
    EXPECT_EQ(PagesOf(preview.Plan(sheet)), (std::vector<int> { 0, 0, 0, 0 }));
}

// A wide sheet: the cell the width allows (1800 x 2545) is too tall, so the
// height decides (900) and the width follows it (636.49 -> 636).
TEST(PrintPreview, HeightLimitedCells)
{
    PrintPreview preview = Preview(QStringLiteral("1"), 20, 1, 1);
    preview.SetPageNr(1);
    std::vector<QSize> sizes;
    const SheetPlan plan
        = preview.Plan(QRect(0, 0, 2000, 1000), [&sizes](int& w, int& h) { sizes.emplace_back(w, h); });
    // 5 % margins give 100 and 50, leaving 1800 x 900. The width-based cell is 2545 high, so the
    // handler sees a second, height-based size.
    EXPECT_EQ(sizes, (std::vector<QSize> { QSize(1800, 2545), QSize(636, 900) }));
    ASSERT_EQ(plan.cells.size(), 1u);
    EXPECT_EQ(plan.cells[0].rect, QRect(100, 50, 636, 900));
}

// The handler may change the cell: printing fits its pages there.
TEST(PrintPreview, CellSizeHandlerDecides)
{
    PrintPreview preview = Preview(QStringLiteral("1-2"), 20, 2, 1);
    preview.SetPageNr(1);
    const SheetPlan plan = preview.Plan(QRect(0, 0, 1000, 1414), [](int& w, int& h) {
        w = 300;
        h = 400;
    });
    // The handler's 300 x 400 sets the grid, so the second cell starts one handler width and one
    // 30-pixel gap after the first.
    EXPECT_EQ(plan.cells[1].rect, QRect(50 + 300 + 30, 71, 300, 400));
}

TEST(PrintPreview, HalvesRoundToEven)
{
    PrintPreview preview = Preview(QStringLiteral("1"), 20, 1, 1);
    preview.SetPageNr(1);
    // 5 % of 1050 is 52.5 -> 52; 5 % of 1070 is 53.5 -> 54.
    EXPECT_EQ(preview.Plan(QRect(0, 0, 1050, 3000)).cells[0].rect.left(), 52);
    EXPECT_EQ(preview.Plan(QRect(0, 0, 1070, 3000)).cells[0].rect.left(), 54);
}

TEST(PrintPreview, NothingDrawnWithoutRoom)
{
    PrintPreview preview = Preview(QStringLiteral("1-200"), 200, 10, 10);
    preview.SetPageNr(1);
    // 30 pixels: margins 2 + 2, nine gaps of 1: 17 left for 10 cells, less than 2 each.
    bool asked = false;
    // Without room the handler is never called and no cells are planned; a zero-size sheet is not
    // drawable either.
    const SheetPlan plan = preview.Plan(QRect(0, 0, 30, 3000), [&asked](int&, int&) { asked = true; });
    EXPECT_FALSE(plan.drawable);
    EXPECT_TRUE(plan.cells.empty());
    EXPECT_FALSE(asked);
    EXPECT_FALSE(preview.Plan(QRect(0, 0, 0, 0)).drawable);
    EXPECT_TRUE(preview.Plan(QRect(0, 0, 1000, 1414)).drawable);

    // The preview of a control without room paints the sheet and nothing else.
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QPainter painter(&image);
    // The sheet is painted white over the blue, even though no cells fit.
    preview.PaintPreview(painter, image.size());
    painter.end();
    EXPECT_EQ(image.pixelColor(20, 20), QColor(Qt::white));
}

TEST(PrintPreview, WritesIgnoredWhilePrinting)
{
    PrintPreview preview = Preview(QStringLiteral("1-5"), 20, 2, 2);
    // While printing is on, every setter is ignored: the range stays ";1-5;", five pages, two
    // across. The page number stays 0 because SetPageNr(9) is dropped too.
    preview.SetPrinting(true);
    preview.SetPrintStr(QStringLiteral("1"));
    preview.SetMaxPage(2);
    preview.SetLayout(PrintLayout {});
    preview.SetPageNr(9);
    EXPECT_EQ(preview.PrintStr(), QStringLiteral(";1-5;"));
    EXPECT_EQ(preview.NrSeiten(), 5);
    EXPECT_EQ(preview.Layout().NrSeitenHor, 2);
    EXPECT_EQ(preview.PageNr(), 0);
    // Once printing ends, writes take effect again.
    preview.SetPrinting(false);
    preview.SetPrintStr(QStringLiteral("1"));
    EXPECT_EQ(preview.NrSeiten(), 1);
}

// Counts, gaps and margins of 0 or less (and absurdly large ones) never reach
// the geometry: they are clamped, whether typed or stored.
TEST(PrintPreview, LayoutValuesAreClamped)
{
    // The first two values are the counts across and down; the third and eighth are the horizontal
    // and bottom margins, as the settings written below show. Values below 1 become 1, and the
    // last two are capped at 30.
    PrintLayout bad { 0, -3, 0, -1, 0, -7, 500, 31 };
    const PrintLayout clamped = bad.Clamped();
    EXPECT_EQ(clamped.Values(), (std::array<int, 8> { 1, 1, 1, 1, 1, 1, 30, 30 }));

    PrintPreview preview;
    preview.SetLayout(bad);
    EXPECT_EQ(preview.Layout(), clamped);

    folianto::testing::TempSettings settings;
    auto core = settings.core();
    Globals& globals = core->globals();
    // Fresh settings load 2 for every value.
    EXPECT_EQ(PrintLayout::Load(globals).Values(), (std::array<int, 8> { 2, 2, 2, 2, 2, 2, 2, 2 }));
    globals.WriteGlobalInteger(QStringLiteral("PageCountHor"), 0);
    globals.WriteGlobalInteger(QStringLiteral("PageCountVer"), -4);
    globals.WriteGlobalInteger(QStringLiteral("PageMarginHor"), 0);
    globals.WriteGlobalInteger(QStringLiteral("PageMarginBottom"), 1000);
    // Stored counts 0 and -4 load as 1, the margin 0 loads as 1, and the bottom margin 1000 loads
    // as 30.
    EXPECT_EQ(PrintLayout::Load(globals).Values(), (std::array<int, 8> { 1, 1, 1, 2, 2, 2, 2, 30 }));

    PrintLayout stored { 3, 4, 5, 6, 7, 8, 9, 10 };
    // Saving and loading gives back the same layout.
    stored.Save(globals);
    EXPECT_EQ(PrintLayout::Load(globals), stored);
}

}
