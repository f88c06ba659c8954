#pragma once

#include <array>

namespace folianto {

class DisplayFonts;
class TextMetrics;

// The page's logical 1000 x 1463 units scaled to the pixels available, with
// the text size and margins fitted so that the stored lines fit the page.
struct PageGeometry
{
    static constexpr int LogicalWidth = 1000;
    static constexpr int LogicalHeight = 1463;
    static constexpr int LinesPerPage = 27;
    static constexpr std::array<int, 7> LevelUnits = { 50, 67, 61, 55, 50, 50, 50 };

    int width = 0;
    int height = 0;
    double scale = 0;
    std::array<int, 7> levelHeights = LevelUnits;
    int smallHeight = 40;
    int lineGap = 5;
    int leftMargin = 30;
    int rightMargin = 30;
    int topMargin = 15;
    int bottomMargin = 72;
    int blockPictureSpace = 0;
    int letterSpacing = 9;

    // Raised small text is moved down by this much.
    int raiseOffset() const { return levelHeights[0] - smallHeight; }

    // The geometry for an available area. An area without room (width or
    // height of 0 or less) gives an empty page of level 0 = 0, which paints nothing.
    static PageGeometry Fit(TextMetrics& metrics, const DisplayFonts& fonts, int availableWidth,
        int availableHeight, bool fitHeightOnly = false);
};

// Style bits of a level: bold for level 4, italic for level 6.
int LevelStyle(int level);

}
