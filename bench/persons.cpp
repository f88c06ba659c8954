// The library's persons table: 100,000 persons from the scrambled lists of
// four volumes read, merged and sorted by name (budget 2 s), and a search by
// name over them as the persons panel builds it (budget 100 ms).
#include "annotations/Personen.h"
#include "annotations/PersonenQuery.h"
#include "database/DateParser.h"
#include "database/MDBFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <random>

using namespace folianto;

namespace {

constexpr int Persons = 100000;
// 100,000 persons over four volumes gives 25,000 per file.
constexpr int Volumes = 4;

// Surnames and first names from the German word list (package wngerman), or
// made-up ones when it is missing.
QByteArrayList nameParts()
{
    QByteArrayList words;
    QFile file(QStringLiteral("/usr/share/dict/ngerman"));
    if (file.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : file.readAll().split('\n')) {
            // Keeps lines of 4 to 11 bytes that start with an ASCII capital and contain no
            // apostrophe.
            if (line.size() > 3 && line.size() < 12 && line[0] >= 'A' && line[0] <= 'Z' && !line.contains('\''))
                words.append(line);
        }
    }
    // Pads the list with generated names up to 1000 entries, so there are enough parts even
    // without the word list. A longer list is left as it is.
    for (int i = 0; words.size() < 1000; ++i)
        words.append("Name" + QByteArray::number(i));
    return words;
}

// Returns the date as day.month.year text and fills key from ParseDate. Days stop at 28, so every
// month has that day. For example, fromYear 1400 with span 500 gives years 1400 to 1899.
QByteArray date(std::mt19937& rng, int fromYear, int span, QByteArray& key)
{
    const int year = fromYear + static_cast<int>(rng() % span);
    const int month = 1 + static_cast<int>(rng() % 12);
    const int day = 1 + static_cast<int>(rng() % 28);
    const QByteArray text = QByteArray::number(day) + '.' + QByteArray::number(month) + '.' + QByteArray::number(year);
    ParseDate(text, key);
    return text;
}

struct PersonsFiles
{
    QTemporaryDir dir;
    std::vector<Personen::Source> sources;

    PersonsFiles()
    {
        std::mt19937 rng(7);
        const QByteArrayList words = nameParts();
        // rng is captured by reference, so every call advances the shared generator.
        const auto word = [&] { return words[static_cast<qsizetype>(rng() % words.size())]; };
        const char* kinds[] = { "Maler", "Dichter", "Komponist", "Bildhauer", "Philosoph" };
        for (int v = 0; v < Volumes; ++v) {
            QByteArray bytes = "$$\r\n";
            for (int i = 0; i < Persons / Volumes; ++i) {
                QByteArray birthKey;
                QByteArray deathKey;
                // Births fall in 1400-1899 and deaths in 1900-1999, so each death follows its
                // birth.
                const QByteArray birth = date(rng, 1400, 500, birthKey);
                const QByteArray death = date(rng, 1900, 100, deathKey);
                // The last field, 1 + i/3, gives each number to three consecutive persons, e.g. i
                // = 0, 1, 2 all get 1.
                bytes += word() + ", " + word() + '\t' + kinds[rng() % 5] + '\t' + birth + '\t' + birthKey + '\t'
                    + word() + '\t' + death + '\t' + deathKey + '\t' + word() + '\t' + QByteArray::number(1 + i / 3)
                    + "\r\n";
            }
            // The bytes are scrambled with MDBFile::Scramble before writing, so the timed load
            // reads scrambled lists.
            MDBFile::Scramble(bytes);
            const QString path = dir.filePath(QStringLiteral("Band%1/Data/tabelle0.tab").arg(v));
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write(bytes);
            sources.push_back({ QStringLiteral("Band%1").arg(v), { path }, {} });
        }
    }
};

PersonsFiles& files()
{
    static PersonsFiles made;
    return made;
}

void BM_LoadAndSort100kPersons(benchmark::State& state)
{
    PersonsFiles& made = files();
    for (auto _ : state) {
        Personen table;
        table.LoadPersons(made.sources);
        // All 100,000 persons must survive the merge; fewer marks the run as failed.
        if (table.Count() != Persons)
            state.SkipWithError("persons lost");
        benchmark::DoNotOptimize(table.GetRecord(0, Personen::Name));
    }
}
BENCHMARK(BM_LoadAndSort100kPersons)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_NameSearch100kPersons(benchmark::State& state)
{
    Personen table;
    table.LoadPersons(files().sources);
    PersonsQuery query;
    // Arg 0 searches for müller. Args 1 and 2 search for ha, and arg 2 adds a birth range from
    // 1500 to 1600.
    query.name = state.range(0) == 0 ? QStringLiteral("müller") : QStringLiteral("ha");
    if (state.range(0) == 2) {
        query.gebVon = QStringLiteral("1500");
        query.gebBis = QStringLiteral("1600");
    }
    // A fixed date keeps the built expression independent of the day the benchmark runs.
    const QByteArray expression = BuildPersonsSearch(query, QDate(2026, 1, 1)).expression;
    QString error;
    for (auto _ : state) {
        // Clearing the filter is untimed, so each pass filters the full table again.
        state.PauseTiming();
        table.SetFilter("", Personen::Name, error);
        state.ResumeTiming();
        if (!table.SetFilter(expression, Personen::Name, error))
            state.SkipWithError(error.toStdString().c_str());
        benchmark::DoNotOptimize(table.GetRecord(0, Personen::Name));
    }
    // The label shows the expression and the row count left by the last filter.
    state.SetLabel(expression.toStdString() + " -> " + std::to_string(table.FilterCount()));
}
BENCHMARK(BM_NameSearch100kPersons)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(10);

}

BENCHMARK_MAIN();
