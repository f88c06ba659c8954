#pragma once

#include "display/TextMetrics.h"

#include <QByteArrayView>
#include <QColor>
#include <QString>

#include <array>
#include <cstdint>

class QPainter;

namespace folianto {

// Where coded text is measured and drawn: the metrics, an optional painter
// (none: measuring only), the current font, the text colour and the text
// background. A solid brush fills each drawn run's cell, the way marker
// colours form the background of page words.
struct TextCanvas
{
    explicit TextCanvas(TextMetrics& m, QPainter* p = nullptr) : metrics(&m), painter(p) { }

    TextMetrics* metrics;
    QPainter* painter;
    TextFont font;
    int fontIndex = 0;
    QColor textColour = Qt::black;
    QColor brushColour = Qt::white;
    bool brushSolid = false;

    // The font's Unicode subranges, examined once per canvas (and again after
    // the page font changed), not on every font switch.
    UnicodeRanges ranges;
    bool fontIsUnicode = false;
    std::uint64_t examinedGeneration = 0;
};

// The four display fonts of page text and the drawing of coded text: 8-bit
// runs go straight to the metrics, escaped characters are drawn in Unicode
// when the font covers them, else as a composite of up to four glyphs, else
// as their plain fallback.
class DisplayFonts
{
public:
    static constexpr int MaxNameLength = 20;
    enum Mode { Draw = 0, DrawAndMeasure = 1, Measure = 2 };

    DisplayFonts();

    // The fonts shared by every page of the process.
    static DisplayFonts& Global();

    const QString& FontName(int index) const { return m_names[static_cast<std::size_t>(index & 3)]; }
    void SelectFont(TextCanvas& canvas, int index) const;
    void SetPageFont(const QString& name);
    const QString& PageFont() const { return m_names[0]; }

    // Draws (mode 0, 1) and/or measures (mode 1, 2) coded text with the cell
    // top at (x, y); returns the advance (0 in mode 0 for 8-bit text).
    int DrawCoded(TextCanvas& canvas, int x, int mode, QByteArrayView text, int y) const;
    int TextWidth(TextCanvas& canvas, QByteArrayView text) const { return DrawCoded(canvas, 0, Measure, text, 0); }

private:
    int drawComposite(TextCanvas& canvas, int x, int y, int index, bool draw) const;
    void examine(TextCanvas& canvas) const;

    std::array<QString, 4> m_names;
    std::uint64_t m_generation = 1;
};

// Draws one run on the canvas: the background cell when the brush is solid,
// then the glyphs in the text colour.
void DrawRun(TextCanvas& canvas, int x, int y, QByteArrayView text);
void DrawRun(TextCanvas& canvas, int x, int y, QStringView text);

}
