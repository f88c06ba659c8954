/*
 * Computes the page panel's geometry from plain numbers. ComputePanelLayout takes off the
 * trackbar's room, settles the row count, sizes one page through PageSizeFor, and then derives the
 * column count, the panel size, each slot's top left and the trackbar rectangle. Pages keep the
 * proportions of a 1000 x 1463 logical page. The returned rows and requestedRows are the values
 * the next layout's input fields of the same names describe.
 */
#include "windows/PagePanelLayout.h"

#include "app/Rounding.h"

#include <algorithm>
#include <cstdlib>

namespace folianto {

namespace {

constexpr int LogicalWidth = 1000;
constexpr int LogicalHeight = 1463;
// Height given when only the width decides the size.
constexpr int FollowsWidth = 1 << 28;

// Halves round to even, so 731.5 becomes 732 and 732.5 also becomes 732.
int nearest(double value)
{
    return static_cast<int>(RoundHalfEven(value));
}

bool oneColumn(int mode)
{
    return mode == PageMode::OnePage || mode == PageMode::Compact || mode == PageMode::HalfPage;
}

}

// Width 500 and height 1463 give a factor of 1 by height and 0.5 by width; the smaller one, 0.5,
// yields 500 x 731.5, which rounds to 500 x 732.
QSize PageSizeFor(const PageSizeRequest& request)
{
    // A height-only request ignores its width, so only its height must be positive.
    if (request.height <= 0 || (!request.heightOnly && request.width <= 0))
        return QSize(0, 0);
    double d = request.height / double(LogicalHeight);
    if (!request.heightOnly)
        d = std::min(d, request.width / double(LogicalWidth));
    return QSize(nearest(d * LogicalWidth), nearest(d * LogicalHeight));
}

QRect PanelLayout::headerRect(int slot) const
{
    // pages.at throws for a slot outside the layout.
    const QPoint at = pages.at(static_cast<std::size_t>(slot));
    return QRect(at.x(), at.y() - HeaderHeight, page.width(), HeaderHeight);
}

PanelLayout ComputePanelLayout(const PanelLayoutInput& input)
{
    PanelLayout out;
    out.rows = std::max(1, input.rows);
    out.requestedRows = std::max(1, input.requestedRows);
    out.lowerHalf = input.lowerHalf;
    const int mode = input.mode;
    if (mode == PageMode::NoPage) {
        out.panelHidden = true;
        return out;
    }
    // Entering half-page mode always starts on the upper half, while staying in it keeps the half
    // that was shown.
    if (mode == PageMode::HalfPage && input.previousMode != PageMode::HalfPage)
        out.lowerHalf = false;

    int width = input.availableWidth;
    const int panelHeight = input.availableHeight;
    // In half-page mode the page is sized for twice the panel height, so only one half of it fits
    // at a time.
    int height = mode == PageMode::HalfPage ? panelHeight * 2 : panelHeight;

    constexpr int thickness = PanelLayout::TrackbarThickness;
    int leftRoom = 0;
    int topRoom = 0;
    const bool sideTrackbar = input.trackbarPos == TrackbarPos::Left || input.trackbarPos == TrackbarPos::Right;
    switch (input.trackbarPos) {
    case TrackbarPos::Left:
        width -= thickness;
        leftRoom = thickness;
        break;
    case TrackbarPos::Right:
        width -= thickness;
        break;
    case TrackbarPos::Top:
        // A top or bottom trackbar takes its thickness plus 4 pixels of height, and a top one also
        // moves the pages down by its thickness plus 2.
        height -= thickness + 4;
        topRoom = thickness + 2;
        break;
    case TrackbarPos::Bottom:
        height -= thickness + 4;
        break;
    default:
        break;
    }

    int rows = out.rows;
    // More rows and fewer rows change the count by one and remember it; keep-width shows at least
    // the remembered count; every other mode shows one row and resets the remembered count to 1.
    if (mode == PageMode::FewerRows) {
        rows = std::max(1, rows - 1);
        out.requestedRows = rows;
    } else if (mode == PageMode::MoreRows) {
        rows = rows + 1;
        out.requestedRows = rows;
    } else if (mode == PageMode::KeepWidth) {
        rows = std::max(rows, out.requestedRows);
    } else {
        rows = 1;
        out.requestedRows = 1;
    }
    // Height 350 with 4 rows gives 87 per row, which is below 100, so 3 rows of 116 remain. The
    // remembered count is not lowered here, so the rows return when the panel grows.
    while (height / rows < PanelLayout::MinimumHeight && rows > 1)
        --rows;
    out.rows = rows;
    const int trackbarExtra = sideTrackbar ? thickness : 0;
    if (height < PanelLayout::MinimumHeight || width <= 0) {
        out.pagesHidden = true;
        out.panel = QSize(std::max(0, width) + trackbarExtra, panelHeight);
        return out;
    }

    constexpr int header = PanelLayout::HeaderHeight;
    // The first size is one row's height less the header and 2-pixel gaps, fitted by height alone:
    // height 600 with one row gives 598-19-2 = 577 high, which is 394 wide.
    out.sizeRequest = { 0, (height - 2) / rows - header - 2, true };
    out.page = PageSizeFor(out.sizeRequest);

    const int reserve = (mode == PageMode::KeepWidth || mode == PageMode::Compact) ? 0 : PanelLayout::Reserve;
    // Multi-column modes fit as many pages of width plus 8 as the width less the reserve and an
    // 8-pixel margin holds: width 1500 with pages 394 wide gives (1500-240-8)/402 = 3 columns.
    int columns = 1;
    if (oneColumn(mode))
        columns = 1;
    else if (mode == PageMode::TwoPages)
        columns = 2;
    else
        columns = std::max(1, (width - reserve - 8) / (out.page.width() + 8));
    out.columns = columns;

    const int needed = (out.page.width() + 8) * columns + 8;
    int offsetX = 0;
    int offsetY = 0;
    // The layout is narrowed when the pages with their gaps do not fit beside the reserve; the
    // pages are then fitted to the width instead.
    const bool narrowed = width - reserve < needed;
    // Pages that fit the width but not beside the reserve keep the size their
    // height gives them; the panel is then only as wide as they need.
    bool heightLimited = false;
    if (narrowed) {
        const int narrowWidth = (width - 8) / columns - 8;
        if (narrowWidth <= 0) {
            // Not even one pixel per page: hidden as a too-low panel is.
            out.pagesHidden = true;
            out.panel = QSize(width + trackbarExtra, panelHeight);
            return out;
        }
        // Pages are first fitted by width alone. Only when the rows then overflow the height are
        // they fitted by both, and heightLimited records that the height won.
        out.sizeRequest = { narrowWidth, FollowsWidth, false };
        out.page = PageSizeFor(out.sizeRequest);
        if ((header + out.page.height() + 2) * rows + 2 > height) {
            out.sizeRequest = { narrowWidth, (height - 2) / rows - header - 2, false };
            out.page = PageSizeFor(out.sizeRequest);
            heightLimited = out.page.width() < narrowWidth;
        }
        // Centres the page block horizontally and the rows vertically in the spare room.
        offsetX = heightLimited ? 0 : (width - (out.page.width() + 8) * columns - 8) / 2;
        offsetY = (height - (header + out.page.height() + 2) * rows - 2) / 2;
    }
    const int blockWidth = (out.page.width() + 8) * columns + 8;

    int panelWidth = 0;
    int finalPanelHeight = panelHeight;
    if (mode == PageMode::KeepWidth) {
        panelWidth = width + trackbarExtra;
        offsetX = (width - (out.page.width() + 8) * columns - 8) / 2;
    } else if (mode == PageMode::Compact) {
        // Compact mode shrinks the panel around a single page, with 8-pixel margins at the sides.
        panelWidth = out.page.width() + 16;
        finalPanelHeight = header + out.page.height() + 4;
        offsetX = offsetY = 0;
    } else {
        // A narrowed layout fitted by width fills the whole width; otherwise the panel is only as
        // wide as the page block.
        panelWidth = (narrowed && !heightLimited ? width : blockWidth) + trackbarExtra;
    }
    if (mode == PageMode::HalfPage)
        offsetY = 0;
    out.panel = QSize(panelWidth, finalPanelHeight);

    const int x0 = offsetX + leftRoom + 8;
    for (int row = 1; row <= rows; ++row) {
        for (int column = 1; column <= columns; ++column) {
            // Row r lies r headers and r-1 pages, each with its 2-pixel gap, down, so rows are
            // header plus page plus 2 apart.
            int y = header * row + offsetY + topRoom + (out.page.height() + 2) * (row - 1) + 2;
            // This shifts the page by the panel height minus the page and header heights; when the
            // page is taller than the panel the shift is negative and brings its lower half into
            // view.
            if (mode == PageMode::HalfPage && out.lowerHalf)
                y += finalPanelHeight - out.page.height() - header;
            out.pages.emplace_back(x0 + (out.page.width() + 8) * (column - 1), y);
        }
    }

    switch (input.trackbarPos) {
    case TrackbarPos::Left:
        out.trackbar = QRect(0, 0, thickness, finalPanelHeight);
        break;
    case TrackbarPos::Right:
        out.trackbar = QRect(panelWidth - thickness, 0, thickness, finalPanelHeight);
        break;
    case TrackbarPos::Top:
        out.trackbar = QRect(0, 0, panelWidth, thickness);
        break;
    case TrackbarPos::Bottom:
        // 30 is the thickness plus the 4 pixels taken for a bottom trackbar, so the bar sits at
        // the panel's bottom.
        out.trackbar = QRect(0, finalPanelHeight - 30, panelWidth, thickness);
        break;
    default:
        break;
    }
    return out;
}

// Pages 1 to 1001 on a trackbar 500 long step by 1000/500 = 2; a range shorter than the trackbar
// steps by 1.
int TrackbarPageSize(int first, int last, int trackbarLength)
{
    if (trackbarLength <= 0)
        return 1;
    return std::max(1, (last - first) / trackbarLength);
}

bool IsClick(QPoint press, QPoint release)
{
    return std::abs(release.x() - press.x()) <= 2 && std::abs(release.y() - press.y()) <= 2;
}

}
