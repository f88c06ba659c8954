/*
 * Tests the Lemmata register on Windows-1252 text made of lines of keyword, '#', group letter and
 * page. Registers are loaded with LoadFromBytes or Load, kept in register order, then looked up or
 * ranked for suggestions. LemmataListModel shows one register filtered by group and page.
 * LibRegisterModel merges several registers into one order, with type-ahead and pattern filtering.
 * KeywordWordList turns marked text into a list of lower-case stems.
 */
#include "app/Cp1252.h"
#include "search/Lemmata.h"
#include "search/RegisterModels.h"

#include <QTemporaryDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace folianto;

namespace {

// Test strings are written in UTF-8 and converted to the register's Windows-1252 bytes.
QByteArray Cp(const char* utf8)
{
    return ToCp1252(QString::fromUtf8(utf8));
}

// Each entry reads as keyword/group/page, with the group counted from 0.
QStringList Keywords(const Lemmata& reg)
{
    QStringList words;
    for (int i = 0; i < reg.Count(); ++i)
        words << FromCp1252(reg.Keyword(i)) + QLatin1Char('/') + QString::number(reg.Group(i)) + QLatin1Char('/')
                + QString::number(reg.Page(i));
    return words;
}

}

TEST(Lemmata, LinesAndTheirSkipRules)
{
    Lemmata reg({ QStringLiteral("Personen"), QStringLiteral("Orte") }, QString());
    const QByteArray file = Cp("Mustermann, Anna Maria#B1234\r\n"
                               "  Muster ##A12\n"
                               "Muster#A\n"          // no page
                               "#A12\n"              // no keyword
                               "Faust#C10\n"         // only two groups
                               "Null#A0\n"           // page 0
                               "Klein#a5\n"          // "a" is no group letter
                               "ohne Raute\r"
                               "Zahl#A99999999999\n" // page beyond 32 bits
                               "Erst#A3Zweit#B4\n"   // what follows the page is a new line
                               "Ende#");
    ASSERT_TRUE(reg.LoadFromBytes(file));
    EXPECT_EQ(reg.state(), Lemmata::Loaded);
    // Only four lines survive, in register order. Leading blanks are dropped, but "Muster " keeps
    // its trailing blank and the doubled '#' still reads group A, page 12.
    EXPECT_EQ(Keywords(reg), QStringList({ "Erst/0/3", "Muster /0/12", "Mustermann, Anna Maria/1/1234", "Zweit/1/4" }));
    EXPECT_EQ(reg.GroupSize(0), 2);
    EXPECT_EQ(reg.GroupSize(1), 2);
}

TEST(Lemmata, RegisterOrder)
{
    // Each row sorts strictly before the next; the pairs in `equal` tie.
    const char* ordered[] = { "Œuvre", "0815", "9 Leben", "Arbeit", "Ärger", "Asche", "Maß", "Masse", "Mast",
        "Stadt", "St. Gallen", "Sto", "Zürich" };
    for (size_t i = 0; i + 1 < std::size(ordered); ++i)
        EXPECT_LT(CompareRegisterOrder(Cp(ordered[i]), Cp(ordered[i + 1])), 0) << ordered[i] << " / " << ordered[i + 1];
    // Blanks, dots, case and accents do not count, so "St. Gallen" ties with "StGallen" and
    // "Éclair" with "eclair".
    const std::pair<const char*, const char*> equal[] = { { "St. Gallen", "StGallen" }, { "Éclair", "eclair" },
        { "Šš", "Œœ" }, { "Haus", "HAUS" }, { "Ḃ", "" } };
    for (const auto& [a, b] : equal)
        EXPECT_EQ(CompareRegisterOrder(Cp(a), Cp(b)), 0) << a << " / " << b;
    // A keyword that runs out first sorts first.
    EXPECT_LT(CompareRegisterOrder("Haus", "Hausboot"), 0);
}

TEST(Lemmata, GroupNamesAreCleaned)
{
    EXPECT_EQ(Lemmata::CleanGroupName(QStringLiteral(" &Personen [alle] ")), QStringLiteral("Personen"));
    EXPECT_EQ(Lemmata::CleanGroupName(QStringLiteral("Orte && Länder")), QStringLiteral("Orte  Länder"));
    QStringList nine;
    for (int i = 1; i <= 9; ++i)
        nine << QStringLiteral("G%1").arg(i);
    Lemmata reg(nine, QString());
    // Nine names give 8 groups, so the letters run from A to H and "Neun#I2" is dropped.
    EXPECT_EQ(reg.GroupCount(), 8); // a ninth group has no room in the group set
    ASSERT_TRUE(reg.LoadFromBytes("Acht#H1\nNeun#I2\n"));
    EXPECT_EQ(Keywords(reg), QStringList({ "Acht/7/1" }));
}

TEST(Lemmata, LookupAndItsRetry)
{
    Lemmata reg({ QStringLiteral("Personen") }, QString());
    ASSERT_TRUE(reg.LoadFromBytes(Cp("Mann, Thomas#A40\nGoethe#A7\nHaus am See#A9\nÄrger#A3\n")));
    // Case and trailing punctuation are ignored, "arger" finds "Ärger", and "Thomas Mann" finds
    // "Mann, Thomas" on the retry. A mere prefix such as "Goeth" gives page 0.
    EXPECT_EQ(reg.FindKeywordPage("Goethe"), 7);
    EXPECT_EQ(reg.FindKeywordPage("GOETHE!"), 7);
    EXPECT_EQ(reg.FindKeywordPage(Cp("arger")), 3);
    EXPECT_EQ(reg.FindKeywordPage("Thomas Mann"), 40);
    EXPECT_EQ(reg.FindKeywordPage("Haus am See"), 9);
    EXPECT_EQ(reg.FindKeywordPage("Goeth"), 0);
    // Sorted, the keywords are Ärger, Goethe, Haus am See and Mann, Thomas, so "h" first reaches
    // index 2.
    EXPECT_EQ(reg.LowerBound("h"), 2);
    EXPECT_EQ(reg.LowerBound("zz"), reg.Count());
}

TEST(Lemmata, SuggestionsRankWholeWordsAndShortKeywordsFirst)
{
    Lemmata reg({ QStringLiteral("A"), QStringLiteral("B") }, QString());
    ASSERT_TRUE(reg.LoadFromBytes("Gasthaus#A1\nHaus am See#A2\nHaus#A3\nHausboot#B4\nMaus#A5\nHaus#B6\n"));
    // Group 0 only gives three suggestions; with -1 all groups count, which adds "Haus" on page 6
    // and "Hausboot" for five.
    std::vector<Lemmata::Suggestion> found = reg.SuggestKeywords({ "haus" }, 0);
    QStringList got;
    for (const auto& s : found)
        got << QString::fromLatin1(s.keyword) + QLatin1Char('/') + QString::number(s.page);
    // "Haus" (192), "Haus am See" (192, longer), "Gasthaus" (64); "Maus" has no "haus".
    EXPECT_EQ(got, QStringList({ "Haus/3", "Haus am See/2", "Gasthaus/1" }));
    found = reg.SuggestKeywords({ "haus" }, -1);
    ASSERT_EQ(found.size(), 5u);
    EXPECT_EQ(found[3].keyword, QByteArray("Hausboot")); // 128: starts the keyword, a letter follows
    EXPECT_TRUE(reg.SuggestKeywords({ "zebra" }, -1).empty());
}

TEST(Lemmata, UnavailableRegistersStaySo)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Lemmata.txt"));
    Lemmata missing({ QStringLiteral("A") }, path);
    // Once a load has failed, the register stays NotAvailable even after the file appears.
    EXPECT_FALSE(missing.Load());
    EXPECT_EQ(missing.state(), Lemmata::NotAvailable);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Wort#A1\n");
    file.close();
    EXPECT_FALSE(missing.Load()); // state 2 is final for the run

    Lemmata noGroups({}, path);
    EXPECT_FALSE(noGroups.Load());
    Lemmata excepted({ QStringLiteral("A") }, path, RegisterKind::NotLoaded);
    EXPECT_FALSE(excepted.Load());

    Lemmata reg({ QStringLiteral("A") }, path);
    ASSERT_TRUE(reg.Load());
    EXPECT_EQ(reg.Count(), 1);
    // Unload goes back to NotLoadedYet, from which Load works again.
    reg.Unload();
    EXPECT_EQ(reg.state(), Lemmata::NotLoadedYet);
    EXPECT_TRUE(reg.Load());

    // With Group3AsGroup0 the fourth letter, D, goes to group 0.
    Lemmata mapped({ QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C") }, QString(), RegisterKind::Group3AsGroup0);
    ASSERT_TRUE(mapped.LoadFromBytes("Vier#D4\n"));
    EXPECT_EQ(Keywords(mapped), QStringList({ "Vier/0/4" }));
}

// A damaged register never reads past its bytes, whatever is cut or changed.
TEST(Lemmata, EveryTruncationAndByteChangeIsSafe)
{
    const QByteArray file = Cp("Mustermann, Anna#B1234\r\n  Muster ##A12\nÄrger#A3Zweit#B4\n#A\n");
    Lemmata reg({ QStringLiteral("A"), QStringLiteral("B") }, QString());
    // Every prefix is loaded, then every byte is set to six values in turn; a page of 0 or below
    // must never come out.
    for (qsizetype n = 0; n <= file.size(); ++n) {
        const QByteArray cut = file.left(n);
        reg.LoadFromBytes(QByteArrayView(cut.constData(), cut.size()));
        for (int i = 0; i < reg.Count(); ++i)
            ASSERT_GT(reg.Page(i), 0);
    }
    for (qsizetype at = 0; at < file.size(); ++at)
        for (char b : { '\0', '#', '\r', '9', 'Z', '\xFF' }) {
            QByteArray changed = file;
            changed[at] = b;
            reg.LoadFromBytes(changed);
            reg.FindKeywordPage("Muster");
            reg.SuggestKeywords({ "muster" }, -1);
        }
}

TEST(RegisterModels, ListTypeAheadAndMergedOrder)
{
    Lemmata first({ QStringLiteral("Personen"), QStringLiteral("Orte") }, QString());
    ASSERT_TRUE(first.LoadFromBytes(Cp("Zürich#B5\nBach#A1\nÄrger#A2\nMann, Thomas#A9\n")));
    Lemmata second({ QStringLiteral("Stichwörter") }, QString());
    ASSERT_TRUE(second.LoadFromBytes(Cp("Bach#A3\nAnker#A4\nHaus#A6\n")));

    // Persons only, pages outside 1..5 hidden.
    LemmataListModel list;
    // 1u keeps only the first group, and the filter hides page 9. That removes Mann, Thomas and
    // the group-B Zürich, leaving Ärger and Bach.
    list.Fill(&first, 1u, [](int page) { return page <= 5; });
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_EQ(list.data(list.index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("Ärger"));
    EXPECT_EQ(list.data(list.index(1, 1), Qt::DisplayRole).toString(), QStringLiteral("Personen"));
    // Type-ahead gives the first row not sorted before the text: "b" is Bach at row 1.
    EXPECT_EQ(list.TypeAhead("b"), 1);
    EXPECT_EQ(list.TypeAhead("a"), 0);
    EXPECT_EQ(list.TypeAhead("zz"), 1); // all below: the last row
    EXPECT_EQ(list.PageAt(1), 1);

    LibRegisterModel merged;
    ASSERT_TRUE(merged.Register().Build({ { &first, QStringLiteral("Eins"), true, nullptr },
        { &second, QStringLiteral("Zwei"), false, nullptr } }));
    merged.ShowAll();
    QStringList rows;
    for (int r = 0; r < merged.rowCount(); ++r)
        rows << merged.data(merged.index(r, 0), Qt::DisplayRole).toString() + QLatin1Char('/')
                + merged.data(merged.index(r, 2), Qt::DisplayRole).toString();
    // Column 2 names the source register, and a keyword found in both, such as Bach, appears once
    // for each register.
    EXPECT_EQ(rows, QStringList({ "Anker/Zwei", "Ärger/Eins", "Bach/Eins", "Bach/Zwei", "Haus/Zwei", "Mann, Thomas/Eins",
                        "Zürich/Eins" }));
    EXPECT_EQ(merged.TypeAhead("h"), 4);

    const std::optional<ExprStruct> pattern = RegisterSearchPattern(QStringLiteral("AN"), false, false);
    ASSERT_TRUE(pattern);
    // "AN" matches Anker and Mann, Thomas without regard to case. Of those two rows, "b" first
    // reaches row 1.
    EXPECT_EQ(merged.Filter(*pattern), 2); // Anker, Mann
    EXPECT_EQ(merged.TypeAhead("b"), 1);
    EXPECT_FALSE(RegisterSearchPattern(QStringLiteral("[a"), false, false));
}

TEST(Lemmata, WordListOfMarkedText)
{
    // Lower case, stop words out, stems in, a hyphen at a line end joins.
    const QList<QByteArray> words = KeywordWordList({ Cp("  Die Häuser des alten Hafen-"), Cp("meisters, und"),
        Cp("Œuvre 1850 ×x") });
    // "Hafen-" at a line end joins "meisters" before stemming, and the number 1850 is dropped.
    EXPECT_EQ(words, QList<QByteArray>({ Cp("häus"), Cp("alt"), Cp("hafenmeist"), Cp("œuvr"), "x" }));
    // Stop words and an empty line alone give an empty list.
    EXPECT_TRUE(KeywordWordList({ "und die", "" }).isEmpty());
}
