// Printing 256 full screen pages, four to a sheet, at 600 dpi into a PDF:
// the largest job the print window accepts, with progress after every sheet.
#include "authoring/PageTextBuilder.h"
#include "authoring/TextDkiWriter.h"
#include "authoring/VolumeInfoWriter.h"
#include "printing/PrintJob.h"
#include "volume/Band.h"
#include "volume/PageTokens.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace folianto;

namespace {

QByteArray fullPage(int number)
{
    static const char* const words[] = { "Der", "Wanderer", "sah", "über", "die", "Hügel", "hinaus,", "wo", "Nebel",
        "lag", "und", "die", "Häuser", "der", "Stadt", "still", "standen;", "ein", "Weg", "führte" };
    authoring::PageTextBuilder page;
    // The heading is centred at size level 1. The body then returns to level 0 after a hard break.
    page.Code(Token::CentreOn).CodeByte(Token::SizeLevel, 1).Word(QStringLiteral("Kapitel %1").arg(number));
    page.CodeByte(Token::SizeLevel, 0).Code(Token::CentreOff).Code(Token::HardBreak);
    // Starting the word cycle at the page number shifts it, so neighbouring pages get different
    // text.
    int i = number;
    for (int line = 0; line < 26; ++line) {
        int length = 0;
        // Adds words until about 48 characters including spaces. The flag is true while length
        // plus the word stays below 48 and false for the word that crosses that limit.
        while (length < 48) {
            const QString word = QString::fromUtf8(words[i++ % 20]);
            page.Word(word, length + word.size() < 48);
            length += static_cast<int>(word.size()) + 1;
        }
        page.Code(line % 9 == 8 ? Token::HardBreak : Token::SoftBreak);
    }
    page.EndOfPage();
    return page.text();
}

struct Volume
{
    Volume()
    {
        std::vector<QByteArray> pages;
        for (int page = 1; page <= 256; ++page)
            pages.push_back(fullPage(page));
        const QString root = dir.path();
        QDir().mkpath(root + QStringLiteral("/Data"));
        authoring::SaveFile(root + QStringLiteral("/Data/Text.dki"), authoring::WriteTextDki(pages, 4));
        authoring::VolumeInfoSource info;
        info.cdMajor = 7;
        info.softwareBuild = 312;
        authoring::SaveFile(root + QStringLiteral("/Data/Tessaro.txt"), authoring::WriteVolumeInfo(info));
        band = std::make_unique<Band>(root);
        // Reads the volume info written above, then opens the volume.
        band->LoadInfo();
        band->Open();
    }
    QTemporaryDir dir;
    std::unique_ptr<Band> band;
};

void BM_Print256PagesToPdf(benchmark::State& state)
{
    // Static, so the 256-page volume is built once on the first call, before the timed loop.
    static Volume volume;
    PrintLayout layout;
    // Two by two pages gives four per sheet, so 256 pages make 64 sheets.
    layout.NrSeitenHor = 2;
    layout.NrSeitenVer = 2;
    qint64 bytes = 0;
    int sheetsReported = 0;
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(600);
        PrintJob job(*volume.band, QStringLiteral("1-256"), layout);
        // Counts every progress call and returns true so the job continues.
        job.Progress = [&sheetsReported](int, int) {
            ++sheetsReported;
            return true;
        };
        if (job.Print(writer) != PrintJob::Result::Done)
            state.SkipWithError("print job failed");
        bytes = buffer.size();
    }
    state.counters["pdf_bytes"] = static_cast<double>(bytes);
    // Averaged per iteration; with one iteration it is the count from that run.
    state.counters["sheets_reported"] = sheetsReported / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Print256PagesToPdf)->Unit(benchmark::kSecond)->Iterations(1);

}

int main(int argc, char** argv)
{
    // Sets offscreen unconditionally, overriding any platform the caller chose.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
