/*
 * Turns the print set, the layout and the sheet and cell proportions into the cells of one sheet.
 * The print job and the layout window's preview both use it. Every setter returns without effect
 * while the printing flag is on. Plan is const and walks a copy of the set, so planning never
 * moves the stored set.
 */
#include "printing/PrintPreview.h"

#include "app/Rounding.h"

#include <QPainter>

namespace folianto {

namespace {

int percentOf(int percent, int length)
{
    // Rounds half to even: 3 percent of 2550 is 76.5, giving 76.
    return static_cast<int>(RoundHalfEven(double(percent) * length / 100.0));
}

}

PrintPreview::PrintPreview()
{
    m_set.SetPrintString(QStringLiteral(";1;"));
}

void PrintPreview::SetPrintStr(const QString& text)
{
    if (!m_printing)
        m_set.SetPrintString(text);
}

void PrintPreview::SetMaxPage(int maxPage)
{
    if (!m_printing)
        m_set.SetMaxPage(maxPage);
}

void PrintPreview::SetPageNr(int sheet)
{
    if (!m_printing)
        m_pageNr = sheet;
}

void PrintPreview::SetLayout(const PrintLayout& layout)
{
    if (!m_printing)
        m_layout = layout.Clamped();
}

// Non-positive sizes are ignored, so the ratios in Plan and PreviewSheetRect never divide by zero.
void PrintPreview::SetPageSize(int width, int height)
{
    if (!m_printing && width > 0 && height > 0) {
        m_pageWidth = width;
        m_pageHeight = height;
    }
}

void PrintPreview::SetSeiteSize(int width, int height)
{
    if (!m_printing && width > 0 && height > 0) {
        m_seiteWidth = width;
        m_seiteHeight = height;
    }
}

int PrintPreview::NrPages() const
{
    const int perSheet = m_layout.PagesPerSheet();
    if (perSheet <= 0 || m_set.Count() <= 0)
        return 0;
    // Rounds up: 7 pages at 2 × 2 per sheet give 6 / 4 + 1 = 2 sheets.
    return (m_set.Count() - 1) / perSheet + 1;
}

SheetPlan PrintPreview::Plan(const QRect& sheet, const CellSizeHandler& onCellSize) const
{
    SheetPlan plan;
    const int W = sheet.width();
    const int H = sheet.height();
    const int columns = m_layout.NrSeitenHor;
    const int rows = m_layout.NrSeitenVer;
    const int left = percentOf(m_layout.LinksRand, W);
    const int right = percentOf(m_layout.RechtsRand, W);
    const int top = percentOf(m_layout.ObenRand, H);
    const int bottom = percentOf(m_layout.UntenRand, H);
    const int hgap = percentOf(m_layout.HorAbstand, W);
    const int vgap = percentOf(m_layout.VerAbstand, H);

    const int usableWidth = W - left - right - (columns - 1) * hgap;
    const int usableHeight = H - top - bottom - (rows - 1) * vgap;
    // Each column and row needs more than 2 pixels of usable length, or the plan is returned
    // undrawable with no cells.
    if (columns <= 0 || rows <= 0 || 2 * columns >= usableWidth || 2 * rows >= usableHeight)
        return plan;

    const double proportion = double(m_seiteWidth) / m_seiteHeight;
    // On a 2480 × 3508 sheet with 2 × 2 cells, 5 % margins and 3 % gaps: usable width 2158 and
    // usable height 3053. That gives a cell of 1079 wide and 1079 / 0.7072 = 1526 high. Two rows
    // take 3052, so no refit is needed.
    int cellWidth = usableWidth / columns;
    int cellHeight = static_cast<int>(RoundHalfEven(cellWidth / proportion));
    if (onCellSize)
        onCellSize(cellWidth, cellHeight);
    // When the rows are too tall, the height is taken from the usable height and the width follows
    // the proportion again. The handler sees the new size.
    if (usableHeight < cellHeight * rows) {
        cellHeight = usableHeight / rows;
        cellWidth = static_cast<int>(RoundHalfEven(cellHeight * proportion));
        if (onCellSize)
            onCellSize(cellWidth, cellHeight);
    }
    plan.drawable = true;
    plan.cellWidth = cellWidth;
    plan.cellHeight = cellHeight;

    PrintSet pages = m_set;
    pages.Reset();
    int next = 1;
    // Skips the pages of the earlier sheets. A returned 0 means the set is exhausted, and then
    // every cell stays empty.
    for (int skip = (m_pageNr - 1) * columns * rows; skip > 0 && next != 0; --skip)
        next = pages.Next();
    next = next == 0 ? 0 : pages.Next();
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            SheetCell cell;
            cell.rect = QRect(sheet.left() + left + column * (cellWidth + hgap),
                sheet.top() + top + row * (cellHeight + vgap), cellWidth, cellHeight);
            cell.page = next;
            plan.cells.push_back(cell);
            // Once the set runs out, the remaining cells get page 0 and are drawn as empty.
            if (next != 0)
                next = pages.Next();
        }
    }
    return plan;
}

QRect PrintPreview::PreviewSheetRect(const QSize& control) const
{
    // A control of 2 pixels or less in either direction gives a null rectangle.
    if (control.width() <= 2 || control.height() <= 2)
        return {};
    const double sheetRatio = double(m_pageWidth) / m_pageHeight;
    const double controlRatio = double(control.width()) / control.height();
    // For a 400 × 300 control and a 1000 × 1414 sheet, the control is wider, so the width is 300 ×
    // 0.7072 = 212 and the sheet starts at x = 94.
    if (controlRatio > sheetRatio) {
        const int width = static_cast<int>(RoundHalfEven(control.height() * sheetRatio));
        return QRect((control.width() - width) / 2, 0, width, control.height());
    }
    const int height = static_cast<int>(RoundHalfEven(control.width() / sheetRatio));
    return QRect(0, (control.height() - height) / 2, control.width(), height);
}

void PrintPreview::PaintPreview(QPainter& painter, const QSize& control) const
{
    const QRect sheet = PreviewSheetRect(control);
    if (sheet.isEmpty())
        return;
    painter.save();
    painter.setPen(Qt::black);
    painter.setBrush(ToQColor(PageColor));
    // Shrunk by one because drawRect with a pen also covers the right and bottom edge. The plan
    // uses the area inside the border.
    painter.drawRect(sheet.adjusted(0, 0, -1, -1));
    const QRect inner = sheet.adjusted(1, 1, -1, -1);
    const SheetPlan plan = Plan(inner);
    for (const SheetCell& cell : plan.cells) {
        painter.setPen(QColor(0x80, 0x80, 0x80));
        painter.setBrush(ToQColor(cell.empty() ? SchattenSeiteColor : SeiteColor));
        painter.drawRect(cell.rect.adjusted(0, 0, -1, -1));
        // Page numbers are written only when the cell is taller than 17 pixels.
        if (!cell.empty() && cell.rect.height() > 17) {
            painter.setPen(Qt::black);
            painter.drawText(cell.rect.adjusted(3, 3, -1, -1), Qt::AlignLeft | Qt::AlignTop,
                QString::number(cell.page));
        }
    }
    painter.restore();
}

}
