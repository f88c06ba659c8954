#pragma once

#include "app/Colours.h"

#include <QString>

#include <array>

namespace folianto {

// What the options call the page's look: the text font and the page colours
// (background and text colours 0-10). The options dialog edits a working copy
// of it; the font and colours dialogs and the presets change only that copy.
struct PageScheme
{
    QString fontName;
    WinColour background = 0xF0FFFF;
    std::array<WinColour, 11> text = DefaultTextColours;

    bool operator==(const PageScheme&) const = default;
};

// "Standard": Times New Roman in the default text colours on the first panel
// colour (cream, or the system window colour on screens of 256 colours or fewer).
PageScheme DefaultPageScheme(int colourDepth);

// The dark preset offered beside the standard one: light text on a dark grey
// page. Every text colour keeps its role (grey for colour 1, red for the
// search colour 8, blue for links 9) but is lightened until it reads well on
// the dark page; colour 10 becomes the normal text colour, as black is on the
// light page.
PageScheme DarkPageScheme();

// For weak eyes: white text on black, every colour bright enough for 7:1.
PageScheme HighContrastPageScheme();

// The three presets the options offer, light first; every text colour of
// each reads at 4.5:1 at least on its page.
std::array<PageScheme, 3> PageSchemePresets(int colourDepth);

// The colour around the pages: the picture-panel colour beside light pages; a
// dark page gets a darker surround instead, or the page would sit in a bright
// frame that outshines its text.
WinColour PageSurroundColour(WinColour pageBackground, int colourDepth);

// Contrast ratio of two colours after the WCAG formula (1 to 21).
double ContrastRatio(WinColour a, WinColour b);

}
