// A fuzzed page through the whole display: parse, geometry fitted to a window,
// layout, painting with the real fonts, hit-testing, selection, extraction and
// the word walk. First byte: options (format version, layout switches, which
// metrics); the rest: the page's token text.
#include "display/CodedText.h"
#include "display/FixedTextMetrics.h"
#include "display/PageGeometry.h"
#include "display/PageLayout.h"
#include "display/PageQueries.h"
#include "display/PageRenderer.h"
#include "display/PageSelection.h"
#include "display/QtTextMetrics.h"
#include "volume/PageModel.h"
#include "volume/PageTokens.h"

#include "FuzzSupport.h"

#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <memory>

using namespace folianto;

namespace {

struct NoTarget : SelectionTarget
{
    void AddMarkerRange(const CommittedSelection&) override { }
    void AddPassage(const CommittedSelection&) override { }
};

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::EnsureGuiApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || size > 0xFFFF)
        return 0;
    static FixedTextMetrics fixedMetrics;
    static std::unique_ptr<QtTextMetrics> qtMetrics = std::make_unique<QtTextMetrics>();
    static DisplayFonts fonts;
    static QImage image(420, 620, QImage::Format_RGB32);

    // The fixed metrics record every run they draw; kept from input to input,
    // the record grew by megabytes a minute until the fuzzer's memory limit.
    fixedMetrics.drawn.clear();

    const std::uint8_t options = data[0];
    PageRecord record;
    record.text = fuzz::Bytes(data + 1, size - 1);
    record.length = static_cast<std::uint16_t>(record.text.size());
    const PageModel model = PageModel::Parse(record, { 1 + (options & 3), bool(options & 4) });
    TextMetrics& metrics = (options & 8) ? static_cast<TextMetrics&>(*qtMetrics) : fixedMetrics;

    const PageGeometry geometry = PageGeometry::Fit(metrics, fonts, image.width(), image.height());
    LayoutOptions layoutOptions;
    layoutOptions.justifiedFormat = options & 16;
    layoutOptions.blocksatz = options & 32;
    layoutOptions.showBookPages = options & 64;
    layoutOptions.markedBookPage = 1;
    LayoutCallbacks callbacks;
    callbacks.markerColour = [](int atom) { return std::uint8_t(atom % 5); };
    if (options & 128)
        callbacks.filterColour = [](QByteArrayView word, bool, std::uint8_t c) { return std::uint8_t(word.size() % 2 ? c : 3); };
    PageLayout layout = LayoutPage(model, metrics, fonts, geometry, layoutOptions, callbacks);
    if (layout.atomCount() != model.AtomCount())
        std::abort();

    QPainter painter(&image);
    PaintOptions paint;
    paint.picture = [](const QString&) { return QImage(5, 4, QImage::Format_RGB32); };
    PaintPage(painter, model, layout, metrics, fonts, paint);
    painter.end();

    // A coarse grid over the page and beyond its edges: each point walks the
    // whole layout, so more points mostly repeat the same paths.
    PageSelection selection;
    for (int y = -5; y < image.height() + 5; y += 127) {
        for (int x = -5; x < image.width() + 5; x += 107) {
            HitResult hit;
            HitTest(model, layout, x, y, 8, hit);
            AtomAt(layout, x, y);
            BookPageAt(model, layout, x, y);
            selection.TrackSelection(model, layout, x, y);
        }
    }
    NoTarget target;
    selection.CommitSelection(model, layout, 1, target);
    ExtractRange(model, -5, model.AtomCount() + 5, true);
    ExtractRange(model, 1, model.AtomCount(), false);
    int distance = 0;
    QByteArray word;
    WordWalker walker(model);
    for (bool more = walker.FirstWord(true, distance, word); more; more = walker.NextWord(true, distance, word)) { }
    return 0;
}
