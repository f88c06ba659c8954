#include "display/PageFixture.h"
#include "display/PageRenderer.h"
#include "app/PageScheme.h"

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

// Text on every pen's marker, in the light and the dark page colours, reads
// at 4.5:1 at least: plain text black or white, link and filter colours only
// where they reach that contrast themselves.
TEST(PageRendererTest, MarkedTextReadsOnEveryMarker)
{
    const PageColours light;
    const PageScheme dark = DarkPageScheme();
    for (const auto& texts : { light.text, dark.text }) {
        for (std::size_t pen = 1; pen < light.marker.size(); ++pen) {
            const WinColour marker = light.marker[pen];
            for (std::size_t index = 0; index < texts.size(); ++index) {
                const bool coloured = index != 0;
                const WinColour drawn = MarkedTextColour(marker, texts[index], coloured);
                EXPECT_GE(ContrastRatio(marker, drawn), 4.5) << "pen " << pen << " text colour " << index;
                if (!coloured || drawn != texts[index]) {
                    EXPECT_TRUE(drawn == 0x000000 || drawn == 0xFFFFFF) << "pen " << pen << " text colour " << index;
                }
            }
        }
    }
    // Plain text on the red pen's mark is black (5.3:1; white gives 4:1), on
    // the temporary pen's blue white; a red hit on that blue turns white
    // (2.1:1), on the blue pen's aqua black (3.2:1); a blue link on aqua
    // stays blue (6.9:1).
    EXPECT_EQ(MarkedTextColour(0x0000FF, 0x000000, false), 0x000000u);
    EXPECT_EQ(MarkedTextColour(0xFF0000, 0x000000, false), 0xFFFFFFu);
    EXPECT_EQ(MarkedTextColour(0x00FFFF, 0x000000, false), 0x000000u);
    EXPECT_EQ(MarkedTextColour(0xFF0000, 0x0000FF, true), 0xFFFFFFu);
    EXPECT_EQ(MarkedTextColour(0xFFFF00, 0x0000FF, true), 0x000000u);
    EXPECT_EQ(MarkedTextColour(0xFFFF00, 0xFF0000, true), 0xFF0000u);
    EXPECT_EQ(MarkedTextColour(0x00FFFF, 0x800000, true), 0x800000u) << "navy on yellow reads well";
    EXPECT_EQ(MarkedTextColour(0x00FF00, 0x01000000, false), 0x01000000u) << "the top byte is the text colour's";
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
    EXPECT_EQ(metrics.colours[1], ToQColor(DefaultTextColours[8])) << "hits in the search colour 8";
    EXPECT_EQ(metrics.colours[2], QColor(Qt::blue)) << "links in text colour 9";
    EXPECT_EQ(metrics.colours[3], QColor(Qt::black)) << "plain text on yellow";
    EXPECT_EQ(metrics.colours[5], QColor(Qt::blue)) << "a marked link: blue reads on yellow";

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
