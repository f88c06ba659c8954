// The keyword register: the sample dictionary's register (206,204 entries)
// read and sorted, and a merged library register of two million synthetic
// entries built and searched by type-ahead.
#include "search/Lemmata.h"
#include "search/RegisterModels.h"

#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <random>

using namespace folianto;

namespace {

QString DictionaryRegister()
{
    // The sample library beside the benchmarks in the build tree.
    return QDir::cleanPath(QStringLiteral(FOLIANTO_SYNTHETIC_DIR "/../samples/DeutschEnglisch/Data/Lemmata.txt"));
}

// Skips with an error when the sample file is absent, rather than timing a load of nothing. Each
// iteration builds and loads a new register, so the timed work covers both construction and Load.
// The "entries" counter holds the Count of the last load.
void BM_LoadDictionaryRegister(benchmark::State& state)
{
    QFile file(DictionaryRegister());
    if (!file.exists()) {
        state.SkipWithError("sample library missing: run scripts/run.sh or scripts/test.sh first");
        return;
    }
    for (auto _ : state) {
        Lemmata reg({ QStringLiteral("Stichwörter") }, DictionaryRegister());
        reg.Load();
        state.counters["entries"] = reg.Count();
    }
}
BENCHMARK(BM_LoadDictionaryRegister)->Unit(benchmark::kMillisecond);

// Twenty registers of 100,000 made-up keywords each.
std::vector<std::unique_ptr<Lemmata>> SyntheticRegisters()
{
    static const char* const syllables[] = { "ber", "gen", "wal", "d\xE4", "mor", "sch\xF6", "ta", "li", "\xFC" "ber",
        "haus", "stra\xDF", "en", "kel", "ro", "mann", "feld" };
    // The fixed seed makes every call build the same twenty registers, so the merge and type-ahead
    // benchmarks see identical input from run to run.
    std::mt19937 rng(11);
    std::vector<std::unique_ptr<Lemmata>> registers;
    for (int v = 0; v < 20; ++v) {
        QByteArray file;
        for (int i = 0; i < 100000; ++i) {
            // Each keyword joins 2 to 5 syllables, since rng() % 4 yields 0 to 3. Its line then
            // ends with "#A", a number from 1 to 50000, and CRLF.
            const int n = 2 + static_cast<int>(rng() % 4);
            for (int s = 0; s < n; ++s)
                file += syllables[rng() % std::size(syllables)];
            file += "#A" + QByteArray::number(1 + rng() % 50000) + "\r\n";
        }
        // The path is left empty because the content comes from LoadFromBytes rather than from a
        // file.
        auto reg = std::make_unique<Lemmata>(QStringList { QStringLiteral("Stichwörter") }, QString());
        reg->LoadFromBytes(file);
        registers.push_back(std::move(reg));
    }
    return registers;
}

// The registers are built before the timed loop, so only the merge is timed. The source list is
// rebuilt in each iteration because Build takes it by move.
void BM_MergeTwoMillionEntries(benchmark::State& state)
{
    const auto registers = SyntheticRegisters();
    for (auto _ : state) {
        std::vector<MergedRegister::Source> sources;
        for (const auto& reg : registers)
            sources.push_back({ reg.get(), QStringLiteral("Band"), true, nullptr });
        MergedRegister merged;
        merged.Build(std::move(sources));
        state.counters["entries"] = merged.Count();
    }
}
// Fixed at three iterations because each one merges two million entries.
BENCHMARK(BM_MergeTwoMillionEntries)->Unit(benchmark::kMillisecond)->Iterations(3);

// The merged register is built once, outside the loop. Each iteration times one TypeAhead on the
// next of the nine prefixes, cycling through them, so the average covers both one-letter and
// longer prefixes.
void BM_TypeAheadInTwoMillion(benchmark::State& state)
{
    const auto registers = SyntheticRegisters();
    LibRegisterModel model;
    std::vector<MergedRegister::Source> sources;
    for (const auto& reg : registers)
        sources.push_back({ reg.get(), QStringLiteral("Band"), true, nullptr });
    model.Register().Build(std::move(sources));
    model.ShowAll();
    const QByteArray typed[] = { "h", "ha", "hau", "haus", "m", "mo", "mor", "morg", "\xFC" "b" };
    size_t i = 0;
    // DoNotOptimize keeps the TypeAhead result from being discarded, so the call cannot be
    // optimized away.
    for (auto _ : state)
        benchmark::DoNotOptimize(model.TypeAhead(typed[i++ % std::size(typed)]));
}
BENCHMARK(BM_TypeAheadInTwoMillion)->Unit(benchmark::kMicrosecond);

}

BENCHMARK_MAIN();
