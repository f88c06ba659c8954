#pragma once

#include <QRect>
#include <QString>

#include <utility>
#include <vector>

namespace folianto {

class PageModel;
struct PageLayout;

// A screen page as running text, the way copying takes the whole page (lines
// ended by a line break), with every atom's place in it: what assistive
// technology reads and the keyboard caret moves through.
class PageText
{
public:
    PageText() = default;
    static PageText Build(const PageModel& model, bool join);

    const QString& Text() const { return m_text; }
    int Length() const { return static_cast<int>(m_text.size()); }
    // Characters [start, end) of an atom; an empty range for atoms without text.
    std::pair<int, int> AtomRange(int atom) const;
    // The atom that holds the character at `offset` (0 when none does, as for
    // the closing "+++").
    int AtomAt(int offset) const;
    // First and last atom with characters in [from, to); (0, 0) when none.
    std::pair<int, int> AtomsIn(int from, int to) const;
    // Characters covered by atoms first..last.
    std::pair<int, int> RangeOf(int first, int last) const;
    // Where the character at `offset` is drawn: its atom's box, divided evenly
    // among the atom's characters; a thin box after the previous character for
    // line breaks; null without a layout.
    QRect CharacterRect(const PageLayout& layout, int offset) const;
    // The character nearest to (x, y), or -1 on an empty page.
    int OffsetAt(const PageLayout& layout, QPoint point) const;
    // The offset one visual line above (-1) or below (+1), as near as possible
    // to the same x; `offset` itself at the first or last line.
    int LineStep(const PageLayout& layout, int offset, int direction) const;
    // The start of the word after (+1) or before (-1) `offset`.
    int WordStep(int offset, int direction) const;

private:
    QString m_text;
    std::vector<int> m_start; // per atom (index 0 unused)
    std::vector<int> m_end;
    std::vector<int> m_atomOf; // per character: its atom, 0 for none
};

}
