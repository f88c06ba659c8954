// Record database: loading a full passage file, sorting and filtering large tables.
#include "database/MDB.h"
#include "database/MDBFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>

using namespace folianto;

namespace {

// The passage table's twelve fields and their orders.
std::unique_ptr<MDB> PassageTable(const QString& fileName, bool bulk)
{
    auto t = std::make_unique<MDB>("mark", fileName, 0, 12, bulk);
    t->AddField("seite", "Seite", KindInteger, 10, "atomvon", true, true);
    t->AddField("spalte1", "Autor", KindText, 3, "seite", true, true);
    t->AddField("spalte2", "Buch", KindText, 3, "seite", true, true);
    t->AddField("spalte3", "Abschnitt", KindText, 3, "seite", true, true);
    t->AddField("konk", "Konkordanz", KindText, 15, "seite", true, true);
    t->AddField("farbe", "Farbe", KindText, 3, "seite", true, true);
    t->AddField("kommentar", "Kommentar", KindText, 3, "", true, true);
    t->AddField("pretext", "Pre-Text", KindText, 0, "", true, true);
    t->AddField("text", "Text", KindText, 3, "seite", true, true);
    t->AddField("posttext", "Post-Text", KindText, 0, "", true, true);
    t->AddField("atomvon", "Pos. von", KindInteger, 10, "", true, true);
    t->AddField("atombis", "Pos. bis", KindInteger, 0, "", true, true);
    t->AddFieldDone();
    return t;
}

QByteArray Word(std::mt19937& rng)
{
    static const char* const syllables[] = {"ber", "gen", "wal", "d\xE4", "mor", "sch\xF6", "ta", "li", "\xFC" "ber",
                                            "haus", "stra\xDF", "en", "kel", "ro", "mann", "feld"};
    QByteArray w;
    const int n = 2 + static_cast<int>(rng() % 3);
    for (int i = 0; i < n; ++i)
        w += syllables[rng() % std::size(syllables)];
    w[0] = static_cast<char>(w[0] >= 'a' && w[0] <= 'z' ? w[0] - 32 : w[0]);
    return w;
}

QByteArray PassageLine(std::mt19937& rng, int page)
{
    static const char* const colours[] = {"rot", "blau", "gr\xFCn", "gelb"};
    const int atom = static_cast<int>(rng() % 400);
    QByteArrayList f;
    f << QByteArray::number(page) << Word(rng) + " " + Word(rng) << Word(rng) << Word(rng) + " " + Word(rng)
      << "S. " + QByteArray::number(page / 2) + ", " + QByteArray::number(rng() % 40) << colours[rng() % 4]
      << (rng() % 10 == 0 ? Word(rng) : QByteArray()) << Word(rng) + " " + Word(rng) + " " + Word(rng)
      << Word(rng) + " " + Word(rng) + " " + Word(rng) + " " + Word(rng) << Word(rng) + " " + Word(rng)
      << QByteArray::number(atom) << QByteArray::number(atom + 30);
    return f.join('\t') + '\t';
}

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
            const auto fa = a.split('\t'), fb = b.split('\t');
            return std::pair(fa[0].toInt(), fa[10].toInt()) < std::pair(fb[0].toInt(), fb[10].toInt());
        });
        bytes += lines.join("\r\n") + "\r\n";
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
};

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

std::unique_ptr<MDB> FilledTable(int count)
{
    auto table = PassageTable(QString(), true);
    std::mt19937 rng(7);
    for (int i = 0; i < count; ++i) {
        auto record = std::make_unique<Record>(*table);
        record->ParseLine("\t" + PassageLine(rng, static_cast<int>(rng() % 50000)));
        table->AddRecord(record);
    }
    return table;
}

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

void BM_Filter100kRows(benchmark::State& state)
{
    auto table = FilledTable(100000);
    table->GetRecord(0, 1);
    const QByteArray expressions[] = {"farbe=\"rot\"", "spalte1$\"*ber*\" & farbe<>\"gelb\"", "text@\"bergen haus\""};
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
    state.SetLabel(expression.toStdString() + " -> " + std::to_string(table->FilterCount()));
}
BENCHMARK(BM_Filter100kRows)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(5);

}

BENCHMARK_MAIN();
