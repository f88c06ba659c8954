/*
 * Fuzzes the page pipeline with random token streams. Each of 200 rounds builds a page from seeded
 * random bytes, parses it as format 4 and lays it out with HandGeometry and callbacks that return
 * arbitrary colours. It then paints the page, probes a grid of points with every hit and selection
 * query, commits a selection, extracts a range wider than the page and walks all words. The test
 * passes when none of this crashes and the layout's atom count equals the model's. NoTarget drops
 * committed selections so the commit path runs with no target of its own.
 */
#include "display/PageFixture.h"
#include "display/PageQueries.h"
#include "display/PageRenderer.h"
#include "display/PageSelection.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <random>

using namespace folianto;
using namespace folianto::testing;

namespace {

struct NoTarget : SelectionTarget
{
    void AddMarkerRange(const CommittedSelection&) override { }
    void AddPassage(const CommittedSelection&) override { }
};

// Pages of random tokens (every code, random operands, words with escapes):
// laying out, painting, hit-testing, selecting and extracting must stay
// inside the page whatever the data says.
TEST(DamagedPageTest, RandomTokensNeverReachOutsideThePage)
{
    // A fixed seed makes every failing round reproducible.
    std::mt19937 random(4711);
    FixedTextMetrics metrics;
    DisplayFonts fonts;
    QImage image(500, 732, QImage::Format_RGB32);
    for (int round = 0; round < 200; ++round) {
        QByteArray text;
        // Between 20 and 219 tokens per page.
        const int tokens = 20 + static_cast<int>(random() % 200);
        for (int t = 0; t < tokens; ++t) {
            const int kind = static_cast<int>(random() % 4);
            // A quarter of the tokens are words: code 1, a length byte, then 1 to 8 bytes, about a
            // third of them control bytes from 1 to 31. The rest are any code below 181 followed
            // by eight random operand bytes, whatever that code expects.
            if (kind == 0) {
                QByteArray word;
                const int length = 1 + static_cast<int>(random() % 8);
                for (int i = 0; i < length; ++i)
                    word += static_cast<char>(random() % 3 == 0 ? 1 + random() % 31 : 32 + random() % 224);
                text += char(1) + char(length) + word;
            } else {
                text += static_cast<char>(random() % 181);
                for (int i = 0; i < 8; ++i)
                    text += static_cast<char>(random() % 256);
            }
        }
        text += char(3);
        PageRecord record;
        record.text = text;
        // length is 16 bits, and the longest possible text, 219 * 10 + 1 = 2191 bytes, stays well
        // inside it.
        record.length = static_cast<std::uint16_t>(text.size());
        const PageModel model = PageModel::Parse(record, { 4, false });
        LayoutCallbacks callbacks;
        callbacks.markerColour = [](int atom) { return std::uint8_t(atom % 7); };
        // Adding 200 wraps in uint8_t, so colour values outside the usual set reach painting.
        callbacks.filterColour = [](QByteArrayView, bool, std::uint8_t c) { return std::uint8_t(c + 200); };
        PageLayout layout = LayoutPage(model, metrics, fonts, HandGeometry(), {}, callbacks);
        QPainter painter(&image);
        PaintOptions options;
        // Every picture name resolves to a 3 x 3 image, so painting takes the picture path
        // whatever the name bytes are.
        options.picture = [](const QString&) { return QImage(3, 3, QImage::Format_RGB32); };
        PaintPage(painter, model, layout, metrics, fonts, options);
        painter.end();
        PageSelection selection;
        // A grid of 47 by 61 pixels over the whole image runs every query at points both on and
        // off the laid-out text.
        for (int y = 0; y < 732; y += 61) {
            for (int x = 0; x < 500; x += 47) {
                HitResult hit;
                HitTest(model, layout, x, y, 8, hit);
                AtomAt(layout, x, y);
                BookPageAt(model, layout, x, y);
                selection.TrackSelection(model, layout, x, y);
            }
        }
        NoTarget target;
        selection.CommitSelection(model, layout, 1, target);
        // The range starts before the first atom and ends after the last, so both ends have to be
        // clamped.
        ExtractRange(model, -5, model.AtomCount() + 5, true);
        int distance = 0;
        QByteArray word;
        WordWalker walker(model);
        // The loop body is empty; the walk itself is what is being tested.
        for (bool more = walker.FirstWord(true, distance, word); more; more = walker.NextWord(true, distance, word)) { }
        EXPECT_EQ(layout.atomCount(), model.AtomCount());
    }
}

}
