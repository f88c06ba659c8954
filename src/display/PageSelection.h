#pragma once

#include "display/PageQueries.h"

#include <QRect>

#include <cstdint>
#include <vector>

namespace folianto {

class PageModel;
struct PageLayout;

// A selection committed with a marker pen, as the marking state and the
// passage list receive it.
struct CommittedSelection
{
    int page = 0;
    std::uint8_t pen = 1;
    int first = 0;
    int last = 0;
    BookPagePlace bookPage; // at the first atom
};

// Where committed selections go: the marking state gets every range, the
// passage list the ranges of the user's pens (2-5).
class SelectionTarget
{
public:
    virtual ~SelectionTarget() = default;
    virtual void AddMarkerRange(const CommittedSelection& selection) = 0;
    virtual void AddPassage(const CommittedSelection& selection) = 0;
};

// The mouse selection on one laid-out page.
class PageSelection
{
public:
    void Reset(int atomCount);

    // Pointer at (x, y) with the button down; returns the atoms whose selected
    // state changed (to be repainted).
    std::vector<int> TrackSelection(const PageModel& model, const PageLayout& layout, int x, int y);
    // Button released: the selected atoms take the pen as marker colour.
    bool CommitSelection(const PageModel& model, PageLayout& layout, int page, SelectionTarget& target);
    void SetPen(std::uint8_t pen);
    void SelectAll(const PageModel& model);
    // Selects the words of atoms first..last and the blanks between them with
    // `pen`, as the keyboard does; nothing when no word lies between them.
    void SelectRange(const PageModel& model, int first, int last, std::uint8_t pen);

    int SelectionStart() const { return m_start; }
    int SelectionEnd() const { return m_end; }
    std::uint8_t CurrentPen() const { return m_pen; }
    const std::vector<bool>& Selected() const { return m_selected; }

private:
    void selectAtoms(const PageModel& model, int first, int last);

    QRect m_anchor; // left, top, right, bottom as stored (right/bottom inclusive)
    int m_start = 0;
    int m_end = 0;
    std::uint8_t m_pen = 1;
    std::vector<bool> m_selected;
};

}
