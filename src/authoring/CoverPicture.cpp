/*
 * Draws a volume's cover as a 110 by 150 bitmap and picks the colour and file name for a volume
 * number. DrawCover paints a coloured field and a half-transparent frame, then sets the title in
 * the largest bold size that fits, and encodes the result as BMP.
 */
#include "authoring/CoverPicture.h"

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QPainter>

#include <array>
#include <cstdlib>

namespace folianto::authoring {

namespace {

constexpr int Width = 110;
constexpr int Height = 150;

}

QByteArray DrawCover(const QString& title, unsigned rgb)
{
    QImage image(Width, Height, QImage::Format_RGB32);
    image.fill(QColor::fromRgb(rgb));
    {
        // The painter lives in its own block so that it finishes before the image is saved.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setPen(QPen(QColor(255, 255, 255, 180), 2));
        painter.drawRect(QRectF(5, 5, Width - 10, Height - 10));
        QFont font(QStringLiteral("Liberation Serif"));
        font.setBold(true);
        const QRect box(12, 14, Width - 24, Height - 28);
        // The largest size at which the title fits the frame.
        for (int size = 18; size >= 7; --size) {
            font.setPixelSize(size);
            painter.setFont(font);
            const QRect needed = painter.boundingRect(box, Qt::AlignCenter | Qt::TextWordWrap, title);
            if (needed.height() <= box.height() && needed.width() <= box.width())
                break;
        }
        // If no size from 18 down to 7 fits, the loop ends with 7 set and the title is drawn at
        // that size anyway.
        painter.setPen(Qt::white);
        painter.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, title);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

unsigned DefaultCoverColour(int volume)
{
    static constexpr std::array<unsigned, 6> palette { 0x1F4E79, 0x7A1F1F, 0x2E5E2E, 0x5B3A7A, 0x8A5A00, 0x225A66 };
    // Colours repeat every six volumes, and a number and its negative share one: 8 and -8 both
    // give index 2, which is 0x2E5E2E.
    return palette[static_cast<std::size_t>(std::abs(volume)) % palette.size()];
}

QString CoverFileName(int volume)
{
    return volume < 0 ? QStringLiteral("Coverm%1.bmp").arg(-volume) : QStringLiteral("Cover%1.bmp").arg(volume);
}

}
