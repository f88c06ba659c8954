// From start to a drawn library window with a catalogue of 150 volumes, all
// installed: the volume list, the window with its cover buttons and contents
// panel, and the first paint.
#include "app/AppCore.h"
#include "app/Globals.h"
#include "volume/Baende.h"
#include "volume/Catalogue.h"
#include "windows/LibForm.h"
#include "windows/WidgetPrompts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace folianto;

namespace {

constexpr int VolumeCount = 150;

Catalogue syntheticCatalogue()
{
    std::vector<Edition> editions;
    for (int i = 0; i < VolumeCount; ++i) {
        Edition edition;
        // major runs from -70 (i=0) to 79 (i=149), so negative, zero and positive values all
        // appear.
        edition.major = i - 70;
        // Builds zero-padded three-digit codes, e.g. i=7 gives Band007. The same code names the
        // edition's folder below.
        edition.code = QStringLiteral("Band%1").arg(i, 3, 10, QLatin1Char('0'));
        edition.title = QStringLiteral("Synthetischer Band Nummer %1").arg(i + 1);
        editions.push_back(edition);
    }
    return Catalogue(std::move(editions));
}

void BM_LibraryStart(benchmark::State& state)
{
    QTemporaryDir dir;
    const Catalogue catalogue = syntheticCatalogue();
    const QString library = dir.filePath(QStringLiteral("Bibliothek"));
    // Before timing starts, each edition gets a folder holding an empty Data/Text.dki, so every
    // catalogue entry exists on disk.
    for (const Edition& edition : catalogue.editions()) {
        QDir().mkpath(library + QLatin1Char('/') + edition.code + QStringLiteral("/Data"));
        QFile text(library + QLatin1Char('/') + edition.code + QStringLiteral("/Data/Text.dki"));
        text.open(QIODevice::WriteOnly);
    }
    GlobalsEnvironment environment;
    environment.documentsFolder = dir.filePath(QStringLiteral("Dokumente"));
    environment.mountsFile = QStringLiteral("/nonexistent");
    // A fixed screen geometry keeps the layout independent of the host display.
    environment.screen = [] { return ScreenInfo { QRect(0, 0, 1600, 1000), 32 }; };
    AppCore core(dir.filePath(QStringLiteral("Tessaro4.conf")), environment);
    core.globals().SetHDPath(library);
    WidgetPrompts prompts;

    // Only the volume list, the form and its first paint are inside the loop. The folders,
    // settings and core are built once above.
    for (auto _ : state) {
        Baende baende(&core.globals(), catalogue, library);
        LibForm form(core.globals(), baende, prompts);
        form.resize(1000, 800);
        form.show();
        // Lets the pending show, layout and paint events run before the grab, so their cost is
        // part of the measured time.
        QCoreApplication::processEvents();
        const QPixmap drawn = form.grab();
        benchmark::DoNotOptimize(drawn.cacheKey());
        // Reports how many cover buttons the form created, so the output shows whether the volumes
        // reached the window.
        state.counters["buttons"] = static_cast<double>(form.buttons().size());
    }
}
BENCHMARK(BM_LibraryStart)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    // Switches to offscreen only when no platform is set. A platform chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
