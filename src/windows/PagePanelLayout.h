#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <vector>

namespace folianto {

// Page layout modes of the page panel, as the volume window passes them.
namespace PageMode {
inline constexpr int MoreRows = 0;
inline constexpr int FewerRows = 1;
inline constexpr int NoPage = 2;
inline constexpr int OnePage = 3;
inline constexpr int TwoPages = 4;
inline constexpr int KeepWidth = 5;
inline constexpr int Compact = 6;
inline constexpr int HalfPage = 7;
}

// Where the page panel's trackbar sits.
namespace TrackbarPos {
inline constexpr int None = 0;
inline constexpr int Left = 1;
inline constexpr int Right = 2;
inline constexpr int Top = 3;
inline constexpr int Bottom = 4;
inline constexpr int Hidden = 5;
}

// The size a page control takes for an available area: the logical page of
// 1000 x 1463 units scaled by the smaller factor (or by the height alone),
// rounded as the page geometry rounds. A request with no room gives 0 x 0.
struct PageSizeRequest
{
    int width = 0;
    int height = 0;
    bool heightOnly = false;
    bool operator==(const PageSizeRequest&) const = default;
};
QSize PageSizeFor(const PageSizeRequest& request);

struct PanelLayoutInput
{
    int mode = PageMode::OnePage;
    int previousMode = -1;
    int availableWidth = 0;
    int availableHeight = 0;
    int trackbarPos = TrackbarPos::None;
    int rows = 1;          // rows of the last layout
    int requestedRows = 1; // kept between layouts
    bool lowerHalf = false;
};

// One computed layout of the page panel: everything the widget needs to place
// its slots, computed without widgets so that it can be checked by hand.
struct PanelLayout
{
    static constexpr int HeaderHeight = 19;
    static constexpr int TrackbarThickness = 26;
    static constexpr int Reserve = 240;
    static constexpr int MinimumHeight = 100;

    bool panelHidden = false; // mode "no page"
    bool pagesHidden = false; // too little room: no page is drawn
    int rows = 1;
    int requestedRows = 1;
    int columns = 1;
    bool lowerHalf = false;
    PageSizeRequest sizeRequest; // what the page controls are fitted to
    QSize page;                  // the size of every page control
    QSize panel;                 // the panel's size
    std::vector<QPoint> pages;   // top left of each slot's page, row by row
    QRect trackbar;              // empty when there is none

    int slotCount() const { return static_cast<int>(pages.size()); }
    // The header lies directly above its page.
    QRect headerRect(int slot) const;
    QRect pageRect(int slot) const { return QRect(pages.at(static_cast<std::size_t>(slot)), page); }
};

PanelLayout ComputePanelLayout(const PanelLayoutInput& input);

// The trackbar's page step for a range: one step per pixel of its length, at
// least 1 page; a trackbar without length steps by 1.
int TrackbarPageSize(int first, int last, int trackbarLength);

// A release counts as a click only within 2 pixels of the press in both directions.
bool IsClick(QPoint press, QPoint release);

}
