#pragma once

#include <QByteArray>
#include <QString>

namespace folianto::authoring {

// The cover picture of a volume as a Windows bitmap: the title in white on a
// field of the given colour (0xRRGGBB), with a light frame. Needs a
// QGuiApplication for the fonts.
QByteArray DrawCover(const QString& title, unsigned rgb);

// A colour for volumes whose source names none, different from volume to volume.
unsigned DefaultCoverColour(int volume);

// "Cover7.bmp", "Coverm12.bmp".
QString CoverFileName(int volume);

}
