/*
 * Frameless top-level window that shows one region of a picture on the whole work area and deletes
 * itself when closed. The constructor crops and scales the region once. paintEvent centres that
 * stored image on black in logical pixels, and CopyToClipboard puts the same pixels on the
 * clipboard.
 */
#include "windows/ImZoomForm.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>

namespace folianto {

ImZoomForm::ImZoomForm(const QImage& picture, const QRect& region, const QRect& workArea, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("ImZoomForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Ausschnittvergrößerung"));
    // Scaled once, smoothly, to the device pixels of the work area.
    const double dpr = devicePixelRatioF() > 0 ? devicePixelRatioF() : 1.0;
    // The target is in device pixels. A 1600×900 work area at ratio 2 gives 3200×1800.
    const QSize target = (QSizeF(workArea.size()) * dpr).toSize();
    // Clipping to the picture keeps a region that runs past the edge to its inside part. A 400×300
    // crop, scaled to a 3200×1800 target with the aspect ratio kept, becomes 2400×1800.
    m_enlarged = picture.copy(region.intersected(picture.rect()))
                     .scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_enlarged.setDevicePixelRatio(dpr);
    setGeometry(workArea);
}

void ImZoomForm::CopyToClipboard() const
{
    QImage copy = m_enlarged;
    copy.setDevicePixelRatio(1.0);
    QGuiApplication::clipboard()->setImage(copy);
}

void ImZoomForm::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    // The logical size divides by the ratio: 2400×1800 at ratio 2 is drawn as 1200×900, centred
    // with black bars.
    const QSizeF shown = QSizeF(m_enlarged.size()) / m_enlarged.devicePixelRatio();
    painter.drawImage(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), m_enlarged);
}

void ImZoomForm::keyPressEvent(QKeyEvent* event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    // Ctrl+C and Ctrl+Insert both copy and keep the window open.
    if (ctrl && (event->key() == Qt::Key_C || event->key() == Qt::Key_Insert)) {
        CopyToClipboard();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Space:
        close();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void ImZoomForm::mousePressEvent(QMouseEvent*)
{
    close();
}

void ImZoomForm::mouseDoubleClickEvent(QMouseEvent*)
{
    close();
}

}
