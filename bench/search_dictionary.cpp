// Searches on the sample dictionary (build/samples, made by
// samples/build-samples.sh; FOLIANTO_DICTIONARY names another volume), the
// word positions built: the query classes of the peer comparison, start to
// last hit, and a rare word's start alone (the fixed cost of a search).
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

// A non-empty FOLIANTO_DICTIONARY takes precedence. Otherwise the folder is
// samples/DeutschEnglisch beside the synthetic folder: for a synthetic folder of /b/synthetic this
// gives /b/samples/DeutschEnglisch.
QString dictionaryFolder()
{
    const QString chosen = qEnvironmentVariable("FOLIANTO_DICTIONARY");
    if (!chosen.isEmpty())
        return chosen;
    return QFileInfo(syntheticFolder()).path() + QStringLiteral("/samples/DeutschEnglisch");
}

struct Dictionary
{
    // The Band is kept alive for the whole program along with the index it supplied.
    std::unique_ptr<Band> band;
    std::shared_ptr<const Index> index;
    QueryWords words;
};

const Dictionary* dictionary()
{
    // Built once and shared by every benchmark here. Yields null when the Band has no index, when
    // the index is unavailable, or when its source is not an IndexFileSource.
    static const std::unique_ptr<Dictionary> loaded = []() -> std::unique_ptr<Dictionary> {
        auto d = std::make_unique<Dictionary>();
        d->band = std::make_unique<Band>(dictionaryFolder());
        d->index = d->band->SearchIndex();
        // The cast is needed because PreparePositions and Files are called on the file source. Any
        // other kind of source gives null, and the benchmarks skip.
        const auto* source = d->index ? dynamic_cast<const IndexFileSource*>(&d->index->Source()) : nullptr;
        if (!source || !d->index->Available())
            return nullptr;
        // Positions are prepared here, before any timing, so every timed search uses them.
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

// A start without a search ends the loop at once and counts zero hits; no result code is checked.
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
        // Reset in each iteration, so the counter holds the hits of one complete search.
        hits = 0;
        SearchHit hit;
        while (start.search && start.search->NextHit(nullptr, 0, hit))
            ++hits;
    }
    state.SetLabel(request.expression.toStdString());
    state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_RareWord);

// The rare word has its own two benchmarks; these four classes are timed from start to last hit.
enum class Query { Common, Phrase, Near, Prefix };

void BM_Query(benchmark::State& state, Query query)
{
    const Dictionary* d = dictionary();
    if (!d) {
        state.SkipWithError("sample dictionary missing (samples/build-samples.sh)");
        return;
    }
    SearchRequest request;
    switch (query) {
    case Query::Common:
        request.expression = d->words.common;
        break;
    case Query::Phrase:
        request.expression = d->words.common + ' ' + d->words.second;
        break;
    case Query::Near:
        request.expression = d->words.common + '&' + d->words.second;
        request.distance = 20;
        break;
    case Query::Prefix:
        request.expression = "haus*";
        break;
    }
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
BENCHMARK_CAPTURE(BM_Query, CommonWord, Query::Common)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Query, Phrase, Query::Phrase)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Query, AndWithin20, Query::Near)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Query, PrefixHaus, Query::Prefix)->Unit(benchmark::kMicrosecond);

// Times StartSearch alone and draws no hits, which gives the fixed cost of a search. Destroying
// the SearchStart at the end of each iteration is also timed. DoNotOptimize on the search pointer
// keeps the start from being optimized away.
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
