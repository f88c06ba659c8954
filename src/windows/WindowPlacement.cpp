/*
 * Fits a rectangle inside a work area: its size is shrunk first, then its corner is shifted.
 */
#include "windows/WindowPlacement.h"

#include <algorithm>

namespace folianto {

QRect ClampToWorkArea(const QRect& rect, const QRect& workArea)
{
    if (workArea.isEmpty())
        return rect;
    const int width = std::clamp(rect.width(), 1, workArea.width());
    const int height = std::clamp(rect.height(), 1, workArea.height());
    // The size is clamped first, so the shift fits the final width. Example: width 800 and left
    // 500 in an area 1024 wide from 0 gives a left of 224.
    const int left = std::clamp(rect.left(), workArea.left(), workArea.left() + workArea.width() - width);
    const int top = std::clamp(rect.top(), workArea.top(), workArea.top() + workArea.height() - height);
    return QRect(left, top, width, height);
}

}
