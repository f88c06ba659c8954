// Table of contents of a large volume: 50,000 entries over four levels on
// 200,000 screen pages. Opening the contents (reading and parsing both files,
// building the tree and the page map) should take at most 30 ms; the entry of
// a page is one index into the page map, whatever the page.
#include "authoring/ContentsTreeWriter.h"
#include "volume/Inhalt.h"
#include "volume/VolumeFolder.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

using namespace folianto;

constexpr int Entries = 50000;
constexpr int PagesPerEntry = 4;
constexpr int LastPage = Entries * PagesPerEntry;

std::vector<authoring::ContentsEntry> entries()
{
    std::vector<authoring::ContentsEntry> list;
    list.reserve(Entries);
    // Parts, chapters, sections and articles: 1 + 4 + 4 * 5 + 4 * 5 * 12 of every 100 entries.
    for (int i = 0; i < Entries; ++i) {
        const int inHundred = i % 100;
        const int level = inHundred == 0 ? 1 : inHundred % 25 == 1 ? 2 : inHundred % 5 == 2 ? 3 : 4;
        list.push_back({ level, "Eintrag " + QByteArray::number(i) + " mit einem Titel von mittlerer L\xE4nge",
            1 + i * PagesPerEntry });
    }
    return list;
}

struct Volume
{
    QTemporaryDir dir;
    authoring::ContentsTreeFiles files;
    bool ready = false;

    Volume()
    {
        const auto list = entries();
        const QByteArray title = "Gro\xDF" "er Band";
        if (auto built = authoring::BuildContentsTree(title, list, LastPage)) {
            files = *built;
            ready = authoring::WriteContentsTree(dir.path() + QStringLiteral("/Data"), title, list, LastPage);
        }
    }
};

Volume& volume()
{
    static Volume v;
    return v;
}

void BM_OpenContents(benchmark::State& state)
{
    if (!volume().ready) {
        state.SkipWithError("contents not written");
        return;
    }
    Inhalt contents{ VolumeFolder(volume().dir.path()) };
    for (auto _ : state) {
        contents.Load();
        benchmark::DoNotOptimize(contents.LastPage());
        contents.Unload();
    }
    contents.Load();
    state.counters["entries"] = contents.EntryCount();
    state.counters["lastPage"] = contents.LastPage();
}
BENCHMARK(BM_OpenContents)->Unit(benchmark::kMillisecond);

void BM_ParseContents(benchmark::State& state)
{
    if (!volume().ready) {
        state.SkipWithError("contents not written");
        return;
    }
    Inhalt contents;
    for (auto _ : state) {
        contents.LoadBytes(volume().files.dki, volume().files.dka);
        benchmark::DoNotOptimize(contents.EntryCount());
    }
}
BENCHMARK(BM_ParseContents)->Unit(benchmark::kMillisecond);

// The page map lookup at random pages, and the same for a tree ten times as
// deep in pages: the time per lookup must not grow with the volume.
void BM_EntryOfPage(benchmark::State& state)
{
    if (!volume().ready) {
        state.SkipWithError("contents not written");
        return;
    }
    Inhalt contents;
    contents.LoadBytes(volume().files.dki, volume().files.dka);
    std::mt19937 random(7);
    std::vector<std::int32_t> pages(4096);
    const auto last = static_cast<std::int32_t>(state.range(0));
    for (auto& page : pages)
        page = std::uniform_int_distribution<std::int32_t>(1, std::min(last, contents.LastPage()))(random);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(contents.EntryOfPage(pages[i++ & 4095]));
    }
}
BENCHMARK(BM_EntryOfPage)->Arg(1000)->Arg(LastPage);

void BM_PagePath(benchmark::State& state)
{
    if (!volume().ready) {
        state.SkipWithError("contents not written");
        return;
    }
    Inhalt contents;
    contents.LoadBytes(volume().files.dki, volume().files.dka);
    std::mt19937 random(7);
    std::vector<std::int32_t> pages(4096);
    for (auto& page : pages)
        page = std::uniform_int_distribution<std::int32_t>(1, contents.LastPage())(random);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(contents.PagePath(pages[i++ & 4095]));
    }
}
BENCHMARK(BM_PagePath);

}

BENCHMARK_MAIN();
