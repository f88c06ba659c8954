#pragma once

#include "app/Colours.h"
#include "printing/PrintLayout.h"
#include "printing/PrintSet.h"

#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <vector>

class QPainter;

namespace folianto {

// One cell of a sheet: where it lies and the screen page it holds (0: empty).
struct SheetCell
{
    QRect rect;
    int page = 0;
    bool empty() const { return page == 0; }
};

// The cells of one sheet. `drawable` is false when the margins and gaps
// leave no room for the cells; then there are no cells at all.
struct SheetPlan
{
    bool drawable = false;
    int cellWidth = 0;
    int cellHeight = 0;
    std::vector<SheetCell> cells; // rows top to bottom, cells left to right
};

// Called with the cell size (width, height), which it may change: printing
// fits the page to the cell there.
using CellSizeHandler = std::function<void(int& width, int& height)>;

// The several-pages-per-sheet layout shared by the layout window's preview
// and the print job: the range text, the sheet and cell proportions and the
// eight layout values. While a print job runs (`SetPrinting(true)`) every
// property write is ignored, so the job's sheets cannot change under it.
class PrintPreview
{
public:
    PrintPreview();

    void SetPrintStr(const QString& text);
    const QString& PrintStr() const { return m_set.PrintString(); }
    void SetMaxPage(int maxPage);
    int MaxPage() const { return m_set.MaxPage(); }

    // The sheet shown, 1-based.
    void SetPageNr(int sheet);
    int PageNr() const { return m_pageNr; }

    void SetLayout(const PrintLayout& layout);
    const PrintLayout& Layout() const { return m_layout; }

    void SetPageSize(int width, int height);   // sheet proportions
    void SetSeiteSize(int width, int height);  // cell proportions
    QSize PageSize() const { return { m_pageWidth, m_pageHeight }; }

    WinColour PageColor = 0xFFFFFF;
    WinColour SeiteColor = 15794175;
    WinColour SchattenSeiteColor = 0xC0C0C0;

    // Sheets needed for the set: (count - 1) div pages per sheet + 1; 0 for an empty set.
    int NrPages() const;
    // Screen pages the set enumerates.
    int NrSeiten() const { return m_set.Count(); }

    void SetPrinting(bool printing) { m_printing = printing; }
    bool Printing() const { return m_printing; }

    // The cells of sheet `PageNr` on a sheet rectangle.
    SheetPlan Plan(const QRect& sheet, const CellSizeHandler& onCellSize = {}) const;

    // The sheet proportions fitted into a control, centred along the other axis.
    QRect PreviewSheetRect(const QSize& control) const;
    // Draws sheet `PageNr` as the layout window shows it.
    void PaintPreview(QPainter& painter, const QSize& control) const;

private:
    PrintSet m_set;
    PrintLayout m_layout;
    int m_pageNr = 0;
    int m_pageWidth = 1000;
    int m_pageHeight = 1414;
    int m_seiteWidth = 1000;
    int m_seiteHeight = 1414;
    bool m_printing = false;
};

}
