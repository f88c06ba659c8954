#pragma once

#include "windows/ImageForm.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>

namespace folianto {

// Viewer settings kept while the program runs (never stored): where the
// first picture window goes, the tool last used, the folder of the last
// "Speichern unter ...", and the open picture windows.
struct ViewerSettings
{
    QRect placement;    // empty: an eighth of the work area in, three quarters of it large
    bool maximized = false;
    int lastTool = 0;
    QString lastSaveFolder; // empty: the user folder
    QList<QPointer<ImageForm>> windows;
};
ViewerSettings& PictureViewerSettings();

// Shows a picture: reuses the owner's open picture window unless a new one
// is asked for; a picture that cannot be loaded shows nothing and leaves no
// window behind. Returns the window showing it.
ImageForm* OpenPicture(const PictureRequest& request);
// Loads the largest resolution into a hidden window and prints it / hands it
// to the image editor; the window goes again.
void PrintPicture(const PictureRequest& request);
void EditPicture(const PictureRequest& request);
// Closes every picture window of an owner window (when it closes).
void ClosePictures(QWidget* owner);
// Menu and toolbar states of all shown picture windows.
void RefreshPictureBars();

}
