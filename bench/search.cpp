// Full-text search on the synthetic volume of 100,000 pages and 30 million
// words, one benchmark per query class, and a library search over 50 volumes
// in parallel. Every run delivers every hit (page and word number).
#include "SearchBenchVolumes.h"

#include "search/Index.h"
#include "search/IndexFileSource.h"
#include "volume/Band.h"

#include <QtConcurrent/QtConcurrentMap>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace folianto;
using namespace folianto::bench;

// Two indexes over the same files: `index` has prepared word positions and `scanIndex` has
// positions disabled. `words` holds the query words picked from those files.
struct Volume
{
    std::shared_ptr<const IndexFileSource> source;
    std::unique_ptr<Index> index;
    // The same index opened once more and never given word positions: every
    // search scans the tokens of its candidate pages, as the first searches of
    // a volume do while the positions are being built.
    std::shared_ptr<const IndexFileSource> scanSource;
    std::unique_ptr<Index> scanIndex;
    QueryWords words;
};

const Volume* volume()
{
    // Built once, on the first call, and shared by every benchmark in this program. A null result
    // is kept as well, so a missing volume or unavailable index is not retried and each benchmark
    // simply skips.
    static const std::unique_ptr<Volume> loaded = []() -> std::unique_ptr<Volume> {
        if (!ensureSyntheticVolume())
            return nullptr;
        auto v = std::make_unique<Volume>();
        v->source = std::make_shared<const IndexFileSource>(
            VolumeFolder(syntheticFolder()), QStringLiteral("Data/Index"), QStringList { QStringLiteral("Titel") }, true);
        if (!v->source->Available())
            return nullptr;
        v->index = std::make_unique<Index>(v->source);
        // Prepared before any timing, so that preparing the positions stays outside the timed
        // loops of the searches on `index`.
        v->source->PreparePositions();
        v->scanSource = std::make_shared<const IndexFileSource>(
            VolumeFolder(syntheticFolder()), QStringLiteral("Data/Index"), QStringList { QStringLiteral("Titel") }, true);
        // Positions are disabled before the Index is made over this source.
        v->scanSource->DisablePositions();
        v->scanIndex = std::make_unique<Index>(v->scanSource);
        v->words = pickQueryWords(v->source->Files());
        return v;
    }();
    return loaded.get();
}

// Returns -1 when StartSearch does not report SearchReady, so a failed start shows up as -1 rather
// than as zero hits. Otherwise it calls NextHit until it returns false, counting every hit the
// search delivers.
qint64 allHits(const Index& index, const SearchRequest& request)
{
    SearchStart start = index.StartSearch(request);
    if (start.result != SearchReady)
        return -1;
    qint64 hits = 0;
    SearchHit hit;
    while (start.search->NextHit(nullptr, 0, hit))
        ++hits;
    return hits;
}

enum class Query { Rare, Common, Phrase, Near, Prefix, Tolerant };

// The query class chooses the expression. Phrase joins the common and second words with a space.
// Near joins them with '&' and sets a distance of 20. Prefix and Tolerant use fixed expressions,
// and Tolerant also sets phonetic. When `scan` is set, the search runs on the index without
// positions.
void BM_Search(benchmark::State& state, Query query, bool scan = false)
{
    const Volume* v = volume();
    if (!v) {
        state.SkipWithError("synthetic volume missing");
        return;
    }
    SearchRequest request;
    switch (query) {
    case Query::Rare:
        request.expression = v->words.rare;
        break;
    case Query::Common:
        request.expression = v->words.common;
        break;
    case Query::Phrase:
        request.expression = v->words.common + ' ' + v->words.second;
        break;
    case Query::Near:
        request.expression = v->words.common + '&' + v->words.second;
        request.distance = 20;
        break;
    case Query::Prefix:
        request.expression = "haus*";
        break;
    case Query::Tolerant:
        request.expression = "meier";
        request.phonetic = true;
        break;
    }
    qint64 hits = 0;
    const Index& index = scan ? *v->scanIndex : *v->index;
    for (auto _ : state)
        hits = allHits(index, request);
    // The label and counter are set after the loop, so "hits" reports the count of the last
    // iteration.
    state.SetLabel(request.expression.toStdString());
    state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK_CAPTURE(BM_Search, RareWord, Query::Rare)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, CommonWordCount, Query::Common)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, PhraseOfCommonWords, Query::Phrase)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, AndWithinDistance20, Query::Near)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, PrefixHaus, Query::Prefix)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, TolerantMeier, Query::Tolerant)->Unit(benchmark::kMillisecond);
// Five of the six query classes are registered again with scan = true; the tolerant query runs
// only on the index with positions.
BENCHMARK_CAPTURE(BM_Search, RareWordScan, Query::Rare, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, CommonWordCountScan, Query::Common, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, PhraseOfCommonWordsScan, Query::Phrase, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, AndWithinDistance20Scan, Query::Near, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, PrefixHausScan, Query::Prefix, true)->Unit(benchmark::kMillisecond);

// Opening each volume and searching it, the volumes in parallel as the library
// window and the command line do.
void BM_LibrarySearch(benchmark::State& state)
{
    if (!ensureSyntheticLibrary()) {
        state.SkipWithError("synthetic library missing");
        return;
    }
    QStringList volumes;
    for (int v = 0; v < LibraryVolumes; ++v)
        volumes.append(libraryFolder() + QStringLiteral("/Band%1").arg(v + 1, 2, 10, QLatin1Char('0')));
    SearchRequest request;
    request.expression = "haus*";
    qint64 hits = 0;
    for (auto _ : state) {
        const std::vector<qint64> counts
            = QtConcurrent::blockingMapped<std::vector<qint64>>(volumes, [&](const QString& root) {
                  Band band(root);
                  return allHits(*band.SearchIndex(), request);
              });
        // Reset in every iteration, so the counter reflects one pass over all volumes.
        hits = 0;
        for (qint64 n : counts)
            hits += n;
    }
    state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_LibrarySearch)->Unit(benchmark::kMillisecond);

}

BENCHMARK_MAIN();
