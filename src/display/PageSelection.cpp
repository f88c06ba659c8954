/*
 * Tracks a mouse drag over a laid-out page's atoms and turns it into a marker selection. The first
 * TrackSelection call of a drag picks the word or blanks atom under the pointer as anchor. Later
 * calls recompute every atom's selected flag from the anchor box and the pointer, and return the
 * atoms whose flag flipped so they can be repainted. CommitSelection writes the pen into the
 * layout's marker colours and hands the range to a SelectionTarget, while SetPen, SelectAll and
 * SelectRange clear or set the flags without the mouse. m_selected is indexed by atom number with
 * slot 0 unused, and an m_start of 0 means no anchor.
 */
#include "display/PageSelection.h"

#include "display/PageLayout.h"
#include "volume/PageModel.h"
#include "volume/PageTokens.h"

#include <algorithm>

namespace folianto {

void PageSelection::Reset(int atomCount)
{
    // One slot per atom plus slot 0, so atom numbers index directly; a negative count leaves only
    // the unused slot.
    m_selected.assign(static_cast<std::size_t>(std::max(0, atomCount)) + 1, false);
    m_start = m_end = 0;
}

std::vector<int> PageSelection::TrackSelection(const PageModel& model, const PageLayout& layout, int x, int y)
{
    std::vector<int> changed;
    // The smaller of the model's and the layout's counts keeps both atom(n) calls in range; a
    // flags vector of the wrong size is rebuilt all false.
    const int count = std::min(model.AtomCount(), layout.atomCount());
    if (m_selected.size() != static_cast<std::size_t>(count) + 1)
        m_selected.assign(static_cast<std::size_t>(count) + 1, false);
    // No anchor yet: the first word or blanks atom whose box holds the point becomes it, and
    // nothing is reported as changed. If no atom is hit, m_start stays 0 and the next call tries
    // again.
    if (m_start <= 0) {
        for (int n = 1; n <= count; ++n) {
            const std::uint8_t code = model.atom(n).code;
            const AtomLayout& a = layout.atom(n);
            if ((code == Token::Word || code == Token::Blanks) && a.contains(x, y)) {
                m_anchor = QRect(QPoint(a.screenLeft(), a.top), QPoint(a.screenRight(), a.bottom));
                m_start = m_end = n;
                break;
            }
        }
        return changed;
    }
    // m_end restarts at the anchor on every call, then moves to the farthest selected atom in the
    // drag's direction.
    m_end = m_start;
    const int aL = m_anchor.left(), aT = m_anchor.top(), aR = m_anchor.right(), aB = m_anchor.bottom();
    // Forward when the pointer is at or below the anchor's top and either right of its left edge
    // or at or below its bottom; backward is the mirror test. Inside the anchor both hold and
    // forward wins. Example: anchor (100,20)-(140,35), pointer (50,40): 40 >= 20 and 40 >= 35, so
    // forward.
    const bool forward = y >= aT && (x >= aL || y >= aB);
    const bool backward = aB >= y && (aR >= x || aT >= y);
    // Blanks that open a line (at the page start or after a break) are never selected; atoms other
    // than words and blanks are skipped and keep their flags.
    bool lineStart = true;
    for (int n = 1; n <= count; ++n) {
        const std::uint8_t code = model.atom(n).code;
        if (code == Token::HardBreak || code == Token::SoftBreak) {
            lineStart = true;
            continue;
        }
        if (code == Token::Word)
            lineStart = false;
        else if (code != Token::Blanks || lineStart)
            continue;
        const AtomLayout& a = layout.atom(n);
        const int L = a.screenLeft(), T = a.top, R = a.screenRight(), B = a.bottom;
        (void)R;
        bool select = false;
        if (forward) {
            // Forward: selected unless the atom lies before the anchor (an earlier line, or left
            // of it on the anchor's line) or after the pointer.
            const bool beforeAnchor = T < aB && (T < aT || L < aL);
            const bool afterPointer = y < B && (x < L || y < T);
            // When neither direction holds, select stays false and every word and blanks atom is
            // cleared.
            select = !beforeAnchor && !afterPointer;
            if (select)
                m_end = std::max(m_end, n);
        } else if (backward) {
            const bool notAfterAnchor = aT >= B || (aB >= B && L < aR);
            const bool notBeforePointer = T >= y || (L >= x && B >= y);
            select = notAfterAnchor && notBeforePointer;
            if (select)
                m_end = std::min(m_end, n);
        }
        // Only atoms whose flag flipped are reported, so the caller repaints no more than needed.
        if (m_selected[static_cast<std::size_t>(n)] != select) {
            m_selected[static_cast<std::size_t>(n)] = select;
            changed.push_back(n);
        }
    }
    return changed;
}

bool PageSelection::CommitSelection(const PageModel& model, PageLayout& layout, int page, SelectionTarget& target)
{
    // A backward drag leaves m_end below m_start; swapping puts the range in reading order.
    if (m_end < m_start)
        std::swap(m_start, m_end);
    if (m_start <= 0)
        return false;
    // Clamped to both the layout and the flags vector so neither is indexed past its end.
    const int count = std::min(layout.atomCount(), static_cast<int>(m_selected.size()) - 1);
    for (int n = 1; n <= count; ++n) {
        if (m_selected[static_cast<std::size_t>(n)])
            layout.atoms[static_cast<std::size_t>(n)].markerColour = m_pen;
    }
    CommittedSelection selection;
    selection.page = page;
    selection.pen = m_pen;
    selection.first = m_start;
    selection.last = m_end;
    selection.bookPage = BookPageBefore(model, m_start);
    target.AddMarkerRange(selection);
    // Pen 1 ranges go only to the marking state; higher pens also reach the passage list.
    if (m_pen > 1)
        target.AddPassage(selection);
    // The next TrackSelection starts a new anchor; the flags stay set.
    m_start = 0;
    return true;
}

void PageSelection::SetPen(std::uint8_t pen)
{
    m_pen = pen;
    m_start = 0;
    // Changing the pen drops any drag in progress and clears every flag.
    std::fill(m_selected.begin(), m_selected.end(), false);
}

void PageSelection::SelectAll(const PageModel& model)
{
    SetPen(1);
    selectAtoms(model, 1, model.AtomCount());
}

void PageSelection::SelectRange(const PageModel& model, int first, int last, std::uint8_t pen)
{
    SetPen(pen);
    if (first > last)
        std::swap(first, last);
    // Clamp to valid atom numbers, then trim non-word atoms from both ends. Example: 3..9 with
    // blanks at 3, a break at 9 and words at 4 and 8 gives 4..8; with no word, first passes last
    // and nothing is selected.
    first = std::max(first, 1);
    last = std::min(last, model.AtomCount());
    // Blanks at either end would only widen the marking.
    while (first <= last && model.atom(first).code != Token::Word)
        ++first;
    while (last >= first && model.atom(last).code != Token::Word)
        --last;
    selectAtoms(model, first, last);
}

void PageSelection::selectAtoms(const PageModel& model, int first, int last)
{
    // Flags are rebuilt from scratch; m_start and m_end become the first and last word or blanks
    // atom set, or stay 0 when none is.
    m_selected.assign(static_cast<std::size_t>(std::max(0, model.AtomCount())) + 1, false);
    m_start = m_end = 0;
    for (int n = first; n <= last; ++n) {
        const std::uint8_t code = model.atom(n).code;
        if (code != Token::Word && code != Token::Blanks)
            continue;
        m_selected[static_cast<std::size_t>(n)] = true;
        if (m_start == 0)
            m_start = n;
        m_end = n;
    }
}

}
