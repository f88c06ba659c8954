#include "windows/SeiteWidget.h"

#include "display/CodedText.h"
#include "display/PageRenderer.h"
#include "display/QtTextMetrics.h"
#include "volume/Band.h"
#include "windows/SeitenpanelFrame.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPainter>

namespace folianto {

SeiteWidget::SeiteWidget(SeitenpanelFrame& panel, int slot, QWidget* parent)
    : QWidget(parent)
    , m_panel(panel)
    , m_slot(slot)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::IBeamCursor);
}

int SeiteWidget::PageNumber() const
{
    return m_page ? m_page->page : 0;
}

void SeiteWidget::SetPage(std::shared_ptr<CachedPage> page)
{
    m_page = std::move(page);
    m_selection.Reset(m_page ? m_page->model.AtomCount() : 0);
    m_highlight.clear();
    update();
}

void SeiteWidget::SetGeometryFor(const PageGeometry& geometry)
{
    if (geometry.width != m_geometry.width || geometry.height != m_geometry.height
        || geometry.levelHeights != m_geometry.levelHeights) {
        m_geometry = geometry;
        update();
    }
    resize(geometry.width, geometry.height);
}

PageLayout* SeiteWidget::Layout()
{
    if (!m_page || m_geometry.width <= 0)
        return nullptr;
    return &m_panel.Cache().Layout(*m_page, m_geometry, m_panel.Metrics(), DisplayFonts::Global());
}

void SeiteWidget::SetFocusMark(bool on)
{
    if (m_focusMark == on)
        return;
    m_focusMark = on;
    update();
}

void SeiteWidget::SetHalfPage(bool on)
{
    if (m_halfPage == on)
        return;
    m_halfPage = on;
    update();
}

void SeiteWidget::Highlight(int first, int last)
{
    m_highlight.clear();
    if (m_page && first > 0 && last >= first) {
        m_highlight.assign(static_cast<std::size_t>(m_page->model.AtomCount()) + 1, false);
        for (int atom = first; atom <= last && atom <= m_page->model.AtomCount(); ++atom)
            m_highlight[static_cast<std::size_t>(atom)] = true;
    }
    update();
}

void SeiteWidget::SelectAll()
{
    if (!m_page)
        return;
    m_selection.SelectAll(m_page->model);
    update();
}

void SeiteWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PageLayout* layout = Layout();
    if (!layout) {
        painter.fillRect(rect(), Qt::white);
        return;
    }
    if (m_page->loadFailed) {
        // A page whose record could not be read shows only its background.
        painter.fillRect(rect(), ToQColor(m_panel.Colours().background));
        return;
    }
    PaintOptions options;
    options.colours = m_panel.Colours();
    options.focused = m_focusMark;
    options.halfPageMarks = m_halfPage;
    options.currentPen = m_selection.CurrentPen();
    if (m_selection.SelectionStart() > 0)
        options.selected = &m_selection.Selected();
    else if (!m_highlight.empty())
        options.selected = &m_highlight;
    Band* band = m_panel.GetBand();
    options.pictureFlags = !band || band->GetDataBuild() >= 300000;
    options.opaqueOldPictures = band && band->OpaqueOldPictures();
    CachedPage* page = m_page.get();
    PageCache& cache = m_panel.Cache();
    options.picture = [page, &cache](const QString& name) { return cache.Picture(*page, name); };
    PaintPage(painter, m_page->model, *layout, m_panel.Metrics(), DisplayFonts::Global(), options);
}

void SeiteWidget::keyPressEvent(QKeyEvent* event)
{
    if (!m_panel.PageKey(*this, *event))
        QWidget::keyPressEvent(event);
}

void SeiteWidget::wheelEvent(QWheelEvent* event)
{
    m_panel.PageWheel(*this, *event);
    event->accept();
}

void SeiteWidget::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    m_panel.PagePress(*this, *event);
}

void SeiteWidget::mouseMoveEvent(QMouseEvent* event)
{
    m_panel.PageMove(*this, *event);
}

void SeiteWidget::mouseReleaseEvent(QMouseEvent* event)
{
    m_panel.PageRelease(*this, *event);
}

void SeiteWidget::mouseDoubleClickEvent(QMouseEvent*)
{
    m_panel.PageDoubleClick(*this);
}

void SeiteWidget::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    m_panel.PageFocused(*this);
}

void SeiteWidget::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    m_panel.PageLeft(*this);
}

void SeiteWidget::enterEvent(QEnterEvent*)
{
    m_panel.Hovered(m_slot);
}

void SeiteWidget::leaveEvent(QEvent*)
{
    m_panel.ClosePreview();
    m_panel.CloseHint();
}

void SeiteWidget::contextMenuEvent(QContextMenuEvent* event)
{
    m_panel.PageContextMenu(*this, event->globalPos());
}

void SeitenkopfWidget::contextMenuEvent(QContextMenuEvent* event)
{
    m_panel.HeaderContextMenu(m_slot, event->globalPos());
}

SeitenkopfWidget::SeitenkopfWidget(SeitenpanelFrame& panel, int slot, QWidget* parent)
    : QWidget(parent)
    , m_panel(panel)
    , m_slot(slot)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

SeitenkopfWidget::Area SeitenkopfWidget::AreaAt(QPoint point) const
{
    // The stored rectangles are inclusive.
    auto inside = [point](const QRect& r) {
        return !r.isNull() && point.x() >= r.left() && point.x() <= r.right() && point.y() >= r.top()
            && point.y() <= r.bottom();
    };
    if (inside(m_kopf.PageNumberRect))
        return ScreenPageArea;
    if (inside(m_kopf.SiglumRect))
        return BookPageArea;
    if (inside(m_kopf.HeaderRect))
        return ContentsArea;
    return NoArea;
}

void SeitenkopfWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_kopf.width = width();
    m_kopf.Paint(painter, m_panel.Metrics());
}

void SeitenkopfWidget::mouseMoveEvent(QMouseEvent* event)
{
    const Area area = AreaAt(event->position().toPoint());
    const bool hot = area == ScreenPageArea || area == BookPageArea || (area == ContentsArea && !m_panel.ContentsVisible());
    setCursor(hot ? Qt::PointingHandCursor : Qt::ArrowCursor);
    m_panel.Hovered(m_slot);
}

void SeitenkopfWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const Area area = AreaAt(event->position().toPoint());
    if (area == ContentsArea && m_panel.ContentsVisible())
        return;
    if (area != NoArea)
        m_panel.HeaderClicked(m_slot, area);
}

}
