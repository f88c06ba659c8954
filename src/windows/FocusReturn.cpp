/*
 * Brings a widget's top-level window back to the front and activates it, unless it is hidden,
 * minimized, or a different modal dialog is open.
 */
#include "windows/FocusReturn.h"

#include <QApplication>
#include <QWidget>

namespace folianto {

void ReturnFocusTo(QWidget* widget)
{
    QWidget* window = widget ? widget->window() : nullptr;
    if (!window || !window->isVisible() || window->isMinimized())
        return;
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window)
        return;
    window->raise();
    window->activateWindow();
}

}
