// The part of filling the hit list that runs on the window's thread: every
// hit of a search turned into its passage (page titles, atoms, excerpt) and
// added to the volume's hit table, on a volume built by the synthetic writer.
// Reported for the window's most hits (5000) and per 100,000 hits, with the
// time to the first listed hit; page by page as the window makes them
// (HitPassages) and one hit at a time (HitPassage) for comparison.
#include "SearchBenchVolumes.h"

#include "annotations/HitPassages.h"
#include "annotations/Marking.h"
#include "annotations/Stellen.h"
#include "search/Index.h"
#include "volume/Band.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace folianto;

namespace {

struct Volume
{
    QTemporaryDir dir;
    std::unique_ptr<Band> band;
    QByteArray common;

    Volume()
    {
        authoring::SyntheticOptions options;
        options.pages = 4500;
        options.words = 4500 * 300;
        options.outDir = dir.filePath(QStringLiteral("Band"));
        QString error;
        if (!authoring::WriteSyntheticVolume(options, {}, &error))
            qFatal("%s", qPrintable(error));
        IndexFiles index;
        if (!index.Open(VolumeFolder(options.outDir), QStringLiteral("Data/Index")))
            qFatal("no index");
        common = bench::pickQueryWords(index).common;
        band = std::make_unique<Band>(options.outDir);
        band->Open();
    }
};

Volume& volume()
{
    static Volume v;
    return v;
}

template<bool PageByPage>
void hitPassages(benchmark::State& state)
{
    Volume& v = volume();
    Band& band = *v.band;
    Stellen* table = band.Passages(Stellen::SuchKind);
    PassageVolume* source = band.PassageSource();
    ConvPos* context = band.PositionConverter();
    const std::shared_ptr<const Index> index = band.SearchIndex();
    if (!table || !source || !context || !index) {
        state.SkipWithError("volume without passages or index");
        return;
    }
    SearchRequest request;
    request.expression = v.common;
    double firstMs = 0;
    double hits = 0;
    for (auto _ : state) {
        table->Clear();
        QElapsedTimer clock;
        clock.start();
        SearchStart start = index->StartSearch(request);
        SearchHit hit;
        PassageValues values;
        HitPassages maker(*source, *context);
        const auto make = [&] {
            if constexpr (PageByPage)
                return maker.Make(hit.page, hit.wordNumber, values);
            else
                return HitPassage(*source, *context, hit.page, hit.wordNumber, values);
        };
        int listed = 0;
        table->BeginUpdate();
        while (listed < state.range(0) && start.search && start.search->NextHit(nullptr, 0, hit)) {
            if (make() && table->AddPassage(values) && ++listed == 1)
                firstMs += static_cast<double>(clock.nsecsElapsed()) / 1e6;
        }
        table->EndUpdate();
        hits += listed;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["hits"] = hits / iterations;
    state.counters["first_hit_ms"] = firstMs / iterations;
    state.counters["ms_per_100k"] = benchmark::Counter(hits / iterations / 100000.0,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
void BM_HitPassages(benchmark::State& state)
{
    hitPassages<true>(state);
}
void BM_HitPassagesOneByOne(benchmark::State& state)
{
    hitPassages<false>(state);
}
// The window lists at most 5000 hits at first; the longest lists hold 100,000
// (the most common word has about as many hits on this volume).
BENCHMARK(BM_HitPassages)->Arg(5000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HitPassagesOneByOne)->Arg(5000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}

BENCHMARK_MAIN();
