#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QPointF>
#include <QRect>

namespace folianto {

// The picture of a picture window: drawn at a zoom factor or fitted to the
// view, only the part on screen scaled (smoothly on request), one picture
// pixel per device pixel at 100 % so that HiDPI screens show it sharp. The
// tools: Standard drags the picture with the hand, Region draws a rectangle
// (reported in picture pixels), Loupe zooms in (left) or out (right) where
// clicked. The wheel asks for the previous or next picture.
class PictureView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    enum Tool { Standard = 0, Region = 1, Loupe = 2 };

    explicit PictureView(QWidget* parent = nullptr);

    void SetImage(const QImage& image);
    const QImage& Image() const { return m_image; }
    void SetZoom(double factor);
    double Zoom() const { return m_zoom; }
    void SetFit(bool fit);
    bool Fit() const { return m_fit; }
    void SetSmooth(bool smooth);
    bool Smooth() const { return m_smooth; }
    void SetTool(int tool);
    int Tool() const { return m_tool; }
    // The rectangle shown as selected (picture pixels); empty: none.
    void SetSelection(const QRect& selection);
    QRect Selection() const { return m_selection; }
    // Scrolls so that this point of the picture is in the middle of the view.
    void CentreOn(QPointF picturePoint);
    // Picture pixels to view pixels and back (view: the viewport's logical coordinates).
    double Scale() const;
    QPointF ToPicture(QPointF viewPoint) const;
    QPointF ToView(QPointF picturePoint) const;

signals:
    void regionSelected(QRect pictureRect);
    void loupeClicked(int delta, QPointF picturePoint);
    void stepRequested(int delta);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void updateBars();
    void updateCursor();
    QSizeF shownSize() const;
    QPointF origin() const; // where the picture's top-left corner is drawn

    QImage m_image;
    double m_zoom = 1.0;
    bool m_fit = false;
    bool m_smooth = false;
    int m_tool = Standard;
    QRect m_selection;
    bool m_pressed = false;
    QPoint m_pressAt;
    QPoint m_scrollAtPress;
    QPointF m_regionStart;
};

}
