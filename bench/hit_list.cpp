// The volume window's hit list and colour filters: a search with 100,000 hits
// delivered from the worker (all of it, and the first batch), and the colour
// filters' cost per word painted.
#include "search/FarbFilters.h"
#include "search/HitSearchRun.h"
#include "search/SearchMemorySource.h"
#include "search/SearchPageTokens.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <benchmark/benchmark.h>

using namespace folianto;

namespace {

// Builds 25,000 pages of 40 words. Words 0, 10, 20 and 30 of each page are "haus", giving 4 ×
// 25,000 = 100,000 hits. The rest are filler words chosen by w % 6. The index is built once and
// shared by every pass.
std::shared_ptr<const Index> hundredThousandHits()
{
    static std::shared_ptr<const Index> index = [] {
        std::vector<std::vector<PageIndexToken>> pages(25000);
        const char* filler[] = { "der", "die", "und", "mit", "von", "zu" };
        for (auto& page : pages) {
            for (int w = 0; w < 40; ++w) {
                PageIndexToken token;
                token.word = w % 10 == 0 ? QByteArray("haus") : QByteArray(filler[w % 6]);
                page.push_back(token);
            }
        }
        return std::make_shared<const Index>(std::make_shared<MemoryIndexSource>(pages, false));
    }();
    return index;
}

void BM_HitList100k(benchmark::State& state)
{
    const std::shared_ptr<const Index> index = hundredThousandHits();
    SearchRequest request;
    request.expression = "haus";
    HitSearchRun::Options options;
    // The cap is far above 100,000, so no hit is cut off.
    options.maxHits = 1000000;
    double firstBatchMs = 0;
    int hits = 0;
    for (auto _ : state) {
        HitSearchRun run;
        QElapsedTimer clock;
        bool first = true;
        // Adds up, over all passes, the time from clock.start() to the first batch, together with
        // the hits delivered. The first flag keeps later batches out of the timing.
        QObject::connect(&run, &HitSearchRun::hitBatch, [&](const HitBatch& batch, int) {
            if (first)
                firstBatchMs += static_cast<double>(clock.nsecsElapsed()) / 1e6;
            first = false;
            hits += static_cast<int>(batch.size());
        });
        QEventLoop loop;
        // Both connections are made before Start, so no batch or finish signal is missed. exec()
        // returns once finished quits the loop.
        QObject::connect(&run, &HitSearchRun::finished, &loop, &QEventLoop::quit);
        clock.start();
        run.Start(index, request, std::nullopt, options);
        loop.exec();
    }
    // The sums are divided by the number of passes to give per-pass averages.
    state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
    state.counters["first_batch_ms"] = firstBatchMs / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HitList100k)->Unit(benchmark::kMillisecond);

// One page's words (about 400) through three stored filters and the search filter.
void BM_ColourFiltersPerPage(benchmark::State& state)
{
    FarbFilters filters;
    filters.AddFilter(true, "k\xF6ln* cologne*", false, false, 3);
    filters.AddFilter(true, "bonn", false, false, 9);
    filters.AddFilter(true, "haus*", true, false, 5);
    filters.SetSearchFilter("leben", false, false);
    // The 11 words are cycled over 400 to stand in for one page's worth of painted words.
    const QByteArray words[] = { "Der", "Mann", "ging", "durch", "K\xF6ln", "und", "sah", "ein", "Haus", "am", "Rhein" };
    for (auto _ : state) {
        int coloured = 0;
        for (int w = 0; w < 400; ++w)
            coloured += filters.TextColor(words[w % 11], 0) != 0;
        benchmark::DoNotOptimize(coloured);
    }
}
BENCHMARK(BM_ColourFiltersPerPage)->Unit(benchmark::kMicrosecond);

}

int main(int argc, char** argv)
{
    // The QCoreApplication gives HitSearchRun's signals and the QEventLoop an application object.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
