/*
 * Keeps a volume's Marker in step with the passage rows of a Stellen table. RebuildMarks refills
 * the marker from the table's page index. MarkRange and DeleteMarkAt change the marker and the
 * table together, and MarkedPassage fills a passage row with titles, book page, pen name and
 * context text. Temporary marks live only in the marker, while coloured marks also get a row. If
 * the row is refused after the marker took the mark, the mark is removed again. MarkingTarget does
 * the same in two calls for committed selections and records a refusal in m_refused.
 */
#include "annotations/Marking.h"

#include "annotations/ConvPos.h"
#include "annotations/Marker.h"
#include "annotations/PassageVolume.h"
#include "app/Cp1252.h"
#include "app/Util.h"
#include "database/MDBIndex.h"
#include "database/Record.h"
#include "display/PageQueries.h"

namespace folianto {

void RebuildMarks(Marker& marker, Stellen& table)
{
    marker.Reset();
    marker.BeginAppend();
    if (MDBIndex* pages = table.MainIndex(0)) {
        pages->EnsureSorted();
        for (const Record* passage : pages->Items()) {
            // The colour code is PenIndex of the stored colour name plus 2, so pen index 0 gives
            // code 2 (Red). Append and EndAppend straighten reversed or out-of-order rows.
            const int colour = PenIndex(FromCp1252(passage->FieldView(Stellen::FFarbe))) + MarkColour::FirstColoured;
            marker.Append(passage->GetInt(Stellen::FSeite), static_cast<std::uint8_t>(colour),
                passage->GetInt(Stellen::FAtomvon), passage->GetInt(Stellen::FAtombis));
        }
    }
    marker.EndAppend();
}

PassageValues MarkedPassage(PassageVolume& volume, ConvPos& context, int page, int first, int last, int pen,
    QByteArrayView storedComment)
{
    PassageValues values;
    const std::array<QByteArray, 3> titles = Stellen::PassageTitles(volume, page);
    values.spalte1 = titles[0];
    values.spalte2 = titles[1];
    values.spalte3 = titles[2];
    values.page = page;
    values.first = first;
    values.last = last;
    const BookPagePlace place = BookPageBefore(volume.Page(page), first);
    values.konkLabel = PassageFieldText(place.siglum);
    values.konkNumber = place.bookPage;
    // The reverse mapping: code minus 2 is the pen index whose name is stored, so code 3 gives
    // index 1.
    values.colour = ToCp1252(PenName(pen - MarkColour::FirstColoured));
    values.comment = storedComment.toByteArray();
    const PassageContextText text = context.PassageContext(volume, page, first, last);
    values.pretext = text.pretext;
    values.text = text.text;
    values.posttext = text.posttext;
    return values;
}

bool HitPassage(PassageVolume& volume, ConvPos& context, int page, int wordNumber, PassageValues& values)
{
    if (page < 1 || page > volume.PageCount())
        return false;
    const auto [first, last] = WordAtoms(volume.Page(page), wordNumber);
    // A non-positive first atom or a reversed range means there is no such word on the page.
    if (first <= 0 || last < first)
        return false;
    values = MarkedPassage(volume, context, page, first, last, MarkColour::FirstColoured);
    // The row is built with the first coloured pen only so that MarkedPassage can fill the other
    // fields; its colour field is then emptied.
    values.colour.clear();
    return true;
}

MarkResult MarkRange(PassageVolume& volume, ConvPos& context, Stellen& table, Marker& marker, int page, int first,
    int last, int pen, QByteArrayView storedComment)
{
    // Accepts codes 1 through 5: the temporary pen and the four coloured pens. None (0) is
    // rejected.
    if (pen < MarkColour::Temporary || pen > MarkColour::LastColoured)
        return MarkResult::BadPen;
    if (page < 1 || page > volume.PageCount())
        return MarkResult::BadPage;
    if (first > last)
        std::swap(first, last);
    const int atomCount = volume.Page(page).AtomCount();
    // Atoms are counted from 1 to the page's AtomCount.
    if (first < 1 || last > atomCount)
        return MarkResult::BadAtoms;
    if (pen == MarkColour::Temporary) {
        // Only one temporary mark exists at a time. A refusal by Insert, from a full list or from
        // painting, is reported as TableFull.
        marker.RemoveColour(MarkColour::Temporary);
        return marker.Insert(page, MarkColour::Temporary, first, last) ? MarkResult::Added : MarkResult::TableFull;
    }
    if (table.Count() >= Stellen::MaxPassages)
        return MarkResult::TableFull;
    // The marker goes first, so a refused mark adds no row. A refused row is undone with Remove,
    // which matches all four values.
    if (!marker.Insert(page, static_cast<std::uint8_t>(pen), first, last))
        return MarkResult::TableFull;
    if (!table.AddPassage(MarkedPassage(volume, context, page, first, last, pen, storedComment))) {
        marker.Remove(page, static_cast<std::uint8_t>(pen), first, last);
        return MarkResult::TableFull;
    }
    return MarkResult::Added;
}

bool DeleteMarkAt(Stellen& table, Marker& marker, int page, int atom)
{
    const MarkHit hit = marker.MarkAt(page, atom);
    // Temporary marks and places without a mark are left alone.
    if (hit.colour < MarkColour::FirstColoured || hit.colour > MarkColour::LastColoured)
        return false;
    // Removes every coloured mark of exactly this range, then the table rows with the same page
    // and atoms.
    marker.RemoveColouredRange(page, hit.first, hit.last);
    table.DeletePassage(page, hit.first, hit.last);
    return true;
}

MarkingTarget::MarkingTarget(PassageVolume& volume, ConvPos& context, Stellen& table, Marker& marker)
    : m_volume(volume)
    , m_context(context)
    , m_table(table)
    , m_marker(marker)
{
}

void MarkingTarget::AddMarkerRange(const CommittedSelection& selection)
{
    // AddPassage undoes the mark placed here, so it expects this call first. m_refused is cleared
    // here and set there only on a refusal.
    m_refused = false;
    m_marker.Insert(selection.page, selection.pen, selection.first, selection.last);
}

void MarkingTarget::AddPassage(const CommittedSelection& selection)
{
    const PassageValues values = MarkedPassage(m_volume, m_context, selection.page, selection.first, selection.last,
        selection.pen);
    if (!m_table.AddPassage(values)) {
        m_refused = true;
        m_marker.Remove(selection.page, selection.pen, selection.first, selection.last);
    }
}

}
