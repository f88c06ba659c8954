// The record grid over a table of 100,000 rows as a user drives it: showing
// the table, sorting by a text column through the header, filtering, and the
// quick search, each measured up to the repainted grid.
#include "PassageRows.h"
#include "windows/MDBExtGrid.h"
#include "windows/MDBGrid.h"
#include "windows/WidgetPrompts.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPixmap>

#include <benchmark/benchmark.h>

using namespace folianto;

namespace {

constexpr int Rows = 100000;

struct GridOnScreen
{
    WidgetPrompts prompts;
    // Members are built in declaration order, so prompts and the filled table exist before the
    // grid is constructed.
    std::unique_ptr<MDB> table = bench::FilledTable(Rows);
    MDBExtGrid ext { prompts, nullptr };

    GridOnScreen()
    {
        ext.resize(1000, 700);
        ext.Grid()->AttachTable(table.get());
        ext.Grid()->SetColumns(";seite;spalte1;spalte2;farbe;text;");
        ext.show();
        Draw();
    }

    // Runs pending events, then grabs the viewport so a repaint really happens. The cache key only
    // keeps the grab from being optimised away.
    void Draw()
    {
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(ext.Grid()->viewport()->grab().cacheKey());
    }
};

void BM_GridReset(benchmark::State& state)
{
    // Each benchmark builds its own grid, so setup stays outside the loop.
    GridOnScreen grid;
    for (auto _ : state) {
        grid.ext.Grid()->Refresh();
        grid.Draw();
    }
}
BENCHMARK(BM_GridReset)->Unit(benchmark::kMillisecond);

void BM_GridSortByTextColumn(benchmark::State& state)
{
    GridOnScreen grid;
    for (auto _ : state) {
        // The untimed part sorts by column 0, calls InvalidateIndexes and repaints. The timed sort
        // on column 1 therefore starts from that state on every pass.
        state.PauseTiming();
        grid.ext.Grid()->SetSortColumn(0);
        grid.table->InvalidateIndexes();
        grid.Draw();
        state.ResumeTiming();
        grid.ext.Grid()->SetSortColumn(1); // the author column, compared by collation
        grid.Draw();
    }
}
BENCHMARK(BM_GridSortByTextColumn)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GridFilter(benchmark::State& state)
{
    GridOnScreen grid;
    for (auto _ : state) {
        state.PauseTiming();
        grid.ext.Grid()->ClearFilter();
        grid.Draw();
        state.ResumeTiming();
        grid.ext.Grid()->ApplyFilter("spalte1$\"*ber*\" UND farbe<>\"gelb\"");
        grid.Draw();
    }
    // Reports the rows left after the last filter.
    state.counters["rows"] = grid.ext.Grid()->Model().RecordCount();
}
BENCHMARK(BM_GridFilter)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_GridQuickSearch(benchmark::State& state)
{
    GridOnScreen grid;
    // Sorted by column 1 once, outside the timing.
    grid.ext.Grid()->SetSortColumn(1);
    grid.Draw();
    const char* const typed[] = { "b", "be", "ber", "berg", "m", "mo", "mor", "s" };
    size_t i = 0;
    for (auto _ : state) {
        // Cycles through eight typed texts, so consecutive passes search different prefixes.
        grid.ext.SearchField()->setText(QString::fromLatin1(typed[i++ % std::size(typed)]));
        // Qt's setText does not emit textEdited, so the signal is emitted by hand, as real typing
        // would.
        emit grid.ext.SearchField()->textEdited(grid.ext.SearchField()->text());
        grid.Draw();
    }
}
BENCHMARK(BM_GridQuickSearch)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
