#pragma once

#include "display/SymbolFonts.h"
#include "display/TextMetrics.h"

#include <QHash>
#include <QRawFont>

#include <array>
#include <memory>

namespace folianto {

// Text metrics of the installed fonts. A font's height is its cell height: the
// em size is chosen so that the font's Windows ascent plus descent fill it, as
// the page geometry expects. Every glyph advances by its design width rounded
// to whole pixels, and runs are drawn glyph by glyph at those positions.
// "Times New Roman", "Arial" and "Courier New" are served by the metric-
// compatible Liberation fonts; "Symbol" and "Wingdings" are byte maps drawn
// with DejaVu. Characters a font lacks come from DejaVu at the same size.
class QtTextMetrics : public TextMetrics
{
public:
    QtTextMetrics();
    ~QtTextMetrics() override;

    int width(const TextFont& font, QByteArrayView text) override;
    int width(const TextFont& font, QStringView text) override;
    int cellHeight(const TextFont& font) override;
    int ascent(const TextFont& font) override;
    UnicodeRanges unicodeRanges(const TextFont& font) override;
    void draw(QPainter& painter, const TextFont& font, int x, int y, QByteArrayView text) override;
    void draw(QPainter& painter, const TextFont& font, int x, int y, QStringView text) override;

    // The family that is really used for a requested one.
    static QString ResolveFamily(const QString& family);

    // Faces (family, height, weight, slant) kept measured at most.
    static constexpr qsizetype MaxCachedFaces = 64;
    qsizetype CachedFaceCount() const;

private:
    struct Glyph
    {
        quint32 index = 0;
        int advance = 0;
        int fallback = 0; // 0: the font itself, else 1 + the fallback font's index
    };
    struct Face;

    Face& face(const TextFont& font);
    Face& findFace(const TextFont& font);
    Glyph glyphFor(Face& face, char32_t ch);
    template <typename Text>
    void drawGlyphs(QPainter& painter, const TextFont& font, int x, int y, const Text& text);

    QHash<QString, std::shared_ptr<Face>> m_faces;
    // The face asked for last: page layout asks for the same font many times in a row.
    TextFont m_lastFont;
    Face* m_lastFace = nullptr;
};

}
