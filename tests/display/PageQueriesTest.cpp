/*
 * Exercises the page queries on small token streams: hit testing under the pointer, book-page
 * lookup, pointer selection and its commit, text extraction, word walking and a few page facts.
 * Each test builds tokens with PageTextBuilder, and the trailing comments give the atom numbers,
 * counted from 1. It then either parses the tokens or lays them out against HandGeometry and
 * probes the layout at atom centres. Selection tests commit into a recording SelectionTarget and
 * read back what it received and what was written into the layout.
 */
#include "display/PageFixture.h"
#include "display/PageQueries.h"
#include "display/PageSelection.h"

#include "volume/PageTokens.h"

#include <gtest/gtest.h>

using namespace folianto;
using namespace folianto::authoring;
using namespace folianto::testing;

namespace {

// Integer midpoint of the atom's screen box; division truncates, so a box from 10 to 15 gives 12.
// Probing there puts the point inside the atom rather than on an edge it shares with a neighbour.
QPoint centre(const AtomLayout& a)
{
    return { (a.screenLeft() + a.screenRight()) / 2, (a.top + a.bottom) / 2 };
}

// One row of the parameterised hit test. `target` is compared with Address for external links and
// with Target for every other kind. `targetPage` is always compared with TargetPage.
struct HitCase
{
    const char* name;
    std::function<void(PageTextBuilder&)> before; // tokens before the word "wort"
    std::uint8_t kind;
    QByteArray target;
    int targetPage;
};

class HitTestKinds : public ::testing::TestWithParam<HitCase> { };

// Every case gets the same frame: "vorher", a blank, the case's tokens, then "wort". Both end
// codes follow the word even when the case opened nothing.
TEST_P(HitTestKinds, ReportsWhatLiesUnderThePointer)
{
    const HitCase& c = GetParam();
    PageTextBuilder b;
    b.Word(QStringLiteral("vorher")).Blanks(1);
    c.before(b);
    b.Word(QStringLiteral("wort")).Code(Token::LinkEnd).Code(Token::ExternalLinkEnd).EndOfPage();
    const LaidOutPage page = LayOut(b, HandGeometry());
    int wordAtom = 0;
    // Walks down from the last atom and stops at the first Word atom it meets. That is "wort", the
    // last word built; wordAtom stays 0 only if the page has no word at all.
    for (int n = page.model.AtomCount(); n >= 1 && wordAtom == 0; --n)
        wordAtom = page.model.atom(n).code == Token::Word ? n : 0;
    HitResult hit;
    const QPoint p = centre(page[wordAtom]);
    // HitTest must return true exactly when a kind other than None is expected. The 8 matches the
    // filter colour used in KeywordArrowNoteAndFilterHit.
    EXPECT_EQ(HitTest(page.model, page.layout, p.x(), p.y(), 8, hit), c.kind != HitResult::None);
    EXPECT_EQ(hit.Kind, c.kind);
    EXPECT_EQ(c.kind == HitResult::ExternalLink ? hit.Address : hit.Target, c.target);
    EXPECT_EQ(hit.TargetPage, c.targetPage);
}

// Each case's name becomes its test suffix through the final lambda, so names must be unique valid
// identifiers. In "link138ToNoPage", a page link to page 0 yields None and a false return.
INSTANTIATE_TEST_SUITE_P(Tokens, HitTestKinds,
    ::testing::Values(
        HitCase { "plainWord", [](PageTextBuilder&) {}, HitResult::None, {}, 0 },
        HitCase { "link11", [](PageTextBuilder& b) { b.CodeText(Token::LinkTarget, QStringLiteral("ziel")); },
            HitResult::Link, "ziel", 0 },
        HitCase { "link128", [](PageTextBuilder& b) { b.LinkToPage(42, QStringLiteral("anker")); },
            HitResult::Link, "anker", 42 },
        HitCase { "link138", [](PageTextBuilder& b) { b.CodeInt32(Token::PageLink, 17); }, HitResult::Link, {}, 17 },
        HitCase { "link138ToNoPage", [](PageTextBuilder& b) { b.CodeInt32(Token::PageLink, 0); }, HitResult::None, {}, 0 },
        HitCase { "bookPageReference149", [](PageTextBuilder& b) { b.BookPageReference(0, 7, 99); },
            HitResult::BookPageReference, {}, 99 },
        HitCase { "external162", [](PageTextBuilder& b) { b.CodeText(Token::ExternalLink, QStringLiteral("http://x.de")); },
            HitResult::ExternalLink, "http://x.de", 0 }),
    [](const auto& info) { return std::string(info.param.name); });

// The picture is atom 2, after the link-target code. It hits as Picture rather than Link. Its
// 15-character name comes back as its first 12 characters.
TEST(HitTestTest, PictureInsideALinkIsAPicture)
{
    PageTextBuilder b;
    b.CodeText(Token::LinkTarget, QStringLiteral("ziel")).Picture(true, 100, 100, QStringLiteral("abcdefghijklmn#"));
    b.Word(QStringLiteral("x")).Code(Token::LinkEnd).EndOfPage();
    const LaidOutPage page = LayOut(b, HandGeometry());
    HitResult hit;
    const QPoint p = centre(page[2]);
    ASSERT_TRUE(HitTest(page.model, page.layout, p.x(), p.y(), 8, hit));
    EXPECT_EQ(hit.Kind, HitResult::Picture);
    EXPECT_EQ(hit.PictureName, QByteArray("abcdefghijkl"));
}

// Atom 2 is the word set in font 1 and hits as KeywordArrow. Atom 8 lies inside the NoteOn/NoteOff
// span and atom 13, "rot", is recoloured by the filter callback.
TEST(HitTestTest, KeywordArrowNoteAndFilterHit)
{
    PageTextBuilder b;
    b.CodeByte(Token::Font, 1).Word(QString(QChar(0xF0))).CodeByte(Token::Font, 0).Blanks(1); // 1-4
    b.Code(Token::NoteOn).Word(QStringLiteral("Fu")).Code(Token::SoftBreak).Word(QStringLiteral("note")); // 5-8
    b.Blanks(1).Word(QStringLiteral("hier")).Code(Token::NoteOff).Blanks(1).Word(QStringLiteral("rot")).EndOfPage(); // 9-14: "rot" is 13
    LayoutCallbacks callbacks;
    // Only "rot" gets colour 8; every other word keeps the fallback the layout passes in.
    callbacks.filterColour = [](QByteArrayView word, bool, std::uint8_t fallback) {
        return std::uint8_t(word == "rot" ? 8 : fallback);
    };
    const LaidOutPage page = LayOut(b, HandGeometry(), {}, callbacks);
    HitResult hit;
    QPoint p = centre(page[2]);
    ASSERT_TRUE(HitTest(page.model, page.layout, p.x(), p.y(), 8, hit));
    EXPECT_EQ(hit.Kind, HitResult::KeywordArrow);
    // The range starts right after the keyword word and runs to the page's last atom.
    EXPECT_EQ(hit.RangeFirst, 3);
    EXPECT_EQ(hit.RangeLast, page.model.AtomCount());
    p = centre(page[8]);
    ASSERT_TRUE(HitTest(page.model, page.layout, p.x(), p.y(), 8, hit));
    EXPECT_EQ(hit.Kind, HitResult::Note);
    // The note's words are joined with single blanks, across the soft break between "Fu" and
    // "note".
    EXPECT_EQ(hit.NoteText, QByteArray("Fu note hier"));
    p = centre(page[13]);
    ASSERT_TRUE(HitTest(page.model, page.layout, p.x(), p.y(), 8, hit));
    EXPECT_EQ(hit.Kind, HitResult::FilterHit);
    // At the same point a different hit colour, 3, finds nothing, because the word was coloured 8.
    EXPECT_FALSE(HitTest(page.model, page.layout, p.x(), p.y(), 3, hit)) << "another hit colour";
}

// Atoms: siglum 1, label 2, "eins" 3, page 6 at 4, blank 5, "zwei" 6, page 7 at 7, blank 8, "drei"
// 9. "eins" precedes every BookPage code, so it gets page 0 but still the siglum. BookPageBefore
// falls back to the first marker (6) for atoms 0 and 1. Atom 100 lies past the page and gets the
// last marker, 7, with source label 2.
TEST(BookPageTest, AtPointerAndBeforeAnAtom)
{
    PageTextBuilder b;
    b.CodeText(Token::Siglum, QStringLiteral("AB 6")).CodeByte(Token::SourceLabel, 2);  // 1-2
    b.Word(QStringLiteral("eins")).CodeWord16(Token::BookPage, 6).Blanks(1);             // 3-5
    b.Word(QStringLiteral("zwei")).CodeWord16(Token::BookPage, 7).Blanks(1).Word(QStringLiteral("drei")).EndOfPage(); // 6-10
    const LaidOutPage page = LayOut(b, HandGeometry());
    BookPagePlace place = BookPageAt(page.model, page.layout, centre(page[3]).x(), centre(page[3]).y());
    EXPECT_EQ(place.bookPage, 0);
    EXPECT_EQ(place.siglum, QByteArray("AB 6"));
    place = BookPageAt(page.model, page.layout, centre(page[9]).x(), centre(page[9]).y());
    EXPECT_EQ(place.bookPage, 7);

    EXPECT_EQ(BookPageBefore(page.model, 1).bookPage, 6) << "the first one after when none precedes";
    EXPECT_EQ(BookPageBefore(page.model, 6).bookPage, 6);
    EXPECT_EQ(BookPageBefore(page.model, 100).bookPage, 7);
    EXPECT_EQ(BookPageBefore(page.model, 100).sourceLabel, 2);
    EXPECT_EQ(BookPageBefore(page.model, 0).bookPage, 6);
}

// Records each commit in call order: marker ranges and passages kept apart.
struct RecordingTarget : SelectionTarget
{
    std::vector<CommittedSelection> markers, passages;
    void AddMarkerRange(const CommittedSelection& s) override { markers.push_back(s); }
    void AddPassage(const CommittedSelection& s) override { passages.push_back(s); }
};

// Atoms: Blanks(2) 1, "aa" 2, blank 3, "bb" 4, soft break 5, "cc" 6, blank 7, "dd" 8, hard break
// 9, end 10.
LaidOutPage twoLines()
{
    PageTextBuilder b;
    b.Blanks(2).Word(QStringLiteral("aa")).Blanks(1).Word(QStringLiteral("bb")).Code(Token::SoftBreak); // 1-5
    b.Word(QStringLiteral("cc")).Blanks(1).Word(QStringLiteral("dd")).Code(Token::HardBreak).EndOfPage(); // 6-10
    return LayOut(b, HandGeometry());
}

// Selected() is indexed by atom number, so the positions that are set are the selected atoms.
std::vector<int> selectedAtoms(const PageSelection& selection)
{
    std::vector<int> atoms;
    for (std::size_t n = 0; n < selection.Selected().size(); ++n) {
        if (selection.Selected()[n])
            atoms.push_back(static_cast<int>(n));
    }
    return atoms;
}

// The press lands on the leading blanks, atom 1. SelectionStart reports 1, yet the selection
// itself begins with "aa", atom 2.
TEST(SelectionTest, PressOnLeadingBlanksSelectsFromTheFirstWord)
{
    const LaidOutPage page = twoLines();
    PageSelection selection;
    const QPoint press = centre(page[1]);
    selection.TrackSelection(page.model, page.layout, press.x(), press.y());
    EXPECT_EQ(selection.SelectionStart(), 1);
    // TrackSelection returns the atoms whose selection state changed. Here that is the same three
    // atoms, because nothing was selected before.
    const std::vector<int> changed = selection.TrackSelection(page.model, page.layout, page[4].screenRight(), centre(page[4]).y());
    EXPECT_EQ(selectedAtoms(selection), (std::vector<int> { 2, 3, 4 }));
    EXPECT_EQ(changed, (std::vector<int> { 2, 3, 4 }));
    EXPECT_EQ(selection.SelectionEnd(), 4);
}

// The press is on "dd" (8) and the drag goes back to "bb" (4). SelectionEnd follows the pointer to
// 4, but the committed passage is ordered 4 to 8. The soft break, atom 5, is not selected.
TEST(SelectionTest, DraggingUpwardsCommitsAnAscendingRange)
{
    LaidOutPage page = twoLines();
    PageSelection selection;
    selection.SetPen(3);
    const QPoint press = centre(page[8]);
    selection.TrackSelection(page.model, page.layout, press.x(), press.y());
    // Pointer on the left edge of "bb": words from there on are selected.
    selection.TrackSelection(page.model, page.layout, page[4].screenLeft(), centre(page[4]).y());
    EXPECT_EQ(selectedAtoms(selection), (std::vector<int> { 4, 6, 7, 8 }));
    EXPECT_EQ(selection.SelectionEnd(), 4);
    RecordingTarget target;
    // With pen 3 the commit produces a passage on page 12. It also writes the pen into the
    // layout's markerColour, which is why `page` is not const here.
    ASSERT_TRUE(selection.CommitSelection(page.model, page.layout, 12, target));
    ASSERT_EQ(target.passages.size(), 1u);
    EXPECT_EQ(target.passages[0].first, 4);
    EXPECT_EQ(target.passages[0].last, 8);
    EXPECT_EQ(target.passages[0].page, 12);
    EXPECT_EQ(page[6].markerColour, 3);
    // A commit clears the selection, so SelectionStart drops to 0 and a second commit returns
    // false.
    EXPECT_EQ(selection.SelectionStart(), 0);
    EXPECT_FALSE(selection.CommitSelection(page.model, page.layout, 12, target)) << "nothing selected";
}

// SelectAll spans atoms 1 to 8, leaving out the hard break and the end atom. A pen-1 commit
// reaches AddMarkerRange only.
TEST(SelectionTest, TemporaryPenOnlyMarks)
{
    LaidOutPage page = twoLines();
    PageSelection selection;
    selection.SetPen(1);
    selection.SelectAll(page.model);
    EXPECT_EQ(selection.SelectionStart(), 1);
    EXPECT_EQ(selection.SelectionEnd(), 8);
    RecordingTarget target;
    ASSERT_TRUE(selection.CommitSelection(page.model, page.layout, 3, target));
    EXPECT_EQ(target.markers.size(), 1u);
    EXPECT_TRUE(target.passages.empty());
}

// Atoms: "Ein" 1, blank 2, "Hau-" 3, Hyphen 4, SoftBreak 5, "ses" 6, blank 7, "Tor" 8, SoftBreak
// 9, "zu" 10, end 11. With join true, the hyphen and soft break fuse "Hau-" and "ses" into
// "Hauses" on one line. With false, the lines split at the soft break and the hyphen stays.
TEST(ExtractionTest, SoftBreaksJoinHyphenatedWords)
{
    PageTextBuilder b;
    b.Word(QStringLiteral("Ein")).Blanks(1).Word(QStringLiteral("Hau-")).Code(Token::Hyphen).Code(Token::SoftBreak); // 1-5
    b.Word(QStringLiteral("ses")).Blanks(1).Word(QStringLiteral("Tor")).Code(Token::SoftBreak);                    // 6-9
    b.Word(QStringLiteral("zu")).EndOfPage();                                                                      // 10-11
    const PageModel model = ParsePage(b);
    EXPECT_EQ(ExtractRange(model, 1, 8, true), QList<QByteArray>({ "Ein Hauses Tor" }));
    EXPECT_EQ(ExtractRange(model, 1, 8, false), QList<QByteArray>({ "Ein Hau-", "ses Tor" }));
    // "+++" appears only when the range reaches the end-of-page atom; 1 to 8 stops short of it.
    EXPECT_EQ(ExtractRange(model, 1, model.AtomCount(), true), QList<QByteArray>({ "Ein Hauses Tor zu+++" }));
    // A range wholly past the page gives an empty list rather than failing.
    EXPECT_EQ(ExtractRange(model, 900, 1000, true), QList<QByteArray>());
}

TEST(ExtractionTest, WholePageOrTemporaryRange)
{
    PageTextBuilder b;
    b.Word(QStringLiteral("eins")).Blanks(1).Word(QStringLiteral("zwei")).Code(Token::HardBreak).EndOfPage();
    const PageModel model = ParsePage(b);
    // With the whole-page flag true, the range arguments are ignored. With it false, 3 to 3 gives
    // only "zwei", and 0 to 0 gives no value at all.
    EXPECT_EQ(ExtractText(model, true, 0, 0, true), QList<QByteArray>({ "eins zwei" }));
    EXPECT_EQ(ExtractText(model, false, 3, 3, true), QList<QByteArray>({ "zwei" }));
    EXPECT_FALSE(ExtractText(model, false, 0, 0, true).has_value());
    EXPECT_TRUE(JoinsSoftBreaks(1000, true));
    EXPECT_TRUE(JoinsSoftBreaks(100, false));
    EXPECT_FALSE(JoinsSoftBreaks(100, true));
}

// The closing quote becomes an apostrophe, the ligature is spelled out as "oe" and the dash
// becomes "-". The font-1 word "sym" disappears. The Greek letter comes out as "a" on a second
// line, started after HalfLine.
TEST(ExtractionTest, LinesAreMadePlain)
{
    PageTextBuilder b;
    b.Word(QString::fromUtf8("\u201EZitat\u201C")).Blanks(1).Word(QString::fromUtf8("\u0153uvre\u2013x"));
    b.Code(Token::HalfLine).CodeByte(Token::Font, 1).Word(QStringLiteral("sym")).CodeByte(Token::Font, 0);
    b.Word(QStringLiteral(u"α")).Code(Token::HardBreak).EndOfPage();
    const PageModel model = ParsePage(b);
    EXPECT_EQ(ExtractRange(model, 1, model.AtomCount(), false), QList<QByteArray>({ "\x84Zitat' oeuvre-x", "a" }));
}

// Atoms: "Über-" 1, Hyphen 2, SoftBreak 3, "Haus!" 4, blank 5, "Zuc-" 6, HyphenCk 7, "ker" 8. With
// true the joined word comes out lower case without "!"; with false, "Zucker" keeps its capital.
// HyphenCk joins "Zuc-" and "ker" into "Zucker".
TEST(WordWalkTest, JoinsPartsAndNormalises)
{
    PageTextBuilder b;
    b.Word(QString::fromUtf8("\u00DCber-")).Code(Token::Hyphen).Code(Token::SoftBreak).Word(QStringLiteral("Haus!"));
    b.Blanks(1).Word(QStringLiteral("Zuc-")).Code(Token::HyphenCk).Word(QStringLiteral("ker")).EndOfPage();
    const PageModel model = ParsePage(b);
    WordWalker walker(model);
    int distance = 0;
    QByteArray text;
    // The distances count the joined parts: their sum is the atom where a
    // word ends ("Haus!" is atom 4, "ker" atom 8).
    ASSERT_TRUE(walker.FirstWord(true, distance, text));
    EXPECT_EQ(text, QByteArray("\xFC" "berhaus"));
    EXPECT_EQ(distance, 4);
    ASSERT_TRUE(walker.NextWord(false, distance, text));
    EXPECT_EQ(text, QByteArray("Zucker"));
    EXPECT_EQ(distance, 4);
    EXPECT_FALSE(walker.NextWord(false, distance, text));
    // Case is lowered, and runs of hyphens and blanks become one blank, with none left at the
    // ends.
    EXPECT_EQ(NormaliseWord("  A--b  c "), QByteArray("a b c"));
}

TEST(PageFactsTest, WordAtomsNotesAddressesAndRanges)
{
    PageTextBuilder b;
    b.CodeInt32(Token::BibliographicNote, 321).CodeText(Token::ExternalLink, QStringLiteral("http://a"));
    b.CodeText(Token::ExternalLink, QStringLiteral("wa://artikel@x")).Word(QStringLiteral("eins")).EndOfPage();
    const PageModel model = ParsePage(b);
    EXPECT_EQ(WordAtoms(model, 0), std::make_pair(1, 1));
    EXPECT_EQ(WordAtoms(model, 1), std::make_pair(4, 4));
    EXPECT_EQ(WordAtoms(model, 2), std::make_pair(1, 1));
    EXPECT_EQ(BibliographicNotePage(model), 321);
    EXPECT_EQ(ArticleAddress(model), QByteArray("artikel@x"));

    int first = 5, last = 900;
    // A last atom past the count is clipped to it: 900 becomes 20.
    EXPECT_TRUE(ClampAtomRange(20, first, last));
    EXPECT_EQ(std::make_pair(first, last), std::make_pair(5, 20));
    first = 7, last = -2;
    // A negative last gives the range 1 to 7, the old first.
    EXPECT_TRUE(ClampAtomRange(20, first, last));
    EXPECT_EQ(std::make_pair(first, last), std::make_pair(1, 7));
    first = 30, last = 40;
    // A first atom past the count leaves nothing to clamp, and the call returns false.
    EXPECT_FALSE(ClampAtomRange(20, first, last));
}

}
