/*
 * Draws the cover picture for a volume's button and routes the button's click and context menu to
 * signals for the owner; the button neither opens nor closes windows itself. CoverPicture falls
 * back from the cover file to a painted default cover, scales it to PictureWidth and adds a
 * one-pixel green foot.
 */
#include "windows/BandButton.h"

#include "volume/Band.h"

#include <QImageReader>
#include <QMenu>
#include <QPainter>

namespace folianto {

namespace {

const QColor CoverFootColour(129, 151, 40);

// A plain cloth-bound cover with the title, for volumes that bring no picture.
QImage defaultCover(const QString& title)
{
    // The default cover is 55 by 78 pixels.
    QImage image(BandButton::PictureWidth, 78, QImage::Format_RGB32);
    image.fill(QColor(46, 64, 96));
    QPainter painter(&image);
    painter.setPen(QColor(200, 170, 90));
    painter.drawRect(image.rect().adjusted(2, 2, -3, -3));
    QFont font = painter.font();
    font.setPixelSize(8);
    painter.setFont(font);
    // The title is inset and may break inside words, so a long title wraps instead of being cut at
    // the side.
    painter.drawText(image.rect().adjusted(5, 8, -5, -8), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWrapAnywhere, title);
    return image;
}

}

QPixmap BandButton::CoverPicture(const QString& coverFile, const QString& title)
{
    QImage cover;
    if (!coverFile.isEmpty()) {
        QImageReader reader(coverFile);
        // A missing or unreadable file leaves the image null, which selects the default cover.
        cover = reader.read();
    }
    if (cover.isNull())
        cover = defaultCover(title);
    // A zero-sized image gives a null pixmap; the constructor then keeps a picture height of 0.
    if (cover.width() <= 0 || cover.height() <= 0)
        return {};
    // A 110 by 156 cover becomes 55 by 78, and with the foot row 55 by 79.
    const QImage scaled = cover.scaledToWidth(PictureWidth, Qt::SmoothTransformation);
    QImage withFoot(scaled.width(), scaled.height() + 1, QImage::Format_RGB32);
    QPainter painter(&withFoot);
    painter.drawImage(0, 0, scaled);
    painter.fillRect(0, scaled.height(), scaled.width(), 1, CoverFootColour);
    painter.end();
    return QPixmap::fromImage(withFoot);
}

BandButton::BandButton(Band& band, QWidget* parent)
    : QToolButton(parent)
    , m_band(band)
{
    const QString title = band.GetTitle();
    setToolTip(title);
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    setAutoRaise(true);
    const QPixmap picture = CoverPicture(band.CoverFileName(), title);
    if (!picture.isNull()) {
        setIcon(picture);
        setIconSize(picture.size());
        m_pictureHeight = picture.height();
    }
    // The width is always 63; the height is the picture's plus 8, e.g. 79 gives 87, and without a
    // picture only 8.
    setFixedSize(63, m_pictureHeight + 8);
    connect(this, &QToolButton::clicked, this, [this] { emit openRequested(this); });

    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        QAction* open = menu.addAction(QStringLiteral("Band öffnen"));
        menu.setDefaultAction(open);
        QAction* close = menu.addAction(QStringLiteral("Band schließen"));
        // m_window is a QPointer, so the entry turns disabled once the volume's window is
        // destroyed.
        close->setEnabled(m_window != nullptr);
        QAction* properties = menu.addAction(QStringLiteral("Eigenschaften"));
        // exec blocks until the menu closes; dismissing it returns null and emits nothing.
        QAction* chosen = menu.exec(mapToGlobal(at));
        if (chosen == open)
            emit openRequested(this);
        else if (chosen == close)
            emit closeRequested(this);
        else if (chosen == properties)
            emit propertiesRequested(this);
    });
}

}
