#pragma once

#include <QPoint>

#include <vector>

namespace folianto {

// Where the cover buttons of "Meine Bände" go: the label "Geöffnet" with the
// buttons of open volumes below it, then "Geschlossen" with the closed ones, in
// as many columns of 63-pixel buttons as the box width allows.
struct CoverLayout
{
    QPoint openLabel;
    QPoint closedLabel;
    std::vector<QPoint> openButtons;   // in the order given
    std::vector<QPoint> closedButtons;
    int height = 0;                    // of everything laid out
};

inline constexpr int CoverButtonWidth = 63;
inline constexpr int CoverButtonGap = 4;

// Button heights are picture height + 8.
CoverLayout LayoutCovers(int boxWidth, int labelHeight, const std::vector<int>& openHeights,
    const std::vector<int>& closedHeights);

}
