#pragma once

#include "display/PageGeometry.h"

#include <QByteArrayView>

#include <cstdint>
#include <functional>
#include <vector>

namespace folianto {

class DisplayFonts;
class PageModel;
class TextMetrics;

namespace Style {
inline constexpr std::uint8_t Bold = 1;
inline constexpr std::uint8_t Italic = 2;
inline constexpr std::uint8_t Underline = 4;
inline constexpr std::uint8_t StrikeOut = 8;
}

// Font byte of book-page marks: emphasised "|:", shown "|", hidden.
namespace MarkFont {
inline constexpr std::uint8_t Emphasised = 253;
inline constexpr std::uint8_t Shown = 254;
inline constexpr std::uint8_t Hidden = 255;
}

// Where one atom lies on the page and how it is drawn. Fields are plain ints:
// large pages and offsets never wrap as 16-bit fields would.
struct AtomLayout
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int height = 0;
    int shift = 0; // from justification
    std::uint8_t markerColour = 0;
    std::uint8_t filterColour = 0;
    std::uint8_t style = 0;
    std::uint8_t font = 0;
    bool isLink = false;
    bool spaced = false;

    int screenLeft() const { return left + shift; }
    int screenRight() const { return right + shift; }
    bool contains(int x, int y) const
    {
        return screenLeft() <= x && x <= screenRight() && top <= y && y <= bottom;
    }
};

struct LineLayout
{
    bool justify = true;
    bool centred = false;
    int firstAtom = 1;
    int lastAtom = 0;
    int rightFrom = 0;
};

struct RuleLayout
{
    int x = 0;
    int top = 0;
    int bottom = 0;
    int penStyle = 0;
    bool closed = false;
};

struct LayoutOptions
{
    bool justifiedFormat = true; // page text format 4 and later
    bool blocksatz = true;
    bool showBookPages = false; // SeitenumbruchSichtbar
    int markedBookPage = 0;
    std::uint8_t hitColour = 8;
};

// What the layout asks of the rest of the program.
struct LayoutCallbacks
{
    // Marker background index of an atom (0 none).
    std::function<std::uint8_t(int atom)> markerColour;
    // Colour of a word for the colour filters: (plain word, the page does not
    // restrict filtering, default colour) -> colour index. Empty: no filters exist.
    std::function<std::uint8_t(QByteArrayView word, bool unrestricted, std::uint8_t defaultColour)> filterColour;
};

// A page laid out: one record per atom (index 0 unused), its lines and rules.
struct PageLayout
{
    PageGeometry geometry;
    std::vector<AtomLayout> atoms; // 1..AtomCount
    std::vector<LineLayout> lines;
    std::vector<RuleLayout> rules;
    bool filterRestricted = false;

    const AtomLayout& atom(int n) const { return atoms[static_cast<std::size_t>(n)]; }
    int atomCount() const { return static_cast<int>(atoms.size()) - 1; }
};

// Lines past this count are laid out but never justified.
inline constexpr int MaxJustifiedLines = 60;

// Lays the page out; a pure function of its arguments.
PageLayout LayoutPage(const PageModel& model, TextMetrics& metrics, const DisplayFonts& fonts,
    const PageGeometry& geometry, const LayoutOptions& options, const LayoutCallbacks& callbacks = {});

// The text a word atom is drawn with: its second-to-last character becomes
// "k" before a token 172 (old hyphenation "ck" -> "k-k"). Without the rule
// the result shares the model's bytes: use it while the model lives.
QByteArray DisplayedWord(const PageModel& model, int atom);

// Text of a book-page mark.
QByteArrayView BookPageMarkText(std::uint8_t font);

}
