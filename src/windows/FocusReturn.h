#pragma once

#include <QPointer>
#include <QWidget>

namespace folianto {

// Makes the window `widget` belongs to the active window again after a modal
// dialog it opened has closed. Left to itself, the window manager gives the
// focus to whichever window of the program it picks (often the library
// window, or none at all), and the next Esc meant for this window would go
// elsewhere. Nothing happens when the window is hidden or another modal
// dialog is still open.
void ReturnFocusTo(QWidget* widget);

// The same when the scope of a modal dialog ends, however it ends.
class FocusReturnOnExit
{
public:
    explicit FocusReturnOnExit(QWidget* widget)
        : m_window(widget ? widget->window() : nullptr)
    {
    }
    ~FocusReturnOnExit() { ReturnFocusTo(m_window); }
    FocusReturnOnExit(const FocusReturnOnExit&) = delete;
    FocusReturnOnExit& operator=(const FocusReturnOnExit&) = delete;

private:
    QPointer<QWidget> m_window;
};

}
