/*
 * Paints a scrolling grid of thumbnail cells over an ImageGridModel and turns mouse and key input
 * into model calls. The model holds the items, cell geometry, focus and selection. The grid adds
 * the scroll bar value to viewport points to get content coordinates, and updateScrollBar keeps
 * the bar's range matched to the model's content height. Thumbnails are requested from the
 * ThumbnailCache while painting, and thumbReady repaints a cell once its thumbnail arrives. A drag
 * with a button held extends the selection, and a timer scrolls while the pointer is near the top
 * or bottom edge; each selection change emits selectionChanged.
 */
#include "windows/ImageGrid.h"

#include "app/Cp1252.h"

#include <QKeyEvent>
#include <QActionGroup>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

namespace folianto {

namespace {

// Background of unselected cells.
const QColor CellColour(243, 255, 255);

}

ImageGrid::ImageGrid(ThumbnailCache::JobMaker thumbnails, QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_cache(new ThumbnailCache(std::move(thumbnails), 600, this))
    , m_autoScrollTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("ImageGrid"));
    setAccessibleName(QStringLiteral("Abbildungen"));
    // Columns are fitted to the viewport width, so there is never horizontal scrolling.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(true);
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Window, Qt::white);
    viewport()->setPalette(palette);
    connect(m_cache, &ThumbnailCache::ready, this, &ImageGrid::thumbReady);
    connect(m_autoScrollTimer, &QTimer::timeout, this, &ImageGrid::autoScroll);
    // Columns() depends on the view width, so the model needs it before the first resize event.
    m_model.SetViewWidth(viewport()->width());
}

void ImageGrid::SetThumbOptions(int thumbWidth, int thumbHeight, int textLines)
{
    m_model.SetThumbSize(thumbWidth, thumbHeight);
    // Each display option adds one line below the caption lines. Example: textLines 2 with
    // FileName and FileSize gives the model 4 text lines, while m_captionLines stays 2. A negative
    // textLines counts as 0.
    const int optionLines = ((m_displayOptions & FileName) ? 1 : 0) + ((m_displayOptions & FileSize) ? 1 : 0)
        + ((m_displayOptions & ImageDims) ? 1 : 0);
    m_model.SetTextLines(std::max(0, textLines) + optionLines);
    m_captionLines = std::max(0, textLines);
    ItemsChanged(false);
}

void ImageGrid::SetDisplayOptions(int options)
{
    m_displayOptions = options;
    // The current thumbnail size and caption count are passed back in, so only the option line
    // count changes. The cached thumbnails are dropped as part of that call.
    SetThumbOptions(m_model.ThumbWidth(), m_model.ThumbHeight(), m_captionLines);
}

void ImageGrid::ItemsChanged(bool keepThumbs)
{
    if (!keepThumbs)
        m_cache->Clear();
    updateScrollBar();
    viewport()->update();
}

void ImageGrid::Clear()
{
    m_model.Clear();
    ItemsChanged(false);
    // The scroll position is reset after ItemsChanged has set the range for the now empty model.
    verticalScrollBar()->setValue(0);
}

int ImageGrid::TopOffset() const
{
    return verticalScrollBar()->value();
}

void ImageGrid::updateScrollBar()
{
    m_model.SetViewWidth(viewport()->width());
    QScrollBar* bar = verticalScrollBar();
    // The range is the content height minus the view height. Example: 1200 pixels of content in a
    // 500 pixel view scrolls from 0 to 700. Content shorter than the view gives a range of 0 to 0.
    bar->setRange(0, std::max(0, m_model.ContentHeight() - viewport()->height()));
    bar->setPageStep(viewport()->height());
    // One arrow step of the scroll bar is a quarter of a cell, and at least one pixel.
    bar->setSingleStep(std::max(1, m_model.CellHeight() / 4));
}

void ImageGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A width change can change the column count and so the content height. The range must be
    // recomputed before the next paint.
    updateScrollBar();
}

void ImageGrid::scrollContentsBy(int, int)
{
    // Nothing is moved pixel by pixel. paintEvent reads the scroll offset itself, so the whole
    // viewport is simply repainted.
    viewport()->update();
}

// Only items in the visible range are compared with the key. A thumbnail for an item off screen is
// not drawn now; it is fetched from the cache when its cell is next painted.
void ImageGrid::thumbReady(quint64 key)
{
    // Repaint only when the item is still on screen; the paint asks again.
    const auto [first, last] = m_model.VisibleRange(TopOffset(), viewport()->height());
    for (int i = first; i <= last; ++i) {
        const ImageGridItem& item = m_model.At(i);
        if (ThumbnailCache::MakeKey(item.source, item.info.index) == key) {
            // The cell's content y minus the scroll offset gives its viewport position. Only the
            // first matching visible cell is repainted.
            viewport()->update(QRect(m_model.CellX(i), m_model.CellY(i) - TopOffset(), m_model.CellWidth(),
                m_model.CellHeight()));
            return;
        }
    }
}

QStringList ImageGrid::cellLines(const ImageGridItem& item, const QString& caption) const
{
    QStringList lines;
    if (m_displayOptions & FileName)
        lines << FromCp1252(item.info.name);
    if (m_displayOptions & FileSize)
        lines << QStringLiteral("%1 kB").arg(QLocale(QLocale::German).toString((static_cast<qint64>(item.info.size) - 1) / 1024 + 1));
    // Dimensions are shown only when the item has a known width, that is, width 0 or more.
    if ((m_displayOptions & ImageDims) && item.info.width >= 0)
        lines << QStringLiteral("%1 x %2 x %3").arg(item.info.width).arg(item.info.height).arg(item.info.colourDepth);
    Q_UNUSED(caption);
    return lines;
}

void ImageGrid::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), Qt::white);
    if (m_model.Count() == 0)
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const int top = TopOffset();
    // The dirty rectangle is moved into content coordinates so the model can tell which rows it
    // covers.
    const QRect dirty = event->rect().translated(0, top);
    const auto [first, last] = m_model.VisibleRange(dirty.top(), dirty.height());
    const int cellWidth = m_model.CellWidth();
    const int cellHeight = m_model.CellHeight();
    const int margin = ImageGridModel::CellMargin;
    const int lineHeight = ImageGridModel::TextLineHeight;
    const QColor highlight = palette().color(QPalette::Highlight);
    for (int i = first; i <= last; ++i) {
        const QRect cell(m_model.CellX(i), m_model.CellY(i) - top, cellWidth, cellHeight);
        // Whole rows come back from the model. Cells of those rows that lie outside the dirty
        // rectangle are skipped.
        if (!cell.intersects(event->rect()))
            continue;
        const ImageGridItem& item = m_model.At(i);
        const QRect inner = cell.adjusted(2, 2, -2, -2);
        painter.fillRect(inner, item.selected ? highlight.lighter(170) : CellColour);
        if (item.selected) {
            painter.setPen(QPen(highlight, 2));
            painter.drawRect(inner.adjusted(1, 1, -1, -1));
        }
        const QRect thumbBox(cell.x() + margin, cell.y() + margin, m_model.ThumbWidth(), m_model.ThumbHeight());
        const ThumbnailCache::Thumb* thumb = m_cache->Get(ThumbnailCache::MakeKey(item.source, item.info.index));
        QString caption;
        if (thumb && !thumb->image.isNull()) {
            // Drawn at its own size when it fits, else scaled down into the box.
            QSize size = thumb->image.size() / thumb->image.devicePixelRatio();
            if (size.width() > thumbBox.width() || size.height() > thumbBox.height())
                size.scale(thumbBox.size(), Qt::KeepAspectRatio);
            const QRect target(thumbBox.x() + (thumbBox.width() - size.width()) / 2,
                thumbBox.y() + (thumbBox.height() - size.height()) / 2, size.width(), size.height());
            painter.drawImage(target, thumb->image);
            caption = thumb->text;
        } else {
            // This empty frame stands in for a thumbnail that is not decoded yet.
            painter.setPen(QColor(200, 215, 215));
            painter.drawRect(thumbBox.adjusted(8, 8, -9, -9));
        }
        if (thumb)
            caption = thumb->text;
        painter.setPen(palette().color(QPalette::Text));
        int y = thumbBox.bottom() + 1;
        if (m_captionLines > 0 && !caption.isEmpty()) {
            const QRect textBox(cell.x() + 2, y, cellWidth - 4, m_captionLines * lineHeight);
            // The elide width is about one box width per caption line, less 8 pixels, so the
            // word-wrapped text fits in m_captionLines lines.
            const QString shown = fontMetrics().elidedText(caption.simplified(), Qt::ElideRight,
                textBox.width() * m_captionLines - 8);
            painter.drawText(textBox, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, shown);
        }
        // Option lines always start below the full caption area, even when no caption was drawn,
        // so they line up across cells.
        y += m_captionLines * lineHeight;
        for (const QString& line : cellLines(item, caption)) {
            painter.drawText(QRect(cell.x() + 2, y, cellWidth - 4, lineHeight), Qt::AlignHCenter | Qt::AlignVCenter,
                fontMetrics().elidedText(line, Qt::ElideRight, cellWidth - 4));
            y += lineHeight;
        }
        // The dotted focus frame is drawn only while the grid has keyboard focus.
        if (i == m_model.Focus() && hasFocus()) {
            painter.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DotLine));
            painter.drawRect(cell.adjusted(1, 1, -2, -2));
        }
    }
}

int ImageGrid::itemAtViewport(QPoint point) const
{
    return m_model.ItemAt(point.x(), point.y() + TopOffset());
}

void ImageGrid::FocusItem(int index)
{
    if (index < 0 || index >= m_model.Count())
        return;
    m_model.SetFocus(index);
    m_model.SelectOnly(index);
    EnsureVisible(index);
    viewport()->update();
    emit selectionChanged();
}

void ImageGrid::EnsureVisible(int index)
{
    verticalScrollBar()->setValue(m_model.ScrollToShow(index, TopOffset(), viewport()->height()));
}

void ImageGrid::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    const int index = itemAtViewport(event->position().toPoint());
    // A press outside every item changes nothing and does not start a drag.
    if (index < 0)
        return;
    const bool moved = m_model.Press(index, event->button(), event->modifiers());
    m_dragging = true;
    m_dragMoved = false;
    viewport()->update();
    emit selectionChanged();
    // A right click opens the context menu only when it lands on the item that already had the
    // focus. Press reports a focus change as moved, and then no menu request is emitted.
    if (event->button() == Qt::LeftButton)
        emit itemClicked(index);
    else if (event->button() == Qt::RightButton && !moved)
        emit contextMenuRequested(index, event->globalPosition().toPoint());
}

void ImageGrid::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging || event->buttons() == Qt::NoButton)
        return;
    const QPoint at = event->position().toPoint();
    // Within AutoScrollBand (20 pixels) of the top the direction is -1, and within 20 pixels of
    // the bottom it is +1. Anywhere else it is 0, which stops the timer.
    const int direction = at.y() < AutoScrollBand ? -1 : (at.y() >= viewport()->height() - AutoScrollBand ? 1 : 0);
    if (direction == 0) {
        m_autoScrollTimer->stop();
    } else if (!m_autoScrollTimer->isActive() || direction != m_autoScrollDirection) {
        // First every 500 ms; each further move in the band is faster, down to 100 ms.
        m_autoScrollDirection = direction;
        m_autoScrollInterval = 500;
        m_autoScrollTimer->start(m_autoScrollInterval);
    } else {
        // Each further move inside the same band shortens the interval by 100 ms. The steps are
        // 500, 400, 300, 200 and then 100 ms.
        m_autoScrollInterval = std::max(100, m_autoScrollInterval - 100);
        m_autoScrollTimer->setInterval(m_autoScrollInterval);
    }
    // The y value is clamped to the viewport, so a pointer dragged above or below it still selects
    // up to the edge row.
    const int index = itemAtViewport(QPoint(at.x(), std::clamp(at.y(), 0, viewport()->height() - 1)));
    if (index >= 0 && index != m_model.Focus()) {
        m_dragMoved = true;
        m_model.DragTo(index);
        viewport()->update();
        emit selectionChanged();
    }
}

void ImageGrid::autoScroll()
{
    QScrollBar* bar = verticalScrollBar();
    // Each tick scrolls half a cell, and QScrollBar::setValue keeps the value within its range.
    // The cursor is read from QCursor because a timer tick has no mouse event.
    bar->setValue(bar->value() + m_autoScrollDirection * m_model.CellHeight() / 2);
    const QPoint at = viewport()->mapFromGlobal(QCursor::pos());
    const int index
        = itemAtViewport(QPoint(std::clamp(at.x(), 0, viewport()->width() - 1), std::clamp(at.y(), 0, viewport()->height() - 1)));
    if (index >= 0) {
        m_model.DragTo(index);
        emit selectionChanged();
    }
    viewport()->update();
}

void ImageGrid::mouseReleaseEvent(QMouseEvent* event)
{
    m_autoScrollTimer->stop();
    const bool wasDragging = m_dragging;
    m_dragging = false;
    // A release with no drag started here, such as after a press outside the items, changes
    // nothing.
    if (!wasDragging)
        return;
    // A drag that selected a range keeps it; a plain click narrows the
    // selection to the focused item on release.
    if (!m_dragMoved)
        m_model.Release(event->button(), event->modifiers());
    viewport()->update();
    emit selectionChanged();
}

void ImageGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    const int index = itemAtViewport(event->position().toPoint());
    if (index >= 0 && event->button() == Qt::LeftButton)
        emit itemActivated(index);
}

void ImageGrid::keyPressEvent(QKeyEvent* event)
{
    const int before = m_model.Focus();
    // The model returns true only for Return and Enter. Those keys activate the focused item and
    // are not passed on.
    const bool enter = m_model.Key(event->key(), event->modifiers(), viewport()->height());
    if (enter) {
        if (m_model.Focus() >= 0)
            emit itemActivated(m_model.Focus());
        return;
    }
    // Ctrl+A does not move the focus but changes the selection, so it still needs a repaint. Keys
    // the model left alone go to the scroll area.
    if (m_model.Focus() != before || (event->key() == Qt::Key_A && (event->modifiers() & Qt::ControlModifier))) {
        EnsureVisible(m_model.Focus());
        viewport()->update();
        emit selectionChanged();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void ImageGrid::AddSortMenu(QMenu* menu)
{
    QMenu* sort = menu->addMenu(QStringLiteral("&Sortieren"));
    auto* group = new QActionGroup(sort);
    const char* const keys[] = { "&Verzeichnis", "&Name", "&Größe", "&Position", "&Breite", "&Höhe", "&Farbtiefe",
        "&Markierung" };
    // The caption is keys[mode - 1], so this loop relies on ByDirectoryIndex being 1 and the eight
    // modes being consecutive up to BySelection. The aboutToShow check uses the same offset of
    // one.
    for (int mode = ImageGridModel::ByDirectoryIndex; mode <= ImageGridModel::BySelection; ++mode) {
        QAction* a = sort->addAction(QString::fromUtf8(keys[mode - 1]));
        a->setCheckable(true);
        group->addAction(a);
        connect(a, &QAction::triggered, this, [this, mode] {
            m_model.SetSort(mode, m_model.SortDirection());
            // Re-sorting keeps the same items, so cached thumbnails are kept. Their keys come from
            // the source and directory index, not from the grid position.
            ItemsChanged(true);
            EnsureVisible(m_model.Focus());
        });
    }
    sort->addSeparator();
    QAction* descending = sort->addAction(QStringLiteral("&Absteigend"));
    descending->setCheckable(true);
    connect(descending, &QAction::toggled, this, [this](bool on) {
        m_model.SetSort(m_model.SortMode(), on ? -1 : 1);
        ItemsChanged(true);
        EnsureVisible(m_model.Focus());
    });
    connect(sort, &QMenu::aboutToShow, this, [this, group, descending] {
        const QList<QAction*> actions = group->actions();
        for (int i = 0; i < actions.size(); ++i)
            actions[i]->setChecked(m_model.SortMode() == i + 1);
        // The blocker keeps setChecked from firing toggled, which would re-sort the grid just
        // because the menu was opened.
        const QSignalBlocker block(descending);
        descending->setChecked(m_model.SortDirection() < 0);
    });
}

}
