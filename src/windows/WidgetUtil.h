#pragma once

class QString;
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
// The name a screen reader announces for a control without a label of its
// own; also given to the editor inside a combo or spin box, which takes the
// focus in its place.
void SetAccessibleName(QWidget* control, const QString& name);

}
