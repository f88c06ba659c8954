/*
 * Checks how pages are divided into sections for topic search and how a search over those sections
 * is scored. Fixed divisions and contents ranges are compared as first/last pairs. The scoring
 * tests share one six-page volume, built once per suite into a temporary folder. Each run opens
 * that volume, starts a TopicSearchRun on its search index with the given topic lines and
 * sections, waits, and returns what the finished signal delivered.
 */
#include "annotations/TopicSearch.h"

#include "authoring/VolumeBuilder.h"
#include "volume/Band.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

using namespace folianto;

namespace {

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Flattens divisions into first/last page pairs so EXPECT_EQ can compare and print them.
std::vector<std::pair<int, int>> pairs(const PageDivs& divs)
{
    std::vector<std::pair<int, int>> out;
    for (const PageDiv& d : divs)
        out.emplace_back(d.first, d.last);
    return out;
}

using Pairs = std::vector<std::pair<int, int>>;

// Six pages: "haus" twice on page 1, "baum" on page 3, both on page 5.
class TopicSearch : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        const QString source = dir->filePath(QStringLiteral("band.fvs"));
        ASSERT_TRUE(writeFile(source,
            "volume: 7\ntitle: Themenband\n---\n= Teil\n\nhaus und "
            "haus\n\n\\newpage\nnichts\n\n\\newpage\nein baum\n\n"
            "\\newpage\nleer\n\n\\newpage\nhaus am baum\n\n\\newpage\nende\n"));
        volume = dir->filePath(QStringLiteral("Band"));
        // Every scoring test searches this built volume, so a failed build stops the suite here.
        ASSERT_TRUE(authoring::BuildVolume(source, volume).ok);
    }
    static void TearDownTestSuite()
    {
        delete dir;
        dir = nullptr;
    }

    static TopicOutcome run(const QStringList& lines, PageDivs sections)
    {
        Band band(volume);
        band.Open();
        EXPECT_TRUE(band.IsOpen());
        TopicSearchRun search;
        std::optional<TopicOutcome> outcome;
        // Connected before Start so the finished signal cannot be missed; the outcome stays empty
        // if the signal never comes.
        QObject::connect(&search, &TopicSearchRun::finished, [&](const TopicOutcome& o) { outcome = o; });
        EXPECT_TRUE(search.Start(band.SearchIndex(), lines, std::move(sections)));
        search.Wait();
        EXPECT_TRUE(outcome.has_value());
        // An outcome that never arrived falls back to a default, so the test fails on its
        // expectations instead of crashing.
        return outcome.value_or(TopicOutcome {});
    }

    static inline QTemporaryDir* dir = nullptr;
    static inline QString volume;
};

}

TEST(TopicSections, FixedSizes)
{
    EXPECT_EQ(pairs(FixedPageDivs(20, 7)), Pairs({ { 1, 7 }, { 8, 14 }, { 15, 20 } }));
    EXPECT_EQ(pairs(FixedPageDivs(14, 7)), Pairs({ { 1, 7 }, { 8, 14 } }));
    EXPECT_EQ(pairs(FixedPageDivs(3, 1)), Pairs({ { 1, 1 }, { 2, 2 }, { 3, 3 } }));
    // A section size above the page count gives one section covering all pages.
    EXPECT_EQ(pairs(FixedPageDivs(5, 500)), Pairs({ { 1, 5 } }));
    // Fewer than one page per section would divide by zero: it counts as one.
    EXPECT_EQ(pairs(FixedPageDivs(2, 0)), Pairs({ { 1, 1 }, { 2, 2 } }));
    EXPECT_EQ(pairs(FixedPageDivs(2, -3)), Pairs({ { 1, 1 }, { 2, 2 } }));
    EXPECT_TRUE(FixedPageDivs(0, 7).empty());
}

TEST(TopicSections, ContentsRangesAreCutToTheVolume)
{
    const std::vector<Inhalt::PageRange> ranges { { 1, 4 }, { 5, 5 }, { 9, 3 }, { -2, 0 }, { 6, 99 } };
    // Ranges whose first page lies after their last or whose last page is below 1 are dropped, and
    // the one running past page 10 is cut there.
    EXPECT_EQ(pairs(ContentsPageDivs(ranges, 10)), Pairs({ { 1, 4 }, { 5, 5 }, { 6, 10 } }));
}

TEST_F(TopicSearch, ScoresWeightedHitDensity)
{
    // Weights 2 (haus) and 1 (baum): sections 1-2, 3-4, 5-6 get 4, 1 and 3
    // weighted hits, densities 2, 0.5 and 1.5.
    const TopicOutcome outcome = run({ QStringLiteral("haus"), QStringLiteral("baum") }, FixedPageDivs(6, 2));
    EXPECT_EQ(outcome.result, -1);
    // The scores are the densities scaled so the highest is 100: 2/2, 0.5/2 and 1.5/2.
    EXPECT_EQ(outcome.scores, MatchResults({ 100, 25, 75 }));
}

TEST_F(TopicSearch, BlankLinesScoreNothing)
{
    // Six pages in sections of three give two sections, and the blank and empty lines add no hits
    // to either.
    const TopicOutcome outcome = run({ QStringLiteral("  "), QString() }, FixedPageDivs(6, 3));
    EXPECT_EQ(outcome.result, -1);
    EXPECT_EQ(outcome.scores, MatchResults({ 0, 0 }));
}

TEST_F(TopicSearch, FaultyLineIsNamed)
{
    const TopicOutcome outcome
        = run({ QStringLiteral("haus"), QString(), QStringLiteral("(baum") }, FixedPageDivs(6, 2));
    // The result names the faulty line by its zero-based position, counting the empty line before
    // it; -1 in the other tests means no line failed.
    EXPECT_EQ(outcome.result, 2);
}
