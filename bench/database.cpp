// Record database: loading a full passage file, sorting and filtering large tables.
#include "database/MDB.h"
#include "database/MDBFile.h"
#include "PassageRows.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>

using namespace folianto;
using namespace folianto::bench;

namespace {

struct PassageFile {
    QTemporaryDir dir;
    QString path;
    PassageFile(int count)
    {
        path = dir.filePath("stellen.tq05");
        std::mt19937 rng(42);
        QByteArray bytes = "$$band=5$build=1$sort=_main$\r\n";
        QByteArrayList lines;
        for (int i = 0; i < count; ++i)
            lines.append(PassageLine(rng, 1 + i / 4));
        // Main-key order as the program writes it: page, then first atom.
        std::stable_sort(lines.begin(), lines.end(), [](const QByteArray& a, const QByteArray& b) {
            // Splits both rows on every comparison and compares column 0 (page) with column 10
            // (atomvon). stable_sort keeps the generation order of rows whose keys are equal.
            const auto fa = a.split('\t'), fb = b.split('\t');
            return std::pair(fa[0].toInt(), fa[10].toInt()) < std::pair(fb[0].toInt(), fb[10].toInt());
        });
        // The final CRLF ends the last row as well.
        bytes += lines.join("\r\n") + "\r\n";
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
};

// The file is written once, outside the timing. Each pass builds a new table on it with bulk off
// and loads all 160,000 rows. A different count marks the run as an error.
void BM_LoadPassages160k(benchmark::State& state)
{
    PassageFile file(160000);
    for (auto _ : state) {
        auto table = PassageTable(file.path, false);
        table->LoadFromFile();
        if (table->Count() != 160000)
            state.SkipWithError("records lost");
        benchmark::DoNotOptimize(table->GetRecord(0, 0));
    }
}
BENCHMARK(BM_LoadPassages160k)->Unit(benchmark::kMillisecond)->Iterations(3);

// Only the first GetRecord after the indexes are dropped is timed, so each pass measures one
// rebuild for the requested field. Args 1, 4 and 8 are spalte1, konk and text in the order
// AddField declared them.
void BM_Sort100kRows(benchmark::State& state)
{
    auto table = FilledTable(100000);
    const int field = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        table->InvalidateIndexes();
        state.ResumeTiming();
        benchmark::DoNotOptimize(table->GetRecord(0, field));
    }
    state.SetLabel(table->FieldName(field).toStdString());
}
BENCHMARK(BM_Sort100kRows)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(3);

// Dates ("dd.mm.yyyy", some shortened to a year) sort on a key built for every
// comparison, so the key's cost counts n log n times.
void BM_SortByDate100kRows(benchmark::State& state)
{
    // A two-field table with no file: a number and a text date.
    MDB table("daten", QString(), 0, 2, false);
    table.AddField("nr", "Nr.", KindInteger, 10, "", true, true);
    table.AddField("datum", "Datum", KindText, 7, "nr", true, true);
    table.AddFieldDone();
    std::mt19937 rng(11);
    // Pads to two digits by adding 100 and dropping the first digit: 7 gives "107", which gives
    // "07".
    const auto twoDigits = [](unsigned n) { return QByteArray::number(100 + n).sliced(1); };
    // The 100,000 inserts are bracketed by BeginUpdate and EndUpdate.
    table.BeginUpdate();
    for (int i = 0; i < 100000; ++i) {
        // Years fall in 1400..1999. One value in eight is the year alone, the rest are
        // "dd.mm.yyyy".
        const QByteArray year = QByteArray::number(1400 + rng() % 600);
        const QByteArray day = twoDigits(1 + rng() % 28), month = twoDigits(1 + rng() % 12);
        const QByteArray value = rng() % 8 == 0 ? year : day + '.' + month + '.' + year;
        auto record = std::make_unique<Record>(table);
        record->ParseLine(QByteArray::number(i) + '\t' + value);
        table.AddRecord(record);
    }
    table.EndUpdate();
    for (auto _ : state) {
        state.PauseTiming();
        table.InvalidateIndexes();
        state.ResumeTiming();
        benchmark::DoNotOptimize(table.GetRecord(0, 1));
    }
}
BENCHMARK(BM_SortByDate100kRows)->Unit(benchmark::kMillisecond)->Iterations(3);

// GetRecord(0, 1) runs once before the loop, so the first access on field 1 falls outside the
// timing. Each pass clears the filter untimed, then times setting the expression and counting its
// matches.
void BM_Filter100kRows(benchmark::State& state)
{
    auto table = FilledTable(100000);
    table->GetRecord(0, 1);
    // The last compares two fields: each record brings a pattern of its own.
    const QByteArray expressions[] = {"farbe=\"rot\"", "spalte1$\"*ber*\" & farbe<>\"gelb\"", "text@\"bergen haus\"",
        "text@kommentar"};
    // Args 0 to 3 select the four expressions in order.
    const QByteArray& expression = expressions[state.range(0)];
    QString error;
    for (auto _ : state) {
        state.PauseTiming();
        table->SetFilter("", 0, error);
        state.ResumeTiming();
        if (!table->SetFilter(expression, 1, error))
            state.SkipWithError(error.toStdString().c_str());
        benchmark::DoNotOptimize(table->FilterCount());
    }
    // The label shows the expression and the number of rows that matched it in the last pass.
    state.SetLabel(expression.toStdString() + " -> " + std::to_string(table->FilterCount()));
}
BENCHMARK(BM_Filter100kRows)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(5);

}

BENCHMARK_MAIN();
