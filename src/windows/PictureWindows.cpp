/*
 * Opens, reuses, prints, edits, closes and refreshes picture windows, using one process-wide
 * ViewerSettings that holds guarded pointers to the open windows. Every entry point first drops
 * pointers whose window was destroyed, so the list holds only live windows. Its last entry is the
 * newest window, from which a new window takes its view flags and position.
 */
#include "windows/PictureWindows.h"

#include "windows/ImageViewRules.h"

#include <QGuiApplication>
#include <QScreen>

namespace folianto {

namespace {

QRect workArea(QWidget* near)
{
    const QScreen* screen = near && near->screen() ? near->screen() : QGuiApplication::primaryScreen();
    // Without any screen, a 1024×768 area at the origin is assumed.
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

void prune(ViewerSettings& settings)
{
    settings.windows.removeAll(QPointer<ImageForm>());
}

}

ViewerSettings& PictureViewerSettings()
{
    static ViewerSettings settings;
    return settings;
}

ImageForm* OpenPicture(const PictureRequest& request)
{
    ViewerSettings& settings = PictureViewerSettings();
    prune(settings);
    ImageForm* window = nullptr;
    if (!request.newWindow) {
        for (const QPointer<ImageForm>& open : settings.windows)
            if (open && open->Owner() == request.owner && open->isVisible()) {
                window = open;
                break;
            }
    }
    // A new window inherits the newest window's view flags, or the initial flags when none is
    // open, and always gets WindowMode added.
    const int flagsOfNewest = settings.windows.isEmpty() ? ImageViewRules::InitialFlags : settings.windows.last()->ViewFlags();
    const bool created = !window;
    if (created) {
        window = new ImageForm(request.owner);
        window->SetViewFlags(flagsOfNewest | ImageViewRules::WindowMode);
    }
    const int resolution = ImageViewRules::OpenResolution(request.highResolution, window->ViewFlags());
    if (!window->ShowPicture(request, resolution)) {
        // Nothing to show: a new window goes at once instead of staying hidden.
        if (created)
            delete window;
        return nullptr;
    }
    if (created) {
        if (settings.windows.isEmpty()) {
            const QRect area = workArea(request.owner);
            // Without a remembered placement, the first window covers three quarters of the work
            // area, an eighth in from its top-left corner: an area of 1600×900 at 0,0 gives
            // 200,112 sized 1200×675.
            if (settings.placement.isEmpty())
                settings.placement = QRect(area.x() + area.width() / 8, area.y() + area.height() / 8,
                    area.width() * 3 / 4, area.height() * 3 / 4);
            window->setGeometry(settings.placement);
        } else {
            // Further windows: 16 pixels right of and below the newest one.
            ImageForm* newest = settings.windows.last();
            window->setGeometry(newest->geometry().translated(16, 16));
            if (newest->isMaximized())
                window->setWindowState(Qt::WindowMaximized);
        }
        settings.windows.append(window);
        // The maximized setting applies only when this window is the only one open.
        if (settings.windows.size() == 1 && settings.maximized)
            window->showMaximized();
        else
            window->show();
    } else {
        window->raise();
    }
    window->activateWindow();
    return window;
}

namespace {

// Loads the largest resolution into a window that is never shown.
template <typename Work>
void withHiddenWindow(const PictureRequest& request, Work work)
{
    ImageForm window(request.owner);
    // The window lives on the stack and is destroyed on return; a picture that fails to load skips
    // the work.
    if (!window.ShowPicture(request, 5))
        return;
    work(window);
}

}

void PrintPicture(const PictureRequest& request)
{
    withHiddenWindow(request, [](ImageForm& window) { window.Print(true); });
}

void EditPicture(const PictureRequest& request)
{
    withHiddenWindow(request, [](ImageForm& window) { window.EditInEditor(); });
}

void ClosePictures(QWidget* owner)
{
    ViewerSettings& settings = PictureViewerSettings();
    prune(settings);
    // The loop runs over a copy, so changes to settings.windows while windows close do not disturb
    // it.
    const QList<QPointer<ImageForm>> windows = settings.windows;
    for (const QPointer<ImageForm>& window : windows)
        if (window && window->Owner() == owner)
            window->close();
}

void RefreshPictureBars()
{
    ViewerSettings& settings = PictureViewerSettings();
    prune(settings);
    // Hidden windows are skipped.
    for (const QPointer<ImageForm>& window : settings.windows)
        if (window && window->isVisible())
            window->RefreshBars();
}

}
