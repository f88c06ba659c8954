#pragma once

#include <QRect>
#include <QSize>

#include <optional>

namespace folianto {

// The arithmetic of picture windows and thumbnails, kept apart from the
// widgets so that it can be checked headless.
namespace ImageViewRules {

// Zoom steps: 3 = 300 %, 2 = 200 %, 1 = 100 %, 0 = 50 %, -1 = 33.3 %, -2 = 25 %.
inline constexpr int LargestStep = 3;
inline constexpr int SmallestStep = -2;
double ZoomFactor(int step);
int ClampStep(int step);

// View flags of a picture window.
inline constexpr int WindowMode = 1;
inline constexpr int CaptionShown = 2;
inline constexpr int OptimalDisplay = 4; // smooth resampling and the largest resolution
inline constexpr int OptimalSize = 8;    // fit to the window
inline constexpr int InitialFlags = WindowMode | CaptionShown;

// The resolution a picture window loads first.
int OpenResolution(bool highResolution, int viewFlags);

// The resolution a thumbnail is loaded in, and the size it is scaled to
// (its longer side the thumbnail width); no scaling: the picture's own size.
int ThumbnailResolution(bool smallImages, int thumbWidth);
bool ThumbnailScaled(bool smallImages, int thumbWidth);
QSize ThumbnailSize(QSize picture, bool smallImages, int thumbWidth);

// A region selected with the region tool counts when it is larger than
// 4 pixels in both directions; smaller ones clear the selection.
inline constexpr int SmallestRegion = 5;
std::optional<QRect> AcceptedRegion(const QRect& selection);
// The region widened or heightened to the proportions of the work area it
// is enlarged to, and moved (or, when larger, cut) to lie inside the picture.
QRect FitRegion(const QRect& region, QSize picture, QSize workArea);
// A selection carried over to another resolution: scaled by the ratio of the widths.
QRect ScaleRegion(const QRect& region, int oldWidth, int newWidth);

}

}
