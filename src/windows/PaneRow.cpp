/*
 * Lays out a row holding a left pane, a splitter bar and a page host. PlacePanes computes the
 * rectangles from a PaneInput, and PaneRow recomputes them whenever a setter or a resize changes
 * that input, hiding each widget whose rectangle is empty. The splitter bar reports presses, drags
 * and releases as PaneRow signals and moves nothing itself.
 */
#include "windows/PaneRow.h"

#include <QMouseEvent>

#include <algorithm>

namespace folianto {

// In normal mode the pages go at the right, the splitter just left of them and the left pane in
// the rest. The splitter is narrower than SplitterWidth when there is less room, and when nothing
// is left the left pane gets no rectangle and so is hidden.
PaneGeometry PlacePanes(const PaneInput& input)
{
    PaneGeometry out;
    const int width = std::max(0, input.rowWidth);
    const int height = std::max(0, input.rowHeight);
    // The page width is clamped to the row, so the page host never reaches past it.
    const int page = std::clamp(input.pageWidth, 0, width);
    // In compact mode the page host sits at the left, and the left pane, when shown in front,
    // covers the whole row over it.
    if (input.compact) {
        out.pageHost = QRect(0, 0, page, height);
        if (input.leftShown)
            out.left = QRect(0, 0, width, height);
        return out;
    }
    if (!input.pageShown) {
        out.left = QRect(0, 0, width, height);
        return out;
    }
    out.pageHost = QRect(width - page, 0, page, height);
    const int splitterLeft = std::max(0, out.pageHost.left() - SplitterWidth);
    out.splitter = QRect(splitterLeft, 0, out.pageHost.left() - splitterLeft, height);
    if (splitterLeft > 0)
        out.left = QRect(0, 0, splitterLeft, height);
    return out;
}

// The bar between the left pane and the pages; the row turns its mouse
// events into splitter signals.
class SplitterHandle : public QWidget
{
public:
    explicit SplitterHandle(PaneRow& row)
        : QWidget(&row)
        , m_row(row)
    {
        setObjectName(QStringLiteral("Splitter"));
        setCursor(Qt::SplitHCursor);
        setAutoFillBackground(true);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        m_dragging = true;
        // The x is given in the handle's own coordinates.
        emit m_row.splitterPressed(event->position().toPoint().x());
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (m_dragging && (event->buttons() & Qt::LeftButton))
            emit m_row.splitterDragged(event->position().toPoint().x());
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // A release counts only after a left press on this same handle.
        if (event->button() != Qt::LeftButton || !m_dragging)
            return;
        m_dragging = false;
        emit m_row.splitterReleased();
    }

private:
    PaneRow& m_row;
    bool m_dragging = false;
};

PaneRow::PaneRow(QWidget* parent)
    : QWidget(parent)
    , m_splitter(new SplitterHandle(*this))
{
    setObjectName(QStringLiteral("PaneRow"));
}

QWidget* PaneRow::Splitter() const
{
    return m_splitter;
}

void PaneRow::SetLeftPane(QWidget* left)
{
    m_left = left;
    m_left->setParent(this);
    place();
}

void PaneRow::SetPageHost(QWidget* host)
{
    m_pageHost = host;
    m_pageHost->setParent(this);
    place();
}

void PaneRow::SetPageWidth(int width, bool shown)
{
    m_input.pageWidth = width;
    m_input.pageShown = shown;
    place();
}

void PaneRow::SetCompact(bool compact)
{
    m_input.compact = compact;
    // Changing compact mode clears the left pane's in-front state, so the pane never starts out
    // covering the pages.
    m_input.leftShown = false;
    place();
}

void PaneRow::SetLeftInFront(bool shown)
{
    m_input.leftShown = shown;
    place();
}

void PaneRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The widgets are placed before resized is emitted, so listeners see the new geometry.
    place();
    emit resized();
}

void PaneRow::place()
{
    m_input.rowWidth = width();
    m_input.rowHeight = height();
    m_geometry = PlacePanes(m_input);
    auto put = [](QWidget* widget, const QRect& rect) {
        if (!widget)
            return;
        // An empty rectangle hides the widget instead of giving it zero size.
        if (rect.isEmpty()) {
            widget->hide();
            return;
        }
        widget->setGeometry(rect);
        widget->show();
    };
    put(m_pageHost, m_geometry.pageHost);
    put(m_splitter, m_geometry.splitter);
    put(m_left, m_geometry.left);
    // In compact mode the left pane overlaps the page host, so it is raised to be drawn and
    // clicked on top of it.
    if (m_left && m_input.compact && m_input.leftShown)
        m_left->raise();
}

}
