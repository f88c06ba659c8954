/*
 * Measures and draws CP1252 byte text and Unicode text with Qt raw fonts scaled so a font's
 * Windows ascent plus descent fills the requested cell height. Each distinct family, height, bold
 * and italic gets a cached Face holding the primary raw font, DejaVu fallbacks, the cell height
 * and ascent, the OS/2 Unicode ranges, a 256-entry table of byte glyphs and a cache of other
 * characters' glyphs. face() returns the last face again when the same font is asked for twice,
 * and findFace builds faces and empties the cache once it fills. width() sums glyph advances plus
 * the font's extra spacing per character, and draw() turns text into glyphs and draws one glyph
 * run per font in use.
 */
#include "display/QtTextMetrics.h"

#include "app/Cp1252.h"
#include "app/Rounding.h"

#include <QFont>
#include <QGlyphRun>
#include <QPainter>
#include <QtEndian>

#include <vector>

namespace folianto {

struct QtTextMetrics::Face
{
    QRawFont primary;
    std::vector<QRawFont> fallbacks;
    SymbolFont symbol = SymbolFont::None;
    int height = 0;
    int ascent = 0;
    UnicodeRanges ranges;
    // The glyph of every byte value, filled once when the face is built; `wide` caches glyphFor's
    // results by code point.
    std::array<Glyph, 256> bytes {};
    QHash<char32_t, Glyph> wide;
};

namespace {

struct OS2Metrics
{
    int winAscent = 0;
    int winDescent = 0;
    UnicodeRanges ranges;
};

// ulUnicodeRange1-4 at offset 42, usWinAscent/usWinDescent at 74/76 (big-endian).
OS2Metrics readOS2(const QRawFont& font)
{
    OS2Metrics metrics;
    const QByteArray table = font.fontTable("OS/2");
    const auto* data = reinterpret_cast<const uchar*>(table.constData());
    // A table shorter than 78 bytes leaves every value 0, which findFace treats as missing
    // metrics.
    if (table.size() >= 78) {
        for (int i = 0; i < 4; ++i)
            metrics.ranges.words[static_cast<std::size_t>(i)] = qFromBigEndian<quint32>(data + 42 + 4 * i);
        metrics.winAscent = qFromBigEndian<quint16>(data + 74);
        metrics.winDescent = qFromBigEndian<quint16>(data + 76);
    }
    return metrics;
}

QRawFont loadRaw(const QString& family, bool bold, bool italic)
{
    QFont font(family);
    font.setBold(bold);
    font.setItalic(italic);
    // The 100-pixel size is replaced by setPixelSize in findFace. NoFontMerging keeps Qt from
    // substituting another font for a missing character, so the glyph index comes back 0 and
    // glyphFor can try its own fallbacks.
    font.setPixelSize(100);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::NoFontMerging);
    return QRawFont::fromFont(font);
}

QString faceKey(const TextFont& font)
{
    // Height is part of the key, so each size is a separate face.
    return QStringLiteral("%1|%2|%3|%4").arg(font.family).arg(font.height).arg(font.bold).arg(font.italic);
}

}

QtTextMetrics::QtTextMetrics() = default;
QtTextMetrics::~QtTextMetrics() = default;

QString QtTextMetrics::ResolveFamily(const QString& family)
{
    // Windows families map to the metric-compatible Liberation families; symbol fonts draw through
    // DejaVu Sans.
    if (family.compare(QLatin1String("Times New Roman"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Serif");
    if (family.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Sans");
    if (family.compare(QLatin1String("Courier New"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Mono");
    if (SymbolFontOf(family) != SymbolFont::None)
        return QStringLiteral("DejaVu Sans");
    return family;
}

QtTextMetrics::Face& QtTextMetrics::face(const TextFont& font)
{
    // Comparing the fields directly spares building the key string on every call; m_lastFace
    // points into a face the cache owns and is reset when the cache is emptied.
    if (m_lastFace && font.height == m_lastFont.height && font.bold == m_lastFont.bold
        && font.italic == m_lastFont.italic && font.family == m_lastFont.family)
        return *m_lastFace;
    m_lastFace = &findFace(font);
    m_lastFont = font;
    return *m_lastFace;
}

QtTextMetrics::Face& QtTextMetrics::findFace(const TextFont& font)
{
    const QString key = faceKey(font);
    auto found = m_faces.find(key);
    if (found != m_faces.end())
        return **found;

    auto face = std::make_shared<Face>();
    face->symbol = SymbolFontOf(font.family);
    face->height = std::max(0, font.height);
    const QString family = ResolveFamily(font.family);
    face->primary = loadRaw(family, font.bold, font.italic);
    // Families named without "Sans" or "Mono" try DejaVu Serif before DejaVu Sans.
    const bool serif = !family.contains(QLatin1String("Sans")) && !family.contains(QLatin1String("Mono"));
    if (serif)
        face->fallbacks.push_back(loadRaw(QStringLiteral("DejaVu Serif"), font.bold, font.italic));
    face->fallbacks.push_back(loadRaw(QStringLiteral("DejaVu Sans"), font.bold, font.italic));

    // The em size that makes the Windows ascent plus descent fill the cell.
    const OS2Metrics os2 = readOS2(face->primary);
    const double unitsPerEm = face->primary.isValid() ? face->primary.unitsPerEm() : 2048.0;
    // Without OS/2 metrics the cell is taken as 1.15 em and the ascent as 0.8 of it. Example:
    // winAscent 1825 plus winDescent 443 is 2268 units at 2048 units per em; height 16 gives 16 *
    // 2048 / 2268 = 14.45 pixels per em and an ascent of 1825 * 14.45 / 2048 = 12.87, rounded to
    // 13.
    const double cellUnits = os2.winAscent + os2.winDescent > 0 ? os2.winAscent + os2.winDescent : unitsPerEm * 1.15;
    const double emPixels = face->height * unitsPerEm / cellUnits;
    if (face->primary.isValid())
        face->primary.setPixelSize(emPixels);
    for (QRawFont& fallback : face->fallbacks) {
        if (fallback.isValid())
            fallback.setPixelSize(emPixels);
    }
    const double ascentUnits = os2.winAscent > 0 ? os2.winAscent : cellUnits * 0.8;
    face->ascent = static_cast<int>(RoundHalfEven(ascentUnits * emPixels / unitsPerEm));
    // Symbol fonts have no Unicode ranges: escaped characters then take their
    // composite or plain form, never the symbol font's own glyphs.
    if (face->symbol == SymbolFont::None)
        face->ranges = os2.ranges;

    for (int byte = 0; byte < 256; ++byte) {
        const auto b = static_cast<unsigned char>(byte);
        // Symbol faces take each byte through SymbolFontChar; others through the CP1252 table.
        const char16_t ch = face->symbol == SymbolFont::None ? Cp1252ToUnicode(b) : SymbolFontChar(face->symbol, b);
        face->bytes[static_cast<std::size_t>(byte)] = glyphFor(*face, ch);
    }
    // A face holds font engines at its own size. Real volumes ask for a
    // handful of faces, but a damaged page can ask for a new size at every
    // scale byte, and a window keeps its metrics for its whole life: once
    // many faces have gathered, the cache starts over instead of growing.
    if (m_faces.size() >= MaxCachedFaces) {
        // The new face is still inserted after the clear, so the cache restarts with one entry.
        m_faces.clear();
        m_lastFace = nullptr;
    }
    return **m_faces.insert(key, face);
}

qsizetype QtTextMetrics::CachedFaceCount() const
{
    return m_faces.size();
}

QtTextMetrics::Glyph QtTextMetrics::glyphFor(Face& face, char32_t ch)
{
    // Characters below 0x20 get an empty glyph (index 0, advance 0). Others try the primary font,
    // then each fallback in order; `fallback` keeps the 1-based fallback number, 0 for the
    // primary. A character found nowhere also gets an empty glyph, and every result is cached.
    const auto cached = face.wide.constFind(ch);
    if (cached != face.wide.cend())
        return *cached;
    Glyph glyph;
    auto lookup = [&](const QRawFont& raw) {
        if (!raw.isValid())
            return false;
        const QString text = QString::fromUcs4(&ch, 1);
        QList<quint32> indexes = raw.glyphIndexesForString(text);
        if (indexes.isEmpty() || indexes.first() == 0)
            return false;
        glyph.index = indexes.first();
        // Design metrics give unhinted advances, rounded half-even to whole pixels.
        const QList<QPointF> advances = raw.advancesForGlyphIndexes(indexes, QRawFont::UseDesignMetrics);
        glyph.advance = advances.isEmpty() ? 0 : static_cast<int>(RoundHalfEven(advances.first().x()));
        return true;
    };
    if (ch >= 0x20 && !lookup(face.primary)) {
        for (std::size_t i = 0; i < face.fallbacks.size() && glyph.fallback == 0; ++i) {
            if (lookup(face.fallbacks[i]))
                glyph.fallback = static_cast<int>(i) + 1;
        }
    }
    face.wide.insert(ch, glyph);
    return glyph;
}

int QtTextMetrics::width(const TextFont& font, QByteArrayView text)
{
    if (text.isEmpty())
        return 0;
    const Face& f = face(font);
    int total = 0;
    for (char c : text)
        total += f.bytes[static_cast<unsigned char>(c)].advance;
    // Extra spacing is added once per byte.
    return total + font.extraSpacing * static_cast<int>(text.size());
}

int QtTextMetrics::width(const TextFont& font, QStringView text)
{
    Face& f = face(font);
    int total = 0;
    int count = 0;
    // toUcs4 joins surrogate pairs, so the spacing counts code points rather than UTF-16 units.
    for (char32_t ch : text.toUcs4()) {
        total += glyphFor(f, ch).advance;
        ++count;
    }
    return total + font.extraSpacing * count;
}

int QtTextMetrics::cellHeight(const TextFont& font)
{
    return face(font).height;
}

int QtTextMetrics::ascent(const TextFont& font)
{
    return face(font).ascent;
}

UnicodeRanges QtTextMetrics::unicodeRanges(const TextFont& font)
{
    return face(font).ranges;
}

template <typename Text>
void QtTextMetrics::drawGlyphs(QPainter& painter, const TextFont& font, int x, int y, const Text& glyphs)
{
    Face& f = face(font);
    // y is the top of the cell; the baseline lies one ascent below it.
    const qreal baseline = y + f.ascent;
    // One glyph run per font: the primary one and each fallback in use.
    std::vector<QList<quint32>> indexes(f.fallbacks.size() + 1);
    std::vector<QList<QPointF>> positions(f.fallbacks.size() + 1);
    int pen = x;
    for (const Glyph& glyph : glyphs) {
        // Glyphs with index 0 draw nothing but still move the pen on.
        if (glyph.index != 0) {
            const auto slot = static_cast<std::size_t>(glyph.fallback);
            indexes[slot].append(glyph.index);
            positions[slot].append(QPointF(pen, baseline));
        }
        pen += glyph.advance + font.extraSpacing;
    }
    for (std::size_t i = 0; i < indexes.size(); ++i) {
        const QRawFont& raw = i == 0 ? f.primary : f.fallbacks[i - 1];
        if (indexes[i].isEmpty() || !raw.isValid())
            continue;
        QGlyphRun run;
        run.setRawFont(raw);
        run.setGlyphIndexes(indexes[i]);
        run.setPositions(positions[i]);
        // Positions are absolute, so each run is drawn at the origin.
        painter.drawGlyphRun(QPointF(0, 0), run);
    }

    if (font.underline || font.strikeOut) {
        // Lines are one twentieth of the cell height, at least 1 pixel, in the pen's colour,
        // across the whole advance including spacing: the underline one thickness below the
        // baseline, the strike-out 30% of the ascent above it.
        const int thickness = std::max(1, f.height / 20);
        const QColor colour = painter.pen().color();
        if (font.underline)
            painter.fillRect(QRect(x, static_cast<int>(baseline) + thickness, pen - x, thickness), colour);
        if (font.strikeOut)
            painter.fillRect(QRect(x, static_cast<int>(baseline) - f.ascent * 3 / 10, pen - x, thickness), colour);
    }
}

void QtTextMetrics::draw(QPainter& painter, const TextFont& font, int x, int y, QByteArrayView text)
{
    // Byte text uses the face's precomputed byte glyphs; Unicode text goes through glyphFor, which
    // may add to the face's cache.
    const Face& f = face(font);
    std::vector<Glyph> glyphs;
    glyphs.reserve(static_cast<std::size_t>(text.size()));
    for (char c : text)
        glyphs.push_back(f.bytes[static_cast<unsigned char>(c)]);
    drawGlyphs(painter, font, x, y, glyphs);
}

void QtTextMetrics::draw(QPainter& painter, const TextFont& font, int x, int y, QStringView text)
{
    Face& f = face(font);
    std::vector<Glyph> glyphs;
    for (char32_t ch : text.toUcs4())
        glyphs.push_back(glyphFor(f, ch));
    drawGlyphs(painter, font, x, y, glyphs);
}

}
