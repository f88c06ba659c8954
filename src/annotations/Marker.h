#pragma once

#include <cstdint>
#include <vector>

namespace folianto {

// Colour codes of marks: the temporary pen and the four coloured pens. A
// coloured code is the pen's colour index (PenIndex) plus 2.
namespace MarkColour {
inline constexpr std::uint8_t None = 0;
inline constexpr std::uint8_t Temporary = 1;
inline constexpr std::uint8_t Red = 2;
inline constexpr std::uint8_t Blue = 3;
inline constexpr std::uint8_t Green = 4;
inline constexpr std::uint8_t Yellow = 5;
inline constexpr std::uint8_t FirstColoured = Red;
inline constexpr std::uint8_t LastColoured = Yellow;
}

// One mark: atoms first..last of a screen page, both included. Atoms are
// full 32-bit numbers: a page may hold more atoms than a 16-bit field counts.
struct MarkEntry
{
    std::int32_t page = 0;
    std::int32_t first = 0;
    std::int32_t last = 0;
    std::int32_t colour = 0;

    bool operator==(const MarkEntry&) const = default;
};

struct MarkHit
{
    std::uint8_t colour = MarkColour::None;
    int first = 0;
    int last = 0;
};

// The marking state of an open volume, which the page painter asks for every
// atom it lays out: all marks of the volume, sorted by page and first atom.
// Among marks with the same page and first atom the one inserted last stands
// first, and so wins where marks overlap.
//
// A page's marks are found by binary search, so painting any page costs the
// same whatever was painted before. Between BeginPage and EndPage the list is
// frozen (changes are ignored, MarkAt answers nothing): painting may be entered
// while the user is marking.
class Marker
{
public:
    // Insert refuses marks beyond this count; the passage table has the same
    // limit, so a full table still fits after a rebuild.
    static constexpr int MaxMarks = 160000;

    void Reset();

    // Bulk filling from the passage table. Entries are expected in order; an
    // out-of-order entry is tolerated (the list is sorted at EndAppend).
    void BeginAppend();
    void Append(int page, std::uint8_t colour, int first, int last);
    void EndAppend();

    // False when ignored (painting, full list, empty range).
    bool Insert(int page, std::uint8_t colour, int first, int last);
    // Removes the first mark equal in all four values; false when none.
    bool Remove(int page, std::uint8_t colour, int first, int last);
    // Removes every mark of the colour; false while painting.
    bool RemoveColour(std::uint8_t colour);
    // Removes the coloured marks (codes 2-5) of exactly this range, whatever
    // their colour: the marks of the passages that DeletePassage removes.
    int RemoveColouredRange(int page, int first, int last);

    // The painting protocol: BeginPage, ColourAt for the page's atoms, EndPage.
    void BeginPage(int page);
    std::uint8_t ColourAt(int atom) const;
    void EndPage();
    bool Painting() const { return m_paintPage != 0; }

    // The first temporary mark of the page.
    bool TempMarkOf(int page, int& first, int& last) const;
    // The first mark of the page covering the atom; colour 0 when none or painting.
    MarkHit MarkAt(int page, int atom) const;

    int Count() const { return static_cast<int>(m_entries.size()); }
    const std::vector<MarkEntry>& Entries() const { return m_entries; }

private:
    // Index of the first entry of `page` whose first atom is not below `first`.
    std::size_t lowerBound(int page, int first) const;

    std::vector<MarkEntry> m_entries;
    int m_paintPage = 0;
    std::size_t m_pageBegin = 0;
    std::size_t m_pageEnd = 0;
    std::int32_t m_pageLastAtom = 0; // the highest last atom of the painted page's marks
};

}
