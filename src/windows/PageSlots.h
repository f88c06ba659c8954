#pragma once

#include <functional>
#include <vector>

namespace folianto {

// The selected pages of a volume as the page panel walks them: the n-th
// selected page after or before a page, or the page itself when fewer exist
// (as the volume's navigation answers).
struct SelectedPages
{
    std::function<int(int start, int n)> next;
    std::function<int(int start, int n)> previous;
    std::function<int()> last;
};

struct SlotAssignment
{
    int focused = 0;
    std::vector<int> pages; // per slot; 0: the slot is hidden
};

// Which page each of `slotCount` slots shows around the current page: the focused
// slot moves to the first or last slot when too few selected pages lie
// before or after the current one.
SlotAssignment AssignPages(int slotCount, int focused, int current, const SelectedPages& selection);

// One step of the half-page view: the page to request (0: stay) and the half
// that shows afterwards.
struct HalfPageStep
{
    int request = 0;
    bool lowerHalf = false;
};
HalfPageStep StepHalfPage(int current, bool lowerHalf, int steps, bool forward, const SelectedPages& selection);

}
