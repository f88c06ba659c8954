#pragma once

#include "printing/PrintPreview.h"

#include <QDialog>
#include <QWidget>

#include <array>

class QAction;
class QLabel;
class QSpinBox;

namespace folianto {

// The paint box of the layout window: one sheet of the layout, drawn by the
// shared preview engine.
class PrintPreviewBox : public QWidget
{
    Q_OBJECT
public:
    explicit PrintPreviewBox(QWidget* parent = nullptr);
    PrintPreview& Preview() { return m_preview; }
    QSize sizeHint() const override { return { 300, 420 }; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PrintPreview m_preview;
};

// The layout window ("Layout"): pages per sheet, gaps and margins in percent,
// and the sheets of the current range to leaf through. The spin boxes keep
// every value within the range the geometry can use.
class PrintLayoutForm : public QDialog
{
    Q_OBJECT
public:
    PrintLayoutForm(const PrintLayout& layout, int maxPage, const QString& printStr, QWidget* parent = nullptr);

    PrintLayout Layout() const;
    PrintPreviewBox* PreviewBox() const { return m_box; }
    // Sheet proportions, e.g. of the printer's page.
    void SetSheetSize(int width, int height);
    void ShowSheet(int sheet);

private:
    void valuesChanged();
    void updateSheetControls();

    PrintPreviewBox* m_box = nullptr;
    std::array<QSpinBox*, 8> m_edits {};
    QLabel* m_sheetLabel = nullptr;
    QAction* m_first = nullptr;
    QAction* m_previous = nullptr;
    QAction* m_next = nullptr;
    QAction* m_last = nullptr;
};

}
