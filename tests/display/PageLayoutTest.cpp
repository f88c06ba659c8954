/*
 * Tests PageGeometry::Fit and LayoutPage with numbers that can be checked by hand. HandGeometry
 * makes each level-0 character and blank 10 pixels wide and keeps 30 pixels of margin on each
 * side, so at width 500 a line runs from 30 to 470, which is 440 pixels. Pages are built token by
 * token with PageTextBuilder, and the Line helper writes words of given lengths with single blanks
 * between them. Atom numbers in the checks count from 1 in token order. The tests cover pen
 * advance, justification and its exceptions, alignment regions, line heights, book-page marks,
 * pictures, the ck hyphenation rule, colours, rules and small text.
 */
#include "display/PageFixture.h"

#include "volume/PageTokens.h"

#include <gtest/gtest.h>

using namespace folianto;
using namespace folianto::authoring;
using namespace folianto::testing;

namespace {

// Words of the given lengths ("aaa..."), one blank atom between each two.
PageTextBuilder& Line(PageTextBuilder& b, std::initializer_list<int> lengths)
{
    bool first = true;
    for (int length : lengths) {
        if (!first)
            b.Blanks(1);
        b.Word(QString(length, QLatin1Char('a')));
        first = false;
    }
    return b;
}

TEST(PageGeometryTest, HalfSizeAreaRoundsHalvesToEven)
{
    // Advances of 0 pixels: nothing needs fitting, so the scaled values show.
    FixedTextMetrics metrics(1);
    // 500 by 1463 gives scale 0.5, and each scaled size that ends in a half is rounded to the even
    // neighbour.
    const PageGeometry g = PageGeometry::Fit(metrics, DisplayFonts(), 500, 1463);
    EXPECT_DOUBLE_EQ(g.scale, 0.5);
    EXPECT_EQ(g.width, 500);
    EXPECT_EQ(g.height, 732); // 731.5
    EXPECT_EQ(g.levelHeights[0], 25);
    EXPECT_EQ(g.levelHeights[1], 34); // 33.5
    EXPECT_EQ(g.levelHeights[2], 30); // 30.5
    EXPECT_EQ(g.levelHeights[3], 28); // 27.5
    // The gap (2.5 -> 2) gives way first: 27 lines of 25 + 2 do not fit 732 - 8 - 36.
    EXPECT_EQ(g.lineGap, 0);
    EXPECT_EQ(g.letterSpacing, 4);    // 4.5
    EXPECT_EQ(g.smallHeight, 20);
    EXPECT_EQ(g.raiseOffset(), 5);
    // Margins centre the (empty) sample line and 27 lines of 27 pixels.
    EXPECT_EQ(g.leftMargin, 250);
    // The top margin takes three eighths of the spare height and the bottom margin the rest: 732 -
    // 675 = 57, 57 * 3 / 8 = 21, which leaves 36.
    EXPECT_EQ(g.topMargin, (732 - 27 * 25) * 3 / 8);
    EXPECT_EQ(g.bottomMargin, 732 - g.topMargin - 27 * 25);
}

TEST(PageGeometryTest, SampleLineShrinksTheBodyLevels)
{
    // 54 characters at half the height must fit 500 - 15 - 15 = 470 pixels.
    FixedTextMetrics metrics;
    // With default metrics a character is half its height wide, so level 0 shrinks until the
    // sample line fits. The other body levels follow, and level 1 scales by the same factor of 17
    // / 25.
    const PageGeometry g = PageGeometry::Fit(metrics, DisplayFonts(), 500, 1463);
    EXPECT_EQ(g.levelHeights[0], 17); // 54 * 8 = 432 fits, 54 * 9 does not
    EXPECT_EQ(g.levelHeights[4], 17);
    EXPECT_EQ(g.levelHeights[6], 17);
    EXPECT_EQ(g.levelHeights[1], 23); // 0.5 * 67 * 17 / 25 = 22.78
    EXPECT_EQ(g.leftMargin, 34);      // (500 - 432) / 2
    EXPECT_EQ(g.rightMargin, 34);
}

TEST(PageGeometryTest, NoRoomGivesAnEmptyPage)
{
    FixedTextMetrics metrics;
    // Zero or negative sizes give a geometry with no area, and laying out a word in it still works
    // and places nothing beyond x 0.
    for (auto [w, h] : { std::pair { 0, 800 }, std::pair { 600, 0 }, std::pair { -5, -5 } }) {
        const PageGeometry g = PageGeometry::Fit(metrics, DisplayFonts(), w, h);
        EXPECT_EQ(g.levelHeights[0], 0);
        EXPECT_EQ(g.width, 0);
        PageTextBuilder b;
        b.Word(QStringLiteral("Wort")).EndOfPage();
        const LaidOutPage page = LayOut(b, g);
        EXPECT_EQ(page[1].right, 0);
    }
}

TEST(PageLayoutTest, WordsAndBlanksFollowThePen)
{
    PageTextBuilder b;
    // "aaa" is atom 1, from 30 to 60; the blank is atom 2, from 60 to 70; "aa" is atom 3, from 70
    // to 90. top is the top margin and bottom adds the level-0 height of 20.
    Line(b, { 3, 2 }).Code(Token::HardBreak).EndOfPage();
    const LaidOutPage page = LayOut(b, HandGeometry());
    EXPECT_EQ(page[1].left, 30);
    EXPECT_EQ(page[1].right, 60);
    EXPECT_EQ(page[1].top, 15);
    EXPECT_EQ(page[1].bottom, 35);
    EXPECT_EQ(page[2].left, 60);
    EXPECT_EQ(page[2].right, 70);
    EXPECT_EQ(page[3].left, 70);
    EXPECT_EQ(page[3].right, 90);
}

// Each case lays out 440 pixels of content against a text area of width - 60, so grow7 has 7
// pixels to add (447), shrink4 has 4 to remove (436) and exact has none.
struct JustifyCase
{
    const char* name;
    int width;       // page width; the text area is width - 60
    int hardBreak;   // line ended by a hard break (not justified unless it overflows)
    std::vector<int> shifts; // of blank 1, word 2, blank 2, word 3, blank 3, word 4
};

class JustifyTest : public ::testing::TestWithParam<JustifyCase> { };

TEST_P(JustifyTest, SpreadsTheDifferenceOverTheBlanks)
{
    const JustifyCase& c = GetParam();
    // 10 + 10 + 10 + 11 characters and 3 blanks: 440 pixels of content.
    PageTextBuilder b;
    // The four words and three blanks are atoms 1 to 7, the break is atom 8, and "Ende" is atom 9
    // on the last line.
    Line(b, { 10, 10, 10, 11 }).Code(c.hardBreak ? Token::HardBreak : Token::SoftBreak);
    b.Word(QStringLiteral("Ende")).EndOfPage();
    const LaidOutPage page = LayOut(b, HandGeometry(c.width));
    // Shifts accumulate: each blank adds its share and the following word moves by the total so
    // far. 7 over three blanks gives shares of 3, 2 and 2 (running 3, 5, 7); -4 gives -2, -1 and
    // -1.
    std::vector<int> shifts;
    for (int n = 2; n <= 7; ++n)
        shifts.push_back(page[n].shift);
    EXPECT_EQ(shifts, c.shifts);
    EXPECT_EQ(page[7].screenRight(), c.width - 30) << "flush at the right margin";
    // The stretched blanks fill the gaps: each begins where the word before it ends.
    for (int n = 2; n <= 6; n += 2)
        EXPECT_EQ(page[n].screenLeft(), page[n - 1].screenRight());
    EXPECT_EQ(page[9].shift, 0) << "the last line stays ragged";
}

// overflowingHardBreak shows that a hard-break line is still compressed when its content is wider
// than the area.
INSTANTIATE_TEST_SUITE_P(Lines, JustifyTest,
    ::testing::Values(JustifyCase { "grow7", 507, false, { 3, 3, 5, 5, 7, 7 } },
        JustifyCase { "shrink4", 496, false, { -2, -2, -3, -3, -4, -4 } },
        JustifyCase { "overflowingHardBreak", 496, true, { -2, -2, -3, -3, -4, -4 } },
        JustifyCase { "exact", 500, false, { 0, 0, 0, 0, 0, 0 } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PageLayoutTest, HardBreakLineThatFitsStaysRagged)
{
    PageTextBuilder b;
    Line(b, { 3, 3 }).Code(Token::HardBreak).EndOfPage();
    // A hard-break line narrower than the area keeps shift 0, and its line entry is flagged not to
    // justify.
    const LaidOutPage page = LayOut(b, HandGeometry());
    EXPECT_EQ(page[3].shift, 0);
    EXPECT_FALSE(page.layout.lines[0].justify);
}

TEST(PageLayoutTest, NoJustificationWithoutBlocksatzOrBeforeFormat4)
{
    PageTextBuilder b;
    Line(b, { 3, 3 }).Code(Token::SoftBreak).Word(QStringLiteral("x")).EndOfPage();
    // Justification needs both blocksatz and the justified format. Switching off either one leaves
    // the shift at 0 (the second is checked on a format-3 page), while the defaults stretch the
    // line.
    LayoutOptions off;
    off.blocksatz = false;
    EXPECT_EQ(LayOut(b, HandGeometry(), off)[3].shift, 0);
    LayoutOptions oldFormat;
    oldFormat.justifiedFormat = false;
    EXPECT_EQ(LayOut(b, HandGeometry(), oldFormat, {}, 3)[3].shift, 0);
    EXPECT_GT(LayOut(b, HandGeometry())[3].shift, 0);
}

TEST(PageLayoutTest, FixedBlankAndTabKeepTheirPlaces)
{
    // word 169 blank word blank word | 139 ; the blank after 169 is not stretched.
    PageTextBuilder b;
    // aaaa is atom 1, the fixed blank atom 2, the blank after it atom 3, bbbb atom 4, the next
    // blank atom 5 and cccc atom 6. Content is 4 + 1 + 4 + 1 + 4 characters, 140 pixels; the
    // fixed-blank code adds no width of its own.
    b.Word(QStringLiteral("aaaa")).Code(Token::FixedBlank).Blanks(1).Word(QStringLiteral("bbbb")).Blanks(1);
    b.Word(QStringLiteral("cccc")).Code(Token::SoftBreak).Word(QStringLiteral("x")).EndOfPage();
    const LaidOutPage page = LayOut(b, HandGeometry());
    // 440 - 140 = 300 pixels go to the one stretchable blank (atom 5).
    EXPECT_EQ(page[3].shift, 0);
    EXPECT_EQ(page[3].right - page[3].left, 10);
    EXPECT_EQ(page[5].shift, 300);
    EXPECT_EQ(page[6].screenRight(), 470);

    // A tab restarts the sum at its position: content after it counts from there.
    PageTextBuilder t;
    // aa is atom 1, the blank atom 2, bb atom 3, the tab atom 4, cc atom 5, the blank atom 6 and
    // dd atom 7.
    t.Word(QStringLiteral("aa")).Blanks(1).Word(QStringLiteral("bb")).CodeWord16(Token::Tab, 500);
    t.Word(QStringLiteral("cc")).Blanks(1).Word(QStringLiteral("dd")).Code(Token::SoftBreak).Word(QStringLiteral("x")).EndOfPage();
    const LaidOutPage tab = LayOut(t, HandGeometry());
    EXPECT_EQ(tab[4].left, 250); // x = 30 + 500 * 500 / 1000; Left holds x - left margin
    EXPECT_EQ(tab[5].left, 280);
    // Used: 250 (tab) + 20 + 10 + 20 = 300; 140 to spread over 2 blanks.
    EXPECT_EQ(tab[2].shift, 70);
    EXPECT_EQ(tab[6].shift, 140);
    EXPECT_EQ(tab[7].screenRight(), 470);
}

TEST(PageLayoutTest, CentredRightAlignedAndUnjustifiedRegions)
{
    PageTextBuilder b;
    b.Code(Token::CentreOn).Word(QStringLiteral("Titel")).Code(Token::CentreOff).Code(Token::HardBreak);     // 1-4
    b.Word(QStringLiteral("links")).Code(Token::RightOn).Word(QStringLiteral("rechts")).Code(Token::RightOff); // 5-8
    b.Code(Token::SoftBreak);                                                                                 // 9
    b.Code(Token::UnjustifiedOn).Word(QStringLiteral("a")).Blanks(1).Word(QStringLiteral("b")).Code(Token::SoftBreak); // 10-14
    b.Word(QStringLiteral("c")).Blanks(1).Word(QStringLiteral("d")).Code(Token::UnjustifiedOff).Code(Token::SoftBreak); // 15-19
    b.Word(QStringLiteral("e")).Blanks(1).Word(QStringLiteral("f")).Code(Token::SoftBreak).Word(QStringLiteral("g")).EndOfPage();
    const LaidOutPage page = LayOut(b, HandGeometry());
    // Centred: 50 pixels in 440 -> 195 on each side.
    EXPECT_EQ(page[2].left, 30 + 195);
    EXPECT_EQ(page[2].right, 470 - 195);
    // Right-aligned from token 154: "rechts" ends at the margin, "links" stays.
    EXPECT_EQ(page[5].left, 30);
    // "rechts" is 6 characters, 60 pixels, so it starts at 470 - 60 = 410.
    EXPECT_EQ(page[7].right, 470);
    EXPECT_EQ(page[7].left, 410);
    // Lines inside the unjustified region are not stretched, the one after it is.
    EXPECT_EQ(page[12].shift, 0);
    EXPECT_EQ(page[16].shift, 0);
    // Atoms 12 and 16 are blanks inside the unjustified region. Atom 21 is the blank between "e"
    // and "f" on the line after it, stretched by 440 - 30 = 410.
    EXPECT_EQ(page[21].shift, 410);
}

TEST(PageLayoutTest, LineBreakHeights)
{
    PageTextBuilder b;
    // Each break moves down by the height of the line just ended plus lineGap, so the second line
    // starts at 15 + 30 + 5. HalfLine and SizeScale change that step, as the later checks show.
    b.CodeByte(Token::SizeLevel, 1).Word(QStringLiteral("Kopf")).Code(Token::HardBreak);   // 1-3: level 1, 30 high
    b.CodeByte(Token::SizeLevel, 0).Word(QStringLiteral("a")).Code(Token::SoftBreak);       // 4-6
    b.Word(QStringLiteral("b")).Code(Token::HalfLine).Code(Token::SoftBreak);                // 7-9
    b.CodeByte(Token::SizeScale, 120).Word(QStringLiteral("c")).Code(Token::SoftBreak);      // 10-12
    b.Word(QStringLiteral("d")).CodeWord16(Token::AbsoluteY, 1000).Word(QStringLiteral("e")).EndOfPage(); // 13-16
    const LaidOutPage page = LayOut(b, HandGeometry());
    EXPECT_EQ(page[2].top, 15);
    EXPECT_EQ(page[2].height, 30);
    EXPECT_EQ(page[5].top, 15 + 30 + 5);
    EXPECT_EQ(page[7].top, 50 + 20 + 5);
    // Half line: (20 + 5) / 2 = 12, then the break.
    EXPECT_EQ(page[11].top, 75 + 12 + 25);
    EXPECT_EQ(page[11].height, 22); // 120 counts as 110 %
    // With a size scale the gap is left out.
    EXPECT_EQ(page[13].top, 112 + 22);
    EXPECT_EQ(page[15].top, 500); // 1000 * 732 / 1463 = 500.3
}

TEST(PageLayoutTest, BookPageMarksShownAndHidden)
{
    PageTextBuilder b;
    b.CodeWord16(Token::BookPage, 6).Word(QStringLiteral("ab")).CodeWord16(Token::BookPage, 7);
    b.Word(QStringLiteral("cd")).EndOfPage();
    LayoutOptions hidden;
    // With default options the marks are hidden and take no width, so "cd" starts right after
    // "ab": 30 + 20 = 50.
    const LaidOutPage off = LayOut(b, HandGeometry(), hidden);
    EXPECT_EQ(off[3].font, MarkFont::Hidden);
    EXPECT_EQ(off[4].left, 50) << "a hidden mark takes no width";

    LayoutOptions shown;
    // A shown mark takes one character, 10 pixels, which moves "cd" to 60.
    shown.showBookPages = true;
    const LaidOutPage on = LayOut(b, HandGeometry(), shown);
    EXPECT_EQ(on[1].font, MarkFont::Hidden) << "no word before it on the line";
    EXPECT_EQ(on[3].font, MarkFont::Shown);
    EXPECT_EQ(on[3].right - on[3].left, 10);
    EXPECT_EQ(on[4].left, 60);

    LayoutOptions marked;
    // Marking page 7 emphasises only that mark, which widens it to two characters and gives it
    // filter colour 8.
    marked.markedBookPage = 7;
    const LaidOutPage emphasised = LayOut(b, HandGeometry(), marked);
    EXPECT_EQ(emphasised[3].font, MarkFont::Emphasised);
    EXPECT_EQ(emphasised[4].left, 70) << "\"|:\" is two characters";
    EXPECT_EQ(emphasised[3].filterColour, 8);
}

TEST(PageLayoutTest, InlineAndBlockPictures)
{
    PageTextBuilder b;
    // ab is atom 1, the inline picture atom 2, c atom 3, the flat picture atom 4, d atom 5, the
    // break atom 6, the block picture atom 7, the hard break atom 8 and e atom 9.
    b.Word(QStringLiteral("ab")).Picture(true, 300, 150, QStringLiteral("bild")).Word(QStringLiteral("c"));
    b.Picture(true, 10, 0, QStringLiteral("flach")).Word(QStringLiteral("d")).Code(Token::SoftBreak);
    b.Picture(false, 500, 200, QStringLiteral("gross")).Code(Token::HardBreak).Word(QStringLiteral("e")).EndOfPage();
    const LaidOutPage page = LayOut(b, HandGeometry());
    // One line high (20), twice as wide as high.
    EXPECT_EQ(page[2].left, 50);
    EXPECT_EQ(page[2].right, 90);
    EXPECT_EQ(page[2].bottom - page[2].top, 20);
    EXPECT_EQ(page[3].left, 90);
    EXPECT_EQ(page[4].right - page[4].left, 0) << "stored height 0 takes no room";
    // Block picture: 500 * 500 / 1000 wide, 200 * 732 / 1463 high, centred.
    EXPECT_EQ(page[7].right - page[7].left, 250);
    EXPECT_EQ(page[7].left, 125);
    // The block picture starts one line step, 20 + 5, below the top of its line.
    EXPECT_EQ(page[7].top, 15 + 25);
    EXPECT_EQ(page[7].bottom - page[7].top, 100);
    EXPECT_EQ(page[9].top, 40 + 100 - 20 - 5 + 25) << "the line after the picture";
}

TEST(PageLayoutTest, HyphenCkRuleAndItsFaults)
{
    PageTextBuilder b;
    // Zuc- is atom 1, HyphenCk atom 2, the break atom 3, ker atom 4, - atom 5, HyphenCk atom 6,
    // xα- atom 7 and HyphenCk atom 8. A word followed by HyphenCk shows its character before the
    // hyphen replaced by "k".
    b.Word(QStringLiteral("Zuc-")).Code(Token::HyphenCk).Code(Token::SoftBreak).Word(QStringLiteral("ker"));
    b.Word(QStringLiteral("-")).Code(Token::HyphenCk).Word(QStringLiteral(u"xα-")).Code(Token::HyphenCk).EndOfPage();
    const PageModel model = ParsePage(b);
    EXPECT_EQ(DisplayedWord(model, 1), QByteArray("Zuk-"));
    EXPECT_EQ(DisplayedWord(model, 5), QByteArray("-")) << "a one-character word stays";
    // The second-to-last character is an escape pair: it is replaced as a whole.
    EXPECT_EQ(DisplayedWord(model, 7), QByteArray("xk-"));
    EXPECT_EQ(DisplayedWord(model, 4), QByteArray("ker"));
}

TEST(PageLayoutTest, MarkerAndFilterColours)
{
    PageTextBuilder b;
    // rot is atom 1, the blank atom 2, Colour atom 3, gruen atom 4, the blank atom 5, the link
    // target atom 6, link atom 7, LinkEnd atom 8, Hau- atom 9, Hyphen atom 10, the break atom 11
    // and ses atom 12.
    b.Word(QStringLiteral("rot")).Blanks(1).CodeByte(Token::Colour, 3).Word(QStringLiteral("gruen"));
    b.Blanks(1).CodeText(Token::LinkTarget, QStringLiteral("ziel")).Word(QStringLiteral("link"));
    b.Code(Token::LinkEnd).Word(QStringLiteral("Hau-")).Code(Token::Hyphen).Code(Token::SoftBreak);
    b.Word(QStringLiteral("ses")).EndOfPage();
    LayoutCallbacks callbacks;
    callbacks.markerColour = [](int atom) { return std::uint8_t(atom >= 2 && atom <= 4 ? 5 : 0); };
    QList<QByteArray> asked;
    // The callback receives the whole hyphenated word "Hauses", never the fragment "ses", and its
    // fallback is the current text colour, which is 3 after the Colour code.
    callbacks.filterColour = [&](QByteArrayView word, bool unrestricted, std::uint8_t fallback) {
        asked.append(word.toByteArray());
        EXPECT_TRUE(unrestricted);
        return std::uint8_t(word == "rot" || word == "Hauses" ? 8 : fallback);
    };
    const LaidOutPage page = LayOut(b, HandGeometry(), {}, callbacks);
    EXPECT_EQ(page[1].filterColour, 8);
    EXPECT_EQ(page[2].markerColour, 5) << "a marked blank carries the marker too";
    EXPECT_EQ(page[4].markerColour, 5);
    EXPECT_EQ(page[4].filterColour, 3);
    EXPECT_EQ(page[5].filterColour, 3) << "blanks take the text colour";
    EXPECT_TRUE(page[7].isLink);
    EXPECT_FALSE(page[4].isLink);
    EXPECT_EQ(page[9].filterColour, 8);
    EXPECT_EQ(page[12].filterColour, 8) << "the continuation takes the joined word's colour";
    EXPECT_TRUE(asked.contains("Hauses"));
    EXPECT_FALSE(asked.contains("ses"));
}

TEST(PageLayoutTest, RulesAndRaisedSmallText)
{
    PageTextBuilder b;
    // The rule takes pen style 2 and runs from the top of the first line to the bottom of the
    // second: top 40, plus 20.
    b.RuleStart(2, 20).Word(QStringLiteral("a")).Code(Token::SmallBaseOn).Word(QStringLiteral("b"));
    b.Code(Token::SmallBaseOff).Code(Token::SoftBreak).Word(QStringLiteral("c")).Code(Token::RuleEnd).EndOfPage();
    const LaidOutPage page = LayOut(b, HandGeometry());
    ASSERT_EQ(page.layout.rules.size(), 1u);
    EXPECT_EQ(page.layout.rules[0].x, 30 + 10);
    EXPECT_EQ(page.layout.rules[0].penStyle, 2);
    EXPECT_EQ(page.layout.rules[0].top, 15);
    EXPECT_EQ(page.layout.rules[0].bottom, 40 + 20);
    // Small text uses smallHeight, 16, instead of the level-0 height of 20.
    EXPECT_EQ(page[4].height, 16);
    EXPECT_EQ(page[4].top, 15 + 4) << "moved down by level 0 minus the small height";
}

TEST(PageLayoutTest, LinesBeyondTheLimitAreNotJustified)
{
    PageTextBuilder b;
    for (int i = 0; i < 70; ++i)
        Line(b, { 2, 2 }).Code(Token::SoftBreak);
    b.EndOfPage();
    const LaidOutPage page = LayOut(b, HandGeometry());
    EXPECT_EQ(page.layout.lines.size(), 71u);
    EXPECT_GT(page[2 + 4 * 59].shift, 0);
    EXPECT_EQ(page[2 + 4 * 60].shift, 0);
}

TEST(PageLayoutTest, HeavyCompressionNeverGivesNegativeBlanks)
{
    PageTextBuilder b;
    // Two 30-character words and a blank make 610 pixels in an area of 440. The blank's shift
    // stops at -10, its own width, so it shrinks to nothing instead of to a negative width.
    Line(b, { 30, 30 }).Code(Token::SoftBreak).Word(QStringLiteral("x")).EndOfPage();
    const LaidOutPage page = LayOut(b, HandGeometry());
    EXPECT_GE(page[2].right - page[2].left, 0);
    EXPECT_EQ(page[2].shift, -10);
}

}
