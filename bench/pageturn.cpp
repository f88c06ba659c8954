// Turning pages in the reading window: every new page is read from the page
// file, parsed, laid out once at screen size and painted, as the page panel
// does for a page it has not shown before. The budget is one screen refresh
// (16 ms) per page.
#include "authoring/SyntheticVolume.h"
#include "display/CodedText.h"
#include "display/PageGeometry.h"
#include "display/PageLayout.h"
#include "display/PageRenderer.h"
#include "display/QtTextMetrics.h"
#include "volume/Band.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace folianto;

namespace {

constexpr int Pages = 400;

struct Volume
{
    QTemporaryDir dir;
    std::unique_ptr<Band> band;

    Volume()
    {
        authoring::SyntheticOptions options;
        options.pages = Pages;
        options.words = Pages * 300;
        options.outDir = dir.filePath(QStringLiteral("Band"));
        QString error;
        if (!authoring::WriteSyntheticVolume(options, {}, &error))
            qFatal("%s", qPrintable(error));
        band = std::make_unique<Band>(options.outDir);
        band->Open();
    }
};

Volume& volume()
{
    static Volume v;
    return v;
}

// A page turn at a typical window size: one page of `height` pixels, or two side by side.
void TurnPages(benchmark::State& state, int height, int slotCount)
{
    Band& band = *volume().band;
    QtTextMetrics metrics;
    const DisplayFonts& fonts = DisplayFonts::Global();
    const PageGeometry geometry = PageGeometry::Fit(metrics, fonts, 0, height, true);
    LayoutOptions options;
    options.justifiedFormat = band.UsesJustifiedFormat();
    QImage screen(geometry.width * slotCount + 8 * (slotCount + 1), geometry.height, QImage::Format_RGB32);
    int page = 1;
    for (auto _ : state) {
        QPainter painter(&screen);
        for (int slot = 0; slot < slotCount; ++slot) {
            const PageModel model = band.ParsedPage(page);
            const PageLayout layout = LayoutPage(model, metrics, fonts, geometry, options);
            PaintOptions paint;
            paint.offsetX = 8 + slot * (geometry.width + 8);
            PaintPage(painter, model, layout, metrics, fonts, paint);
            page = page % Pages + 1;
        }
    }
    // Seconds per page (shown by the library with its own unit prefix, e.g. "1.2m" for 1.2 ms).
    state.counters["s/Seite"] = benchmark::Counter(static_cast<double>(state.iterations() * slotCount),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_TurnOnePage(benchmark::State& state)
{
    TurnPages(state, static_cast<int>(state.range(0)), 1);
}
BENCHMARK(BM_TurnOnePage)->Arg(800)->Arg(1200)->Unit(benchmark::kMillisecond);

void BM_TurnTwoPages(benchmark::State& state)
{
    TurnPages(state, static_cast<int>(state.range(0)), 2);
}
BENCHMARK(BM_TurnTwoPages)->Arg(800)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
