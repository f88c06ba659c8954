#pragma once

#include <QString>

class QWidget;

namespace folianto {

class Band;

// Plain viewers for what a click on a page opens, owned by the window that
// opened them (the full image viewer and HTML window come later; tables: TabForm).
void ShowPictureWindow(QWidget* owner, Band& band, const QString& name);
// Pictures the page refers to come from the volume's image library.
void ShowHtmlWindow(QWidget* owner, const QString& html, const QString& baseFolder, Band* band);

}
