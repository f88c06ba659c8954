/*
 * Checks BuildCitation and its helpers against one fixed contents path: a citation of a whole
 * page, citations of a marked span with first and last book-page places, and the rules for
 * headings and path adjustment. musterPage builds the shared input and place builds a
 * CitationPlace from a siglum, a book page and an optional label. Each test then changes only the
 * fields it checks.
 */
#include "display/Citation.h"

#include <gtest/gtest.h>

using namespace folianto;

namespace {

CitationInput musterPage()
{
    CitationInput input;
    // Five path levels with the fourth left empty; clearing L3 later removes the title part from
    // the citation.
    input.path = { QStringLiteral("Muster, Anna"), QStringLiteral("Romane"), QString::fromUtf8("Der Weg nach S\u00FCden"),
        QString(), QStringLiteral("Erstes Buch") };
    input.volumeTitle = QStringLiteral("Romane des 18. Jahrhunderts");
    input.page = 12345;
    return input;
}

CitationPlace place(const char* siglum, int bookPage, const QString& label = {})
{
    // Brace order follows CitationPlace: siglum, then label, then book page.
    return { QString::fromUtf8(siglum), label, bookPage };
}

TEST(CitationTest, WholePage)
{
    CitationInput input = musterPage();
    EXPECT_EQ(BuildCitation(input), QString::fromUtf8("[Muster: Der Weg nach S\u00FCden. Romane des 18. Jahrhunderts, S. 12345]"));
    // With only a first place on a whole page, the citation adds it after the page number and ends
    // it with "ff.".
    input.first = place("AB 6", 7);
    EXPECT_EQ(BuildCitation(input),
        QString::fromUtf8("[Muster: Der Weg nach S\u00FCden. Romane des 18. Jahrhunderts, S. 12345 (vgl. AB 6, S. 7 ff.)]"));
    input.path.L3.clear();
    input.page = 3;
    // Resetting first drops the "vgl." part again, so only the shortened path changes the text.
    input.first = {};
    EXPECT_EQ(BuildCitation(input), QStringLiteral("[Muster: Romane des 18. Jahrhunderts, S. 3]"));
}

TEST(CitationTest, MarkedText)
{
    struct Case
    {
        CitationPlace first, last;
        const char* expected;
    };
    // Each case expects only the text after the page number: a range for one siglum, a single page
    // when both places match, two places joined by ";" for different sigla, and the labels after
    // the parenthesis.
    const Case cases[] = {
        { place("AB 6", 7), place("AB 6", 8), " (vgl. AB 6, S. 7-8)" },
        { place("AB 6", 7), place("AB 6", 7), " (vgl. AB 6, S. 7)" },
        { place("A", 7), place("B", 1), " (vgl. A, S. 7; B, S. 1)" },
        { place("A", 7, QStringLiteral("Erstdruck")), place("A", 7, QStringLiteral("Zweitdruck")),
            " (vgl. A, S. 7) Erstdruck Zweitdruck" },
        // A siglum but no book-page boundary on the page: no "S. 0".
        { place("A", 0), place("A", 0), "" },
    };
    for (const Case& c : cases) {
        CitationInput input = musterPage();
        // A marked span makes last count as well as first.
        input.wholePage = false;
        input.first = c.first;
        input.last = c.last;
        EXPECT_EQ(BuildCitation(input),
            QString::fromUtf8("[Muster: Der Weg nach S\u00FCden. Romane des 18. Jahrhunderts, S. 12345") + QString::fromUtf8(c.expected) + QLatin1Char(']'));
    }
}

TEST(CitationTest, HeadingAndPathRules)
{
    // HeaderText picks a path part by level: level 5 gives the first value, and level 1 gives D,
    // which is empty until D is set.
    ContentsPath path { QStringLiteral("Muster, Anna"), {}, {}, {}, {} };
    EXPECT_EQ(HeaderText(5, path), QStringLiteral("Muster, Anna"));
    EXPECT_EQ(HeaderText(1, path), QString());
    path.D = QStringLiteral("Erstes Buch");
    EXPECT_EQ(HeaderText(1, path), QStringLiteral("Erstes Buch"));
    EXPECT_EQ(HeaderText(4, { {}, QStringLiteral("x"), {}, {}, QStringLiteral("y") }), QString());

    ContentsPath poems { QStringLiteral("Muster, Anna"), QStringLiteral("Gedichte"), {}, {}, {} };
    // For this path AdjustPath cuts the author at the comma and L3 becomes the second value.
    AdjustPath(poems);
    EXPECT_EQ(poems.L1, QStringLiteral("Muster"));
    EXPECT_EQ(poems.L3, QStringLiteral("Gedichte"));
    ContentsPath materials { QStringLiteral("Materialien zu Leben und Werk"), {}, {}, {}, {} };
    AdjustPath(materials);
    EXPECT_EQ(materials.L1, QStringLiteral("Materialien"));
    // An empty name still yields the bare ": " separator.
    EXPECT_EQ(AuthorPrefix({}), QStringLiteral(": "));
    EXPECT_EQ(UpToComma(QStringLiteral("Muster, Anna")), QStringLiteral("Muster"));
}

}
