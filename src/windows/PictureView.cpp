/*
 * Shows one QImage in a scroll area, either at a zoom factor or fitted to the viewport, and turns
 * mouse, wheel and key input into scrolling, a selection rectangle or signals. Scale() and
 * origin() together map picture pixels to viewport pixels. shownSize, the scroll bar ranges,
 * painting and every coordinate conversion go through them, so each setter that changes the shown
 * size (image, zoom, fit) calls updateBars before repainting. The scroll bar values are the only
 * scroll state: origin reads them directly, and scrollContentsBy only repaints. A press stores the
 * pointer position and the scroll values, and later move and release events measure against them.
 */
#include "windows/PictureView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace folianto {

PictureView::PictureView(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("PictureView"));
    setFrameShape(QFrame::NoFrame);
    // paintEvent fills the whole dirty rectangle with the window colour itself, so the viewport
    // needs no automatic background fill.
    viewport()->setAutoFillBackground(false);
    updateCursor();
}

void PictureView::SetImage(const QImage& image)
{
    m_image = image;
    updateBars();
    viewport()->update();
}

void PictureView::SetZoom(double factor)
{
    // Zero or negative factors fall back to 1.0, so the shown size never collapses to zero or
    // flips.
    m_zoom = factor > 0 ? factor : 1.0;
    updateBars();
    viewport()->update();
}

void PictureView::SetFit(bool fit)
{
    m_fit = fit;
    updateBars();
    viewport()->update();
}

void PictureView::SetSmooth(bool smooth)
{
    // Smoothing changes only how pixels are drawn, not the shown size, so the scroll bars stay as
    // they are.
    m_smooth = smooth;
    viewport()->update();
}

void PictureView::SetTool(int tool)
{
    m_tool = tool;
    updateCursor();
}

void PictureView::SetSelection(const QRect& selection)
{
    m_selection = selection;
    viewport()->update();
}

void PictureView::updateCursor()
{
    switch (m_tool) {
    case Region:
        viewport()->setCursor(Qt::CrossCursor);
        break;
    case Loupe:
        // The loupe: a magnifier is not among the system cursors; the
        // pointing hand with the zoom tool's cross reads as one.
        viewport()->setCursor(Qt::PointingHandCursor);
        break;
    default:
        viewport()->setCursor(Qt::OpenHandCursor);
        break;
    }
}

double PictureView::Scale() const
{
    if (m_image.isNull())
        return 1.0;
    // In zoom mode the factor is divided by the device pixel ratio. At zoom 1.0 on a screen with
    // ratio 2 the scale is 0.5 logical pixels per picture pixel, which is one device pixel. A
    // ratio that is not positive counts as 1.
    const double dpr = devicePixelRatioF() > 0 ? devicePixelRatioF() : 1.0;
    if (m_fit) {
        const QSize view = viewport()->size();
        // Fit takes the smaller of the two ratios so that the whole picture fits. For example, a
        // view of 800×600 and a picture of 1600×900 give min(0.5, 0.667) = 0.5. The result never
        // drops below 0.01.
        return std::max(0.01, std::min(view.width() / static_cast<double>(m_image.width()),
                                  view.height() / static_cast<double>(m_image.height())));
    }
    return m_zoom / dpr;
}

QSizeF PictureView::shownSize() const
{
    return QSizeF(m_image.width() * Scale(), m_image.height() * Scale());
}

QPointF PictureView::origin() const
{
    const QSizeF shown = shownSize();
    const QSize view = viewport()->size();
    // On each axis a picture smaller than the view is centred: shown 400 wide in a view 800 wide
    // starts at x 200. Otherwise it starts at minus the scroll value.
    const double x = shown.width() < view.width() ? (view.width() - shown.width()) / 2 : -horizontalScrollBar()->value();
    const double y = shown.height() < view.height() ? (view.height() - shown.height()) / 2 : -verticalScrollBar()->value();
    return { x, y };
}

QPointF PictureView::ToPicture(QPointF viewPoint) const
{
    return (viewPoint - origin()) / Scale();
}

QPointF PictureView::ToView(QPointF picturePoint) const
{
    return picturePoint * Scale() + origin();
}

void PictureView::updateBars()
{
    const QSizeF shown = shownSize();
    const QSize view = viewport()->size();
    // The range is the part that does not fit: a shown width of 1200.4 in a view 800 wide gives
    // ceil 1201 − 800 = 401. A picture no larger than the view gets range 0.
    horizontalScrollBar()->setRange(0, std::max(0, static_cast<int>(std::ceil(shown.width())) - view.width()));
    verticalScrollBar()->setRange(0, std::max(0, static_cast<int>(std::ceil(shown.height())) - view.height()));
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setPageStep(view.height());
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
}

void PictureView::CentreOn(QPointF picturePoint)
{
    const QPointF shown = picturePoint * Scale();
    // Scroll values are in shown pixels, so the point is scaled first and half the viewport is
    // taken off. QScrollBar clamps values outside its range.
    horizontalScrollBar()->setValue(static_cast<int>(shown.x() - viewport()->width() / 2.0));
    verticalScrollBar()->setValue(static_cast<int>(shown.y() - viewport()->height() / 2.0));
}

void PictureView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateBars();
}

void PictureView::scrollContentsBy(int, int)
{
    // No pixels are moved here; origin() reads the new scroll values, so the whole viewport is
    // redrawn.
    viewport()->update();
}

void PictureView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    if (m_image.isNull())
        return;
    // Only the part of the picture inside the dirty rectangle is scaled.
    const double scale = Scale();
    const QPointF at = origin();
    const QRectF target = QRectF(event->rect()).intersected(QRectF(at, shownSize()));
    if (!target.isEmpty()) {
        // The source rectangle is the target mapped back into picture pixels. With the picture
        // drawn at x −100 and scale 0.5, a target starting at view x 0 starts at picture x 200.
        const QRectF source((target.topLeft() - at) / scale, target.size() / scale);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, m_smooth);
        painter.drawImage(target, m_image, source);
    }
    if (!m_selection.isEmpty()) {
        // QRect's bottomRight is inclusive, so one pixel is added to take in the last selected row
        // and column. The white line under the black dashes keeps the outline visible on both dark
        // and light pictures.
        const QRectF shown(ToView(m_selection.topLeft()), ToView(m_selection.bottomRight() + QPoint(1, 1)));
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRect(shown);
        painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
        painter.drawRect(shown);
    }
}

void PictureView::mousePressEvent(QMouseEvent* event)
{
    // The press is recorded for every button and tool; move and release act only while m_pressed
    // is set.
    m_pressed = true;
    m_pressAt = event->position().toPoint();
    m_scrollAtPress = { horizontalScrollBar()->value(), verticalScrollBar()->value() };
    if (m_tool == Standard && event->button() == Qt::LeftButton)
        viewport()->setCursor(Qt::ClosedHandCursor);
    if (m_tool == Region && event->button() == Qt::LeftButton) {
        // The region start is kept in picture pixels, so scrolling during the drag does not shift
        // it. Any old selection is cleared at once.
        m_regionStart = ToPicture(event->position());
        SetSelection({});
    }
}

void PictureView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed)
        return;
    const QPoint moved = event->position().toPoint() - m_pressAt;
    if (m_tool == Standard) {
        // The picture follows the pointer: moving 30 pixels right sets the horizontal scroll to
        // its value at the press minus 30.
        horizontalScrollBar()->setValue(m_scrollAtPress.x() - moved.x());
        verticalScrollBar()->setValue(m_scrollAtPress.y() - moved.y());
    } else if (m_tool == Region && (event->buttons() & Qt::LeftButton)) {
        const QPointF end = ToPicture(event->position());
        // normalized() gives a drag up or left a positive size, and the intersection keeps the
        // rectangle inside the picture.
        SetSelection(QRectF(m_regionStart, end).normalized().toRect().intersected(m_image.rect()));
    }
}

void PictureView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressed)
        return;
    m_pressed = false;
    if (m_tool == Standard) {
        updateCursor();
    } else if (m_tool == Region && event->button() == Qt::LeftButton) {
        const QPointF end = ToPicture(event->position());
        emit regionSelected(QRectF(m_regionStart, end).normalized().toRect().intersected(m_image.rect()));
    } else if (m_tool == Loupe && (event->position().toPoint() - m_pressAt).manhattanLength() < 4) {
        emit loupeClicked(event->button() == Qt::RightButton ? -1 : 1, ToPicture(event->position()));
    }
}

void PictureView::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    if (delta != 0)
        emit stepRequested(delta > 0 ? -1 : 1);
    event->accept();
}

void PictureView::keyPressEvent(QKeyEvent* event)
{
    // Left and Right turn to the previous and next picture, unless the
    // picture is wider than the view and they scroll it.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const bool canScroll = horizontalScrollBar()->maximum() > horizontalScrollBar()->minimum();
    // The keypad modifier is ignored so that keypad arrows count as plain. The keys step to
    // another picture only while the horizontal bar has nothing to scroll.
    if (plain && !canScroll && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
        emit stepRequested(event->key() == Qt::Key_Left ? -1 : 1);
        event->accept();
        return;
    }
    // All other keys, and arrows while the picture can scroll, get the scroll area's own handling.
    QAbstractScrollArea::keyPressEvent(event);
}

}
