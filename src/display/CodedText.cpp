/*
 * Measures and draws coded page text, in which a byte from 1 to 31 starts a two-byte escape naming
 * a CharacterTable entry. Text without such bytes goes to the metrics in one call. Otherwise
 * DrawCoded gathers plain bytes and, once an escape can be drawn in Unicode, a UTF-16 run,
 * flushing the pending run before a composite and whenever it reaches its limit; x advances by
 * each flushed width. DisplayFonts keeps the four font names shared by the process, and a
 * page-font change bumps a generation, so each canvas re-examines its font's Unicode ranges on its
 * next escaped text.
 */
#include "display/CodedText.h"

#include "app/Rounding.h"
#include "volume/CharacterTable.h"
#include "volume/Unicode.h"

#include <QPainter>

#include <algorithm>

namespace folianto {

namespace {

// Longest pending runs; a longer text (a long caption) is flushed in pieces.
constexpr qsizetype MaxByteRun = 250;
constexpr qsizetype MaxWideRun = 251;

bool hasEscape(QByteArrayView text)
{
    // Any byte below 32, 0 included, sends the text down the escape path.
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 32; });
}

template <typename Text>
void drawRun(TextCanvas& canvas, int x, int y, const Text& text)
{
    if (!canvas.painter || text.isEmpty())
        return;
    // The cell is filled first, with the width measured in the same font, so the background lies
    // under the glyphs.
    if (canvas.brushSolid) {
        const int w = canvas.metrics->width(canvas.font, text);
        canvas.painter->fillRect(QRect(x, y, w, canvas.metrics->cellHeight(canvas.font)), canvas.brushColour);
    }
    // The pen is set only when its colour differs.
    if (canvas.painter->pen().color() != canvas.textColour)
        canvas.painter->setPen(canvas.textColour);
    canvas.metrics->draw(*canvas.painter, canvas.font, x, y, text);
}

}

void DrawRun(TextCanvas& canvas, int x, int y, QByteArrayView text)
{
    drawRun(canvas, x, y, text);
}

void DrawRun(TextCanvas& canvas, int x, int y, QStringView text)
{
    drawRun(canvas, x, y, text);
}

DisplayFonts::DisplayFonts()
    : m_names { QStringLiteral("Times New Roman"), QStringLiteral("Wingdings"), QStringLiteral("Symbol"),
        QStringLiteral("Courier New") }
{
}

DisplayFonts& DisplayFonts::Global()
{
    static DisplayFonts fonts;
    return fonts;
}

void DisplayFonts::SelectFont(TextCanvas& canvas, int index) const
{
    // Only the low two bits are kept, so any index names one of the four fonts.
    canvas.fontIndex = index & 3;
    canvas.font.family = FontName(canvas.fontIndex);
}

void DisplayFonts::SetPageFont(const QString& name)
{
    // The name is cut before comparing, so a long name that equals the current one after the cut
    // changes nothing.
    const QString cut = name.left(MaxNameLength);
    if (cut == m_names[0])
        return;
    m_names[0] = cut;
    // The new generation makes every canvas's examinedGeneration stale, so examine queries its
    // ranges again.
    ++m_generation;
}

void DisplayFonts::examine(TextCanvas& canvas) const
{
    // Canvases start at generation 0 and the fonts at 1, so the first call on a canvas always
    // queries.
    if (canvas.examinedGeneration == m_generation)
        return;
    canvas.examinedGeneration = m_generation;
    canvas.ranges = canvas.metrics->unicodeRanges(canvas.font);
    // Bit 0 of the ranges decides whether the font is treated as Unicode at all.
    canvas.fontIsUnicode = canvas.ranges.has(0);
}

int DisplayFonts::DrawCoded(TextCanvas& canvas, int x, int mode, QByteArrayView text, int y) const
{
    if (text.isEmpty())
        return 0;
    const bool draw = mode != Measure;
    const bool measure = mode != Draw;
    if (!hasEscape(text)) {
        if (draw)
            DrawRun(canvas, x, y, text);
        // In Draw mode nothing is measured and 0 is returned.
        return measure ? canvas.metrics->width(canvas.font, text) : 0;
    }
    examine(canvas);

    const CharacterTable& table = CharacterTable::instance();
    const int startX = x;
    QByteArray bytes;
    QString wide;
    // At most one of bytes and wide is pending: bytes are moved into wide when a wide run opens,
    // and later bytes join wide, so flush writes whichever is set.
    auto flush = [&](bool advance) {
        if (!bytes.isEmpty()) {
            if (draw)
                DrawRun(canvas, x, y, QByteArrayView(bytes));
            if (advance)
                x += canvas.metrics->width(canvas.font, QByteArrayView(bytes));
            bytes.clear();
        } else if (!wide.isEmpty()) {
            if (draw)
                DrawRun(canvas, x, y, QStringView(wide));
            if (advance)
                x += canvas.metrics->width(canvas.font, QStringView(wide));
            wide.clear();
        }
    };
    auto appendWide = [&](char16_t unit) {
        // A full run is flushed with its advance, so the next run starts after it.
        if (wide.size() >= MaxWideRun)
            flush(true);
        wide.append(QChar(unit));
    };
    auto wideFormOf = [&](unsigned char byte) -> char16_t {
        // Only bytes 128 to 159 are mapped through the character table when joining a wide run;
        // other bytes keep their value, and 0 is dropped.
        if (byte >= 128 && byte < 160)
            return table.entry(Unicode::CodePointToIndex(byte)).unicode[0];
        return byte;
    };
    auto appendByte = [&](unsigned char byte) {
        if (wide.isEmpty()) {
            if (bytes.size() >= MaxByteRun)
                flush(true);
            bytes.append(static_cast<char>(byte));
        } else if (const char16_t unit = wideFormOf(byte); unit != 0) {
            appendWide(unit);
        }
    };
    auto drawable = [&](const CharEntry& entry) {
        // An entry is drawn in Unicode only if the font is Unicode and the subrange bit of each of
        // its code points is at most 127 and covered.
        if (!canvas.fontIsUnicode || !entry.hasUnicode())
            return false;
        for (int i = 0; i < entry.unicodeLength(); ++i) {
            const int bit = table.entry(Unicode::CodePointToIndex(entry.unicode[static_cast<std::size_t>(i)])).subrangeBit;
            if (bit > 127 || !canvas.ranges.has(bit))
                return false;
        }
        return true;
    };

    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 32 || byte == 0) {
            appendByte(byte);
            continue;
        }
        if (i + 1 >= text.size())
            break; // an escape cut off at the end draws nothing
        const int k = Unicode::EscapeIndex(byte, static_cast<unsigned char>(text[++i]));
        // Index 0 names no character; both bytes are skipped.
        if (k == 0)
            continue;
        const CharEntry& entry = table.entry(k);
        if (drawable(entry)) {
            // Pending bytes are converted into the wide run, keeping text order within one run.
            if (!bytes.isEmpty()) {
                const QByteArray pending = bytes;
                bytes.clear();
                for (char c : pending) {
                    if (const char16_t unit = wideFormOf(static_cast<unsigned char>(c)); unit != 0)
                        appendWide(unit);
                }
            }
            for (int u = 0; u < entry.unicodeLength(); ++u)
                appendWide(entry.unicode[static_cast<std::size_t>(u)]);
        } else if (entry.hasComposite()) {
            // The pending run is drawn and advanced first, then the composite's width moves x.
            flush(true);
            x += drawComposite(canvas, x, y, k, draw);
        } else {
            // Fallback bytes go through appendByte, so they are converted when a wide run is open.
            for (int f = 0; f < entry.fallbackLength(); ++f)
                appendByte(entry.fallback[static_cast<std::size_t>(f)]);
        }
    }
    // The last run advances x only when measuring; in Draw mode the result still holds earlier
    // flushes and composites.
    flush(measure);
    return x - startX;
}

int DisplayFonts::drawComposite(TextCanvas& canvas, int x, int y, int index, bool draw) const
{
    const CharEntry& entry = CharacterTable::instance().entry(index);
    const TextFont saved = canvas.font;
    const int savedIndex = canvas.fontIndex;
    const int h = saved.height;

    struct Part
    {
        TextFont font;
        QByteArray text;
        int width = 0;
    };
    std::array<Part, 4> parts;
    int count = 0;
    int widest = 0;
    // The base cell height comes from the first component's family at the canvas's current height.
    SelectFont(canvas, entry.composite[0].fontAndSize & 3);
    const int baseHeight = canvas.metrics->cellHeight(canvas.font);
    for (const CompositePart& component : entry.composite) {
        if (component.character == 0)
            break;
        Part& part = parts[static_cast<std::size_t>(count++)];
        part.font = saved;
        part.font.family = FontName(component.fontAndSize & 3);
        // The bits above the low two give the height in 2 percent steps: fontAndSize 0x65 is
        // family 1 at 25*2 = 50 percent, so h 20 gives 10.
        part.font.height = static_cast<int>(RoundHalfEven(h * ((component.fontAndSize >> 2) * 2) / 100.0));
        // A code of 8 or less becomes that many spaces, any other the single byte.
        part.text = component.character <= 8 ? QByteArray(component.character, ' ')
                                             : QByteArray(1, static_cast<char>(component.character));
        part.width = canvas.metrics->width(part.font, QByteArrayView(part.text));
        widest = std::max(widest, part.width);
    }
    if (draw && canvas.painter) {
        QPainter& painter = *canvas.painter;
        painter.save();
        // Clipping to the widest part over the base cell keeps offset glyphs inside the
        // composite's cell.
        painter.setClipRect(QRect(x, y, widest, baseHeight), Qt::IntersectClip);
        for (int i = 0; i < count; ++i) {
            const CompositePart& component = entry.composite[static_cast<std::size_t>(i)];
            const Part& part = parts[static_cast<std::size_t>(i)];
            // Offsets are percentages of the widest width and the base height, and each part is
            // also centred: widest 20, part 10, xOffset 10 gives dx 2 + 5 = 7.
            const int dx = static_cast<int>(RoundHalfEven(component.xOffset * widest / 100.0)) + (widest - part.width) / 2;
            const int dy = static_cast<int>(RoundHalfEven(component.yOffset * baseHeight / 100.0));
            canvas.font = part.font;
            // Only the first glyph paints the background; the others lie on it.
            const bool solid = canvas.brushSolid;
            canvas.brushSolid = solid && i == 0;
            if (canvas.brushSolid)
                painter.fillRect(QRect(x, y, widest, baseHeight), canvas.brushColour);
            // The brush is turned off so DrawRun does not fill the cell again.
            canvas.brushSolid = false;
            DrawRun(canvas, x + dx, y + dy, QByteArrayView(part.text));
            canvas.brushSolid = solid;
        }
        painter.restore();
    }
    // The caller's font and index are restored for the runs that follow.
    canvas.font = saved;
    canvas.fontIndex = savedIndex;
    return widest;
}

}
