/*
 * Paints a laid-out page through QPainter. PaintPage fills the page background and frame on
 * screen, then calls PaintAtoms. PaintAtoms builds one Painter per call, draws each word, blank,
 * book-page mark and picture from its layout record, and draws the rules only when the whole page
 * is painted. The Painter's single TextCanvas carries the current font and colours from one atom
 * to the next. The free helpers decide picture resolution, picture name flags and readable text
 * colour on markers.
 */
#include "display/PageRenderer.h"

#include "app/Cp1252.h"
#include "app/PageScheme.h"
#include "display/CodedText.h"
#include "display/PageLayout.h"
#include "display/PageTokenData.h"
#include "volume/PageModel.h"
#include "volume/PageTokens.h"

#include <QPainter>

#include <algorithm>

namespace folianto {

namespace {

// Stretched blanks are drawn at most this many blank runs wide: far more than
// any page is wide, and a bound on a device that does not tell its size.
constexpr qint64 MaxBlankSteps = 1 << 16;

QColor colourOf(WinColour value)
{
    return ToQColor(value);
}

// Maps the numbered pen styles 1..5; 0 and any other value draw solid.
Qt::PenStyle penStyle(int windowsStyle)
{
    switch (windowsStyle) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    case 5: return Qt::NoPen;
    default: return Qt::SolidLine;
    }
}

// Every pixel whose RGB is pure white becomes fully transparent, whatever its alpha; all other
// pixels keep their value.
QImage whiteTransparent(const QImage& image)
{
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < result.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            if ((line[x] & 0xFFFFFF) == 0xFFFFFF)
                line[x] = 0;
        }
    }
    return result;
}

// One Painter serves one paint call. The constructor starts with font 0 and a solid brush, and
// later atoms change the shared canvas in place.
class Painter
{
public:
    Painter(QPainter& painter, const PageModel& model, const PageLayout& layout, TextMetrics& metrics,
        const DisplayFonts& fonts, const PaintOptions& options)
        : m_painter(painter)
        , m_model(model)
        , m_layout(layout)
        , m_fonts(fonts)
        , m_options(options)
        , m_canvas(metrics, &painter)
    {
        m_fonts.SelectFont(m_canvas, 0);
        m_canvas.brushSolid = true;
    }

    void atom(int n, bool repaint);
    void picture(int n, const AtomLayout& a, bool inLine);
    void rules();

private:
    void linedBlanks(const QRect& rect, int count);
    const PageColours& colours() const { return m_options.colours; }
    // The index is clamped to 0..10, so a filter value outside the table falls back to an edge
    // entry.
    QColor text(int index) const { return colourOf(colours().text[static_cast<std::size_t>(std::clamp(index, 0, 10))]); }

    QPainter& m_painter;
    const PageModel& m_model;
    const PageLayout& m_layout;
    const DisplayFonts& m_fonts;
    const PaintOptions& m_options;
    TextCanvas m_canvas;
};

void Painter::atom(int n, bool repaint)
{
    const std::uint8_t code = m_model.atom(n).code;
    if (code == Token::Picture || code == Token::InlinePicture) {
        picture(n, m_layout.atom(n), code == Token::InlinePicture);
        return;
    }
    if (code != Token::Word && code != Token::Blanks && code != Token::BookPage)
        return;
    const AtomLayout& a = m_layout.atom(n);
    // The selection is indexed by atom number, and atoms past its end count as unselected. A
    // selected atom takes the current pen as its background in place of its marker.
    const bool selected = m_options.selected && static_cast<std::size_t>(n) < m_options.selected->size()
        && (*m_options.selected)[static_cast<std::size_t>(n)];
    const int background = std::clamp<int>(selected ? m_options.currentPen : a.markerColour, 0, 5);
    const WinColour brush = colours().marker[static_cast<std::size_t>(background)];
    m_canvas.brushColour = colourOf(brush);

    // Only the low 7 bits of the filter colour pick the text colour. Links without a filter use
    // entry 9. On a marker, MarkedTextColour may replace the colour with black or white. Plain
    // text without a filter always gets black or white there.
    const int filter = a.filterColour & 0x7F;
    if (a.isLink && background == 0)
        m_canvas.textColour = text(filter != 0 ? filter : 9);
    else if (a.isLink)
        m_canvas.textColour = colourOf(MarkedTextColour(
            brush, colours().text[static_cast<std::size_t>(std::clamp(filter != 0 ? filter : 9, 0, 10))], true));
    else if (background != 0)
        m_canvas.textColour = colourOf(MarkedTextColour(
            brush, colours().text[static_cast<std::size_t>(std::clamp(filter, 0, 10))], filter != 0));
    else
        m_canvas.textColour = text(filter);

    // Only fonts 0..3 are selected; mark font values above 3 leave the canvas font as it is.
    if (a.font <= 3 && a.font != m_canvas.fontIndex)
        m_fonts.SelectFont(m_canvas, a.font);
    m_canvas.font.height = a.height;
    m_canvas.font.bold = a.style & Style::Bold;
    m_canvas.font.italic = a.style & Style::Italic;
    m_canvas.font.underline = a.style & Style::Underline;
    m_canvas.font.strikeOut = a.style & Style::StrikeOut;
    const int x = a.left + a.shift + m_options.offsetX;
    const int y = a.top + m_options.offsetY;

    if (code == Token::Word) {
        m_canvas.font.extraSpacing = a.spaced ? m_layout.geometry.letterSpacing : 0;
        m_fonts.DrawCoded(m_canvas, x, DisplayFonts::Draw, DisplayedWord(m_model, n), y);
    } else if (code == Token::BookPage) {
        // Hidden marks draw nothing. Shown ones are drawn in font 0 on a copy, so the shared
        // canvas keeps its font for the next atom.
        if (a.font == MarkFont::Emphasised || a.font == MarkFont::Shown) {
            TextCanvas font0 = m_canvas;
            m_fonts.SelectFont(font0, 0);
            font0.font.extraSpacing = 0;
            m_fonts.DrawCoded(font0, x, DisplayFonts::Draw, BookPageMarkText(a.font), y);
        }
    } else {
        const bool lined = a.style & (Style::Underline | Style::StrikeOut);
        // A blank is filled only when it repaints alone, lies on a marker or carries a line.
        // Otherwise the page background already shows through.
        if (repaint || background != 0 || lined) {
            const QRect rect(x, y, a.right - a.left, a.bottom - a.top);
            if (rect.width() > 0 && rect.height() > 0)
                m_painter.fillRect(rect, m_canvas.brushColour);
            if (lined && a.right > a.left) {
                const int count = std::max(1, TokenByte(m_model.atomToken(n), 1));
                m_canvas.font.extraSpacing = a.spaced ? m_layout.geometry.letterSpacing : 0;
                const bool solid = m_canvas.brushSolid;
                // The solid brush is switched off for the run and restored afterwards, because the
                // canvas carries it to later atoms.
                m_canvas.brushSolid = false;
                linedBlanks(rect, count);
                m_canvas.brushSolid = solid;
            }
        }
    }
}

// Stretched blanks: the lines run over the whole stretched width, drawn as one
// run of blanks over the part that can be seen. Drawn a few blanks at a time, a
// blank stretched wide in a tiny font took a draw call for every pixel of its width.
void Painter::linedBlanks(const QRect& rect, int count)
{
    const int x = rect.left();
    const int y = rect.top();
    m_painter.save();
    m_painter.setClipRect(rect);
    const QByteArray blanks(count, ' ');
    const int step = m_canvas.metrics->width(m_canvas.font, QByteArrayView(blanks));
    const QRect device(0, 0, m_painter.device()->width(), m_painter.device()->height());
    // The shown part is the rectangle cut to the device, mapped back into page coordinates. A
    // device reporting no size leaves the whole rectangle.
    const QRect shown = device.isEmpty() ? rect : rect.intersected(m_painter.combinedTransform().inverted().mapRect(device));
    // With no measurable width, one run of `count` blanks is drawn as is.
    if (step <= 0) {
        DrawRun(m_canvas, x, y, QByteArrayView(blanks));
    } else if (!shown.isEmpty()) {
        // Whole steps from the atom's start, so the run lies where the
        // step-by-step drawing put it.
        const qint64 skipped = (qint64(shown.left()) - x) / step;
        // Example: x 100, step 7, shown 120..159 gives skipped 2 and steps 9 - 2 = 7, so the run
        // starts at 114 and reaches 162. The count is capped at MaxBlankSteps.
        const qint64 steps = std::min<qint64>((qint64(shown.right()) + 1 - x + step - 1) / step - skipped, MaxBlankSteps);
        const QByteArray run(static_cast<qsizetype>(steps * count), ' ');
        DrawRun(m_canvas, static_cast<int>(x + skipped * step), y, QByteArrayView(run));
    }
    m_painter.restore();
}

void Painter::picture(int n, const AtomLayout& a, bool inLine)
{
    const int w = a.right - a.left;
    const int h = a.bottom - a.top;
    if (w <= 0 || h <= 0)
        return;
    // Only inline pictures move with justification.
    const QRect rect(a.left + (inLine ? a.shift : 0) + m_options.offsetX, a.top + m_options.offsetY, w, h);
    PictureName name = SplitPictureName(FromCp1252(m_model.atomText(n)));
    // Without picture flags, the name's markers are ignored: transparency follows
    // opaqueOldPictures and there is no frame. Inline pictures are always transparent and
    // unframed.
    if (!m_options.pictureFlags) {
        name.transparent = !m_options.opaqueOldPictures;
        name.framed = false;
    }
    if (inLine) {
        name.transparent = true;
        name.framed = false;
    }
    const QColor foreground = colourOf(m_options.colours.foreground);
    const QImage image = m_options.picture ? m_options.picture(name.name) : QImage();
    m_painter.save();
    // A picture that cannot be loaded leaves an outline in the foreground colour. Transparency
    // applies only on screen, so printing draws the image opaque.
    if (image.isNull()) {
        m_painter.setPen(foreground);
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawRect(rect.adjusted(0, 0, -1, -1));
    } else if (name.transparent && !m_options.printing) {
        m_painter.drawImage(rect, whiteTransparent(image));
    } else {
        m_painter.setPen(foreground);
        m_painter.drawImage(rect, image);
    }
    if (name.framed) {
        m_painter.setPen(Qt::black);
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
    m_painter.restore();
}

// Each rule is a vertical line in the foreground colour with its own pen style.
void Painter::rules()
{
    if (m_layout.rules.empty())
        return;
    m_painter.save();
    QPen pen(colourOf(m_options.colours.foreground));
    for (const RuleLayout& rule : m_layout.rules) {
        pen.setStyle(penStyle(rule.penStyle));
        m_painter.setPen(pen);
        m_painter.drawLine(rule.x + m_options.offsetX, rule.top + m_options.offsetY, rule.x + m_options.offsetX,
            rule.bottom + m_options.offsetY);
    }
    m_painter.restore();
}

}

// Example: printing 1000 wide gives 5, printing 800 wide gives 2, and largePagePictures always
// gives 5.
int PagePictureResolution(bool printing, int paintWidth, bool largePagePictures)
{
    constexpr int Normal = 2;
    constexpr int Largest = 5;
    constexpr int NormalWidthLimit = 800;
    return (printing && paintWidth > NormalWidthLimit) || largePagePictures ? Largest : Normal;
}

PictureName SplitPictureName(const QString& stored)
{
    PictureName result;
    result.name = stored;
    // At most two trailing markers are read, '#' for transparent and '$' for framed, in either
    // order. "a#$" gives "a" with both flags; in "a#$#" the first '#' stays in the name.
    for (int i = 0; i < 2 && !result.name.isEmpty(); ++i) {
        const QChar last = result.name.back();
        if (last == QLatin1Char('#'))
            result.transparent = true;
        else if (last == QLatin1Char('$'))
            result.framed = true;
        else
            break;
        result.name.chop(1);
    }
    return result;
}

WinColour MarkedTextColour(WinColour background, WinColour text, bool coloured)
{
    // Readable text: the contrast the web's accessibility guidelines ask of body text.
    constexpr double ReadableContrast = 4.5;
    const WinColour marker = background & 0xFFFFFF;
    const WinColour colour = text & 0xFFFFFF;
    // Only RGB is compared. The text colour is kept when it is coloured and reaches the contrast;
    // otherwise black or white is used, whichever contrasts more with the marker, with ties going
    // to black. The text's high byte is kept.
    if (coloured && ContrastRatio(marker, colour) >= ReadableContrast)
        return text;
    const WinColour plain = ContrastRatio(marker, 0x000000) >= ContrastRatio(marker, 0xFFFFFF) ? 0x000000 : 0xFFFFFF;
    return (text & 0xFF000000) | plain;
}

void PaintPage(QPainter& painter, const PageModel& model, const PageLayout& layout, TextMetrics& metrics,
    const DisplayFonts& fonts, const PaintOptions& options)
{
    const PageGeometry& g = layout.geometry;
    const WinColour background = options.colours.background;
    if (!options.printing) {
        painter.fillRect(QRect(options.offsetX, options.offsetY, g.width, g.height), ToQColor(background));
        // When focused, the left line is drawn light grey and the bottom and right edges darker
        // grey. Otherwise all three use the darkened background.
        const QColor frame = options.focused ? QColor(0xC0, 0xC0, 0xC0) : ToQColor(DarkenColour(background, options.colourDepth));
        const QColor edge = options.focused ? QColor(0x80, 0x80, 0x80) : frame;
        painter.setPen(frame);
        painter.drawLine(0, 0, 0, g.height - 1);
        painter.setPen(edge);
        painter.drawLine(0, g.height - 1, g.width - 1, g.height - 1);
        painter.drawLine(g.width - 1, 0, g.width - 1, g.height - 1);
        if (options.halfPageMarks) {
            // Example: a page 600 high gives red marks at y = 312 - 24 = 288.
            const int y = (g.height + 24) / 2 - 24;
            painter.setPen(Qt::red);
            painter.drawLine(0, y, 10, y);
            painter.drawLine(g.width - 11, y, g.width - 1, y);
        }
    }
    // A page whose first level height is not positive shows only the background.
    if (g.levelHeights[0] <= 0)
        return;
    PaintAtoms(painter, model, layout, metrics, fonts, options, 1, layout.atomCount());
}

void PaintAtoms(QPainter& painter, const PageModel& model, const PageLayout& layout, TextMetrics& metrics,
    const DisplayFonts& fonts, const PaintOptions& options, int first, int last)
{
    Painter p(painter, model, layout, metrics, fonts, options);
    // "Whole" is decided before clamping. A partial paint makes each blank repaint its own
    // background and skips the rules, which span more than the range.
    const bool whole = first <= 1 && last >= layout.atomCount();
    last = std::min({ last, layout.atomCount(), model.AtomCount() });
    for (int n = std::max(1, first); n <= last; ++n)
        p.atom(n, !whole);
    if (whole)
        p.rules();
}

}
