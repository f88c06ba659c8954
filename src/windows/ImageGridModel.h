#pragma once

#include "volume/ImageLibrary.h"

#include <Qt>

#include <cstdint>
#include <vector>

namespace folianto {

// One thumbnail of a grid: the picture reference, the container it came from
// (an index into the owner's list of containers; 0 for a panel of one volume)
// and whether it is selected.
struct ImageGridItem
{
    ImageLibrary::FileInfo info;
    int source = 0;
    bool selected = false;
};

// What the thumbnail grid shows, without the widget: the items and their
// order, the focus and the selection with their mouse and key rules, the cell
// geometry, and the neighbour a picture window steps to. Kept apart from the
// widget so that the rules can be checked headless on grids of any size.
class ImageGridModel
{
public:
    enum SortMode {
        Unsorted = 0,
        ByDirectoryIndex = 1,
        ByName = 2,
        BySize = 3,
        ByPosition = 4,
        ByWidth = 5,
        ByHeight = 6,
        ByColourDepth = 7,
        BySelection = 8,
    };
    static constexpr int TextLineHeight = 16;
    static constexpr int CellMargin = 6;

    int Count() const { return static_cast<int>(m_items.size()); }
    const ImageGridItem& At(int index) const { return m_items[static_cast<std::size_t>(index)]; }
    const std::vector<ImageGridItem>& Items() const { return m_items; }

    void Clear();
    // One item; with a sort mode set it goes to its sorted place (binary search).
    void Add(const ImageGridItem& item);
    // Many items at once (a library-wide search lists tens of thousands):
    // appended, then sorted once, never inserted one by one.
    void Append(std::vector<ImageGridItem> items);
    // direction +1 ascending, -1 descending; the focused item keeps the focus.
    void SetSort(int mode, int direction);
    int SortMode() const { return m_sortMode; }
    int SortDirection() const { return m_direction; }

    // Geometry: thumbnail size, text lines under it, and the width of the
    // area the cells are laid out in.
    void SetThumbSize(int width, int height);
    void SetTextLines(int lines) { m_textLines = lines < 0 ? 0 : lines; }
    void SetViewWidth(int width) { m_viewWidth = width; }
    int ThumbWidth() const { return m_thumbWidth; }
    int ThumbHeight() const { return m_thumbHeight; }
    int TextLines() const { return m_textLines; }
    int CellWidth() const { return m_thumbWidth + 2 * CellMargin; }
    int CellHeight() const { return m_thumbHeight + 2 * CellMargin + m_textLines * TextLineHeight; }
    int Columns() const;
    int Rows() const;
    int ContentHeight() const { return Rows() * CellHeight(); }
    // The item under a point of the content (scroll offset added), or -1.
    int ItemAt(int x, int y) const;
    // Top-left corner of an item's cell in content coordinates.
    int CellX(int index) const { return (index % Columns()) * CellWidth(); }
    int CellY(int index) const { return (index / Columns()) * CellHeight(); }
    // The items whose cells a view of `height` pixels from `top` shows, even in part.
    std::pair<int, int> VisibleRange(int top, int height) const;
    int FullyVisibleRows(int height) const;
    // The scroll offset that shows the item whole, starting from `top`.
    int ScrollToShow(int index, int top, int height) const;

    // Selection.
    int Focus() const { return m_focus; }
    int Anchor() const { return m_anchor; }
    int SelectedCount() const;
    std::vector<int> SelectedIndices() const;
    void SelectOnly(int index);
    void SelectAll();
    void SetFocus(int index) { m_focus = index; }
    // A button pressed on an item; false when the focus did not move (a right
    // click then opens the pop-up menu).
    bool Press(int index, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void Release(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    // Dragging with a button down: the range from the anchor to this item.
    void DragTo(int index);
    // A key; returns true when it was Enter (acts as a double-click). Page
    // keys move by the rows fully visible in a view of `viewHeight`.
    bool Key(int key, Qt::KeyboardModifiers modifiers, int viewHeight);

    // The item a picture window opened from this grid steps to: with two or
    // more selected only selected ones are visited; wraps at both ends; -1 on
    // an empty grid. Without a selection of two the focus moves along.
    int Step(int from, int delta);

private:
    bool less(const ImageGridItem& a, const ImageGridItem& b) const;
    void sortItems();
    void selectRange(int from, int to);
    void moveFocus(int index, bool extend);

    std::vector<ImageGridItem> m_items;
    int m_sortMode = Unsorted;
    int m_direction = 1;
    int m_thumbWidth = 100;
    int m_thumbHeight = 100;
    int m_textLines = 0;
    int m_viewWidth = 0;
    int m_focus = -1;
    int m_anchor = -1;
};

}
