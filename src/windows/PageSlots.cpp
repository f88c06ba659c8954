/*
 * Decides which page each slot of the page panel shows and how the half-page view steps, asking a
 * SelectedPages set for neighbours. Its next and previous give back the start page when too few
 * pages exist, and both functions read that as the end of the selection.
 */
#include "windows/PageSlots.h"

#include <algorithm>

namespace folianto {

SlotAssignment AssignPages(int slotCount, int focused, int current, const SelectedPages& selection)
{
    SlotAssignment out;
    if (slotCount <= 0)
        return out;
    int f = std::clamp(focused, 0, slotCount - 1);
    const int after = slotCount - f - 1;
    // When fewer pages than there are slots after the focus follow the current page, the focus
    // moves to the last slot; when too few then lie before it as well, it moves to the first, so a
    // short selection fills slots from the left.
    if (after > 0 && selection.next(current, after) == current)
        f = slotCount - 1;
    if (f > 0 && selection.previous(current, f) == current)
        f = 0;
    out.focused = f;
    out.pages.assign(static_cast<std::size_t>(slotCount), 0);
    out.pages[static_cast<std::size_t>(f)] = current;
    int page = current;
    // Each slot asks for one more neighbour. Once the selection ends a 0 is stored, and 0 stays 0,
    // so the remaining slots are hidden.
    for (int slot = f - 1; slot >= 0; --slot) {
        const int before = page > 0 ? selection.previous(page, 1) : page;
        page = before == page ? 0 : before;
        out.pages[static_cast<std::size_t>(slot)] = page;
    }
    page = current;
    for (int slot = f + 1; slot < slotCount; ++slot) {
        const int following = page > 0 ? selection.next(page, 1) : page;
        page = following == page ? 0 : following;
        out.pages[static_cast<std::size_t>(slot)] = page;
    }
    return out;
}

HalfPageStep StepHalfPage(int current, bool lowerHalf, int steps, bool forward, const SelectedPages& selection)
{
    HalfPageStep out;
    if (forward) {
        // Going forward ignores the step count: at the last page it only switches to the lower
        // half.
        if (current >= selection.last()) {
            out.lowerHalf = true;
        } else if (lowerHalf) {
            // Always one page on, whatever the step count: the half view reads on.
            out.request = selection.next(current, 1);
            out.lowerHalf = false;
        } else {
            out.lowerHalf = true;
        }
        return out;
    }
    // Going back from the upper half requests the page `steps` back and shows its lower half. From
    // the lower half it shows the upper half of the same page, and page 1, or a page with no
    // earlier one, stays on the upper half.
    const int before = selection.previous(current, std::max(1, steps));
    if (current < 2 || before == current) {
        out.lowerHalf = false;
    } else if (!lowerHalf) {
        out.request = before;
        out.lowerHalf = true;
    } else {
        out.lowerHalf = false;
    }
    return out;
}

}
