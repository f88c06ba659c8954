/*
 * Keeps the grid's items in display order, derives cell geometry from the view width and thumbnail
 * size, and implements selection around a focus item and an anchor item. Add inserts each item at
 * its sorted place; Append and SetSort re-sort with a stable sort that carries focus and anchor
 * along with their items. Press, DragTo and Release handle the mouse, Key handles the keyboard,
 * and Step moves to the next or previous picture. Each of these updates the selected flags, the
 * focus and the anchor for ImageGrid to repaint.
 */
#include "windows/ImageGridModel.h"

#include <algorithm>

namespace folianto {

namespace {

template <typename T>
int compare(T a, T b)
{
    // Three-way comparison built only from operator<, giving -1, 0 or 1.
    return a < b ? -1 : (b < a ? 1 : 0);
}

}

void ImageGridModel::Clear()
{
    m_items.clear();
    m_focus = -1;
    m_anchor = -1;
}

bool ImageGridModel::less(const ImageGridItem& a, const ImageGridItem& b) const
{
    // Descending order flips only the strict results, so equal items still compare false and the
    // ordering stays valid for sorting. Unsorted or unknown modes treat all items as equal.
    int order = 0;
    switch (m_sortMode) {
    case ByDirectoryIndex:
        order = compare(a.info.index, b.info.index);
        break;
    case ByName:
        order = compare(a.info.name.toLower(), b.info.name.toLower());
        break;
    case BySize:
        order = compare(a.info.size, b.info.size);
        break;
    case ByPosition:
        order = compare(a.info.position, b.info.position);
        break;
    case ByWidth:
        order = compare(a.info.width, b.info.width);
        break;
    case ByHeight:
        order = compare(a.info.height, b.info.height);
        break;
    case ByColourDepth:
        order = compare(a.info.colourDepth, b.info.colourDepth);
        break;
    case BySelection:
        // Selected first when ascending.
        order = compare(a.selected ? 0 : 1, b.selected ? 0 : 1);
        break;
    default:
        return false;
    }
    return m_direction < 0 ? order > 0 : order < 0;
}

void ImageGridModel::Add(const ImageGridItem& item)
{
    if (m_sortMode == Unsorted) {
        m_items.push_back(item);
        return;
    }
    // upper_bound places a new item after any equal items, so equal items keep their arrival
    // order, as stable_sort does for Append.
    const auto at = std::upper_bound(m_items.begin(), m_items.end(), item,
        [this](const ImageGridItem& a, const ImageGridItem& b) { return less(a, b); });
    const int place = static_cast<int>(at - m_items.begin());
    m_items.insert(at, item);
    // Focus and anchor indices at or after the insertion point move up by one so they still name
    // the same items.
    if (m_focus >= place)
        ++m_focus;
    if (m_anchor >= place)
        ++m_anchor;
}

void ImageGridModel::Append(std::vector<ImageGridItem> items)
{
    if (m_items.empty())
        m_items = std::move(items);
    else
        m_items.insert(m_items.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
    sortItems();
}

void ImageGridModel::SetSort(int mode, int direction)
{
    // An out-of-range mode falls back to Unsorted, and any direction becomes -1 or 1. Switching to
    // Unsorted leaves the current order as it is.
    m_sortMode = (mode >= Unsorted && mode <= BySelection) ? mode : Unsorted;
    m_direction = direction < 0 ? -1 : 1;
    sortItems();
}

void ImageGridModel::sortItems()
{
    if (m_sortMode == Unsorted || m_items.size() < 2)
        return;
    // The focused and anchor items are found again by a mark carried along.
    struct Marked
    {
        ImageGridItem item;
        int mark;
    };
    std::vector<Marked> marked;
    marked.reserve(m_items.size());
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const int index = static_cast<int>(i);
        // Bit 1 marks the focused item and bit 2 the anchor. One item may carry both.
        marked.push_back({ std::move(m_items[i]), (index == m_focus ? 1 : 0) | (index == m_anchor ? 2 : 0) });
    }
    std::stable_sort(marked.begin(), marked.end(),
        [this](const Marked& a, const Marked& b) { return less(a.item, b.item); });
    for (std::size_t i = 0; i < marked.size(); ++i) {
        m_items[i] = std::move(marked[i].item);
        if (marked[i].mark & 1)
            m_focus = static_cast<int>(i);
        if (marked[i].mark & 2)
            m_anchor = static_cast<int>(i);
    }
}

void ImageGridModel::SetThumbSize(int width, int height)
{
    // Thumbnail sizes below 16 pixels are raised to 16.
    m_thumbWidth = std::max(16, width);
    m_thumbHeight = std::max(16, height);
}

int ImageGridModel::Columns() const
{
    // Example: a 700 pixel view with 150 pixel cells gives 4 columns. A view narrower than one
    // cell still gives 1.
    return std::max(1, m_viewWidth / CellWidth());
}

int ImageGridModel::Rows() const
{
    const int columns = Columns();
    // The division rounds up, so 10 items in 4 columns take 3 rows.
    return (Count() + columns - 1) / columns;
}

int ImageGridModel::ItemAt(int x, int y) const
{
    if (x < 0 || y < 0)
        return -1;
    const int column = x / CellWidth();
    // Points right of the last full column, and points past the last item, give -1. The index is
    // computed as long long so a large y cannot overflow.
    if (column >= Columns())
        return -1;
    const long long index = static_cast<long long>(y / CellHeight()) * Columns() + column;
    return index < Count() ? static_cast<int>(index) : -1;
}

std::pair<int, int> ImageGridModel::VisibleRange(int top, int height) const
{
    if (m_items.empty() || height <= 0)
        return { 0, -1 };
    top = std::max(0, top);
    const int firstRow = top / CellHeight();
    const int lastRow = (top + height - 1) / CellHeight();
    const int first = firstRow * Columns();
    // Example: with 200 pixel cells, top 150 and height 500, rows 0 to 3 are visible. With 4
    // columns that is items 0 to 15, cut to Count() - 1.
    const int last = std::min(Count() - 1, (lastRow + 1) * Columns() - 1);
    return { first, first > last ? -1 : last };
}

int ImageGridModel::FullyVisibleRows(int height) const
{
    // At least one row counts as visible, so PageUp and PageDown still move when the view is
    // shorter than a cell.
    return std::max(1, height / CellHeight());
}

int ImageGridModel::ScrollToShow(int index, int top, int height) const
{
    if (index < 0 || index >= Count())
        return top;
    const int y = CellY(index);
    // A cell above the view is aligned to the top and a cell below it to the bottom. Example: y
    // 800, cell height 200 and view height 500 from top 0 give 500.
    if (y < top)
        return y;
    if (y + CellHeight() > top + height)
        return std::max(0, y + CellHeight() - height);
    return top;
}

int ImageGridModel::SelectedCount() const
{
    return static_cast<int>(std::count_if(m_items.begin(), m_items.end(), [](const auto& i) { return i.selected; }));
}

std::vector<int> ImageGridModel::SelectedIndices() const
{
    std::vector<int> result;
    for (int i = 0; i < Count(); ++i)
        if (m_items[static_cast<std::size_t>(i)].selected)
            result.push_back(i);
    return result;
}

void ImageGridModel::SelectOnly(int index)
{
    for (int i = 0; i < Count(); ++i)
        m_items[static_cast<std::size_t>(i)].selected = i == index;
}

void ImageGridModel::SelectAll()
{
    for (auto& item : m_items)
        item.selected = true;
}

void ImageGridModel::selectRange(int from, int to)
{
    if (from > to)
        std::swap(from, to);
    for (int i = 0; i < Count(); ++i)
        m_items[static_cast<std::size_t>(i)].selected = i >= from && i <= to;
}

bool ImageGridModel::Press(int index, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    Q_UNUSED(button);
    if (index < 0 || index >= Count())
        return false;
    const bool moved = index != m_focus;
    m_focus = index;
    auto& item = m_items[static_cast<std::size_t>(index)];
    if (modifiers & Qt::ShiftModifier) {
        const auto selected = SelectedIndices();
        // Shift extends from the first selected item, or from the anchor only when nothing is
        // selected. The anchor itself is left unchanged.
        const int from = selected.empty() ? (m_anchor >= 0 ? m_anchor : index) : selected.front();
        selectRange(from, index);
    } else if (modifiers & Qt::ControlModifier) {
        item.selected = !item.selected;
        m_anchor = index;
    } else {
        // A plain press on an item that is already selected keeps the multiple selection, so a
        // drag or right click can act on all of it. Release narrows it afterwards.
        if (!item.selected)
            SelectOnly(index);
        m_anchor = index;
    }
    return moved;
}

void ImageGridModel::Release(Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    if (m_focus < 0 || m_focus >= Count())
        return;
    // A left release without Shift or Ctrl narrows the selection to the focused item. A right
    // release only makes sure the focused item is selected.
    if (button == Qt::LeftButton && !(modifiers & (Qt::ShiftModifier | Qt::ControlModifier)))
        SelectOnly(m_focus);
    else if (button == Qt::RightButton)
        m_items[static_cast<std::size_t>(m_focus)].selected = true;
}

void ImageGridModel::DragTo(int index)
{
    if (index < 0 || index >= Count())
        return;
    m_focus = index;
    // Without an anchor the drag selects only the item under the pointer.
    selectRange(m_anchor >= 0 ? m_anchor : index, index);
}

void ImageGridModel::moveFocus(int index, bool extend)
{
    if (m_items.empty())
        return;
    // Out-of-range targets are clamped to the first or last item. Without Shift the target also
    // becomes the anchor and the only selected item.
    index = std::clamp(index, 0, Count() - 1);
    m_focus = index;
    if (extend) {
        selectRange(m_anchor >= 0 ? m_anchor : index, index);
    } else {
        m_anchor = index;
        SelectOnly(index);
    }
}

bool ImageGridModel::Key(int key, Qt::KeyboardModifiers modifiers, int viewHeight)
{
    if (m_items.empty())
        return false;
    const bool extend = modifiers & Qt::ShiftModifier;
    const int current = m_focus < 0 ? 0 : m_focus;
    // One page is the fully visible rows times the columns. Example: 2 rows of 4 columns move the
    // focus by 8 items, clamped at the ends.
    const int page = FullyVisibleRows(viewHeight) * Columns();
    switch (key) {
    case Qt::Key_Left:
        moveFocus(current - 1, extend);
        break;
    case Qt::Key_Right:
        moveFocus(current + 1, extend);
        break;
    case Qt::Key_Up:
        // Up and Down do nothing when no full row is left in that direction. Left and Right are
        // clamped instead.
        if (current - Columns() >= 0)
            moveFocus(current - Columns(), extend);
        break;
    case Qt::Key_Down:
        if (current + Columns() < Count())
            moveFocus(current + Columns(), extend);
        break;
    case Qt::Key_PageUp:
        // Fewer rows than a page above: to the first item.
        moveFocus(current - page >= 0 ? current - page : 0, extend);
        break;
    case Qt::Key_PageDown:
        moveFocus(current + page < Count() ? current + page : Count() - 1, extend);
        break;
    case Qt::Key_Home:
        moveFocus(0, extend);
        break;
    case Qt::Key_End:
        moveFocus(Count() - 1, extend);
        break;
    case Qt::Key_A:
        if (modifiers & Qt::ControlModifier)
            SelectAll();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;
    default:
        break;
    }
    return false;
}

int ImageGridModel::Step(int from, int delta)
{
    const int count = Count();
    if (count == 0)
        return -1;
    // A negative delta steps back and anything else steps forward. The size of delta is ignored.
    const int direction = delta < 0 ? -1 : 1;
    if (from < 0 || from >= count)
        from = direction > 0 ? count - 1 : 0;
    // The wrap also works for negative indices: -1 with 5 items gives ((-1 % 5) + 5) % 5 = 4.
    auto wrap = [count](int i) { return ((i % count) + count) % count; };
    // With two or more items selected, stepping moves only among the selected items and changes
    // neither the focus nor the selection. With fewer, the next item becomes the only selected one
    // and takes the focus and the anchor.
    if (SelectedCount() >= 2) {
        for (int i = 1; i <= count; ++i) {
            const int candidate = wrap(from + direction * i);
            if (m_items[static_cast<std::size_t>(candidate)].selected)
                return candidate;
        }
        return from;
    }
    const int next = wrap(from + direction);
    m_focus = next;
    m_anchor = next;
    SelectOnly(next);
    return next;
}

}
