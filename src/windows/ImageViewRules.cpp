/*
 * Implements the zoom, resolution, thumbnail-size and region arithmetic of picture windows as
 * stateless free functions that take plain numbers, sizes and rectangles and return new values.
 * Every conversion to whole pixels goes through RoundHalfEven.
 */
#include "windows/ImageViewRules.h"

#include "app/Rounding.h"

#include <algorithm>
#include <cmath>

namespace folianto::ImageViewRules {

double ZoomFactor(int step)
{
    step = ClampStep(step);
    // Steps from 1 up are the factor itself, and lower steps give 1/(2-step): 0 gives 1/2, -1
    // gives 1/3 and -2 gives 1/4.
    return step >= 1 ? step : 1.0 / (2 - step);
}

int ClampStep(int step)
{
    return std::clamp(step, SmallestStep, LargestStep);
}

int OpenResolution(bool highResolution, int viewFlags)
{
    // Either OptimalDisplay or OptimalSize alone is enough to load resolution 5 instead of 2.
    return highResolution || (viewFlags & (OptimalDisplay | OptimalSize)) ? 5 : 2;
}

int ThumbnailResolution(bool smallImages, int thumbWidth)
{
    return smallImages || thumbWidth > 100 ? 2 : 1;
}

bool ThumbnailScaled(bool smallImages, int thumbWidth)
{
    return smallImages || thumbWidth != 100;
}

QSize ThumbnailSize(QSize picture, bool smallImages, int thumbWidth)
{
    // Unscaled thumbnails and empty pictures come back unchanged, which also keeps a zero side out
    // of the division below.
    if (!ThumbnailScaled(smallImages, thumbWidth) || picture.isEmpty())
        return picture;
    const int longer = std::max(picture.width(), picture.height());
    // Example: a 400x200 picture at thumb width 150 gives a scale of 0.375 and a thumbnail of
    // 150x75.
    const double scale = static_cast<double>(thumbWidth) / longer;
    // The max keeps the short side of a very thin picture at least one pixel wide.
    return { std::max(1, static_cast<int>(RoundHalfEven(picture.width() * scale))),
        std::max(1, static_cast<int>(RoundHalfEven(picture.height() * scale))) };
}

std::optional<QRect> AcceptedRegion(const QRect& selection)
{
    const QRect r = selection.normalized();
    // Both sides must reach SmallestRegion, so a drag 4 pixels wide is rejected however tall it
    // is.
    if (r.width() < SmallestRegion || r.height() < SmallestRegion)
        return std::nullopt;
    return r;
}

QRect FitRegion(const QRect& region, QSize picture, QSize workArea)
{
    QRect r = region.normalized();
    if (picture.isEmpty() || workArea.isEmpty() || r.isEmpty())
        return r;
    // Widen or heighten around the centre to the work area's proportions.
    const double wanted = static_cast<double>(workArea.width()) / workArea.height();
    const double have = static_cast<double>(r.width()) / r.height();
    int width = r.width();
    int height = r.height();
    // Example: a work area of 800x600 wants 1.333. A 100x100 region has 1.0, which is less, so its
    // width becomes 133 and its height stays 100.
    if (have < wanted)
        width = static_cast<int>(RoundHalfEven(height * wanted));
    else if (have > wanted)
        height = static_cast<int>(RoundHalfEven(width / wanted));
    // Larger than the picture: shrink keeping the proportions.
    if (width > picture.width()) {
        // Cutting to the picture recomputes the other side from the same ratio so that the
        // proportions survive, and the height check then catches a height that is still too large.
        width = picture.width();
        height = std::max(1, static_cast<int>(RoundHalfEven(width / wanted)));
    }
    if (height > picture.height()) {
        height = picture.height();
        width = std::max(1, static_cast<int>(RoundHalfEven(height * wanted)));
    }
    // The new rectangle stays centred on the old one. Example: left 50 and width 100 grown to 133
    // gives 50 + (-33)/2 = 34.
    int left = r.left() + (r.width() - width) / 2;
    int top = r.top() + (r.height() - height) / 2;
    // Clamping moves the rectangle back inside the picture without shrinking it again.
    left = std::clamp(left, 0, picture.width() - width);
    top = std::clamp(top, 0, picture.height() - height);
    return { left, top, width, height };
}

QRect ScaleRegion(const QRect& region, int oldWidth, int newWidth)
{
    // Non-positive widths leave the region as it is, which also avoids dividing by zero.
    if (oldWidth <= 0 || newWidth <= 0)
        return region;
    const double f = static_cast<double>(newWidth) / oldWidth;
    // Each coordinate and side is scaled on its own. Example: from width 1000 to 500,
    // (100,40,300,200) becomes (50,20,150,100).
    auto s = [f](int v) { return static_cast<int>(RoundHalfEven(v * f)); };
    return { s(region.x()), s(region.y()), s(region.width()), s(region.height()) };
}

}
