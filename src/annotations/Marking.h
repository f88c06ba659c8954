#pragma once

#include "annotations/Stellen.h"
#include "display/PageSelection.h"

#include <QByteArray>

namespace folianto {

class ConvPos;
class Marker;
class PassageVolume;

// Fills the marking state from the marked passages: every passage of the
// table, in page order. The filtered set is not used on purpose: a filter
// only narrows the list, the marks on the pages stay.
void RebuildMarks(Marker& marker, Stellen& table);

// The passage a coloured pen (2-5) makes over atoms first..last of a page:
// the page's titles, its concordance at the first atom, the pen's colour, the
// comment (stored form) and the context around it.
PassageValues MarkedPassage(PassageVolume& volume, ConvPos& context, int page, int first, int last, int pen,
    QByteArrayView storedComment = {});

// The passage of a full-text hit for the search list: the hit word's atoms
// on its page, the page's titles and concordance and the excerpt, no colour.
// False when the word is not on the page.
bool HitPassage(PassageVolume& volume, ConvPos& context, int page, int wordNumber, PassageValues& values);

enum class MarkResult { Added, BadPage, BadAtoms, BadPen, TableFull };

// Marking atoms first..last of a page with a pen, as the page control does on
// release: the mark goes to the marking state and, for pens 2-5, the passage
// to the table. Nothing changes unless the result is Added.
MarkResult MarkRange(PassageVolume& volume, ConvPos& context, Stellen& table, Marker& marker, int page, int first,
    int last, int pen, QByteArrayView storedComment = {});

// "Markierung löschen" at an atom: the coloured mark there and every passage
// of exactly its page and range go, and with those passages all their marks,
// whatever their colour. A temporary mark (or none) is left alone: false.
bool DeleteMarkAt(Stellen& table, Marker& marker, int page, int atom);

// Where the page controls commit their selections: the marking state and the
// marked-passage table of a volume.
class MarkingTarget : public SelectionTarget
{
public:
    MarkingTarget(PassageVolume& volume, ConvPos& context, Stellen& table, Marker& marker);

    void AddMarkerRange(const CommittedSelection& selection) override;
    void AddPassage(const CommittedSelection& selection) override;
    // The last AddPassage was refused (the table is full); its mark was taken back.
    bool Refused() const { return m_refused; }

private:
    PassageVolume& m_volume;
    ConvPos& m_context;
    Stellen& m_table;
    Marker& m_marker;
    bool m_refused = false;
};

}
