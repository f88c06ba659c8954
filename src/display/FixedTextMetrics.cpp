/*
 * Measures text with a fixed advance per character so layouts can be worked out by hand, and
 * records each draw call in `drawn` instead of painting. The 8-bit overloads count bytes and
 * convert from Windows-1252, and the wide ones count code points.
 */
#include "display/FixedTextMetrics.h"

#include "app/Cp1252.h"

#include <QList>

namespace folianto {

FixedTextMetrics::FixedTextMetrics(int advancePercent, int ascentPercent)
    : m_advancePercent(advancePercent)
    , m_ascentPercent(ascentPercent)
{
    ranges.set(0);
    ranges.set(1);
    ranges.set(7);
}

int FixedTextMetrics::advance(const TextFont& font) const
{
    // Integer division rounds down: a height of 25 at 50 percent with spacing 2 gives 12 + 2 = 14.
    return font.height * m_advancePercent / 100 + font.extraSpacing;
}

int FixedTextMetrics::width(const TextFont& font, QByteArrayView text)
{
    return advance(font) * static_cast<int>(text.size());
}

int FixedTextMetrics::width(const TextFont& font, QStringView text)
{
    // Counts code points, so a surrogate pair is one character.
    return advance(font) * static_cast<int>(text.toUcs4().size());
}

int FixedTextMetrics::cellHeight(const TextFont& font)
{
    return font.height;
}

int FixedTextMetrics::ascent(const TextFont& font)
{
    return font.height * m_ascentPercent / 100;
}

UnicodeRanges FixedTextMetrics::unicodeRanges(const TextFont&)
{
    return ranges;
}

void FixedTextMetrics::draw(QPainter&, const TextFont& font, int x, int y, QByteArrayView text)
{
    drawn.push_back({ x, y, font, FromCp1252(text), false });
}

void FixedTextMetrics::draw(QPainter&, const TextFont& font, int x, int y, QStringView text)
{
    drawn.push_back({ x, y, font, text.toString(), true });
}

}
