/*
 * Checks that a library-wide count reports each volume's hits in volume position order and stops
 * at a syntax error. volumeWith builds an in-memory index whose pages each hold "haus" twice.
 * CountRun wires the volumeCounted and finished signals into plain fields, starts the count, and
 * blocks in a local event loop until finished fires or 20 seconds pass.
 */
#include "SearchVolumeBuilder.h"

#include "search/LibraryHitCount.h"

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

using namespace folianto;
using namespace folianto::test;

namespace {

std::shared_ptr<const Index> volumeWith(int pages)
{
    SearchVolumeBuilder b;
    for (int i = 0; i < pages; ++i)
        b.Words("haus x haus").EndPage();
    return std::make_shared<const Index>(std::make_shared<MemoryIndexSource>(b.Pages(), false));
}

struct CountRun
{
    std::vector<std::pair<int, int>> counted;
    int total = -1;
    bool syntaxError = false;

    void go(LibraryHitCount& count, std::vector<std::shared_ptr<const Index>> indexes, const char* expression)
    {
        QObject::connect(&count, &LibraryHitCount::volumeCounted,
            [this](int position, int hits) { counted.emplace_back(position, hits); });
        QObject::connect(&count, &LibraryHitCount::finished, [this](int t, bool error, bool) {
            total = t;
            syntaxError = error;
        });
        SearchRequest request;
        request.expression = expression;
        ASSERT_TRUE(count.Start(std::move(indexes), request));
        QEventLoop loop;
        QObject::connect(&count, &LibraryHitCount::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        // Waits only while the count is still busy. If it already ended inside Start, finished
        // fired before the quit connection existed, and the loop would sit until the 20-second
        // timer.
        if (count.Busy())
            loop.exec();
    }
};

}

// Volumes are searched two at a time, yet reported in volume order; volumes
// without an index or without hits add nothing.
TEST(LibraryHitCount, ResultsInVolumeOrder)
{
    LibraryHitCount count;
    CountRun run;
    // The large first volume finishes last.
    run.go(count, { volumeWith(20000), nullptr, volumeWith(1), volumeWith(0), volumeWith(3) }, "haus");
    EXPECT_EQ(run.counted, (std::vector<std::pair<int, int>> { { 0, 40000 }, { 2, 2 }, { 4, 6 } }));
    EXPECT_EQ(run.total, 40008);
    EXPECT_FALSE(run.syntaxError);
}

TEST(LibraryHitCount, SyntaxErrorEndsTheSearch)
{
    LibraryHitCount count;
    CountRun run;
    run.go(count, { volumeWith(2), volumeWith(2) }, "haus &");
    EXPECT_TRUE(run.syntaxError);
    EXPECT_TRUE(run.counted.empty());
    EXPECT_EQ(run.total, 0);
}
