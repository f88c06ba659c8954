// Reading and parsing one screen page of about 2 KB from "Data/Text.dki".
#include "authoring/PageTextBuilder.h"
#include "authoring/TextDkiWriter.h"
#include "volume/PageModel.h"
#include "volume/SeitenStream.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace folianto;

namespace {

// Cycles through the 20 words until the builder's text reaches targetBytes, so the page is at
// least that long before the end mark is added. The counter i also spaces the inserted codes: i =
// 0 matches both the 37 and the 50 test, so the page opens with both code groups.
QByteArray germanPage(int targetBytes)
{
    static const char* const words[] = { "Der", "Wanderer", "sah", "über", "die", "Hügel", "hinaus,", "wo", "Nebel",
        "lag;", "z.B.", "Straße", "und", "Häuser", "standen", "still.", "Zuc-", "ker", "Haus-", "tür" };
    authoring::PageTextBuilder page;
    int i = 0;
    // The size is checked before each word, so the page overshoots targetBytes by at most one word
    // and the codes added in that same pass.
    while (page.text().size() < targetBytes) {
        const QString word = QString::fromUtf8(words[i % 20]);
        // Only "Zuc-" and "Haus-" take this branch: each is followed by codes instead of the
        // second Word argument.
        if (word.endsWith(u'-')) {
            page.Word(word).Code(i % 2 ? 21 : 172).Code(139);
        } else {
            page.Word(word, true);
        }
        // Adds a code pair on words 0, 37, 74 and so on.
        if (i % 37 == 0)
            page.Code(2).CodeByte(8, 1);
        // Adds a keyword run on words 0, 50, 100 and so on.
        if (i % 50 == 0)
            page.Code(164).Word(QStringLiteral(u"Stichwort")).AnyToken(135, {}, "idx");
        ++i;
    }
    page.EndOfPage();
    return page.text();
}

// Writes the same page three times into a temporary Text.dki. Each pass reads one page and parses
// it with the version the stream reports.
void BM_ReadAndParse2KPage(benchmark::State& state)
{
    // The directory is deleted when the function returns, after the stream that reads from it.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Text.dki"));
    const QByteArray text = germanPage(2048);
    authoring::SaveFile(path, authoring::WriteTextDki({ text, text, text }, 4));
    SeitenStream stream(path);
    PageRecord record;
    int page = 0;
    for (auto _ : state) {
        // Cycles through pages 1, 2, 3, 1, and so on.
        stream.ReadPage(1 + (page++ % 3), record);
        PageModel model = PageModel::Parse(record, { stream.FormatVersion(), false });
        benchmark::DoNotOptimize(model.WordCount());
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ReadAndParse2KPage)->Unit(benchmark::kMicrosecond);

// The two halves on their own, to see where the time goes.
void BM_Read2KPage(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Text.dki"));
    const QByteArray text = germanPage(2048);
    authoring::SaveFile(path, authoring::WriteTextDki({ text, text, text }, 4));
    SeitenStream stream(path);
    PageRecord record;
    int page = 0;
    for (auto _ : state) {
        stream.ReadPage(1 + (page++ % 3), record);
        benchmark::DoNotOptimize(record.text.data());
    }
}
BENCHMARK(BM_Read2KPage)->Unit(benchmark::kMicrosecond);

// Parses the generated bytes directly, with no file, so the result is the parse cost alone.
void BM_Parse2KPage(benchmark::State& state)
{
    PageRecord record;
    record.text = germanPage(2048);
    record.length = static_cast<std::uint16_t>(record.text.size());
    for (auto _ : state) {
        // Version 4 is the one the other two benchmarks pass to WriteTextDki.
        PageModel model = PageModel::Parse(record, { 4, false });
        benchmark::DoNotOptimize(model.WordCount());
    }
}
BENCHMARK(BM_Parse2KPage)->Unit(benchmark::kMicrosecond);

}

BENCHMARK_MAIN();
