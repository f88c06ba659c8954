#pragma once

#include "windows/ImageGridModel.h"
#include "windows/ThumbnailCache.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>

#include <functional>

class QMenu;
class QTimer;

namespace folianto {

// The thumbnail grid of the pictures panels: our own scroll area over an
// ImageGridModel. Cells are painted only where the view shows them, and only
// their thumbnails are asked of the cache, which decodes them off the GUI
// thread; a cell without its thumbnail yet shows an empty frame until it
// arrives.
class ImageGrid : public QAbstractScrollArea
{
    Q_OBJECT
public:
    // Display options: each adds a text line under the thumbnail.
    enum DisplayOption { FileName = 1, FileSize = 2, ImageDims = 4 };
    static constexpr int AutoScrollBand = 20;

    explicit ImageGrid(ThumbnailCache::JobMaker thumbnails, QWidget* parent = nullptr);

    ImageGridModel& model() { return m_model; }
    const ImageGridModel& model() const { return m_model; }
    ThumbnailCache& cache() { return *m_cache; }

    // Thumbnail size and the number of caption lines under each.
    void SetThumbOptions(int thumbWidth, int thumbHeight, int textLines);
    void SetDisplayOptions(int options);
    // After the items changed: new geometry, cached thumbnails forgotten
    // unless `keepThumbs`.
    void ItemsChanged(bool keepThumbs = false);
    void Clear();
    // Moves the focus (and the selection) to an item and shows it.
    void FocusItem(int index);
    void EnsureVisible(int index);
    int TopOffset() const;
    // A sub-menu "Sortieren" for a pop-up menu: the eight orders and the direction.
    void AddSortMenu(QMenu* menu);

signals:
    // A click on an item (after the selection rules).
    void itemClicked(int index);
    // Double-click or Enter.
    void itemActivated(int index);
    // Right click on the focused item: the pop-up menu is due.
    void contextMenuRequested(int index, QPoint global);
    void selectionChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void updateScrollBar();
    void thumbReady(quint64 key);
    void autoScroll();
    int itemAtViewport(QPoint point) const;
    QStringList cellLines(const ImageGridItem& item, const QString& caption) const;

    ImageGridModel m_model;
    ThumbnailCache* m_cache;
    int m_displayOptions = 0;
    int m_captionLines = 0;
    bool m_dragging = false;
    bool m_dragMoved = false;
    QTimer* m_autoScrollTimer;
    int m_autoScrollDirection = 0;
    int m_autoScrollInterval = 500;
};

}
