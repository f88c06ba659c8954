#pragma once

#include "app/Colours.h"

#include <QDialog>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QPushButton;

namespace folianto {

// "Farben": the page background and text colours 0-9 ("Normaler Text",
// "Sonderfarbe 1" to "Sonderfarbe 8", "Hyperlinks"). Text colour 10 is not
// edited here.
class OptionsColorsForm : public QDialog
{
    Q_OBJECT
public:
    // Picks a solid colour starting from the given one; nothing when cancelled.
    using ColourPicker = std::function<std::optional<WinColour>(WinColour current, QWidget* parent)>;

    OptionsColorsForm(WinColour background, const std::array<WinColour, 11>& text, QWidget* parent = nullptr);

    WinColour background() const { return m_background; }
    void setBackground(WinColour colour);
    // Text colours 0-10 as OK would give them back.
    std::array<WinColour, 11> textColours() const;
    QComboBox* textBox(int index) const { return m_boxes.at(static_cast<std::size_t>(index)); }
    QPushButton* backgroundSwatch() const { return m_swatch; }
    void setColourPicker(ColourPicker picker) { m_picker = std::move(picker); }

    // The colours a text drop-down offers: the ten standard text colours, the
    // ten of the dark preset, and the current colour when it is none of them.
    static std::vector<WinColour> TextPalette(WinColour current);

    static bool PickColours(WinColour& background, std::array<WinColour, 11>& text, QWidget* parent = nullptr);

private:
    void chooseBackground();

    WinColour m_background;
    std::array<WinColour, 11> m_text;
    std::array<QComboBox*, 10> m_boxes {};
    QPushButton* m_swatch;
    ColourPicker m_picker;
};

}
