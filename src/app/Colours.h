#pragma once

#include <QColor>
#include <QRgb>

#include <array>
#include <cstdint>

namespace folianto {

// Colours are stored as Windows colour values, 0x00BBGGRR (blue in the high
// byte), because settings and volume data carry them that way.
using WinColour = std::uint32_t;

QColor ToQColor(WinColour colour);
WinColour FromQColor(const QColor& colour);

// Default page text colours 0-10 (8 is the search colour, 9 links). Grey,
// olive and the search red are a shade darker than the 16-colour palette's,
// so that they read at 4.5:1 on the light pages.
inline constexpr std::array<WinColour, 11> DefaultTextColours = {
    0x000000, 0x707070, 0x000080, 0x008000, 0x007070, 0x800000,
    0x800080, 0x808000, 0x0000E0, 0xFF0000, 0x000000,
};

// Marker pen backgrounds: 0 none (white), then blue, red, aqua, lime, yellow.
inline constexpr std::array<WinColour, 6> DefaultMarkerBackgrounds = {
    0xFFFFFF, 0xFF0000, 0x0000FF, 0xFFFF00, 0x00FF00, 0x00FFFF,
};

// The three panel colours: rows of volumes with their text, other volumes, and
// picture windows and panels. On screens with 8 bits per pixel or fewer the
// system window and button colours are used instead.
struct PanelColours
{
    WinColour volumeWithText;
    WinColour otherVolume;
    WinColour picturePanel;
};

inline constexpr WinColour SystemWindowColour = 0xFFFFFF;
inline constexpr WinColour SystemButtonFace = 0xF0F0F0;

PanelColours UIColours(int colourDepth);

// Each channel reduced by 21 (not below 0), the top byte kept; unchanged on
// screens with 8 bits per pixel or fewer.
WinColour DarkenColour(WinColour colour, int colourDepth);

}
