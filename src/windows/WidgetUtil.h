#pragma once

class QWidget;

namespace folianto {

// Whether the widgets are drawn in a themed style; false for the plain
// "Windows" look of Qt, which stands for the classic unthemed desktop.
bool ThemesActive();

// Tells every button of `container` that is not under the pointer that the
// pointer has left it. Tool bars and side bars call it after a pop-up menu or
// dialog closed: a button that was hovered when it opened would otherwise
// keep its hover look until the pointer next crosses it.
void ResetHover(QWidget* container);

}
