/*
 * Checks that PageText.Build lays out the page's copied text as one string, with a character range
 * for every atom. Built with or without joining, it must equal ExtractRange's lines, decoded from
 * Cp1252 and each followed by a newline. On that text, caret helpers step by word and by line and
 * map offsets to the layout's rectangles. PageSelection.SelectRange trims breaks, hyphens and
 * blanks from the ends of a keyboard range.
 */
#include "display/PageFixture.h"
#include "display/PageQueries.h"
#include "display/PageSelection.h"
#include "display/PageText.h"

#include "app/Cp1252.h"
#include "volume/PageTokens.h"

#include <gtest/gtest.h>

using namespace folianto;
using namespace folianto::authoring;
using namespace folianto::testing;

namespace {

// The reference text: each extracted line is decoded from Cp1252 and followed by a newline, the
// last line included.
QString copiedText(const PageModel& model, bool join)
{
    QString text;
    for (const QByteArray& line : ExtractRange(model, 1, model.AtomCount(), join))
        text += FromCp1252(line) + QLatin1Char('\n');
    return text;
}

// Atoms: "Ein" 1, blank 2, "Hau-" 3, Hyphen 4, SoftBreak 5, "ses" 6, blank 7, "Tœr" 8, HardBreak
// 9, "zu" 10, Blanks(2) 11, quoted "da" 12, end 13.
LaidOutPage hyphenated()
{
    PageTextBuilder b;
    b.Word(QStringLiteral("Ein")).Blanks(1).Word(QStringLiteral("Hau-")).Code(Token::Hyphen).Code(Token::SoftBreak); // 1-5
    b.Word(QStringLiteral("ses")).Blanks(1).Word(QString::fromUtf8("T\u0153r")).Code(Token::HardBreak);            // 6-9
    b.Word(QStringLiteral("zu")).Blanks(2).Word(QString::fromUtf8("\u201Eda\u201C")).EndOfPage();                 // 10-13
    return LayOut(b, HandGeometry());
}

// AtomRange gives start and end offsets into Text(), with the end excluded.
QString atomText(const PageText& text, int atom)
{
    const auto [start, end] = text.AtomRange(atom);
    return text.Text().mid(start, end - start);
}

}

TEST(PageTextTest, TextIsTheCopiedTextWithEveryAtomInPlace)
{
    const LaidOutPage page = hyphenated();
    for (const bool join : { true, false }) {
        SCOPED_TRACE(join);
        const PageText text = PageText::Build(page.model, join);
        EXPECT_EQ(text.Text(), copiedText(page.model, join));
        EXPECT_EQ(atomText(text, 1), QStringLiteral("Ein"));
        EXPECT_EQ(atomText(text, 6), QStringLiteral("ses"));
        EXPECT_EQ(atomText(text, 8), QStringLiteral("Toer")) << "ligatures are made plain";
        EXPECT_EQ(atomText(text, 9), QStringLiteral("\n")) << "the break owns its line end";
        EXPECT_EQ(atomText(text, 11), QStringLiteral("  "));
        EXPECT_EQ(text.AtomAt(text.AtomRange(12).first + 1), 12);
        // Offsets 1 to 5 of "Ein Hau…" touch "Ein" (0–2), the blank (3) and "Hau" (4 on), so atoms
        // 1 to 3.
        EXPECT_EQ(text.AtomsIn(1, 5), std::make_pair(1, 3));
        EXPECT_EQ(text.RangeOf(6, 8), std::make_pair(text.AtomRange(6).first, text.AtomRange(8).second));
    }
    const PageText joined = PageText::Build(page.model, true);
    EXPECT_EQ(joined.Text(), QString::fromUtf8("Ein Hauses Toer\nzu  \u201Eda'+++\n"));
    EXPECT_EQ(atomText(joined, 3), QStringLiteral("Hau")) << "a joined hyphen leaves its word";
    // Length()-2 is the last "+" of the closing marks, which no atom owns, so AtomAt returns 0.
    EXPECT_EQ(joined.AtomAt(joined.Length() - 2), 0) << "the closing marks belong to no atom";
    const PageText lines = PageText::Build(page.model, false);
    EXPECT_EQ(atomText(lines, 3), QStringLiteral("Hau-"));
    EXPECT_EQ(atomText(lines, 5), QStringLiteral("\n"));
}

TEST(PageTextTest, CaretStepsByWordAndLineAndRectanglesFollowTheLayout)
{
    const LaidOutPage page = hyphenated();
    const PageText text = PageText::Build(page.model, false);
    // In the split text, "Ein Hau-\n" takes offsets 0–8, so "Hau" starts at 4 and "ses" at 9.
    // Stepping back from 0 stays at 0.
    EXPECT_EQ(text.WordStep(0, 1), 4);
    EXPECT_EQ(text.WordStep(5, 1), 9) << "from inside a word to the next one";
    EXPECT_EQ(text.WordStep(9, -1), 4);
    EXPECT_EQ(text.WordStep(0, -1), 0);

    const AtomLayout& ein = page[1];
    const QRect first = text.CharacterRect(page.layout, 0);
    EXPECT_EQ(first.left(), ein.screenLeft());
    EXPECT_EQ(first.top(), ein.top);
    EXPECT_LT(text.CharacterRect(page.layout, 1).left(), text.CharacterRect(page.layout, 2).left());
    EXPECT_EQ(text.OffsetAt(page.layout, text.CharacterRect(page.layout, 2).center()), 2);

    // LineStep moves the caret one line down or up through the layout, here from inside "Ein" into
    // "ses".
    const int below = text.LineStep(page.layout, 1, 1);
    EXPECT_EQ(text.AtomAt(below), 6) << "down from \"Ein\" to \"ses\"";
    EXPECT_EQ(text.LineStep(page.layout, below, -1), 1);
    const int last = text.AtomRange(12).first;
    EXPECT_EQ(text.LineStep(page.layout, last, 1), last) << "the last line stays";
}

TEST(PageTextTest, KeyboardRangeSelectsWordsAndTheBlanksBetween)
{
    const LaidOutPage page = hyphenated();
    PageSelection selection;
    // The range is given from 9 back to 4 and is stored ascending. The hard break at 9 and the
    // hyphen at 4 are trimmed off, leaving 6 to 8.
    selection.SelectRange(page.model, 9, 4, 3);
    EXPECT_EQ(selection.SelectionStart(), 6) << "breaks and hyphens are left out at the ends";
    EXPECT_EQ(selection.SelectionEnd(), 8);
    EXPECT_EQ(selection.CurrentPen(), 3);
    EXPECT_FALSE(selection.Selected()[9]);
    // The blanks at atoms 7 and 11 are trimmed, leaving 8 to 10.
    selection.SelectRange(page.model, 7, 11, 1);
    EXPECT_EQ(selection.SelectionStart(), 8) << "blanks at the ends are left out";
    EXPECT_EQ(selection.SelectionEnd(), 10);
    EXPECT_FALSE(selection.Selected()[11]);
    selection.SelectRange(page.model, 11, 11, 1);
    EXPECT_EQ(selection.SelectionStart(), 0) << "blanks alone select nothing";
}
