// The fixed cost of a search on the sample dictionary (build/samples, made by
// samples/build-samples.sh; FOLIANTO_DICTIONARY names another volume): a rare
// word's search, start to last hit, with and without the word positions, and
// its steps alone (starting the search, walking its hits).
#include "SearchBenchVolumes.h"

#include "search/Index.h"
#include "search/IndexFileSource.h"
#include "volume/Band.h"

#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace folianto;
using namespace folianto::bench;

QString dictionaryFolder()
{
    const QString chosen = qEnvironmentVariable("FOLIANTO_DICTIONARY");
    if (!chosen.isEmpty())
        return chosen;
    return QFileInfo(syntheticFolder()).path() + QStringLiteral("/samples/DeutschEnglisch");
}

struct Dictionary
{
    std::unique_ptr<Band> band;
    std::shared_ptr<const Index> index;
    QueryWords words;
};

const Dictionary* dictionary()
{
    static const std::unique_ptr<Dictionary> loaded = []() -> std::unique_ptr<Dictionary> {
        auto d = std::make_unique<Dictionary>();
        d->band = std::make_unique<Band>(dictionaryFolder());
        d->index = d->band->SearchIndex();
        const auto* source = d->index ? dynamic_cast<const IndexFileSource*>(&d->index->Source()) : nullptr;
        if (!source || !d->index->Available())
            return nullptr;
        source->PreparePositions();
        d->words = pickQueryWords(source->Files());
        return d;
    }();
    return loaded.get();
}

SearchRequest rareWord(const Dictionary& d)
{
    SearchRequest request;
    request.expression = d.words.rare;
    return request;
}

void BM_RareWord(benchmark::State& state)
{
    const Dictionary* d = dictionary();
    if (!d) {
        state.SkipWithError("sample dictionary missing (samples/build-samples.sh)");
        return;
    }
    const SearchRequest request = rareWord(*d);
    qint64 hits = 0;
    for (auto _ : state) {
        SearchStart start = d->index->StartSearch(request);
        hits = 0;
        SearchHit hit;
        while (start.search && start.search->NextHit(nullptr, 0, hit))
            ++hits;
    }
    state.SetLabel(request.expression.toStdString());
    state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_RareWord);

void BM_RareWordStartOnly(benchmark::State& state)
{
    const Dictionary* d = dictionary();
    if (!d) {
        state.SkipWithError("sample dictionary missing (samples/build-samples.sh)");
        return;
    }
    const SearchRequest request = rareWord(*d);
    for (auto _ : state) {
        SearchStart start = d->index->StartSearch(request);
        benchmark::DoNotOptimize(start.search.get());
    }
}
BENCHMARK(BM_RareWordStartOnly);

}

BENCHMARK_MAIN();
