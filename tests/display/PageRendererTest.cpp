#include "display/PageFixture.h"
#include "display/PageRenderer.h"

#include "volume/PageTokens.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace folianto;
using namespace folianto::authoring;
using namespace folianto::testing;

namespace {

// Fixed metrics that also note the colour each run is drawn in.
class ColourMetrics : public FixedTextMetrics
{
public:
    std::vector<QColor> colours;
    void draw(QPainter& painter, const TextFont& font, int x, int y, QByteArrayView text) override
    {
        colours.push_back(painter.pen().color());
        FixedTextMetrics::draw(painter, font, x, y, text);
    }
    void draw(QPainter& painter, const TextFont& font, int x, int y, QStringView text) override
    {
        colours.push_back(painter.pen().color());
        FixedTextMetrics::draw(painter, font, x, y, text);
    }
};

QImage render(const LaidOutPage& page, ColourMetrics& metrics, const PaintOptions& options = {})
{
    QImage image(page.layout.geometry.width, page.layout.geometry.height, QImage::Format_RGB32);
    image.fill(Qt::gray);
    QPainter painter(&image);
    PaintPage(painter, page.model, page.layout, metrics, DisplayFonts(), options);
    return image;
}

TEST(PageRendererTest, CombinesTextAndMarkerColoursChannelByChannel)
{
    // Black on yellow, red on yellow, blue link text on white.
    EXPECT_EQ(CombineColours(0x00FFFF, 0x000000), 0xFF0000u);
    EXPECT_EQ(CombineColours(0x00FFFF, 0x0000FF), 0xFF0000u);
    EXPECT_EQ(CombineColours(0xFFFFFF, 0xFF0000), 0x000000u);
    EXPECT_EQ(CombineColours(0x00FF00, 0x01000000), 0x01FF00FFu) << "the top byte is the text colour's";
}

TEST(PageRendererTest, TextColoursOfWordsLinksAndMarkedText)
{
    PageTextBuilder b;
    b.Word(QStringLiteral("plain")).Blanks(1).Word(QStringLiteral("hit")).Blanks(1);          // 1-4
    b.CodeText(Token::LinkTarget, QStringLiteral("z")).Word(QStringLiteral("link")).Code(Token::LinkEnd); // 5-7
    b.Blanks(1).Word(QStringLiteral("marked")).Blanks(1).Word(QStringLiteral("also")).Code(Token::HardBreak); // 8-12
    b.CodeText(Token::LinkTarget, QStringLiteral("z")).Word(QStringLiteral("mlink")).Code(Token::LinkEnd).EndOfPage(); // 13-15
    LayoutCallbacks callbacks;
    callbacks.markerColour = [](int atom) { return std::uint8_t((atom >= 9 && atom <= 11) || atom == 14 ? 5 : 0); };
    callbacks.filterColour = [](QByteArrayView word, bool, std::uint8_t fallback) {
        return std::uint8_t(word == "hit" ? 8 : fallback);
    };
    const LaidOutPage page = LayOut(b, HandGeometry(), {}, callbacks);
    ColourMetrics metrics;
    const QImage image = render(page, metrics);
    ASSERT_EQ(metrics.colours.size(), 6u);
    EXPECT_EQ(metrics.colours[0], QColor(Qt::black));
    EXPECT_EQ(metrics.colours[1], QColor(Qt::red));
    EXPECT_EQ(metrics.colours[2], QColor(Qt::blue)) << "links in text colour 9";
    EXPECT_EQ(metrics.colours[3], ToQColor(CombineColours(0x00FFFF, 0x000000)));
    EXPECT_EQ(metrics.colours[5], ToQColor(CombineColours(0x00FFFF, 0xFF0000))) << "a marked link";

    // The marked passage is yellow from its first word to its last, blank included.
    const QColor yellow(255, 255, 0);
    for (int n : { 9, 10, 11 }) {
        const AtomLayout& a = page[n];
        const QRect rect(a.screenLeft(), a.top, a.screenRight() - a.screenLeft(), 15);
        for (int x = rect.left(); x < rect.right(); x += 3)
            EXPECT_EQ(image.pixelColor(x, rect.top() + 5), yellow) << "atom " << n << " x " << x;
    }
    // Unmarked blanks keep the page background.
    EXPECT_EQ(image.pixelColor(page[4].screenLeft() + 2, page[4].top + 5), QColor(Qt::white));
}

TEST(PageRendererTest, SelectionShowsThePenColour)
{
    PageTextBuilder b;
    b.Word(QStringLiteral("eins")).Blanks(1).Word(QStringLiteral("zwei")).EndOfPage();
    const LaidOutPage page = LayOut(b, HandGeometry());
    std::vector<bool> selected { false, true, true, false, false };
    PaintOptions options;
    options.selected = &selected;
    options.currentPen = 3;
    ColourMetrics metrics;
    const QImage image = render(page, metrics, options);
    EXPECT_EQ(image.pixelColor(page[2].screenLeft() + 3, page[2].top + 3), ToQColor(DefaultMarkerBackgrounds[3]));
    EXPECT_EQ(image.pixelColor(page[3].screenLeft() + 3, page[3].top + 3), QColor(Qt::white));
}

TEST(PageRendererTest, MissingPictureIsAnOutlineAndPicturesDrawInTheirBox)
{
    PageTextBuilder b;
    b.Word(QStringLiteral("a")).Picture(true, 100, 100, QStringLiteral("fehlt#")).Code(Token::HardBreak);
    b.Picture(false, 200, 146, QStringLiteral("da$")).Code(Token::HardBreak).EndOfPage();
    const LaidOutPage page = LayOut(b, HandGeometry());
    PaintOptions options;
    QStringList asked;
    options.picture = [&](const QString& name) {
        asked << name;
        QImage image(10, 10, QImage::Format_RGB32);
        image.fill(Qt::green);
        return name == QLatin1String("da") ? image : QImage();
    };
    ColourMetrics metrics;
    const QImage image = render(page, metrics, options);
    EXPECT_EQ(asked, QStringList({ QStringLiteral("fehlt"), QStringLiteral("da") }));
    const AtomLayout& missing = page[2];
    EXPECT_EQ(image.pixelColor(missing.left, missing.top + 5), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(missing.left + 5, missing.top + 5), QColor(Qt::white));
    const AtomLayout& shown = page[4];
    EXPECT_EQ(image.pixelColor(shown.left + 10, shown.top + 10), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(shown.left, shown.top + 10), QColor(Qt::black)) << "framed by \"$\"";
    EXPECT_EQ(SplitPictureName(QStringLiteral("bild#$")).name, QStringLiteral("bild"));
}

TEST(PageRendererTest, RulesAndFrame)
{
    PageTextBuilder b;
    b.RuleStart(0, 40).Word(QStringLiteral("a")).Code(Token::SoftBreak).Word(QStringLiteral("b")).Code(Token::RuleEnd).EndOfPage();
    const LaidOutPage page = LayOut(b, HandGeometry());
    ColourMetrics metrics;
    PaintOptions options;
    options.focused = true;
    const QImage image = render(page, metrics, options);
    const RuleLayout& rule = page.layout.rules.at(0);
    EXPECT_EQ(image.pixelColor(rule.x, rule.top + 30), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(0, 300), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(image.pixelColor(499, 300), QColor(0x80, 0x80, 0x80));

    // Printing: no background, no frame.
    options.printing = true;
    const QImage printed = render(page, metrics, options);
    EXPECT_EQ(printed.pixelColor(0, 300), QColor(Qt::gray));
}

// A damaged page: an underlined blank stretched over thousands of pixels in a
// tiny font. Drawn a few blanks at a time it took a draw call for each pixel of
// its width (seconds per page); the blanks over the visible part are now one
// run, a few blanks at most for each pixel across.
TEST(PageRendererTest, StretchedUnderlinedBlankIsDrawnOverTheVisiblePartOnly)
{
    QFile file(QStringLiteral(FOLIANTO_FIXTURES "/fuzz/render/stretched-underlined-blank"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    PageRecord record;
    record.text = bytes.mid(1); // the first byte holds the harness's options
    record.length = static_cast<std::uint16_t>(record.text.size());
    const PageModel model = PageModel::Parse(record, { 4, false });
    ColourMetrics metrics;
    const DisplayFonts fonts;
    const PageGeometry geometry = PageGeometry::Fit(metrics, fonts, 420, 620);
    LayoutOptions options;
    options.justifiedFormat = true;
    const PageLayout layout = LayoutPage(model, metrics, fonts, geometry, options, {});
    QImage image(420, 620, QImage::Format_RGB32);
    QPainter painter(&image);
    PaintPage(painter, model, layout, metrics, fonts, {});
    qsizetype blanks = 0;
    for (const FixedTextMetrics::DrawnRun& run : metrics.drawn)
        blanks += run.text.count(QLatin1Char(' '));
    EXPECT_LT(blanks, 20 * image.width());
    EXPECT_LT(metrics.drawn.size(), 1000u);
}

}
