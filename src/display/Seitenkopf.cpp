/*
 * Paints the strip above a page: the page number at the left, the siglum with the book page at the
 * right, and the heading centred between them, cut word by word until it fits. FitToSeite has to
 * run before Paint, because it sets the width, the colours and the space width that Paint uses as
 * the minimum gap between texts. PrintStart switches to print geometry, which the next FitToSeite
 * derives from the level-0 height. PrintEnd restores the screen values. Each Paint records the
 * rectangle of every text it drew.
 */
#include "display/Seitenkopf.h"

#include "app/Cp1252.h"
#include "app/Util.h"
#include "display/CodedText.h"

#include <QPainter>

namespace folianto {

namespace {

// A QRect built from two corner points treats right and bottom as inclusive, so left 5 and right
// 25 give a width of 21.
QRect rectFromEdges(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Walks the text from the front, taking a byte 1..31 together with the byte after it as one
// escape. For "ab", 0x05, "x" the starts are 0, 1 and 2, so it returns 2 and a cut there drops the
// whole escape. Empty text gives 0.
qsizetype lastCharacterStart(const QByteArray& text)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size();) {
        start = i;
        const auto byte = static_cast<unsigned char>(text[i]);
        i += (byte >= 1 && byte <= 31 && i + 1 < text.size()) ? 2 : 1;
    }
    return start;
}

TextCanvas headerCanvas(TextMetrics& metrics, int height, QPainter* painter = nullptr)
{
    TextCanvas canvas(metrics, painter);
    canvas.font.family = QStringLiteral("Arial");
    canvas.font.height = height;
    canvas.examinedGeneration = 0;
    return canvas;
}

}

Seitenkopf::Seitenkopf() = default;

void Seitenkopf::SetPageNumberStr(const QString& digits)
{
    // Thousands dots are added first, then the text is turned into Windows-1252, because the
    // header measures and draws byte text.
    m_pageNumberStr = ToCp1252(ThousandsDots(digits));
}

void Seitenkopf::FitToSeite(TextMetrics& metrics, int pageWidth, WinColour background, WinColour foreground, int level0Height)
{
    width = pageWidth;
    BackgroundColor = background;
    ForegroundColor = foreground;
    // Example with level-0 height 40: font 30, text top 15, rule at 15 + 37 = 52, height 67. On
    // screen the fixed ScreenHeight values stay.
    if (m_printing) {
        m_printFontHeight = 3 * level0Height / 4;
        m_fontHeight = m_printFontHeight;
        m_textTop = m_printFontHeight / 2;
        m_ruleY = m_textTop + 5 * m_printFontHeight / 4;
        height = m_ruleY + m_textTop;
    }
    TextCanvas canvas = headerCanvas(metrics, m_fontHeight);
    // Measured at the font height just chosen, so print and screen each get their own gap.
    m_spaceWidth = DisplayFonts::Global().TextWidth(canvas, " ");
}

void Seitenkopf::PrintStart()
{
    m_printing = true;
}

void Seitenkopf::PrintEnd()
{
    m_printing = false;
    m_textTop = 3;
    m_ruleY = 18;
    m_fontHeight = ScreenFontHeight;
}

// Each pass removes one unit from the end until the text fits or is empty. With no blank it
// removes the last character. A blank at 0 clears the text. A blank right after a control byte
// belongs to an escape, so the last character goes instead. Otherwise the text is cut at the last
// blank: "Erster Teil" becomes "Erster".
QByteArray Seitenkopf::ShortenToFit(TextMetrics& metrics, const QByteArray& text, int room, int fontHeight)
{
    TextCanvas canvas = headerCanvas(metrics, fontHeight);
    const DisplayFonts& fonts = DisplayFonts::Global();
    QByteArray t = text;
    while (!t.isEmpty() && fonts.TextWidth(canvas, t) > room) {
        const qsizetype blank = t.lastIndexOf(' ');
        if (blank < 0)
            t.truncate(lastCharacterStart(t));
        else if (blank == 0)
            t.clear();
        else if (static_cast<unsigned char>(t[blank - 1]) < 32)
            t.truncate(lastCharacterStart(t));
        else
            t.truncate(blank);
    }
    return t;
}

// Each text is drawn only if the ones before it were. For example, with width 600, page number 20,
// right text 60 and space 4, the heading gets m = 600 − 10 − 20 − 60 − 8 = 502; a heading 300 wide
// starts at x0 + 5 + 20 + 4 + 101.
void Seitenkopf::Paint(QPainter& painter, TextMetrics& metrics, int x0, int y0)
{
    const int w = width;
    const int h = height;
    TextCanvas canvas = headerCanvas(metrics, m_fontHeight, &painter);
    const DisplayFonts& fonts = DisplayFonts::Global();
    painter.save();
    if (m_printing) {
        canvas.textColour = Qt::black;
        painter.setPen(Qt::black);
        painter.drawLine(x0, y0 + m_ruleY, x0 + w, y0 + m_ruleY);
    } else {
        const WinColour darker = DarkenColour(BackgroundColor, colourDepth);
        painter.fillRect(QRect(0, 0, w, h), ToQColor(QuasiFocus ? darker : BackgroundColor));
        canvas.textColour = ToQColor(ForegroundColor);
        const QColor frame = QuasiFocus ? QColor(0xC0, 0xC0, 0xC0) : ToQColor(darker);
        painter.setPen(frame);
        painter.drawLine(0, 0, 0, h);
        painter.drawLine(0, 0, w, 0);
        painter.setPen(QuasiFocus ? QColor(0x80, 0x80, 0x80) : frame);
        painter.drawLine(w - 1, 0, w - 1, h);
        painter.setPen(ToQColor(darker));
        painter.drawLine(1, m_ruleY, w - 1, m_ruleY);
    }

    // The book page shows only after a siglum; with an empty siglum the right text stays empty.
    QByteArray right = Sigel;
    if (!Sigel.isEmpty() && !KonkStr.isEmpty())
        right = Sigel + ", " + KonkStr;
    // Cleared first, so a text skipped in this paint leaves a null rectangle.
    PageNumberRect = SiglumRect = HeaderRect = QRect();
    const int fh = m_fontHeight;
    const int a = fonts.TextWidth(canvas, m_pageNumberStr);
    const int ty = y0 + m_textTop;
    if (a < w - 10) {
        fonts.DrawCoded(canvas, x0 + 5, DisplayFonts::Draw, m_pageNumberStr, ty);
        PageNumberRect = rectFromEdges(x0 + 5, ty, x0 + 5 + a, ty + fh);
        const int g = fonts.TextWidth(canvas, right);
        if (g < w - 10 - a - m_spaceWidth) {
            fonts.DrawCoded(canvas, x0 + w - 5 - g, DisplayFonts::Draw, right, ty);
            SiglumRect = rectFromEdges(x0 + w - 5 - g, ty, x0 + w - 5, ty + fh);
            const int m = w - 10 - a - g - 2 * m_spaceWidth;
            if (m > 0) {
                const QByteArray t = ShortenToFit(metrics, Header, m, fh);
                const int tw = fonts.TextWidth(canvas, t);
                const int x = x0 + 5 + a + m_spaceWidth + (m - tw) / 2;
                HeaderRect = rectFromEdges(x, ty, x + tw, ty + fh);
                fonts.DrawCoded(canvas, x, DisplayFonts::Draw, t, ty);
            }
        }
    }
    painter.restore();
}

}
