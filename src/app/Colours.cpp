/*
 * Converts between QColor and 0x00BBGGRR values, and picks panel colours and darker shades by the
 * screen's colour depth.
 */
#include "app/Colours.h"

namespace folianto {

QColor ToQColor(WinColour colour)
{
    // The low byte is red: 0x0000FF gives pure red.
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

WinColour FromQColor(const QColor& colour)
{
    return static_cast<WinColour>(colour.red()) | static_cast<WinColour>(colour.green()) << 8
        | static_cast<WinColour>(colour.blue()) << 16;
}

PanelColours UIColours(int colourDepth)
{
    if (colourDepth <= 8)
        return { SystemWindowColour, SystemButtonFace, SystemButtonFace };
    return { 0xF0FFFF, 0xF7F7F7, 0xACE4FD };
}

WinColour DarkenColour(WinColour colour, int colourDepth)
{
    if (colourDepth <= 8)
        return colour;
    WinColour result = colour & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        // Example: 0xF0F0F0 becomes 0xDBDBDB (240 - 21 = 219); a channel of 16 becomes 0.
        const int channel = static_cast<int>((colour >> shift) & 0xFF) - 21;
        result |= static_cast<WinColour>(channel < 0 ? 0 : channel) << shift;
    }
    return result;
}

}
