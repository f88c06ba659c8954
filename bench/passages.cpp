// Marked passages: a full passage file loaded and saved, the marks rebuilt
// from it, and the marking state asked for every atom of a page.
#include "annotations/Marker.h"
#include "annotations/Marking.h"
#include "annotations/PassageVolume.h"
#include "annotations/Stellen.h"
#include "app/Prompts.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <random>

using namespace folianto;

namespace {

// Every benchmark below works on a table filled up to Stellen::MaxPassages.
constexpr int FullTable = Stellen::MaxPassages;
// There are four passages per page: passage i sits on page 1 + i/4. The last page is FullTable/4
// when MaxPassages divides by four.
constexpr int PagesOfFullTable = FullTable / 4;
// The number of atoms queried per page. The marks end at atom 471 (451 + 20), so many queried
// atoms lie past every mark.
constexpr int AtomsPerPage = 800;

// A volume that only gives its numbers: loading checks them.
class NumbersOnly : public PassageVolume
{
public:
    // These values match band=5 and build=1 in the generated file's header. PageCount covers every
    // page the file names.
    int VolumeNumber() override { return 5; }
    int DataBuild() override { return 1; }
    int PageCount() override { return PagesOfFullTable; }
    // Every page number gets the same empty page, parsed once on first call.
    const PageModel& Page(int) override
    {
        static const PageModel empty = PageModel::Parse(PageRecord::Empty(), {});
        return empty;
    }
    std::array<QByteArray, 5> ContentsPath(int) override { return {}; }
    QString MarkCaption(int) override { return {}; }
    QString DataFolder() override { return {}; }
    PhraseHits SearchPhrase(const QByteArray&) override { return {}; }
};

// Shows nothing and answers Cancel to every question, so a load that would ask the user goes on
// without interaction.
class Silent : public Prompts
{
public:
    void ShowProblem(const QString&) override { }
    void ShowNote(const QString&) override { }
    Answer Ask(const QString&) override { return Answer::Cancel; }
    Answer AskWait(const QString&) override { return Answer::Cancel; }
    OnceAnswer ShowOnce(const OnceQuestion&) override { return {}; }
    bool ShowMessageWithLink(const QString&, const QString&, const QString&) override { return true; }
    std::unique_ptr<WaitProgress> StartWait(const QString&) override { return nullptr; }
    void RequestQuit() override { }
};

QByteArray word(std::mt19937& rng)
{
    // The literal is split before ber so the hex escape ends there; otherwise it would also absorb
    // the following b and e. Adjacent literals join, so the two pieces form one element.
    static const char* const syllables[] = { "ber", "gen", "wal", "d\xE4", "mor", "sch\xF6", "ta", "li", "\xFC"
        "ber", "haus", "stra\xDF", "en", "kel", "ro", "mann", "feld" };
    QByteArray w;
    // rng() % 3 gives 0 to 2, so each word has two to four syllables.
    const int n = 2 + static_cast<int>(rng() % 3);
    for (int i = 0; i < n; ++i)
        w += syllables[rng() % std::size(syllables)];
    return w;
}

QByteArray words(std::mt19937& rng, int n)
{
    QByteArrayList list;
    for (int i = 0; i < n; ++i)
        list.append(word(rng));
    return list.join(' ');
}

// A full passage file as the program writes it: four passages a page, in
// page order, each with titles, context of some 120 characters on both sides
// and now and then a comment.
struct FullPassageFile
{
    QTemporaryDir dir;
    QString path;

    FullPassageFile()
    {
        path = dir.filePath(QStringLiteral("Stellen.tq05"));
        // A fixed seed produces the same file on every run.
        std::mt19937 rng(42);
        static const char* const colours[] = { "rot", "blau", "gr\xFCn", "gelb" };
        // The header line comes first, then one line per passage. The reserve assumes about 400
        // bytes per line.
        QByteArray bytes = "$$band=5$build=1$sort=_main$\r\n";
        bytes.reserve(FullTable * 400);
        for (int i = 0; i < FullTable; ++i) {
            // Passage i starts at atom 1, 151, 301 or 451 depending on i % 4 and spans 21 atoms.
            // For example, i=6 gives page 2, atoms 301 to 321.
            const int page = 1 + i / 4;
            const int first = 1 + (i % 4) * 150;
            // The fields are tab-separated in a fixed order. Every tenth passage (i % 10 == 0)
            // gets a four-word comment and the others leave that field empty. page/2 and i % 40
            // fill the S. reference.
            bytes += QByteArray::number(page) + '\t' + words(rng, 2) + '\t' + word(rng) + '\t' + words(rng, 3) + "\tS. "
                + QByteArray::number(page / 2) + ", " + QByteArray::number(i % 40) + '\t' + colours[rng() % 4] + '\t'
                + (i % 10 == 0 ? words(rng, 4) : QByteArray()) + '\t' + words(rng, 14) + '\t' + words(rng, 5) + '\t'
                + words(rng, 14) + '\t' + QByteArray::number(first) + '\t' + QByteArray::number(first + 20) + "\r\n";
        }
        QFile file(path);
        // Aborts rather than benchmarking a missing or partial file.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            abort();
    }
};

FullPassageFile& fullFile()
{
    // Written on first use and shared by all benchmarks. The temporary folder lives until the
    // program exits.
    static FullPassageFile file;
    return file;
}

void BM_LoadFullPassageFile(benchmark::State& state)
{
    NumbersOnly volume;
    Silent prompts;
    const QString path = fullFile().path;
    for (auto _ : state) {
        Stellen table(Stellen::MarkKind);
        table.SetBand(&volume);
        const PassageLoadResult result = table.LoadPassages(path, false, prompts);
        // Any other status, or a short table, marks the run as failed instead of timing a partial
        // load.
        if (result.status != PassageLoad::Loaded || table.Count() != FullTable)
            state.SkipWithError("not loaded");
        benchmark::DoNotOptimize(table.Count());
    }
    state.SetItemsProcessed(state.iterations() * FullTable);
}
BENCHMARK(BM_LoadFullPassageFile)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SaveFullPassageFile(benchmark::State& state)
{
    NumbersOnly volume;
    Silent prompts;
    Stellen table(Stellen::MarkKind);
    table.SetBand(&volume);
    // The file is loaded once, outside the loop, so only the save is timed.
    if (table.LoadPassages(fullFile().path, false, prompts).status != PassageLoad::Loaded)
        state.SkipWithError("not loaded");
    // The copy goes into the same temporary folder, so it is deleted along with the source file.
    const QString target = fullFile().dir.filePath(QStringLiteral("Kopie.tq05"));
    for (auto _ : state) {
        // Setting the flag again before each save makes every iteration save as if the table had
        // changed.
        table.SetModified(true);
        if (!table.SavePassages(target))
            state.SkipWithError("not saved");
    }
    state.SetItemsProcessed(state.iterations() * FullTable);
}
BENCHMARK(BM_SaveFullPassageFile)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RebuildMarksOfFullTable(benchmark::State& state)
{
    NumbersOnly volume;
    Silent prompts;
    Stellen table(Stellen::MarkKind);
    table.SetBand(&volume);
    if (table.LoadPassages(fullFile().path, false, prompts).status != PassageLoad::Loaded)
        state.SkipWithError("not loaded");
    Marker marker;
    for (auto _ : state) {
        // The same Marker is reused on every pass.
        RebuildMarks(marker, table);
        benchmark::DoNotOptimize(marker.Count());
    }
    state.SetItemsProcessed(state.iterations() * FullTable);
}
BENCHMARK(BM_RebuildMarksOfFullTable)->Unit(benchmark::kMillisecond);

// The painter's question for every atom of a page, pages in random order
// (a jump through the volume), 160,000 marks in all. Items are atoms.
void BM_MarkerColourPerAtom(benchmark::State& state)
{
    Marker marker;
    marker.BeginAppend();
    for (int i = 0; i < FullTable; ++i)
        marker.Append(1 + i / 4, static_cast<std::uint8_t>(2 + i % 4), 1 + (i % 4) * 150, 21 + (i % 4) * 150);
    marker.EndAppend();
    std::mt19937 rng(7);
    int colours = 0;
    for (auto _ : state) {
        // A random page on each pass, so consecutive queries do not hit neighbouring pages.
        // BeginPage and EndPage bracket the ColourAt calls for that page.
        marker.BeginPage(1 + static_cast<int>(rng() % PagesOfFullTable));
        for (int atom = 1; atom <= AtomsPerPage; ++atom)
            colours += marker.ColourAt(atom);
        marker.EndPage();
    }
    benchmark::DoNotOptimize(colours);
    state.SetItemsProcessed(state.iterations() * AtomsPerPage);
}
BENCHMARK(BM_MarkerColourPerAtom);

// Marking one passage into a full state: the sorted insert.
void BM_MarkerInsertIntoFullState(benchmark::State& state)
{
    Marker marker;
    marker.BeginAppend();
    // Fills one short of full, so the insert below has room. All of these marks use colour 2.
    for (int i = 0; i < FullTable - 1; ++i)
        marker.Append(1 + i / 4, 2, 1 + (i % 4) * 150, 21 + (i % 4) * 150);
    marker.EndAppend();
    std::mt19937 rng(9);
    for (auto _ : state) {
        const int page = 1 + static_cast<int>(rng() % PagesOfFullTable);
        // Colour 3 at atoms 40 to 60 lies between the first two marks of the page. Removing it
        // right away restores the one-short state for the next pass.
        marker.Insert(page, 3, 40, 60);
        marker.Remove(page, 3, 40, 60);
    }
}
BENCHMARK(BM_MarkerInsertIntoFullState);

}

BENCHMARK_MAIN();
