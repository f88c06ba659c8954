#pragma once

#include "app/Colours.h"

#include <QByteArray>
#include <QRect>
#include <QString>

class QPainter;

namespace folianto {

class DisplayFonts;
class TextMetrics;

// The strip above a page: screen page number on the left, the contents
// heading centred, siglum and book page on the right. It computes nothing
// about the volume; it records where it drew each text for the page panel.
class Seitenkopf
{
public:
    static constexpr int ScreenHeight = 19;
    static constexpr int ScreenFontHeight = 14;

    Seitenkopf();

    bool QuasiFocus = false;
    WinColour BackgroundColor = 0xFFFFFF;
    WinColour ForegroundColor = 0x000000;
    QByteArray Sigel;  // coded text
    QByteArray KonkStr;
    QByteArray Header; // coded text
    void SetPageNumberStr(const QString& digits);
    const QByteArray& PageNumberStr() const { return m_pageNumberStr; }

    int width = 0;
    int height = ScreenHeight;
    int colourDepth = 32;

    // Aligns to the page: its width and colours; when printing also the font
    // height and line positions from the page's level-0 height.
    void FitToSeite(TextMetrics& metrics, int pageWidth, WinColour background, WinColour foreground, int level0Height);
    void PrintStart();
    void PrintEnd();
    bool Printing() const { return m_printing; }

    void Paint(QPainter& painter, TextMetrics& metrics, int offsetX = 0, int offsetY = 0);

    int TextTop() const { return m_textTop; }
    int RuleY() const { return m_ruleY; }
    int PrintFontHeight() const { return m_printFontHeight; }
    // Inclusive rectangles (left, top, right, bottom) of the last paint; null when not drawn.
    QRect PageNumberRect, SiglumRect, HeaderRect;

    // The heading cut word by word (never inside an escape) until it fits.
    static QByteArray ShortenToFit(TextMetrics& metrics, const QByteArray& text, int room, int fontHeight);

private:
    QByteArray m_pageNumberStr;
    bool m_printing = false;
    int m_printFontHeight = 0;
    int m_spaceWidth = 0;
    int m_textTop = 3;
    int m_ruleY = 18;
    int m_fontHeight = ScreenFontHeight;
};

}
