// Full-text index on the synthetic volume of 100,000 pages and 30 million
// words: building it, opening the index, and a hash lookup. The volume is
// built once into the build tree and reused by later runs.
#include "authoring/SyntheticVolume.h"
#include "search/IndexFiles.h"
#include "volume/VolumeFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <benchmark/benchmark.h>

#include <optional>

namespace {

using namespace folianto;

// The folder comes from the build-time define FOLIANTO_SYNTHETIC_DIR, so every run reuses the same
// volume in the build tree.
QString volumeFolder()
{
    return QStringLiteral(FOLIANTO_SYNTHETIC_DIR);
}

bool ensureVolume()
{
    // The function-local static runs this lambda at most once per process, and every benchmark
    // reuses its result. An existing Data/Index.ttx counts as a finished volume from an earlier
    // run, so the long write is skipped.
    static const bool ready = [] {
        if (QFile::exists(volumeFolder() + QStringLiteral("/Data/Index.ttx")))
            return true;
        authoring::SyntheticOptions options;
        options.pages = 100000;
        options.words = 30000000;
        options.outDir = volumeFolder();
        return authoring::WriteSyntheticVolume(options);
    }();
    return ready;
}

void BM_BuildSyntheticVolume(benchmark::State& state)
{
    for (auto _ : state) {
        authoring::SyntheticOptions options;
        options.pages = 100000;
        options.words = 30000000;
        // The volume is written to a sibling folder with a -build suffix, so a timed build never
        // touches the volume that the other benchmarks reuse. The removal below sits inside the
        // loop and is timed too.
        options.outDir = volumeFolder() + QStringLiteral("-build");
        if (!authoring::WriteSyntheticVolume(options))
            state.SkipWithError("word list missing or volume not written");
        QDir(options.outDir).removeRecursively();
    }
}
// Runs one iteration, reported in seconds, because a single build of 30 million words takes long.
BENCHMARK(BM_BuildSyntheticVolume)->Iterations(1)->Unit(benchmark::kSecond);

void BM_OpenIndex(benchmark::State& state)
{
    if (!ensureVolume()) {
        state.SkipWithError("synthetic volume missing");
        return;
    }
    const VolumeFolder folder(volumeFolder());
    for (auto _ : state) {
        // A fresh IndexFiles on each pass makes the time cover a whole open from the folder.
        IndexFiles index;
        benchmark::DoNotOptimize(index.Open(folder, QStringLiteral("Data/Index")));
    }
}
BENCHMARK(BM_OpenIndex)->Unit(benchmark::kMillisecond);

void BM_HashLookup(benchmark::State& state)
{
    if (!ensureVolume()) {
        state.SkipWithError("synthetic volume missing");
        return;
    }
    IndexFiles index;
    if (!index.Open(VolumeFolder(volumeFolder()), QStringLiteral("Data/Index"))) {
        state.SkipWithError("index unavailable");
        return;
    }
    std::vector<QByteArray> words;
    // Walks the records in order from FirstRecord and keeps at most 4096 words. A smaller index
    // gives fewer words.
    for (std::optional<WordRecord> r = index.FirstRecord(); r && words.size() < 4096; r = index.NextRecord(*r))
        words.push_back(r->word.toByteArray());
    // Added last, so each cycle also looks up one word that was not taken from the record walk.
    words.push_back("gibtesnicht");
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(index.FindWord(words[i]));
        // Wraps around the list. With 4097 entries the index goes 4095, 4096, 0.
        i = (i + 1) % words.size();
    }
}
BENCHMARK(BM_HashLookup)->Unit(benchmark::kMicrosecond);

}

BENCHMARK_MAIN();
