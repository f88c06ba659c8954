#pragma once

#include <QRect>

#include <functional>

namespace folianto {

// What the preferences need to know of the screen: the work area (the screen
// without task bars) and the colour depth in bits per pixel.
struct ScreenInfo
{
    QRect workArea;
    int colourDepth = 32;
};

using ScreenInfoProvider = std::function<ScreenInfo()>;

// The primary screen of the running application; a plain 1024 x 768 true-colour
// area when there is none (headless tools).
ScreenInfo PrimaryScreenInfo();

}
