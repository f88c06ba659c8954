#pragma once

#include <QImage>
#include <QWidget>

namespace folianto {

// A region of a picture enlarged to the whole work area, without a frame.
// A click, double-click, Enter, Esc or Space closes it; Ctrl+C or Ctrl+Insert
// copies the enlarged picture.
class ImZoomForm : public QWidget
{
    Q_OBJECT
public:
    // `region` of `picture` (picture pixels) shown on `workArea` (screen coordinates).
    ImZoomForm(const QImage& picture, const QRect& region, const QRect& workArea, QWidget* parent = nullptr);

    const QImage& Enlarged() const { return m_enlarged; }
    void CopyToClipboard() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QImage m_enlarged;
};

}
