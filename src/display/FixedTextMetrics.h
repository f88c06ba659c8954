#pragma once

#include "display/TextMetrics.h"

#include <vector>

namespace folianto {

// Metrics whose numbers can be worked out by hand: every character advances by
// `advancePercent` of the font height (whole pixels, rounded down) plus the extra
// spacing; the ascent is `ascentPercent` of the height. Draw calls are recorded.
class FixedTextMetrics : public TextMetrics
{
public:
    struct DrawnRun
    {
        int x;
        int y;
        TextFont font;
        QString text;
        bool wide; // drawn as UTF-16, not as 8-bit text
    };

    explicit FixedTextMetrics(int advancePercent = 50, int ascentPercent = 80);

    UnicodeRanges ranges; // reported for every font; Basic Latin, Latin-1 and Greek by default
    std::vector<DrawnRun> drawn;

    int advance(const TextFont& font) const;
    int width(const TextFont& font, QByteArrayView text) override;
    int width(const TextFont& font, QStringView text) override;
    int cellHeight(const TextFont& font) override;
    int ascent(const TextFont& font) override;
    UnicodeRanges unicodeRanges(const TextFont& font) override;
    void draw(QPainter& painter, const TextFont& font, int x, int y, QByteArrayView text) override;
    void draw(QPainter& painter, const TextFont& font, int x, int y, QStringView text) override;

private:
    int m_advancePercent;
    int m_ascentPercent;
};

}
