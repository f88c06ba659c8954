#pragma once

#include <QRect>

namespace folianto {

// A stored window rectangle moved and shrunk so that it lies fully inside the
// work area (a screen may have been removed since it was stored).
QRect ClampToWorkArea(const QRect& rect, const QRect& workArea);

}
