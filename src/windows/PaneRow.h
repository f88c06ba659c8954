#pragma once

#include <QRect>
#include <QWidget>

#include <algorithm>

namespace folianto {

// Where the left pane, the splitter and the page host of a volume window lie
// in the row beside the quick-select bar. The page host is exactly as wide as
// the page panel laid out in it and stands at the right edge; the left pane
// takes whatever is left (nothing when the pages need the whole row). Without
// a page the left pane fills the row. In compact mode the page host starts at
// the left edge; a left pane shown then lies in front of the page.
struct PaneGeometry
{
    QRect left;     // empty: the left pane is hidden
    QRect splitter; // empty: no splitter
    QRect pageHost; // empty: no page host
};

struct PaneInput
{
    int rowWidth = 0;
    int rowHeight = 0;
    int pageWidth = 0;      // the page panel's width
    bool pageShown = true;  // false for "no page"
    bool compact = false;
    bool leftShown = true;  // compact mode only: the left pane in front of the page
};

PaneGeometry PlacePanes(const PaneInput& input);

// The splitter is this many pixels wide.
inline constexpr int SplitterWidth = 5;

class SplitterHandle;

// The row that holds the left pane, the splitter and the page host, placed by
// PlacePanes. The splitter reports drags in its own coordinates, which move
// with it: the distance from the press position is the drag since the last
// layout.
class PaneRow : public QWidget
{
    Q_OBJECT
public:
    PaneRow(QWidget* parent = nullptr);

    void SetLeftPane(QWidget* left);
    void SetPageHost(QWidget* host);
    // The page panel's width and whether a page is shown at all.
    void SetPageWidth(int width, bool shown);
    void SetCompact(bool compact);
    // Compact mode: the left pane shown in front of the page, or hidden.
    void SetLeftInFront(bool shown);
    // The width the page panel may take: the row without the splitter.
    int AvailableWidth() const { return std::max(0, width() - SplitterWidth); }
    QWidget* Splitter() const;
    const PaneGeometry& Geometry() const { return m_geometry; }

signals:
    void resized();
    // The left button went down on the splitter at x (its own coordinates).
    void splitterPressed(int x);
    // The pointer moved to x (the splitter's own coordinates) with the left button down.
    void splitterDragged(int x);
    void splitterReleased();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    QWidget* m_left = nullptr;
    QWidget* m_pageHost = nullptr;
    SplitterHandle* m_splitter = nullptr;
    PaneInput m_input;
    PaneGeometry m_geometry;
};

}
