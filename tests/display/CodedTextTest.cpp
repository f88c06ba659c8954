/*
 * Tests how DisplayFonts draws and measures coded text through a TextCanvas backed by
 * FixedTextMetrics, which records every drawn run with its text, position, font and whether it
 * went out as wide UTF-16. Its ranges field holds the Unicode range bits reported for the font.
 * The fixture selects font 0 at height 20, so each plain character measures 10 pixels and widths
 * can be checked by hand. The tests cover Unicode output versus the Symbol fallback, composite
 * characters, draw-only versus measuring modes, degenerate input, long runs and the cached
 * page-font ranges.
 */
#include "display/CodedText.h"
#include "display/FixedTextMetrics.h"
#include "volume/Unicode.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace folianto;

namespace {

// Shared escape pair that several tests use as the non-Latin character.
const QByteArray alpha = Unicode::EscapeFor(946); // bytes 4, 182

class CodedTextTest : public ::testing::Test
{
protected:
    // Members are initialised in declaration order, and canvas takes both metrics and the painter,
    // so both must be declared before canvas and image before painter.
    CodedTextTest()
        : image(200, 50, QImage::Format_RGB32)
        , painter(&image)
        , canvas(metrics, &painter)
    {
        // The height is forced to 20 after the selection so the selection cannot overwrite it;
        // every width below assumes 20.
        fonts.SelectFont(canvas, 0);
        canvas.font.height = 20;
    }

    FixedTextMetrics metrics;
    QImage image;
    QPainter painter;
    DisplayFonts fonts;
    TextCanvas canvas;
};

TEST_F(CodedTextTest, EscapeBytesNameTableIndexes)
{
    EXPECT_EQ(Unicode::EscapeIndex(1, 66), 65);
    EXPECT_EQ(Unicode::IndexToCodePoint(65), u'@');
    EXPECT_EQ(alpha, QByteArray("\x04\xB6"));
}

TEST_F(CodedTextTest, GreekIsDrawnInUnicodeWhenTheFontCoversIt)
{
    // a, b, the escape pair and c are four characters of 10 pixels each, 40 in all. Because the
    // font covers Greek, they go out together as one wide run at the given x and y.
    EXPECT_EQ(fonts.DrawCoded(canvas, 5, DisplayFonts::DrawAndMeasure, "ab" + alpha + "c", 7), 40);
    ASSERT_EQ(metrics.drawn.size(), 1u) << "one UTF-16 run of four code units";
    EXPECT_TRUE(metrics.drawn[0].wide);
    EXPECT_EQ(metrics.drawn[0].text, QStringLiteral(u"abαc"));
    EXPECT_EQ(metrics.drawn[0].x, 5);
    EXPECT_EQ(metrics.drawn[0].y, 7);
}

TEST_F(CodedTextTest, WithoutTheGreekRangeTheCompositeSymbolLetterIsDrawn)
{
    // With only bit 0 set Greek is no longer covered. The escape therefore falls back to the
    // letter "a" in the Symbol font, drawn as its own run at x 10 between the plain ones, and the
    // width stays 30.
    metrics.ranges = UnicodeRanges {};
    metrics.ranges.set(0);
    EXPECT_EQ(fonts.DrawCoded(canvas, 0, DisplayFonts::DrawAndMeasure, "b" + alpha + "c", 0), 30);
    ASSERT_EQ(metrics.drawn.size(), 3u);
    EXPECT_EQ(metrics.drawn[0].text, QStringLiteral("b"));
    EXPECT_EQ(metrics.drawn[1].text, QStringLiteral("a"));
    EXPECT_EQ(metrics.drawn[1].font.family, QStringLiteral("Symbol"));
    EXPECT_EQ(metrics.drawn[1].x, 10);
    EXPECT_EQ(metrics.drawn[2].x, 20);
    // PlainText gives the same fallback letter that the Symbol drawing uses.
    EXPECT_EQ(Unicode::PlainText(alpha), QByteArray("a"));
}

TEST_F(CodedTextTest, CompositeComponentsAreSizedAndPlaced)
{
    // U+E000: u with an o at 70 % size, 22 % of the base height higher.
    const QByteArray uRing = Unicode::EscapeFor(Unicode::CodePointToIndex(0xE000));
    // Only the base's 10 pixels count toward the width; the component adds none. At the 14-high
    // font the "o" is 7 wide, which is where the centring offset comes from.
    EXPECT_EQ(fonts.DrawCoded(canvas, 100, DisplayFonts::DrawAndMeasure, uRing, 10), 10);
    ASSERT_EQ(metrics.drawn.size(), 2u);
    EXPECT_EQ(metrics.drawn[0].text, QStringLiteral("u"));
    EXPECT_EQ(metrics.drawn[0].x, 100);
    EXPECT_EQ(metrics.drawn[1].text, QStringLiteral("o"));
    EXPECT_EQ(metrics.drawn[1].font.height, 14);
    EXPECT_EQ(metrics.drawn[1].x, 101); // (10 - 7) div 2
    EXPECT_EQ(metrics.drawn[1].y, 6);   // -22 % of 20 = -4.4
    EXPECT_EQ(canvas.font.height, 20) << "the font is restored";
}

TEST_F(CodedTextTest, ModesAndDegenerateTexts)
{
    // Draw mode returns 0 instead of a width, and only DrawAndMeasure reports 30. Both calls draw,
    // which gives two runs.
    EXPECT_EQ(fonts.DrawCoded(canvas, 0, DisplayFonts::Draw, "abc", 0), 0);
    EXPECT_EQ(fonts.DrawCoded(canvas, 0, DisplayFonts::DrawAndMeasure, "abc", 0), 30);
    EXPECT_EQ(metrics.drawn.size(), 2u);
    EXPECT_EQ(fonts.TextWidth(canvas, "abc"), 30);
    EXPECT_EQ(metrics.drawn.size(), 2u) << "measuring draws nothing";
    EXPECT_EQ(fonts.TextWidth(canvas, ""), 0);

    metrics.drawn.clear();
    // A lone control byte and an escape beyond the table draw nothing and measure 0.
    EXPECT_EQ(fonts.DrawCoded(canvas, 0, DisplayFonts::DrawAndMeasure, QByteArray(1, '\x07'), 0), 0);
    EXPECT_EQ(fonts.DrawCoded(canvas, 0, DisplayFonts::DrawAndMeasure, QByteArray("\x1F\xFF", 2), 0), 0) << "index above 4608";
    EXPECT_TRUE(metrics.drawn.empty());
    // PlainText turns byte 0x7F into a CRLF line break.
    EXPECT_EQ(Unicode::PlainText(QByteArray("a\x7F" "b")), QByteArray("a\r\nb"));
}

TEST_F(CodedTextTest, LongRunsAreFlushedInPieces)
{
    // 600 x's at 10 pixels plus one escape of 10 pixels give 6010. When drawn, the runs must
    // together hold all 601 characters while being split into more than one run.
    const QByteArray caption = QByteArray(600, 'x') + alpha;
    EXPECT_EQ(fonts.TextWidth(canvas, caption), 6010);
    fonts.DrawCoded(canvas, 0, DisplayFonts::Draw, caption, 0);
    int total = 0;
    for (const auto& run : metrics.drawn)
        total += static_cast<int>(run.text.size());
    EXPECT_EQ(total, 601);
    EXPECT_GT(metrics.drawn.size(), 1u);
}

TEST_F(CodedTextTest, PageFontIsCutAndForgetsTheExaminedFont)
{
    // The 25-character name keeps only its first 20 characters.
    fonts.SetPageFont(QStringLiteral("Abcdefghijklmnopqrstuvwxy"));
    EXPECT_EQ(fonts.PageFont(), QStringLiteral("Abcdefghijklmnopqrst"));
    EXPECT_EQ(fonts.FontName(2), QStringLiteral("Symbol"));

    // Measuring alpha makes the page font's ranges get examined. Clearing metrics.ranges
    // afterwards and switching to font 1 and back still draws alpha wide, so the result is kept
    // for the page font. Only setting a different page font makes the next draw read the now-empty
    // ranges.
    fonts.TextWidth(canvas, alpha);
    metrics.ranges = UnicodeRanges {};
    fonts.SelectFont(canvas, 1);
    fonts.SelectFont(canvas, 0);
    EXPECT_EQ(fonts.DrawCoded(canvas, 0, DisplayFonts::DrawAndMeasure, alpha, 0), 10);
    EXPECT_TRUE(metrics.drawn.back().wide) << "switching fonts on one canvas keeps the examined ranges";
    fonts.SetPageFont(QStringLiteral("Liberation Serif"));
    fonts.SelectFont(canvas, 0);
    fonts.DrawCoded(canvas, 0, DisplayFonts::DrawAndMeasure, alpha, 0);
    EXPECT_FALSE(metrics.drawn.back().wide) << "a new page font is examined again";
}

}
