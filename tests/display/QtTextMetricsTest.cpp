/*
 * Checks that the Qt text metrics turn Windows family names into substitute families, report cell
 * height, ascent and Unicode range bits, and measure whole-pixel advances that add up per
 * character. It also checks that drawing stays within the measured width, that Symbol bytes and
 * missing glyphs come from a fallback, and that the face cache stays bounded. The helpers build a
 * TextFont, paint onto a fresh white image, and find the columns that hold ink. The drawing tests
 * compare those columns with measured widths.
 */
#include "display/QtTextMetrics.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <functional>

using namespace folianto;

namespace {

TextFont font(const char* family, int height)
{
    TextFont f;
    f.family = QString::fromLatin1(family);
    f.height = height;
    return f;
}

// Each call starts from a new white 600 x 60 image with a black pen, so two calls with the same
// drawing give equal images; the Symbol test compares such images pixel for pixel.
QImage paint(const std::function<void(QPainter&)>& draw)
{
    QImage image(600, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    draw(painter);
    return image;
}

// Columns [first, last] that hold ink, or (-1, -1) for a blank image.
std::pair<int, int> inkColumns(const QImage& image)
{
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            // Only pixels darker than grey 160 count as ink, so faint antialiased fringes are
            // ignored; the break moves on to the next column once one inked pixel is found.
            if (qGray(image.pixel(x, y)) < 160) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    return { first, last };
}

}

TEST(QtTextMetrics, WindowsFontsResolveToMetricCompatibleOnes)
{
    EXPECT_EQ(QtTextMetrics::ResolveFamily("Times New Roman"), "Liberation Serif");
    EXPECT_EQ(QtTextMetrics::ResolveFamily("arial"), "Liberation Sans");
    EXPECT_EQ(QtTextMetrics::ResolveFamily("Courier New"), "Liberation Mono");
    EXPECT_EQ(QtTextMetrics::ResolveFamily("Symbol"), "DejaVu Sans");
    EXPECT_EQ(QtTextMetrics::ResolveFamily("Gentium"), "Gentium");
}

TEST(QtTextMetrics, CellHeightAscentAndRangesOfThePageFont)
{
    QtTextMetrics metrics;
    const TextFont times = font("Times New Roman", 50);
    // The cell height is the requested height, and the ascent scales it by ascent over ascent plus
    // descent: 50 * 1825 / 2268 = 40.2, which gives 40.
    EXPECT_EQ(metrics.cellHeight(times), 50);
    // Liberation Serif: Windows ascent 1825 of 1825 + 443 units.
    EXPECT_EQ(metrics.ascent(times), 40);
    const UnicodeRanges ranges = metrics.unicodeRanges(times);
    EXPECT_TRUE(ranges.has(0));
    EXPECT_TRUE(ranges.has(1));
    EXPECT_TRUE(ranges.has(7)); // Greek
    EXPECT_TRUE(ranges.has(9)); // Cyrillic
    // Symbol does not report range bit 0.
    EXPECT_FALSE(metrics.unicodeRanges(font("Symbol", 50)).has(0));
}

TEST(QtTextMetrics, AdvancesAreWholePixelsThatAddUp)
{
    QtTextMetrics metrics;
    TextFont f = font("Times New Roman", 37);
    // The bytes 0xE4 and 0xDF carry the same text as the UTF-16 string measured below, so byte and
    // string input must agree.
    const QByteArray text = "Weise zu n\xE4hern wu\xDF te";
    int sum = 0;
    // Measuring each byte alone and summing must give the width of the whole run, so advances are
    // whole pixels with nothing carried between characters.
    for (char c : text)
        sum += metrics.width(f, QByteArrayView(&c, 1));
    EXPECT_EQ(metrics.width(f, text), sum);
    EXPECT_EQ(metrics.width(f, QStringView(u"Weise zu nähern wuß te")), sum);
    // Extra spacing adds its amount once per byte: the 22 bytes here add 3 * 22 = 66 pixels.
    f.extraSpacing = 3;
    EXPECT_EQ(metrics.width(f, text), sum + 3 * static_cast<int>(text.size()));
    EXPECT_GT(metrics.width(font("Times New Roman", 74), text), sum);
}

TEST(QtTextMetrics, DrawnRunsStayWithinTheirMeasuredWidth)
{
    QtTextMetrics metrics;
    for (const char* family : { "Times New Roman", "Arial", "Courier New" }) {
        const TextFont f = font(family, 40);
        const QByteArray text = "Minimum Haus";
        const int width = metrics.width(f, text);
        const auto [first, last] = inkColumns(paint([&](QPainter& p) { metrics.draw(p, f, 20, 5, text); }));
        EXPECT_GE(first, 20) << family;
        EXPECT_LE(last, 20 + width) << family;
        // The last ink column must lie within 8 pixels of the advance end, so the measured width
        // does not overshoot the drawn glyphs by much.
        EXPECT_GE(last, 20 + width - 8) << family; // the last glyph ends near its advance
    }
}

TEST(QtTextMetrics, SymbolBytesDrawGreekAndMissingGlyphsComeFromTheFallback)
{
    QtTextMetrics metrics;
    const TextFont symbol = font("Symbol", 40);
    const TextFont dejavu = font("DejaVu Sans", 40);
    // The first test resolves Symbol to DejaVu Sans, and here its letter bytes a, b, g must
    // measure and draw exactly like the Greek letters in that family.
    EXPECT_EQ(metrics.width(symbol, QByteArrayView("abg")), metrics.width(dejavu, QStringView(u"αβγ")));
    EXPECT_EQ(paint([&](QPainter& p) { metrics.draw(p, symbol, 5, 5, QByteArrayView("abg")); }),
        paint([&](QPainter& p) { metrics.draw(p, dejavu, 5, 5, QStringView(u"αβγ")); }));

    // A snowman is not in Liberation Serif; DejaVu draws it at the same height.
    EXPECT_GT(metrics.width(font("Times New Roman", 40), QStringView(u"☃")), 10);
}

// A damaged page can ask for a new size at every step: the faces measured stay
// few, and a face measured again after the cache started over measures the same.
TEST(QtTextMetrics, ManySizesKeepTheFaceCacheSmall)
{
    QtTextMetrics metrics;
    const TextFont times = font("Times New Roman", 37);
    const QByteArray text = "Weise zu n\xE4hern";
    const int width = metrics.width(times, QByteArrayView(text));
    const int ascent = metrics.ascent(times);
    // Each height from 1 to three times the cache limit is a new Arial face, so the cache must
    // drop faces; the bound is asserted after every measurement. Times is then measured again and
    // must give its first results.
    for (int height = 1; height <= 3 * QtTextMetrics::MaxCachedFaces; ++height) {
        metrics.width(font("Arial", height), QByteArrayView("x"));
        ASSERT_LE(metrics.CachedFaceCount(), QtTextMetrics::MaxCachedFaces);
    }
    EXPECT_EQ(metrics.width(times, QByteArrayView(text)), width);
    EXPECT_EQ(metrics.ascent(times), ascent);
    EXPECT_EQ(metrics.cellHeight(times), 37);
}
