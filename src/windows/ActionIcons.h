#pragma once

#include <QIcon>

namespace folianto {

// The icon of a command: the desktop's icon theme where it has `themeName`,
// else our own picture `ownName` (an SVG of the program's icon set), else none.
QIcon ActionIcon(const char* themeName, const char* ownName);

}
