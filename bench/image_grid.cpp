// The thumbnail grid and the picture window as a user drives them: scrolling
// a grid of 10,000 pictures whose thumbnails are cached (one frame: scroll by
// a third of the view and repaint), and opening a picture window on a picture
// of the normal view size (load, decode, show, close).
#include "authoring/ImageLibraryWriter.h"
#include "volume/ImageLibrary.h"
#include "volume/VolumeFolder.h"
#include "windows/ImageForm.h"
#include "windows/ImageGrid.h"
#include "windows/PictureWindows.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace folianto;

namespace {

// The grid holds this many items, and the thumbnail cache gets the same capacity.
constexpr int Pictures = 10000;

// Paints 8-pixel stripes whose hue steps by 24 per stripe, (y * 3) % 360, then draws an ellipse
// over the middle half.
QImage samplePicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    for (int y = 0; y < height; y += 8)
        painter.fillRect(0, y, width, 8, QColor::fromHsv((y * 3) % 360, 160, 220));
    painter.setPen(Qt::black);
    painter.drawEllipse(QRect(width / 4, height / 4, width / 2, height / 2));
    return image;
}

// Encodes the image as JPEG into memory and returns the bytes.
QByteArray jpeg(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

void BM_ScrollCachedGrid(benchmark::State& state)
{
    const QImage thumb = samplePicture(100, 75);
    // Every key gets a job that returns the same 100 × 75 picture and caption. thumb is captured
    // by reference and is declared before grid, so it outlives the grid.
    ImageGrid grid([&thumb](ThumbnailCache::Key) -> ThumbnailCache::Job {
        return [&thumb] { return ThumbnailCache::Thumb { thumb, QStringLiteral("Ein Bild mit Unterschrift") }; };
    });
    // The capacity equals the item count, leaving room for every picture's thumbnail.
    grid.cache().SetCapacity(Pictures);
    grid.SetThumbOptions(100, 100, 2);
    std::vector<ImageGridItem> items(Pictures);
    for (int i = 0; i < Pictures; ++i)
        items[static_cast<std::size_t>(i)].info.index = i;
    grid.model().Append(std::move(items));
    grid.resize(1000, 700);
    grid.ItemsChanged();
    grid.show();
    // Every thumbnail decoded and cached once before the frames are timed.
    QScrollBar* bar = grid.verticalScrollBar();
    // Warm-up: steps one viewport height at a time, grabs to force painting, and waits until the
    // cache is idle. Every row is therefore requested and decoded before timing starts.
    for (int y = 0; y <= bar->maximum(); y += grid.viewport()->height()) {
        bar->setValue(y);
        grid.viewport()->grab();
        grid.cache().WaitIdle();
    }
    bar->setValue(0);
    // Each frame scrolls a third of the view. When the next step would pass the maximum, the
    // scroll wraps back to 0.
    const int step = grid.viewport()->height() / 3;
    int y = 0;
    for (auto _ : state) {
        y = y + step > bar->maximum() ? 0 : y + step;
        bar->setValue(y);
        // Delivers the pending events from the scroll before the grab repaints the viewport.
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(grid.viewport()->grab().cacheKey());
    }
    // Reports how many thumbnails the cache decoded in total, warm-up included.
    state.counters["decoded"] = grid.cache().DecodeCount();
}
BENCHMARK(BM_ScrollCachedGrid)->Unit(benchmark::kMillisecond);

void BM_OpenPictureWindow(benchmark::State& state)
{
    QTemporaryDir dir;
    std::vector<authoring::PictureSource> pictures(1);
    pictures[0].name = "bild";
    pictures[0].caption = "Ein Bild in der Größe der normalen Ansicht";
    // Three JPEGs at 120 × 90, 800 × 600 and 2560 × 1600, with two empty entries between the
    // second and the last.
    pictures[0].data = { jpeg(samplePicture(120, 90)), jpeg(samplePicture(800, 600)), {}, {},
        jpeg(samplePicture(2560, 1600)) };
    // The Images folder is created before the library file is written into it.
    QDir(dir.path()).mkpath(QStringLiteral("Images"));
    authoring::WriteImageLibrary(dir.filePath(QStringLiteral("Images/images.lib")), pictures);
    ImageLibrary library { VolumeFolder(dir.path()) };
    library.Open();
    QWidget owner;
    for (auto _ : state) {
        PictureRequest request;
        request.owner = &owner;
        request.container = &library;
        request.name = "bild";
        // Opens, lets the window show, grabs it, then closes it. The second processEvents handles
        // the close before the next pass opens a new window.
        ImageForm* window = OpenPicture(request);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(window->grab().cacheKey());
        window->close();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_OpenPictureWindow)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The picture window and grid are widgets, so this needs a QApplication rather than a
    // QGuiApplication.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
