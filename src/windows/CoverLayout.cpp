/*
 * Places cover buttons in a grid of equal-width columns: open volumes under their label first,
 * then closed volumes under theirs. Each row is as tall as its tallest button.
 */
#include "windows/CoverLayout.h"

#include <algorithm>

namespace folianto {

namespace {

// Lays out one group below `top`; returns the y below it.
int layoutGroup(int columns, int top, const std::vector<int>& heights, std::vector<QPoint>& positions)
{
    int y = top;
    int rowHeight = 0;
    for (std::size_t i = 0; i < heights.size(); ++i) {
        const int column = static_cast<int>(i) % columns;
        if (column == 0 && i > 0) {
            // A new row starts below the tallest button of the row before it, plus one gap.
            y += rowHeight + CoverButtonGap;
            rowHeight = 0;
        }
        positions.emplace_back(CoverButtonGap + column * (CoverButtonWidth + CoverButtonGap), y);
        rowHeight = std::max(rowHeight, heights[i]);
    }
    // An empty group adds no height, so the closed label follows straight after the open label's
    // space.
    return heights.empty() ? y : y + rowHeight + CoverButtonGap;
}

}

CoverLayout LayoutCovers(int boxWidth, int labelHeight, const std::vector<int>& openHeights,
    const std::vector<int>& closedHeights)
{
    // 4 pixels are left for the box border. For example, a width of 300 gives 296/67 = 4 columns,
    // at x = 4, 71, 138 and 205. A box too narrow for one column still gets a single column.
    const int columns = std::max(1, (boxWidth - 4) / (CoverButtonWidth + CoverButtonGap));
    CoverLayout layout;
    layout.openLabel = QPoint(CoverButtonGap, CoverButtonGap);
    int y = layoutGroup(columns, CoverButtonGap + labelHeight + CoverButtonGap, openHeights, layout.openButtons);
    layout.closedLabel = QPoint(CoverButtonGap, y);
    y = layoutGroup(columns, y + labelHeight + CoverButtonGap, closedHeights, layout.closedButtons);
    // The y returned after the closed group already includes the gap below its last row.
    layout.height = y;
    return layout;
}

}
