/*
 * Checks the page header. The page number gets thousands dots, and the page number, siglum and
 * heading are laid out as rectangles across the width. Texts that do not fit are dropped, headings
 * are shortened at whole words, and screen focus colours and print geometry are tested. The
 * fixture's paint fits the header to a width and then paints it on an image of the header's
 * height. The image is filled magenta first, so unpainted pixels would show. FixedTextMetrics
 * gives 7 pixels per character.
 */
#include "display/FixedTextMetrics.h"
#include "display/Seitenkopf.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace folianto;

namespace {

// Fixed metrics: the 14-pixel header font advances 7 pixels per character.
class SeitenkopfTest : public ::testing::Test
{
protected:
    void paint(int width)
    {
        // FitToSeite runs first because it sets header.height, which the image takes as its
        // height.
        header.FitToSeite(metrics, width, 0xFFFFFF, 0x000000, 40);
        // The width is raised to at least 1 so that a zero width still gives a valid image.
        image = QImage(std::max(width, 1), header.height, QImage::Format_RGB32);
        image.fill(Qt::magenta);
        QPainter painter(&image);
        header.Paint(painter, metrics);
    }

    FixedTextMetrics metrics;
    Seitenkopf header;
    QImage image;
};

TEST_F(SeitenkopfTest, PageNumberGetsThousandsDots)
{
    header.SetPageNumberStr(QStringLiteral("12345"));
    // Five digits get one dot: 12345 becomes 12.345, while three digits stay as they are.
    EXPECT_EQ(header.PageNumberStr(), QByteArray("12.345"));
    header.SetPageNumberStr(QStringLiteral("999"));
    EXPECT_EQ(header.PageNumberStr(), QByteArray("999"));
}

TEST_F(SeitenkopfTest, RectanglesOfTheThreeTexts)
{
    header.SetPageNumberStr(QStringLiteral("5"));
    header.Sigel = "AB";
    header.KonkStr = "17";
    header.Header = "Kapitel";
    paint(400);
    // Rectangles run from left to left plus text width. The page number "5" spans 5 to 12, and the
    // siglum "AB, 17" is 6 characters, 42 pixels, ending at 400 - 5 = 395. The room starts at 5 +
    // 7 + 7 = 19, so the 49-pixel heading sits at 19 + (327 - 49) / 2 = 158.
    EXPECT_EQ(header.PageNumberRect, QRect(QPoint(5, 3), QPoint(12, 17)));
    EXPECT_EQ(header.SiglumRect, QRect(QPoint(353, 3), QPoint(395, 17))) << "\"AB, 17\"";
    // Room 400 - 10 - 7 - 42 - 14 = 327; the heading is centred in it.
    EXPECT_EQ(header.HeaderRect, QRect(QPoint(158, 3), QPoint(207, 17)));

    header.Sigel.clear();
    paint(400);
    // With no siglum and no other right text, its rectangle shrinks to zero width at the right
    // margin, 395.
    EXPECT_EQ(header.SiglumRect, QRect(QPoint(395, 3), QPoint(395, 17))) << "no siglum: the right text is empty";
}

TEST_F(SeitenkopfTest, NarrowHeadersDropTexts)
{
    header.SetPageNumberStr(QStringLiteral("12345")); // 42 pixels
    header.Sigel = "AB";
    header.Header = "Kapitel";
    // At 52 pixels nothing is drawn, not even the 42-pixel page number with its 10 pixels of
    // margins.
    paint(52);
    EXPECT_TRUE(header.PageNumberRect.isNull());
    EXPECT_TRUE(header.SiglumRect.isNull());
    EXPECT_TRUE(header.HeaderRect.isNull());
    // Page number and siglum fit, but no room is left for the heading.
    paint(42 + 14 + 10 + 7 + 7);
    // 80 = page number 42 + siglum "AB" 14 + margins 10 + two gaps of 7, which leaves the heading
    // no room.
    EXPECT_FALSE(header.SiglumRect.isNull());
    EXPECT_TRUE(header.HeaderRect.isNull());
}

TEST_F(SeitenkopfTest, HeadingLosesWholeWordsNeverHalfAnEscape)
{
    const QByteArray heading("Erster Teil. Zweites Kapitel");
    // 140 / 7 allows 20 characters, exactly "Erster Teil. Zweites". 100 / 7 allows 14, so the text
    // is cut at the blank before "Zweites", giving 12 characters. 50 / 7 allows 7, giving
    // "Erster".
    EXPECT_EQ(Seitenkopf::ShortenToFit(metrics, heading, 140, 14), QByteArray("Erster Teil. Zweites"));
    EXPECT_EQ(Seitenkopf::ShortenToFit(metrics, heading, 100, 14), QByteArray("Erster Teil."));
    EXPECT_EQ(Seitenkopf::ShortenToFit(metrics, heading, 50, 14), QByteArray("Erster"));
    // With no blank to cut at, the word is cut to the 4 characters that fit in 30 pixels. A
    // leading blank is the only cut point in " Abcdef", so nothing is left.
    EXPECT_EQ(Seitenkopf::ShortenToFit(metrics, "Abcdef", 30, 14), QByteArray("Abcd"));
    EXPECT_EQ(Seitenkopf::ShortenToFit(metrics, " Abcdef", 30, 14), QByteArray());
    // Bytes 1, 32 are one character; its 32 is no blank to cut at.
    const QByteArray escaped = QByteArray("Wort\x01\x20xy", 8);
    // 35 pixels hold 5 characters: "Wort" plus the two-byte escape. The escape is kept whole and
    // its 32 is not treated as a blank.
    EXPECT_EQ(Seitenkopf::ShortenToFit(metrics, escaped, 35, 14), QByteArray("Wort\x01\x20", 6));
}

TEST_F(SeitenkopfTest, FocusColoursAndPrintGeometry)
{
    header.QuasiFocus = true;
    paint(300);
    // With quasi focus the middle of the header is grey 234, the left end 0xC0 and the right end
    // 0x80; the rule row 18 has the middle colour too.
    EXPECT_EQ(image.pixelColor(150, 8), QColor(234, 234, 234));
    EXPECT_EQ(image.pixelColor(0, 8), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(image.pixelColor(299, 8), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(image.pixelColor(150, 18), QColor(234, 234, 234)) << "the separating line";
    header.colourDepth = 8;
    paint(300);
    // At colour depth 8 the focus grey becomes plain white.
    EXPECT_EQ(image.pixelColor(150, 8), QColor(Qt::white));

    // Between PrintStart and PrintEnd the header uses print geometry: a 30-pixel font, text top
    // 15, rule at 52 and height 67. After PrintEnd, FitToSeite is not called again, yet text top
    // and rule go back to 3 and 18.
    header.PrintStart();
    header.FitToSeite(metrics, 300, 0xFFFFFF, 0, 40);
    EXPECT_EQ(header.PrintFontHeight(), 30);
    EXPECT_EQ(header.TextTop(), 15);
    EXPECT_EQ(header.RuleY(), 52);
    EXPECT_EQ(header.height, 67);
    header.PrintEnd();
    EXPECT_EQ(header.TextTop(), 3);
    EXPECT_EQ(header.RuleY(), 18);
}

}
