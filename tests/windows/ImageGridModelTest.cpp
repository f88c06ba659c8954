#include "windows/ImageGridModel.h"
#include "windows/ImageViewRules.h"

#include <gtest/gtest.h>

#include <string>

using namespace folianto;

namespace {

ImageGridItem Item(const char* name, int index, std::uint32_t size, std::uint32_t position, int width, int height,
    int depth, bool selected = false)
{
    ImageGridItem item;
    item.info.name = name;
    item.info.index = index;
    item.info.size = size;
    item.info.position = position;
    item.info.width = width;
    item.info.height = height;
    item.info.colourDepth = depth;
    item.selected = selected;
    return item;
}

// Every key orders the three pictures differently from the others, so a
// mode that sorts by the wrong field shows.
std::vector<ImageGridItem> ThreePictures()
{
    return {
        Item("beta", 2, 300, 48, 20, 30, 8, true),
        Item("Alpha", 3, 100, 64, 30, 10, 24),
        Item("gamma", 1, 200, 32, 10, 20, 1),
    };
}

std::string Names(const ImageGridModel& grid)
{
    std::string names;
    for (const auto& item : grid.Items())
        names += item.info.name.toStdString() + " ";
    return names;
}

ImageGridModel Grid(int count, int columns)
{
    ImageGridModel grid;
    grid.SetThumbSize(100, 100);
    grid.SetViewWidth(grid.CellWidth() * columns + 5);
    std::vector<ImageGridItem> items;
    for (int i = 0; i < count; ++i)
        items.push_back(Item(QByteArray::number(i).constData(), i, 1, static_cast<std::uint32_t>(i * 16), 1, 1, 8));
    grid.Append(std::move(items));
    return grid;
}

}

TEST(ImageGridModel, EverySortKeyInBothDirections)
{
    struct Case
    {
        int mode;
        const char* ascending;
    } const cases[] = {
        { ImageGridModel::ByDirectoryIndex, "gamma beta Alpha " },
        { ImageGridModel::ByName, "Alpha beta gamma " }, // compared in lower case
        { ImageGridModel::BySize, "Alpha gamma beta " },
        { ImageGridModel::ByPosition, "gamma beta Alpha " },
        { ImageGridModel::ByWidth, "gamma beta Alpha " },
        { ImageGridModel::ByHeight, "Alpha gamma beta " },
        { ImageGridModel::ByColourDepth, "gamma beta Alpha " },
    };
    for (const Case& c : cases) {
        ImageGridModel grid;
        grid.Append(ThreePictures());
        grid.SetSort(c.mode, 1);
        EXPECT_EQ(Names(grid), c.ascending) << "mode " << c.mode;
        grid.SetSort(c.mode, -1);
        std::string descending;
        for (int i = grid.Count() - 1; i >= 0; --i)
            descending += grid.At(i).info.name.toStdString() + " ";
        EXPECT_EQ(descending, c.ascending) << "mode " << c.mode << " descending";
    }
    // Selected first when ascending, last when descending; the others keep their order.
    ImageGridModel grid;
    grid.Append(ThreePictures());
    grid.SetSort(ImageGridModel::BySelection, 1);
    EXPECT_EQ(Names(grid), "beta Alpha gamma ");
    grid.SetSort(ImageGridModel::BySelection, -1);
    EXPECT_EQ(Names(grid), "Alpha gamma beta ");
}

TEST(ImageGridModel, AddKeepsTheOrderAndAppendSortsOnce)
{
    ImageGridModel grid;
    grid.SetSort(ImageGridModel::ByName, 1);
    for (const auto& item : ThreePictures())
        grid.Add(item);
    EXPECT_EQ(Names(grid), "Alpha beta gamma ");
    grid.Append({ Item("aaa", 9, 1, 1, 1, 1, 1), Item("zzz", 8, 1, 1, 1, 1, 1) });
    EXPECT_EQ(Names(grid), "aaa Alpha beta gamma zzz ");
    // The focused item keeps the focus through a new order.
    grid.SetFocus(1); // Alpha
    grid.SetSort(ImageGridModel::ByName, -1);
    EXPECT_EQ(grid.At(grid.Focus()).info.name, "Alpha");
}

TEST(ImageGridModel, ClickRules)
{
    ImageGridModel grid = Grid(10, 5);
    // Plain click: focus, select only it; the focus moved.
    EXPECT_TRUE(grid.Press(2, Qt::LeftButton, Qt::NoModifier));
    EXPECT_EQ(grid.SelectedIndices(), (std::vector<int> { 2 }));
    // Ctrl toggles, keeping the others.
    grid.Press(5, Qt::LeftButton, Qt::ControlModifier);
    grid.Release(Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(grid.SelectedIndices(), (std::vector<int> { 2, 5 }));
    grid.Press(5, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(grid.SelectedIndices(), (std::vector<int> { 2 }));
    // Shift: the range from the first selected item.
    grid.Press(7, Qt::LeftButton, Qt::ShiftModifier);
    grid.Release(Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(grid.SelectedIndices(), (std::vector<int> { 2, 3, 4, 5, 6, 7 }));
    // Pressing a selected item keeps the selection (it may be dragged);
    // releasing without modifiers selects only it.
    grid.Press(4, Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(grid.SelectedCount(), 6);
    grid.Release(Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(grid.SelectedIndices(), (std::vector<int> { 4 }));
    // Right button: a selected range stays, and the pop-up is due only when
    // the focus did not move.
    grid.Press(6, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_FALSE(grid.Press(6, Qt::RightButton, Qt::NoModifier));
    grid.Release(Qt::RightButton, Qt::NoModifier);
    EXPECT_EQ(grid.SelectedIndices(), (std::vector<int> { 4, 5, 6 }));
    EXPECT_TRUE(grid.Press(9, Qt::RightButton, Qt::ControlModifier));
    grid.Release(Qt::RightButton, Qt::ControlModifier);
    EXPECT_EQ(grid.SelectedIndices(), (std::vector<int> { 4, 5, 6, 9 }));
    // Dragging selects from the anchor to the item under the pointer.
    grid.Press(1, Qt::LeftButton, Qt::NoModifier);
    grid.DragTo(3);
    EXPECT_EQ(grid.SelectedIndices(), (std::vector<int> { 1, 2, 3 }));
    // Outside any item nothing changes.
    EXPECT_FALSE(grid.Press(-1, Qt::LeftButton, Qt::NoModifier));
    EXPECT_EQ(grid.SelectedCount(), 3);
}

TEST(ImageGridModel, Keys)
{
    // 23 items in 5 columns; a view of 2 whole rows (and a bit).
    ImageGridModel grid = Grid(23, 5);
    const int view = grid.CellHeight() * 2 + 30;
    ASSERT_EQ(grid.Rows(), 5);
    grid.Press(0, Qt::LeftButton, Qt::NoModifier);
    grid.Key(Qt::Key_Right, Qt::NoModifier, view);
    grid.Key(Qt::Key_Down, Qt::NoModifier, view);
    EXPECT_EQ(grid.Focus(), 6);
    grid.Key(Qt::Key_PageDown, Qt::NoModifier, view);
    EXPECT_EQ(grid.Focus(), 16);
    grid.Key(Qt::Key_PageDown, Qt::NoModifier, view);
    EXPECT_EQ(grid.Focus(), 22); // fewer than a page left: to the last
    grid.Key(Qt::Key_Up, Qt::NoModifier, view);
    EXPECT_EQ(grid.Focus(), 17);
    grid.Key(Qt::Key_PageUp, Qt::NoModifier, view);
    EXPECT_EQ(grid.Focus(), 7);
    // Page Up with fewer rows than a page above goes to the first item.
    grid.Key(Qt::Key_PageUp, Qt::NoModifier, view);
    EXPECT_EQ(grid.Focus(), 0);
    EXPECT_EQ(grid.SelectedIndices(), (std::vector<int> { 0 }));
    // With Shift the range from the anchor; without, only the focus.
    grid.Key(Qt::Key_End, Qt::ShiftModifier, view);
    EXPECT_EQ(grid.SelectedCount(), 23);
    grid.Key(Qt::Key_Home, Qt::NoModifier, view);
    EXPECT_EQ(grid.SelectedIndices(), (std::vector<int> { 0 }));
    grid.Key(Qt::Key_A, Qt::ControlModifier, view);
    EXPECT_EQ(grid.SelectedCount(), 23);
    EXPECT_TRUE(grid.Key(Qt::Key_Return, Qt::NoModifier, view));
    // Down on the last row stays.
    grid.Key(Qt::Key_End, Qt::NoModifier, view);
    grid.Key(Qt::Key_Down, Qt::NoModifier, view);
    EXPECT_EQ(grid.Focus(), 22);
}

TEST(ImageGridModel, GeometryAndVisibleRange)
{
    ImageGridModel grid = Grid(10000, 6);
    grid.SetTextLines(2);
    EXPECT_EQ(grid.CellHeight(), 100 + 2 * ImageGridModel::CellMargin + 32);
    EXPECT_EQ(grid.Columns(), 6);
    EXPECT_EQ(grid.Rows(), 1667);
    // A view of two and a half rows from inside row 10 shows rows 10 to 12.
    const auto [first, last] = grid.VisibleRange(grid.CellHeight() * 10 + 40, grid.CellHeight() * 5 / 2 + 10);
    EXPECT_EQ(first, 60);
    EXPECT_EQ(last, 77);
    EXPECT_EQ(grid.ItemAt(grid.CellWidth() * 2 + 3, grid.CellHeight() * 3 + 3), 20);
    EXPECT_EQ(grid.ItemAt(grid.CellWidth() * 6 + 3, 3), -1); // right of the last column
    EXPECT_EQ(grid.ItemAt(3, grid.ContentHeight() + 3), -1);
    // Scrolling shows a focused item whole.
    EXPECT_EQ(grid.ScrollToShow(0, 500, 300), 0);
    EXPECT_EQ(grid.ScrollToShow(60, 0, 300), grid.CellHeight() * 11 - 300);
}

TEST(ImageGridModel, SteppingWrapsAndVisitsOnlySelected)
{
    ImageGridModel grid = Grid(6, 3);
    grid.Press(5, Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(grid.Step(5, +1), 0); // last wraps to the first
    EXPECT_EQ(grid.Focus(), 0);
    EXPECT_EQ(grid.Step(0, -1), 5);
    // Two or more selected: only they are visited, with wrap-around.
    grid.Press(1, Qt::LeftButton, Qt::NoModifier);
    grid.Press(4, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(grid.Step(1, +1), 4);
    EXPECT_EQ(grid.Step(4, +1), 1);
    EXPECT_EQ(grid.Step(1, -1), 4);
    EXPECT_EQ(grid.SelectedIndices(), (std::vector<int> { 1, 4 }));
    ImageGridModel empty;
    EXPECT_EQ(empty.Step(0, 1), -1);
}

TEST(ImageViewRules, ZoomTable)
{
    using namespace ImageViewRules;
    const std::pair<int, double> table[] = { { 3, 3.0 }, { 2, 2.0 }, { 1, 1.0 }, { 0, 0.5 }, { -1, 1.0 / 3 },
        { -2, 0.25 }, { -3, 0.25 }, { 4, 3.0 } };
    for (const auto& [step, factor] : table)
        EXPECT_DOUBLE_EQ(ZoomFactor(step), factor) << step;
    EXPECT_EQ(OpenResolution(false, InitialFlags), 2);
    EXPECT_EQ(OpenResolution(true, InitialFlags), 5);
    EXPECT_EQ(OpenResolution(false, InitialFlags | OptimalDisplay), 5);
    EXPECT_EQ(OpenResolution(false, OptimalSize), 5);
}

TEST(ImageViewRules, RegionRule)
{
    using namespace ImageViewRules;
    EXPECT_FALSE(AcceptedRegion(QRect(10, 10, 4, 40)));
    EXPECT_FALSE(AcceptedRegion(QRect(10, 10, 40, 4)));
    EXPECT_TRUE(AcceptedRegion(QRect(10, 10, 5, 5)));

    const QSize picture(1000, 800);
    const QSize screen(1600, 1000); // 1.6 : 1
    // Too narrow: widened around its centre.
    EXPECT_EQ(FitRegion(QRect(400, 300, 100, 100), picture, screen), QRect(370, 300, 160, 100));
    // Too flat: heightened.
    EXPECT_EQ(FitRegion(QRect(400, 300, 320, 100), picture, screen), QRect(400, 250, 320, 200));
    // At the edge: moved back inside.
    const QRect edge = FitRegion(QRect(0, 750, 100, 50), picture, screen);
    EXPECT_EQ(edge.left(), 0);
    EXPECT_EQ(edge.bottom(), 799);
    EXPECT_EQ(edge.size(), QSize(100, 62));
    // Larger than the picture: cut to it, in proportion.
    const QRect whole = FitRegion(QRect(0, 0, 1000, 200), QSize(1000, 400), screen);
    EXPECT_TRUE(QRect(0, 0, 1000, 400).contains(whole));
    EXPECT_EQ(whole.width(), 640);
    EXPECT_EQ(whole.height(), 400);
    // A selection carried to a resolution twice as wide.
    EXPECT_EQ(ScaleRegion(QRect(10, 20, 30, 40), 800, 1600), QRect(20, 40, 60, 80));
}

TEST(ImageViewRules, ThumbnailResolutionAndScale)
{
    using namespace ImageViewRules;
    struct Case
    {
        bool small;
        int width;
        int resolution;
        bool scaled;
    } const cases[] = {
        { false, 100, 1, false },
        { false, 80, 1, true },
        { false, 101, 2, true },
        { true, 100, 2, true },
        { true, 60, 2, true },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ThumbnailResolution(c.small, c.width), c.resolution) << c.small << " " << c.width;
        EXPECT_EQ(ThumbnailScaled(c.small, c.width), c.scaled) << c.small << " " << c.width;
    }
    EXPECT_EQ(ThumbnailSize(QSize(120, 90), false, 100), QSize(120, 90)); // kept as loaded
    EXPECT_EQ(ThumbnailSize(QSize(800, 600), false, 150), QSize(150, 112)); // longer side = width; 112.5 to even
    EXPECT_EQ(ThumbnailSize(QSize(300, 600), true, 100), QSize(50, 100));
}
