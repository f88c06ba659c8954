/*
 * Implements the modal layout dialog: eight spin boxes for pages per sheet, gaps and margins, plus
 * a preview of one sheet with buttons to step through the sheets. The preview box owns a
 * PrintPreview, which receives the page count, range text, layout and sheet size. Each spin box
 * change rebuilds the layout from all eight values and redraws it. Every sheet change passes
 * through ShowSheet, which clamps the sheet and refreshes the label and buttons. The edits, their
 * names and PrintLayout's Values and FromValues share one order: horizontal and vertical counts,
 * horizontal and vertical gaps, then left, top, right and bottom margins.
 */
#include "windows/PrintLayoutForm.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace folianto {

PrintPreviewBox::PrintPreviewBox(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PrintPreview"));
    setMinimumSize(160, 200);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void PrintPreviewBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The background is filled first, then the preview draws itself into the widget's current
    // size.
    painter.fillRect(rect(), palette().window());
    m_preview.PaintPreview(painter, size());
}

PrintLayoutForm::PrintLayoutForm(const PrintLayout& layout, int maxPage, const QString& printStr, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("PrintLayoutForm"));
    setWindowTitle(QStringLiteral("Layout"));

    m_box = new PrintPreviewBox(this);
    PrintPreview& preview = m_box->Preview();
    preview.SetMaxPage(maxPage);
    preview.SetPrintStr(printStr);
    preview.SetLayout(layout);
    // The preview starts at sheet 1; SetSheetSize supplies the paper size later.
    preview.SetPageNr(1);

    // The edits show the clamped layout, so each stored value lies inside its spin box's range
    // when setValue runs.
    const PrintLayout shown = layout.Clamped();
    const std::array<int, 8> values = shown.Values();
    static constexpr std::array<const char*, 8> names = { "HorizontalEdit", "VertikalEdit", "AbstandHorEdit",
        "AbstandVerEdit", "LinksEdit", "ObenEdit", "RechtsEdit", "UntenEdit" };
    for (std::size_t i = 0; i < m_edits.size(); ++i) {
        auto* edit = new QSpinBox(this);
        edit->setObjectName(QString::fromLatin1(names[i]));
        // The first two edits are page counts; the other six are percentages and get a % suffix.
        if (i < 2)
            edit->setRange(PrintLayout::MinCount, PrintLayout::MaxCount);
        else
            edit->setRange(PrintLayout::MinPercent, PrintLayout::MaxPercent);
        edit->setValue(values[i]);
        if (i >= 2)
            edit->setSuffix(QStringLiteral(" %"));
        m_edits[i] = edit;
    }

    auto* pages = new QGroupBox(QStringLiteral("Seiten pro Blatt"), this);
    auto* pagesForm = new QFormLayout(pages);
    pagesForm->addRow(QStringLiteral("&Horizontal"), m_edits[0]);
    pagesForm->addRow(QStringLiteral("&Vertikal"), m_edits[1]);

    auto* gaps = new QGroupBox(QStringLiteral("Abstand zwischen den Seiten"), this);
    auto* gapsForm = new QFormLayout(gaps);
    gapsForm->addRow(QStringLiteral("Hori&zontal"), m_edits[2]);
    gapsForm->addRow(QStringLiteral("Ver&tikal"), m_edits[3]);

    auto* margins = new QGroupBox(QStringLiteral("Ränder"), this);
    auto* marginsForm = new QFormLayout(margins);
    marginsForm->addRow(QStringLiteral("&links"), m_edits[4]);
    marginsForm->addRow(QStringLiteral("&oben"), m_edits[5]);
    marginsForm->addRow(QStringLiteral("&rechts"), m_edits[6]);
    marginsForm->addRow(QStringLiteral("&unten"), m_edits[7]);

    // Each navigation step is an action shown through its own tool button, so enabling or
    // disabling the action does the same to the button.
    auto makeNav = [this](const char* name, const QString& text, const QString& tip) {
        auto* action = new QAction(text, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setToolTip(tip);
        auto* button = new QToolButton(this);
        button->setDefaultAction(action);
        return std::pair { action, button };
    };
    auto [first, firstButton] = makeNav("FirstAction", QStringLiteral("|<"), QStringLiteral("Erstes Blatt"));
    auto [previous, previousButton] = makeNav("PrevAction", QStringLiteral("<"), QStringLiteral("Vorheriges Blatt"));
    auto [next, nextButton] = makeNav("NextAction", QStringLiteral(">"), QStringLiteral("Nächstes Blatt"));
    auto [last, lastButton] = makeNav("LastAction", QStringLiteral(">|"), QStringLiteral("Letztes Blatt"));
    m_first = first;
    m_previous = previous;
    m_next = next;
    m_last = last;
    m_sheetLabel = new QLabel(this);
    m_sheetLabel->setObjectName(QStringLiteral("SeiteLabel"));
    auto* nav = new QHBoxLayout;
    nav->addWidget(firstButton);
    nav->addWidget(previousButton);
    nav->addWidget(m_sheetLabel, 1, Qt::AlignCenter);
    nav->addWidget(nextButton);
    nav->addWidget(lastButton);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Abbrechen"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* side = new QVBoxLayout;
    side->addWidget(pages);
    side->addWidget(gaps);
    side->addWidget(margins);
    side->addStretch(1);
    side->addWidget(buttons);

    auto* left = new QVBoxLayout;
    left->addWidget(m_box, 1);
    left->addLayout(nav);

    auto* top = new QHBoxLayout(this);
    top->addLayout(left, 1);
    top->addLayout(side);

    for (QSpinBox* edit : m_edits)
        connect(edit, &QSpinBox::valueChanged, this, &PrintLayoutForm::valuesChanged);
    connect(m_first, &QAction::triggered, this, [this] { ShowSheet(1); });
    // Previous and next do not check the ends themselves: ShowSheet clamps, so stepping back from
    // sheet 1 stays on sheet 1.
    connect(m_previous, &QAction::triggered, this, [this] { ShowSheet(m_box->Preview().PageNr() - 1); });
    connect(m_next, &QAction::triggered, this, [this] { ShowSheet(m_box->Preview().PageNr() + 1); });
    connect(m_last, &QAction::triggered, this, [this] { ShowSheet(m_box->Preview().NrPages()); });
    updateSheetControls();
    resize(640, 520);
}

PrintLayout PrintLayoutForm::Layout() const
{
    std::array<int, 8> values {};
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = m_edits[i]->value();
    // The result is clamped again, so a caller that stores it gets only values inside the allowed
    // ranges.
    return PrintLayout::FromValues(values).Clamped();
}

void PrintLayoutForm::SetSheetSize(int width, int height)
{
    m_box->Preview().SetPageSize(width, height);
    // The widget is repainted because the preview draws from the new size.
    m_box->update();
}

void PrintLayoutForm::ShowSheet(int sheet)
{
    PrintPreview& preview = m_box->Preview();
    // The upper bound is at least 1, so with no sheets the preview still shows sheet 1. For
    // example, sheet 7 of 5 becomes 5, and sheet 0 becomes 1.
    preview.SetPageNr(std::clamp(sheet, 1, std::max(1, preview.NrPages())));
    updateSheetControls();
    m_box->update();
}

void PrintLayoutForm::valuesChanged()
{
    m_box->Preview().SetLayout(Layout());
    // A new layout can change the number of sheets, so the current sheet is clamped again and the
    // label updated.
    ShowSheet(m_box->Preview().PageNr());
}

void PrintLayoutForm::updateSheetControls()
{
    const PrintPreview& preview = m_box->Preview();
    const int sheet = preview.PageNr();
    const int sheets = preview.NrPages();
    m_sheetLabel->setText(QStringLiteral("Seite %1 von %2").arg(sheet).arg(sheets));
    // First and previous are enabled only past sheet 1, and next and last only before the last
    // sheet. With 0 sheets and sheet 1, all four are off.
    m_first->setEnabled(sheet > 1);
    m_previous->setEnabled(sheet > 1);
    m_next->setEnabled(sheet < sheets);
    m_last->setEnabled(sheet < sheets);
}

}
