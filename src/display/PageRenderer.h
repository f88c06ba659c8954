#pragma once

#include "app/Colours.h"

#include <QImage>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class QPainter;

namespace folianto {

class DisplayFonts;
class PageModel;
class TextMetrics;
struct PageLayout;

// The page colours: text colours 0-10 and marker backgrounds 0-5 (Windows
// colour values). Printing passes its own.
struct PageColours
{
    std::array<WinColour, 11> text = DefaultTextColours;
    std::array<WinColour, 6> marker = DefaultMarkerBackgrounds;
    WinColour background = 0xFFFFFF;
    WinColour foreground = 0x000000;
};

struct PaintOptions
{
    PageColours colours;
    int offsetX = 0;
    int offsetY = 0;
    bool printing = false; // no background, no frame, no half-page marks
    bool focused = false;
    bool halfPageMarks = false;
    int colourDepth = 32;
    // Selection: atoms selected (index = atom) and the pen they show.
    const std::vector<bool>* selected = nullptr;
    std::uint8_t currentPen = 1;
    // Picture flags "#" and "$" count (data build 300000 and later); for
    // older data block pictures are drawn transparent unless `opaqueOldPictures`.
    bool pictureFlags = true;
    bool opaqueOldPictures = false;
    // The picture of a name (flags removed); a null image is drawn as an outline.
    std::function<QImage(const QString& name)> picture;
};

// The resolution in which a page's pictures load: the largest (5) when
// printing wider than 800 pixels or for editions whose page pictures are
// large, otherwise the normal view size (2).
int PagePictureResolution(bool printing, int paintWidth, bool largePagePictures);

// A picture name without its trailing flag characters, and the flags.
struct PictureName
{
    QString name;
    bool transparent = false; // "#"
    bool framed = false;      // "$"
};
PictureName SplitPictureName(const QString& stored);

// Text colour on a marker background (a pen's mark, a highlighted hit). The
// old per-channel mix of background and text gave cyan on red and teal on
// blue, hard to read: the text is black or white, whichever stands out more
// from the marker; a link or filter colour (`coloured`) is kept where it
// reaches a contrast of 4.5:1 there. The top byte is the text colour's.
WinColour MarkedTextColour(WinColour background, WinColour text, bool coloured);

// Paints a laid-out page; never lays out.
void PaintPage(QPainter& painter, const PageModel& model, const PageLayout& layout, TextMetrics& metrics,
    const DisplayFonts& fonts, const PaintOptions& options);

// Paints the atoms first..last again (after a selection change), blanks included.
void PaintAtoms(QPainter& painter, const PageModel& model, const PageLayout& layout, TextMetrics& metrics,
    const DisplayFonts& fonts, const PaintOptions& options, int first, int last);

}
