#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>

namespace folianto::testing {

// A plain picture of the given size, encoded as a picture file would hold it.
inline QByteArray EncodedPicture(int width, int height, const char* format = "PNG")
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

}
