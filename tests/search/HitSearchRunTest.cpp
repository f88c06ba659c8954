#include "SearchVolumeBuilder.h"

#include "search/HitSearchRun.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <new>

#include <gtest/gtest.h>

using namespace folianto;
using namespace folianto::test;

namespace {

std::shared_ptr<const Index> indexWith(int hits, int wordsPerPage = 1)
{
    SearchVolumeBuilder b;
    for (int i = 0; i < hits; ++i)
        b.Words(wordsPerPage == 1 ? "haus x" : "haus x haus y haus z").EndPage();
    return std::make_shared<const Index>(std::make_shared<MemoryIndexSource>(b.Pages(), false));
}

struct Received
{
    std::vector<int> batchSizes;
    std::vector<SearchHit> hits;
    std::vector<int> codes;
    bool numbersInOrder = true;
    std::optional<HitListOutcome> outcome;

    void connect(HitSearchRun& run)
    {
        QObject::connect(&run, &HitSearchRun::started, [this](int code) { codes.push_back(code); });
        QObject::connect(&run, &HitSearchRun::hitBatch, [this](const HitBatch& batch, int first) {
            numbersInOrder = numbersInOrder && first == static_cast<int>(hits.size()) + 1;
            batchSizes.push_back(static_cast<int>(batch.size()));
            hits.insert(hits.end(), batch.begin(), batch.end());
        });
        QObject::connect(&run, &HitSearchRun::finished, [this](const HitListOutcome& o) { outcome = o; });
    }
};

void waitFor(HitSearchRun& run)
{
    QEventLoop loop;
    QObject::connect(&run, &HitSearchRun::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    if (run.Busy())
        loop.exec();
}

SearchRequest haus()
{
    SearchRequest request;
    request.expression = "haus";
    return request;
}

}

// The hits reach the owner in batches, in text order: the first alone, then
// the rest, numbered without gaps; the status follows the maximum.
TEST(HitSearchRun, BatchesArriveInTextOrder)
{
    HitSearchRun run;
    Received got;
    got.connect(run);
    HitSearchRun::Options options;
    options.maxHits = 2500;
    options.batchSize = 100;
    ASSERT_TRUE(run.Start(indexWith(1000, 3), haus(), std::nullopt, options));
    EXPECT_FALSE(run.Start(indexWith(1), haus(), std::nullopt, options)) << "one search at a time";
    waitFor(run);
    ASSERT_TRUE(got.outcome);
    EXPECT_EQ(got.codes, std::vector<int> { SearchReady });
    EXPECT_EQ(got.hits.size(), 2500u);
    EXPECT_EQ(got.outcome->hits, 2500);
    EXPECT_TRUE(got.outcome->reachedMax);
    EXPECT_EQ(got.outcome->status, "2500+ Fundstellen");
    ASSERT_GE(got.batchSizes.size(), 2u);
    EXPECT_EQ(got.batchSizes.front(), 1);
    EXPECT_TRUE(got.numbersInOrder);
    EXPECT_TRUE(std::is_sorted(got.hits.begin(), got.hits.end(), [](const SearchHit& a, const SearchHit& b) {
        return std::pair(a.page, a.wordNumber) < std::pair(b.page, b.wordNumber);
    }));
    EXPECT_FALSE(run.Busy());
}

// A syntax error is told at once and ends the search with no hits; the word
// forms are collected when asked for.
TEST(HitSearchRun, ErrorsAndWordForms)
{
    HitSearchRun run;
    Received got;
    got.connect(run);
    SearchRequest bad;
    bad.expression = "haus &";
    ASSERT_TRUE(run.Start(indexWith(5), bad, std::nullopt, {}));
    waitFor(run);
    EXPECT_EQ(got.codes, std::vector<int> { SearchSyntaxError });
    EXPECT_TRUE(got.hits.empty());
    ASSERT_TRUE(got.outcome);
    EXPECT_EQ(got.outcome->status, "Keine Fundstelle.");

    Received forms;
    forms.connect(run);
    HitSearchRun::Options options;
    options.collectForms = true;
    ASSERT_TRUE(run.Start(indexWith(5), haus(), std::nullopt, options));
    waitFor(run);
    EXPECT_EQ(run.Forms().CountOf("haus"), 5);

    Received none;
    none.connect(run);
    ASSERT_TRUE(run.Start(nullptr, haus(), std::nullopt, {}));
    waitFor(run);
    EXPECT_EQ(none.codes, std::vector<int> { SearchNoIndex });
}

// Cancelling in the middle stops the worker; what arrived is a prefix of the
// hits in order, and the outcome says so.
TEST(HitSearchRun, CancelMidSearch)
{
    HitSearchRun run;
    Received got;
    got.connect(run);
    QObject::connect(&run, &HitSearchRun::hitBatch, &run, [&run](const HitBatch&, int) { run.Cancel(); });
    HitSearchRun::Options options;
    options.maxHits = 300000;
    options.batchSize = 64;
    ASSERT_TRUE(run.Start(indexWith(20000, 3), haus(), std::nullopt, options));
    waitFor(run);
    ASSERT_TRUE(got.outcome);
    EXPECT_TRUE(got.outcome->cancelled);
    EXPECT_LT(got.hits.size(), 60000u);
    EXPECT_TRUE(got.numbersInOrder);
}

// Only pages of the selection give hits.
TEST(HitSearchRun, SelectionRestricts)
{
    HitSearchRun run;
    Received got;
    got.connect(run);
    Fundstellen selection(1, 10);
    selection.Add(3);
    selection.Add(7);
    ASSERT_TRUE(run.Start(indexWith(10), haus(), selection, {}));
    waitFor(run);
    ASSERT_EQ(got.hits.size(), 2u);
    EXPECT_EQ(got.hits[0].page, 3);
    EXPECT_EQ(got.hits[1].page, 7);
}

namespace {

// An index whose token reads fail the way damaged data or a failed
// allocation make the engine fail: by throwing.
class FailingTokens final : public IndexSource
{
public:
    explicit FailingTokens(std::shared_ptr<const IndexSource> source) : m_source(std::move(source)) { }
    bool Available() const override { return true; }
    int SlotCount() const override { return m_source->SlotCount(); }
    int PageCount() const override { return m_source->PageCount(); }
    int PageStart(int page) const override { return m_source->PageStart(page); }
    std::optional<IndexWordEntry> FindWord(QByteArrayView word) const override { return m_source->FindWord(word); }
    void ScanWords(const std::function<bool(const IndexWordEntry&)>& visit) const override
    {
        m_source->ScanWords(visit);
    }
    void ReadPages(const IndexWordEntry& entry, Fundstellen& pages) const override
    {
        m_source->ReadPages(entry, pages);
    }
    int ReadTokens(int, std::span<std::uint32_t>) const override { throw std::bad_alloc(); }
    int FindToken(int, int, std::uint32_t, std::uint32_t) const override { throw std::bad_alloc(); }
    QByteArray Spelling(std::uint32_t wordId) const override { return m_source->Spelling(wordId); }
    bool HasRegionTable() const override { return false; }
    std::optional<IndexRegion> FindRegion(int, int, int) const override { return std::nullopt; }

private:
    std::shared_ptr<const IndexSource> m_source;
};

}

// The engine failing while the hits are collected ends the search in order:
// the owner hears of it (to show "Interner Fehler bei der Suche.") and the
// run is idle again, ready for the next search.
TEST(HitSearchRun, AFailingEngineEndsTheSearchInOrder)
{
    SearchVolumeBuilder b;
    for (int i = 0; i < 20; ++i)
        b.Words("haus x").EndPage();
    const auto failing = std::make_shared<const Index>(
        std::make_shared<FailingTokens>(std::make_shared<MemoryIndexSource>(b.Pages(), false)));
    HitSearchRun run;
    Received got;
    got.connect(run);
    ASSERT_TRUE(run.Start(failing, haus(), std::nullopt, {}));
    waitFor(run);
    ASSERT_TRUE(got.outcome) << "the search never ended";
    EXPECT_TRUE(got.outcome->internalError);
    EXPECT_FALSE(run.Busy());

    Received again;
    again.connect(run);
    ASSERT_TRUE(run.Start(indexWith(3), haus(), std::nullopt, {}));
    waitFor(run);
    ASSERT_TRUE(again.outcome);
    EXPECT_FALSE(again.outcome->internalError);
    EXPECT_EQ(again.outcome->hits, 3);
}
