/*
 * Connects the marker pens and the page menu to the volume's marking state. Each function first
 * checks that the page has a layout and that the volume is open with all the marking pieces in
 * place. It then finds the atom under a point, or commits the pen selection. After a change the
 * page's cached layout is invalidated, so every slot that shows the page is laid out again with
 * the new colours.
 */
#include "windows/PageMarks.h"

#include "annotations/Marker.h"
#include "annotations/Marking.h"
#include "annotations/Stellen.h"
#include "app/Lookup.h"
#include "app/Prompts.h"
#include "display/PageQueries.h"
#include "volume/Band.h"
#include "windows/PageCache.h"
#include "windows/SeiteWidget.h"

#include <QMessageBox>

namespace folianto {

namespace {

// The callers below dereference all five of these pieces, so none of them may be missing.
bool marksReady(Band& band)
{
    return band.IsOpen() && band.MarkerState() && band.Passages(Stellen::MarkKind) && band.PassageSource()
        && band.PositionConverter();
}

}

bool CommitPenSelection(Band& band, PageCache& cache, SeiteWidget& page, int pen)
{
    PageLayout* layout = page.Layout();
    // A pen outside the coloured range marks nothing and leaves the selection uncommitted.
    if (!layout || !page.Page() || !marksReady(band) || pen < MarkColour::FirstColoured || pen > MarkColour::LastColoured)
        return false;
    MarkingTarget target(*band.PassageSource(), *band.PositionConverter(), *band.Passages(Stellen::MarkKind),
        *band.MarkerState());
    if (!page.Selection().CommitSelection(page.Page()->model, *layout, page.PageNumber(), target))
        return false;
    // The colours shown come from the marking state, also where marks overlap.
    cache.InvalidateLayout(page.PageNumber());
    if (target.Refused())
        QMessageBox::warning(&page, ProblemTitle,
            LookupFormat("markierungsliste_voll",
                QStringLiteral("Die Markierungsliste ist voll: mehr als %1 Markierungen sind nicht möglich."),
                Stellen::MaxPassages));
    // A refused mark counts as not marked, after the user has been told.
    return !target.Refused();
}

bool HasColouredMarkAt(Band& band, SeiteWidget& page, QPoint at)
{
    PageLayout* layout = page.Layout();
    if (!layout || !marksReady(band))
        return false;
    const int atom = AtomAt(*layout, at.x(), at.y());
    // AtomAt gives 0 or less where no atom lies under the point, and the marking state is then not
    // asked.
    const std::uint8_t colour = atom > 0 ? band.MarkerState()->MarkAt(page.PageNumber(), atom).colour : 0;
    return colour >= MarkColour::FirstColoured && colour <= MarkColour::LastColoured;
}

std::pair<int, int> ColouredMarkRangeAt(Band& band, SeiteWidget& page, QPoint at)
{
    PageLayout* layout = page.Layout();
    if (!layout || !marksReady(band))
        return { 0, 0 };
    const int atom = AtomAt(*layout, at.x(), at.y());
    const MarkHit hit = atom > 0 ? band.MarkerState()->MarkAt(page.PageNumber(), atom) : MarkHit {};
    if (hit.colour < MarkColour::FirstColoured || hit.colour > MarkColour::LastColoured)
        return { 0, 0 };
    return { hit.first, hit.last };
}

bool DeleteMarkingAt(Band& band, PageCache& cache, SeiteWidget& page, QPoint at)
{
    PageLayout* layout = page.Layout();
    if (!layout || !marksReady(band))
        return false;
    const int atom = AtomAt(*layout, at.x(), at.y());
    // The short-circuit means DeleteMarkAt is never called when no atom lies under the point.
    if (atom <= 0 || !DeleteMarkAt(*band.Passages(Stellen::MarkKind), *band.MarkerState(), page.PageNumber(), atom))
        return false;
    cache.InvalidateLayout(page.PageNumber());
    return true;
}

}
