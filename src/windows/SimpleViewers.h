#pragma once

#include <QString>

class QWidget;

namespace folianto {

class Band;

// Plain viewers for what a click on a page opens, owned by the window that
// opened them (the full image viewer comes later; HTML pages: HTMLForm; tables: TabForm).
void ShowPictureWindow(QWidget* owner, Band& band, const QString& name);

}
