// Laying out, painting and hit-testing one full screen page at 1000 x 1463
// pixels with the installed fonts: what flipping through pages costs.
#include "authoring/PageTextBuilder.h"
#include "display/CodedText.h"
#include "display/PageGeometry.h"
#include "display/PageLayout.h"
#include "display/PageQueries.h"
#include "display/PageRenderer.h"
#include "display/QtTextMetrics.h"
#include "volume/PageModel.h"
#include "volume/PageTokens.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

using namespace folianto;

namespace {

// 27 lines of about 54 characters, justified, with a heading and styles.
PageModel fullPage()
{
    static const char* const words[] = { "Der", "Wanderer", "sah", "über", "die", "Hügel", "hinaus,", "wo", "Nebel",
        "lag", "und", "die", "Häuser", "der", "Stadt", "still", "standen;", "ein", "Weg", "führte" };
    authoring::PageTextBuilder page;
    // A centred "Kapitel" heading at size level 1. The size and centring are reset, and a hard
    // break ends the heading line.
    page.Code(Token::CentreOn).CodeByte(Token::SizeLevel, 1).Word(QStringLiteral("Kapitel"));
    page.CodeByte(Token::SizeLevel, 0).Code(Token::CentreOff).Code(Token::HardBreak);
    int i = 0;
    // 26 body lines follow, so with the heading the page has 27 lines.
    for (int line = 0; line < 26; ++line) {
        int length = 0;
        // length counts each word plus one space, and a line ends once it reaches 48.
        while (length < 48) {
            const QString word = QString::fromUtf8(words[i++ % 20]);
            // i was already incremented on the line above, so both tests see the same i and italic
            // on and off wrap the same word, every 23rd one.
            if (i % 23 == 0)
                page.Code(Token::ItalicOn);
            // The second argument is true except for the word that brings the line to 48 or more.
            page.Word(word, length + word.size() < 48);
            if (i % 23 == 0)
                page.Code(Token::ItalicOff);
            length += static_cast<int>(word.size()) + 1;
        }
        page.Code(line % 9 == 8 ? Token::HardBreak : Token::SoftBreak);
    }
    page.EndOfPage();
    PageRecord record;
    record.text = page.text();
    record.length = static_cast<std::uint16_t>(record.text.size());
    return PageModel::Parse(record, { 4, false });
}

// The members are built in declaration order, not in the order of the initializer list. metrics
// and options therefore exist before geometry and layout read them. Moving a declaration below its
// user would pass an unbuilt object.
struct Fixture
{
    Fixture()
        : model(fullPage())
        , geometry(PageGeometry::Fit(metrics, DisplayFonts::Global(), 1000, 1463))
        , layout(LayoutPage(model, metrics, DisplayFonts::Global(), geometry, options))
    {
    }
    QtTextMetrics metrics;
    PageModel model;
    PageGeometry geometry;
    LayoutOptions options;
    PageLayout layout;
};

// Built once, on first use, after main has created the QGuiApplication that the font metrics need.
Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_LayoutPage(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        // Lays out the page again from the fixed geometry each pass. The fixture's own layout is
        // only used by the paint and hit-test benchmarks.
        PageLayout layout = LayoutPage(f.model, f.metrics, DisplayFonts::Global(), f.geometry, f.options);
        benchmark::DoNotOptimize(layout.atoms.data());
    }
    state.counters["atoms"] = f.model.AtomCount();
}
BENCHMARK(BM_LayoutPage)->Unit(benchmark::kMicrosecond);

void BM_RenderPage(benchmark::State& state)
{
    Fixture& f = fixture();
    // The painter is created per pass, so each pass's painting ends when the painter goes out of
    // scope.
    QImage image(f.geometry.width, f.geometry.height, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        PaintPage(painter, f.model, f.layout, f.metrics, DisplayFonts::Global(), PaintOptions {});
    }
}
BENCHMARK(BM_RenderPage)->Unit(benchmark::kMicrosecond);

void BM_HitTestLastWord(benchmark::State& state)
{
    Fixture& f = fixture();
    // Walks back from the last atom to the last Word atom and stops at atom 1 at the latest.
    int last = f.model.AtomCount();
    while (last > 1 && f.model.atom(last).code != Token::Word)
        --last;
    const AtomLayout& a = f.layout.atom(last);
    // Hit-tests at the centre of that word's box, so the lookup has to pass over the whole page.
    const int x = (a.screenLeft() + a.screenRight()) / 2;
    const int y = (a.top + a.bottom) / 2;
    for (auto _ : state) {
        HitResult hit;
        benchmark::DoNotOptimize(HitTest(f.model, f.layout, x, y, 8, hit));
        benchmark::DoNotOptimize(AtomAt(f.layout, x, y));
    }
}
BENCHMARK(BM_HitTestLastWord)->Unit(benchmark::kMicrosecond);

}

int main(int argc, char** argv)
{
    // The offscreen platform is used unless another is set, so the benchmark runs without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
