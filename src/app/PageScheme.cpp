/*
 * Builds the three page looks the options offer and derives colours from them. The light scheme
 * takes its background from the panel colours of the given colour depth, while the dark and
 * high-contrast schemes use fixed colours. The surround colour and the contrast ratio both rest on
 * the relative luminance computed here.
 */
#include "app/PageScheme.h"

#include <algorithm>
#include <cmath>

namespace folianto {

namespace {

// Packs red into the low byte, green into bits 8-15 and blue into bits 16-23; for example,
// Rgb(0x20, 0x22, 0x26) gives 0x262220.
constexpr WinColour Rgb(int red, int green, int blue)
{
    return static_cast<WinColour>(red) | static_cast<WinColour>(green) << 8 | static_cast<WinColour>(blue) << 16;
}

// Each channel is scaled to 0..1 and made linear: values up to 0.03928 are divided by 12.92, and
// larger ones go through the 2.4 power curve. The weights then give white 1 and black 0.
double RelativeLuminance(WinColour colour)
{
    auto channel = [colour](int shift) {
        const double c = static_cast<double>((colour >> shift) & 0xFF) / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(0) + 0.7152 * channel(8) + 0.0722 * channel(16);
}

}

PageScheme DefaultPageScheme(int colourDepth)
{
    PageScheme scheme;
    scheme.fontName = QStringLiteral("Times New Roman");
    // The background depends on the colour depth, because the panel colours do.
    scheme.background = UIColours(colourDepth).volumeWithText;
    scheme.text = DefaultTextColours;
    return scheme;
}

PageScheme DarkPageScheme()
{
    PageScheme scheme;
    scheme.fontName = QStringLiteral("Times New Roman");
    scheme.background = Rgb(0x20, 0x22, 0x26);
    // There are eleven entries, for text colours 0 to 10; the last one repeats the normal text
    // colour.
    scheme.text = {
        Rgb(0xE6, 0xE1, 0xD6), // normal text: warm light grey
        Rgb(0xA8, 0xA8, 0xA8), // grey
        Rgb(0xF0, 0x96, 0x8C), // maroon
        Rgb(0x8C, 0xD7, 0x8C), // green
        Rgb(0xD8, 0xCC, 0x70), // olive
        Rgb(0x9C, 0xB4, 0xFA), // navy
        Rgb(0xDC, 0x9A, 0xE6), // purple
        Rgb(0x78, 0xD4, 0xD4), // teal
        Rgb(0xFF, 0x78, 0x6E), // red: the search colour
        Rgb(0x78, 0xBE, 0xFF), // blue: links
        Rgb(0xE6, 0xE1, 0xD6),
    };
    return scheme;
}

PageScheme HighContrastPageScheme()
{
    PageScheme scheme;
    scheme.fontName = QStringLiteral("Times New Roman");
    scheme.background = Rgb(0x00, 0x00, 0x00);
    scheme.text = {
        Rgb(0xFF, 0xFF, 0xFF), // normal text
        Rgb(0xC8, 0xC8, 0xC8), // grey
        Rgb(0xFF, 0xA0, 0x90), // maroon
        Rgb(0x80, 0xFF, 0x80), // green
        Rgb(0xF0, 0xE6, 0x8C), // olive
        Rgb(0xA8, 0xC0, 0xFF), // navy
        Rgb(0xF0, 0xA8, 0xFF), // purple
        Rgb(0x80, 0xFF, 0xFF), // teal
        Rgb(0xFF, 0x8C, 0x80), // red: the search colour
        Rgb(0xFF, 0xFF, 0x00), // links: yellow, the usual link colour of high-contrast themes
        Rgb(0xFF, 0xFF, 0xFF),
    };
    return scheme;
}

std::array<PageScheme, 3> PageSchemePresets(int colourDepth)
{
    // The order is fixed, with the light scheme at index 0.
    return { DefaultPageScheme(colourDepth), DarkPageScheme(), HighContrastPageScheme() };
}

WinColour PageSurroundColour(WinColour pageBackground, int colourDepth)
{
    // A page whose contrast with black is at least its contrast with white gets the panel colour.
    // A tie also goes to the panel.
    const WinColour panel = UIColours(colourDepth).picturePanel;
    // Dark: closer to black than to white.
    if (ContrastRatio(pageBackground, 0x000000) >= ContrastRatio(pageBackground, 0xFFFFFF))
        return panel;
    // Otherwise each channel is cut to two thirds, rounding down. The dark page 0x262220 becomes
    // 0x191615 (32, 34 and 38 become 21, 22 and 25).
    WinColour surround = 0;
    for (int shift = 0; shift < 24; shift += 8)
        surround |= static_cast<WinColour>(((pageBackground >> shift) & 0xFF) * 2 / 3) << shift;
    return surround;
}

double ContrastRatio(WinColour a, WinColour b)
{
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    // The larger luminance always goes on top, so the order of the arguments does not matter.
    // Equal colours give 1; black and white give 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}
