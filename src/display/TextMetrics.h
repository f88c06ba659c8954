#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>

class QPainter;

namespace folianto {

// A font as page text asks for it: the family, the cell height in pixels
// (ascent plus descent, the way the page geometry counts a line), the style and
// extra pixels after every character.
struct TextFont
{
    QString family;
    int height = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int extraSpacing = 0;

    bool operator==(const TextFont&) const = default;
};

// The 128 Unicode subrange bits of a font (bit 0 Basic Latin, 7 Greek, 9 Cyrillic, ...).
struct UnicodeRanges
{
    std::array<std::uint32_t, 4> words {};

    bool has(int bit) const
    {
        return bit >= 0 && bit < 128 && (words[static_cast<std::size_t>(bit / 32)] >> (bit % 32) & 1u);
    }
    void set(int bit) { words[static_cast<std::size_t>(bit / 32)] |= 1u << (bit % 32); }
};

// Measures and draws text runs. Every advance is a whole number of pixels and a
// drawn run is exactly as wide as it measured, so that layout positions hold on
// screen, in print and in images alike. `y` is the top of the text cell.
class TextMetrics
{
public:
    virtual ~TextMetrics() = default;

    // Width of Windows-1252 text (interpreted through the font's own byte map
    // for symbol fonts) and of UTF-16 text.
    virtual int width(const TextFont& font, QByteArrayView text) = 0;
    virtual int width(const TextFont& font, QStringView text) = 0;
    // Height of the text cell, and the distance from its top to the baseline.
    virtual int cellHeight(const TextFont& font) = 0;
    virtual int ascent(const TextFont& font) = 0;
    virtual UnicodeRanges unicodeRanges(const TextFont& font) = 0;

    virtual void draw(QPainter& painter, const TextFont& font, int x, int y, QByteArrayView text) = 0;
    virtual void draw(QPainter& painter, const TextFont& font, int x, int y, QStringView text) = 0;
};

}
