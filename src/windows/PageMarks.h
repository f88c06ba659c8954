#pragma once

#include <QPoint>

#include <utility>

namespace folianto {

class Band;
class PageCache;
class SeiteWidget;

// The marker pens on a page control: a selection finished with a coloured pen
// becomes a mark of the volume's marking state and a marked passage; the page
// menu deletes the mark under the pointer. Afterwards the page is laid out
// again from the marking state, in every slot that shows it.

// False when nothing was marked (no selection, the volume closed). When the
// passage list is full the user is told and the mark is not kept.
bool CommitPenSelection(Band& band, PageCache& cache, SeiteWidget& page, int pen);
// A mark of a coloured pen lies under the point (page coordinates).
bool HasColouredMarkAt(Band& band, SeiteWidget& page, QPoint at);
// Its page range: first and last atom, 0 and 0 when there is none.
std::pair<int, int> ColouredMarkRangeAt(Band& band, SeiteWidget& page, QPoint at);
// Deletes it, with every marked passage of exactly its range.
bool DeleteMarkingAt(Band& band, PageCache& cache, SeiteWidget& page, QPoint at);

}
