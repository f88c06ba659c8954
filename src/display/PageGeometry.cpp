/*
 * Fits the page to an available area. One scale factor scales every logical measure: the smaller
 * of the height and width ratios, or the height ratio alone. The body text is then shrunk until a
 * sample line fits between the margins and the stored lines fit the height. Finally the margins
 * are recomputed to centre the text block on the page.
 */
#include "display/PageGeometry.h"

#include "app/Rounding.h"
#include "display/CodedText.h"

#include <algorithm>

namespace folianto {

namespace {

const QByteArray& sampleLine()
{
    // "Weise zu nähern wußte, betrat sie seinen Palast in den" in Windows-1252.
    static const QByteArray line("Weise zu n\xE4hern wu\xDFte, betrat sie seinen Palast in den");
    return line;
}

int nearest(double value)
{
    return static_cast<int>(RoundHalfEven(value));
}

}

int LevelStyle(int level)
{
    return level == 4 ? 1 : level == 6 ? 2 : 0;
}

PageGeometry PageGeometry::Fit(TextMetrics& metrics, const DisplayFonts& fonts, int availableWidth,
    int availableHeight, bool fitHeightOnly)
{
    PageGeometry g;
    // With no room every measure is zeroed, so levelHeights[0] is 0 and layout stops at once.
    if (availableHeight <= 0 || (!fitHeightOnly && availableWidth <= 0)) {
        g = PageGeometry {};
        g.width = g.height = 0;
        g.levelHeights = {};
        g.smallHeight = g.lineGap = g.leftMargin = g.rightMargin = g.topMargin = g.bottomMargin = 0;
        g.letterSpacing = 0;
        return g;
    }
    // Example: 1463 pixels high and 500 wide give d = min(1.0, 0.5) = 0.5, so the page is 500 x
    // 732 (731.5 rounds to even).
    double d = availableHeight / double(LogicalHeight);
    if (!fitHeightOnly)
        d = std::min(d, availableWidth / double(LogicalWidth));

    g.width = nearest(d * LogicalWidth);
    g.height = nearest(d * LogicalHeight);
    for (std::size_t i = 0; i < LevelUnits.size(); ++i)
        g.levelHeights[i] = nearest(d * LevelUnits[i]);
    g.smallHeight = nearest(d * 40);
    g.lineGap = nearest(d * 5);
    g.leftMargin = g.rightMargin = nearest(d * 30);
    g.topMargin = nearest(d * 15);
    g.bottomMargin = nearest(d * 72);
    g.blockPictureSpace = 0;
    g.letterSpacing = nearest(d * 9);
    const int fitted = g.levelHeights[0];

    TextCanvas canvas(metrics);
    fonts.SelectFont(canvas, 0);
    canvas.font.height = g.levelHeights[0];
    // Levels 0, 4, 5 and 6 share the body size and shrink together.
    auto shrinkBodyLevels = [&g] {
        for (std::size_t level : { 0u, 4u, 5u, 6u })
            --g.levelHeights[level];
    };
    while (g.levelHeights[0] >= 2
        && fonts.TextWidth(canvas, sampleLine()) > g.width - g.leftMargin - g.rightMargin) {
        shrinkBodyLevels();
        canvas.font.height = g.levelHeights[0];
    }
    const int textHeight = g.height - g.topMargin - g.bottomMargin;
    // The line gap is given up first, then the body size, until 27 lines of height plus gap fit
    // strictly inside the text height.
    while (g.lineGap > 0 && (g.lineGap + g.levelHeights[0]) * LinesPerPage >= textHeight)
        --g.lineGap;
    while (g.levelHeights[0] > 1 && (g.levelHeights[0] + g.lineGap) * LinesPerPage >= textHeight)
        shrinkBodyLevels();
    // Levels 1 to 3 keep their proportion to the shrunk body size: with d = 1 and the body shrunk
    // from 50 to 45, level 1 becomes nearest(67 * 45 / 50) = 60.
    for (std::size_t level : { 1u, 2u, 3u })
        g.levelHeights[level] = fitted < 1 ? 0 : nearest(d * LevelUnits[level] * g.levelHeights[0] / fitted);

    const int w = fonts.TextWidth(canvas, sampleLine());
    if (w < g.width) {
        g.leftMargin = (g.width - w) / 2;
        g.rightMargin = g.width - g.leftMargin - w;
    } else {
        g.leftMargin = g.rightMargin = 0;
    }
    const int m = (g.levelHeights[0] + g.lineGap) * LinesPerPage;
    if (m < g.height) {
        // Three eighths of the free height go above the text block and the rest below it.
        g.topMargin = (g.height - m) * 3 / 8;
        g.bottomMargin = g.height - g.topMargin - m;
    } else {
        g.topMargin = g.bottomMargin = 0;
    }
    g.scale = d;
    return g;
}

}
