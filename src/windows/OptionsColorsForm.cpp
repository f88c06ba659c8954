/*
 * Builds the "Farben" dialog: a swatch button for the page background and ten drop-downs for text
 * colours 0-9, each listing TextPalette's colours as icon-only items whose item data holds the
 * WinColour. The dialog keeps the incoming background and all eleven text colours. setBackground
 * updates both the stored value and the swatch, and textColours lays the drop-down choices over
 * the stored array. PickColours runs the dialog modally and writes back only on OK, while
 * chooseBackground uses the injected picker when one is set and QColorDialog otherwise.
 */
#include "windows/OptionsColorsForm.h"

#include "app/PageScheme.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace folianto {

namespace {

// A colour sample: the colour 2 pixels inside the item, in a black frame.
QIcon SwatchIcon(WinColour colour, QSize size, qreal ratio)
{
    // The pixmap is allocated in device pixels and then tagged with the ratio, so it draws at
    // logical size but stays sharp: a 64×16 swatch at ratio 2 becomes a 128×32 pixmap.
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.setBrush(ToQColor(colour));
    // The 2.5 offset centres the one-pixel pen two pixels inside the edge, and subtracting 5
    // leaves the same margin on the far side, so a 64-wide icon is framed from 2.5 to 61.5.
    painter.drawRect(QRectF(2.5, 2.5, size.width() - 5, size.height() - 5));
    return QIcon(pixmap);
}

// Indexed like text colours 0-9; each entry is both the row label and the accessible name of its
// drop-down.
const char* const TextColourLabels[10] = { "Normaler Text", "Sonderfarbe 1", "Sonderfarbe 2", "Sonderfarbe 3",
    "Sonderfarbe 4", "Sonderfarbe 5", "Sonderfarbe 6", "Sonderfarbe 7", "Sonderfarbe 8", "Hyperlinks" };

}

std::vector<WinColour> OptionsColorsForm::TextPalette(WinColour current)
{
    std::vector<WinColour> palette(DefaultTextColours.begin(), DefaultTextColours.begin() + 10);
    const PageScheme dark = DarkPageScheme();
    for (int i = 0; i < 10; ++i) {
        // Each dark colour is checked against the palette as it grows, so one that equals a
        // standard colour or an earlier dark colour is not offered twice.
        if (std::find(palette.begin(), palette.end(), dark.text[static_cast<std::size_t>(i)]) == palette.end())
            palette.push_back(dark.text[static_cast<std::size_t>(i)]);
    }
    // The current colour is appended only when absent, so every drop-down has an item for its
    // starting colour.
    if (std::find(palette.begin(), palette.end(), current) == palette.end())
        palette.push_back(current);
    return palette;
}

OptionsColorsForm::OptionsColorsForm(WinColour background, const std::array<WinColour, 11>& text, QWidget* parent)
    : QDialog(parent)
    , m_background(background)
    , m_text(text)
    , m_swatch(new QPushButton(this))
{
    setObjectName(QStringLiteral("OptionsColorsForm"));
    setWindowTitle(QStringLiteral("Farben"));
    auto* layout = new QVBoxLayout(this);

    auto* backgroundGroup = new QGroupBox(QStringLiteral("Hintergrund"), this);
    auto* backgroundRow = new QHBoxLayout(backgroundGroup);
    auto* colourLabel = new QLabel(QStringLiteral("&Farbe"), backgroundGroup);
    colourLabel->setBuddy(m_swatch);
    m_swatch->setObjectName(QStringLiteral("BackgroundSwatch"));
    // The fixed size must be set before the setBackground call at the end of the constructor,
    // because the icon size is derived from it.
    m_swatch->setFixedSize(fontMetrics().height() * 5, fontMetrics().height() * 2);
    connect(m_swatch, &QPushButton::clicked, this, &OptionsColorsForm::chooseBackground);
    backgroundRow->addWidget(colourLabel);
    backgroundRow->addWidget(m_swatch);
    backgroundRow->addStretch(1);
    layout->addWidget(backgroundGroup);

    auto* textGroup = new QGroupBox(QStringLiteral("Schrift"), this);
    auto* form = new QFormLayout(textGroup);
    const QSize swatchSize(fontMetrics().height() * 4, fontMetrics().height());
    for (int i = 0; i < 10; ++i) {
        auto* box = new QComboBox(textGroup);
        box->setObjectName(QStringLiteral("TextColour%1").arg(i));
        box->setIconSize(swatchSize);
        const WinColour current = m_text[static_cast<std::size_t>(i)];
        // Items have no label; the colour travels as item data, which textColours reads back.
        for (WinColour colour : TextPalette(current))
            box->addItem(SwatchIcon(colour, swatchSize, devicePixelRatioF()), QString(), QVariant::fromValue(colour));
        box->setCurrentIndex(box->findData(QVariant::fromValue(current)));
        box->setAccessibleName(QString::fromUtf8(TextColourLabels[i]));
        form->addRow(QString::fromUtf8(TextColourLabels[i]), box);
        m_boxes[static_cast<std::size_t>(i)] = box;
    }
    layout->addWidget(textGroup);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("&Abbrechen"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    setBackground(background);
}

void OptionsColorsForm::setBackground(WinColour colour)
{
    m_background = colour;
    // The icon is 8 pixels smaller than the button each way: with a 16-pixel line height the
    // button is 80×32 and the icon 72×24.
    m_swatch->setIcon(SwatchIcon(colour, m_swatch->size() - QSize(8, 8), devicePixelRatioF()));
    m_swatch->setIconSize(m_swatch->size() - QSize(8, 8));
    // The button shows no text, so its accessible name is the colour's #rrggbb name.
    m_swatch->setAccessibleName(ToQColor(colour).name());
}

std::array<WinColour, 11> OptionsColorsForm::textColours() const
{
    // Starting from the stored array returns text colour 10, which has no drop-down, exactly as it
    // came in.
    std::array<WinColour, 11> colours = m_text;
    for (std::size_t i = 0; i < m_boxes.size(); ++i) {
        // A drop-down without a choice keeps its colour.
        const QVariant chosen = m_boxes[i]->currentData();
        if (chosen.isValid())
            colours[i] = chosen.value<WinColour>();
    }
    return colours;
}

void OptionsColorsForm::chooseBackground()
{
    std::optional<WinColour> chosen;
    // An empty optional from the injected picker means cancelled and leaves the background
    // unchanged.
    if (m_picker) {
        chosen = m_picker(m_background, this);
    } else {
        const QColor colour = QColorDialog::getColor(ToQColor(m_background), this, QStringLiteral("Farbe"));
        // QColorDialog::getColor gives an invalid colour on cancel, which leaves chosen empty.
        if (colour.isValid())
            chosen = FromQColor(colour); // alpha is dropped: solid colours only
    }
    if (chosen)
        setBackground(*chosen);
}

bool OptionsColorsForm::PickColours(WinColour& background, std::array<WinColour, 11>& text, QWidget* parent)
{
    OptionsColorsForm form(background, text, parent);
    // On Abbrechen both in/out arguments stay untouched.
    if (form.exec() != QDialog::Accepted)
        return false;
    background = form.background();
    text = form.textColours();
    return true;
}

}
