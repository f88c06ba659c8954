/*
 * Exercises the picture windows against a three-picture container written into a temporary folder,
 * and the thumbnail grid and its cache. PictureFolder writes the container with the authoring
 * writer, opens it as an ImageLibrary, and builds PictureRequests that OpenPicture turns into
 * ImageForm windows or nullptr. The grid tests feed ImageGrid a job factory that counts decodes,
 * so the tests can check which cells were decoded and what the cache kept. openPictureWindows
 * counts the ImageForm top-level windows still alive after a test closes its windows.
 */
#include "authoring/ImageLibraryWriter.h"
#include "support/EncodedPicture.h"
#include "support/ScriptedPrompts.h"
#include "volume/ImageLibrary.h"
#include "volume/VolumeFolder.h"
#include "windows/ImZoomForm.h"
#include "windows/ImageForm.h"
#include "windows/ImageGrid.h"
#include "windows/PictureView.h"
#include "windows/PictureWindows.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPdfWriter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>

using namespace folianto;
using namespace folianto::testing;

namespace {

// A container of three pictures: "erstes" in resolutions 1, 2 and 5,
// "zweites" in 1 and 2 only, "drittes" whose normal view is no picture.
struct PictureFolder
{
    QTemporaryDir dir;
    std::unique_ptr<ImageLibrary> library;

    PictureFolder()
    {
        std::vector<authoring::PictureSource> pictures(3);
        pictures[0].name = "erstes";
        pictures[0].page = 2;
        pictures[0].caption = "Das erste Bild";
        // Slot i holds resolution i + 1, as the tests read it: Resolution() 2 gives width 300 and
        // 5 gives 1200. An empty slot leaves that resolution out.
        pictures[0].data = { EncodedPicture(60, 40), EncodedPicture(300, 200), {}, {}, EncodedPicture(1200, 800) };
        pictures[1].name = "zweites";
        pictures[1].page = 3;
        pictures[1].caption = "Das zweite Bild";
        pictures[1].data = { EncodedPicture(60, 40), EncodedPicture(300, 200), {}, {}, {} };
        pictures[2].name = "drittes";
        pictures[2].page = 4;
        // Without a caption. Its resolution 2 data decodes until spoilThird overwrites it.
        pictures[2].data = { EncodedPicture(60, 40), EncodedPicture(300, 200), {}, {}, {} };
        // The container lives in Images/images.lib below the folder that VolumeFolder is given, so
        // the subfolder is made before writing.
        QDir(dir.path()).mkpath(QStringLiteral("Images"));
        QString error;
        const QString path = dir.filePath(QStringLiteral("Images/images.lib"));
        EXPECT_TRUE(authoring::WriteImageLibrary(path, pictures, &error)) << error.toStdString();
        library = std::make_unique<ImageLibrary>(VolumeFolder(dir.path()));
        EXPECT_TRUE(library->Open());
    }

    // Spoils the normal view of "drittes" so that it no longer decodes.
    void spoilThird()
    {
        const int index = library->Find("drittes");
        const ImageLibrary::Entry* entry = library->EntryAt(index);
        ASSERT_NE(entry, nullptr);
        // Index 1 is resolution 2, the view a window opens with. The offset is where its encoded
        // bytes start in the file.
        const auto offset = entry->resolutions[1].offset;
        // Closed first, so the later Open reads the altered bytes.
        library->Close();
        QFile file(dir.filePath(QStringLiteral("Images/images.lib")));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.seek(offset);
        // Sixteen 'x' bytes over the start of the encoded picture make it fail to decode. The
        // entry itself still finds it.
        file.write(QByteArray(16, 'x'));
        file.close();
        // Only picture data changed, so the container still opens and Find("drittes") still
        // succeeds.
        ASSERT_TRUE(library->Open());
    }

    // Sets only owner, container and name. newWindow, grid and gridIndex keep their defaults.
    PictureRequest request(const QByteArray& name, QWidget* owner)
    {
        PictureRequest r;
        r.owner = owner;
        r.container = library.get();
        r.name = name;
        return r;
    }
};

int openPictureWindows()
{
    // Windows closed with deferred deletion would still be listed until the DeferredDelete events
    // are sent.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    int count = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<ImageForm*>(w))
            ++count;
    return count;
}

}

TEST(ImageGridWidget, DecodesOnlyTheVisibleCellsOfTenThousand)
{
    std::atomic<int> decoded { 0 };
    // One job per requested key. Each job counts itself and returns a plain 80 x 60 thumbnail. The
    // counter is atomic because it is read while jobs may still run, until WaitIdle.
    ImageGrid grid([&decoded](ThumbnailCache::Key) -> ThumbnailCache::Job {
        return [&decoded] {
            ++decoded;
            QImage image(80, 60, QImage::Format_RGB32);
            image.fill(Qt::blue);
            return ThumbnailCache::Thumb { image, QStringLiteral("Bild") };
        };
    });
    grid.SetThumbOptions(100, 100, 1);
    std::vector<ImageGridItem> items(10000);
    for (int i = 0; i < 10000; ++i)
        items[static_cast<std::size_t>(i)].info.index = i;
    grid.model().Append(std::move(items));
    grid.resize(700, 450);
    grid.ItemsChanged();
    grid.show();
    // grab() paints the grid, and painting is what asks the cache for thumbnails.
    grid.grab();
    const int height = grid.viewport()->height();
    // VisibleRange takes a top offset and a height and returns inclusive first and last indices.
    const auto [first, last] = grid.model().VisibleRange(0, height);
    const int visible = last - first + 1;
    ASSERT_GT(visible, 0);
    // Fewer than 60 of the 10000 cells shows that painting did not decode the whole model.
    ASSERT_LT(visible, 60);
    // DecodeCount counts decodes requested at paint time. decoded counts jobs that actually ran.
    EXPECT_EQ(grid.cache().DecodeCount(), visible);
    grid.cache().WaitIdle();
    EXPECT_EQ(decoded.load(), visible);
    EXPECT_EQ(grid.cache().Size(), visible);
    // Painting again decodes nothing new; the thumbnails come from the cache.
    grid.grab();
    EXPECT_EQ(grid.cache().DecodeCount(), visible);
    // One page further down: only the cells not seen before.
    grid.verticalScrollBar()->setValue(height);
    grid.grab();
    const auto [first2, last2] = grid.model().VisibleRange(height, height);
    // Counts only cells past the last one already seen. If the first page was 0 to 34 and the
    // second is 28 to 62, then fresh = 62 - 35 + 1 = 28.
    const int fresh = last2 - std::max(first2, last + 1) + 1;
    EXPECT_EQ(grid.cache().DecodeCount(), visible + fresh);
    grid.cache().WaitIdle();
}

TEST(ImageGridWidget, CacheKeepsTheMostRecentlyUsed)
{
    // Capacity 2. The jobs return empty thumbnails, since only key bookkeeping is tested.
    ThumbnailCache cache([](ThumbnailCache::Key) -> ThumbnailCache::Job { return [] { return ThumbnailCache::Thumb {}; }; }, 2);
    // Waiting after each Get stores key 1 before key 2.
    for (ThumbnailCache::Key key : { 1u, 2u }) {
        cache.Get(key);
        cache.WaitIdle();
    }
    // A hit marks key 1 most recent, so adding key 3 evicts key 2.
    ASSERT_NE(cache.Get(1), nullptr); // 1 is now the most recent
    cache.Get(3);
    cache.WaitIdle();
    EXPECT_TRUE(cache.Contains(1));
    EXPECT_FALSE(cache.Contains(2));
    EXPECT_TRUE(cache.Contains(3));
    // A search started anew drops what was still being decoded.
    cache.Get(4);
    // Cleared while key 4 may still be decoding. WaitIdle lets that job finish, and its result
    // must not be stored.
    cache.Clear();
    cache.WaitIdle();
    EXPECT_FALSE(cache.Contains(4));
    EXPECT_EQ(cache.Size(), 0);
}

TEST(PictureWindow, ZoomStepsAndLargerResolutionFirst)
{
    PictureFolder folder;
    QWidget owner;
    ImageForm* window = OpenPicture(folder.request("erstes", &owner));
    ASSERT_NE(window, nullptr);
    // A window opens at resolution 2, the 300 px picture.
    EXPECT_EQ(window->Resolution(), 2);
    EXPECT_EQ(window->Picture().width(), 300);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Das erste Bild"));
    // Zooming in at 100 % loads the larger resolution instead of 200 %.
    window->Zoom(1);
    EXPECT_EQ(window->Resolution(), 5);
    EXPECT_EQ(window->Picture().width(), 1200);
    EXPECT_EQ(window->ZoomStep(), 1);
    // Three more steps end at step 3 and zoom 3.0, not at step 4.
    window->Zoom(1);
    window->Zoom(1);
    window->Zoom(1);
    EXPECT_EQ(window->ZoomStep(), 3);
    EXPECT_DOUBLE_EQ(window->View()->Zoom(), 3.0);
    // The window shows its zoom level.
    auto* zoomLabel = window->findChild<QLabel*>(QStringLiteral("ZoomLabel"));
    ASSERT_NE(zoomLabel, nullptr);
    EXPECT_EQ(zoomLabel->text(),
        QStringLiteral("Zoom: %1 %").arg(static_cast<int>(window->View()->Scale() * 100 + 0.5)));
    // "300 %" is required only at a device pixel ratio of 1, where Scale matches Zoom.
    EXPECT_TRUE(zoomLabel->text() == QStringLiteral("Zoom: 300 %") || window->View()->devicePixelRatioF() != 1.0);
    // Zooming out runs 2, 1, 1/2, 1/3, 1/4 and then stays at 0.25.
    for (double expected : { 2.0, 1.0, 0.5, 1.0 / 3, 0.25, 0.25 }) {
        window->Zoom(-1);
        EXPECT_DOUBLE_EQ(window->View()->Zoom(), expected);
    }
    // Without a larger resolution zooming in goes to 200 % at once.
    ImageForm* second = OpenPicture([&] {
        PictureRequest r = folder.request("zweites", &owner);
        // newWindow makes OpenPicture open a second window. The second window is placed 16 px
        // right of and below the first.
        r.newWindow = true;
        return r;
    }());
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, window);
    EXPECT_EQ(second->geometry().topLeft(), window->geometry().topLeft() + QPoint(16, 16));
    second->Zoom(1);
    EXPECT_EQ(second->Resolution(), 2);
    // Step 2 at resolution 2 is the 200 % the comment above names.
    EXPECT_EQ(second->ZoomStep(), 2);
    // Closes the windows belonging to owner. processEvents lets the close run before counting.
    ClosePictures(&owner);
    QApplication::processEvents();
    EXPECT_EQ(openPictureWindows(), 0);
}

TEST(PictureWindow, RegionEnlargement)
{
    PictureFolder folder;
    QWidget owner;
    ImageForm* window = OpenPicture(folder.request("erstes", &owner));
    ASSERT_NE(window, nullptr);
    // The enlargement is sized to this work area, whose ratio is also 1.6 : 1.
    window->SetWorkArea(QRect(0, 0, 1600, 1000));
    window->SetTool(PictureView::Region);
    // 4 pixels: no enlargement, the selection goes.
    window->RegionSelected(QRect(10, 10, 4, 40));
    EXPECT_EQ(window->ZoomForm(), nullptr);
    EXPECT_TRUE(window->Selection().isEmpty());
    EXPECT_EQ(window->Resolution(), 2);
    // 5 pixels: the largest resolution first, the region carried over (x4),
    // widened to 1.6 : 1 and shown enlarged.
    window->RegionSelected(QRect(100, 100, 5, 5));
    EXPECT_EQ(window->Resolution(), 5);
    ASSERT_NE(window->ZoomForm(), nullptr);
    // Traced: (100, 100, 5 x 5) at 300 px scales by 4 to (400, 400, 20 x 20). Widening to 1.6 : 1
    // gives width 32, centred at x = 410 - 16 = 394.
    EXPECT_EQ(window->Selection(), QRect(394, 400, 32, 20));
    EXPECT_EQ(window->ZoomForm()->Enlarged().size() / window->ZoomForm()->Enlarged().devicePixelRatio(),
        QSize(1600, 1000));
    // A region at the edge stays inside the picture.
    window->RegionSelected(QRect(1180, 790, 20, 10));
    EXPECT_TRUE(QRect(0, 0, 1200, 800).contains(window->Selection()));
    EXPECT_EQ(window->Selection(), QRect(1180, 788, 20, 12)); // 12.5 rounded to even
    window->ZoomForm()->close();
    window->close();
}

TEST(PictureWindow, PictureThatFailsLeavesNoWindow)
{
    PictureFolder folder;
    folder.spoilThird();
    QWidget owner;
    // An unknown name and an undecodable picture both return nullptr.
    EXPECT_EQ(OpenPicture(folder.request("fehlt", &owner)), nullptr);
    EXPECT_EQ(OpenPicture(folder.request("drittes", &owner)), nullptr);
    QApplication::processEvents();
    EXPECT_EQ(openPictureWindows(), 0);
    // A window already open keeps its picture.
    ImageForm* window = OpenPicture(folder.request("erstes", &owner));
    ASSERT_NE(window, nullptr);
    // A failed open leaves the existing window on its picture instead of replacing it.
    EXPECT_EQ(OpenPicture(folder.request("drittes", &owner)), nullptr);
    EXPECT_EQ(window->PictureName(), QByteArray("erstes"));
    window->close();
}

TEST(PictureWindow, StepsThroughTheGridWithWrapAndSelection)
{
    PictureFolder folder;
    QWidget owner;
    // An empty job factory, since nothing here paints thumbnails.
    ImageGrid grid({});
    std::vector<ImageGridItem> items;
    for (const char* name : { "erstes", "zweites", "drittes" }) {
        ImageGridItem item;
        // Items carry the container's own indices, so the window can load what it steps to.
        item.info.index = folder.library->Find(name);
        item.info.name = name;
        items.push_back(item);
    }
    grid.model().Append(std::move(items));
    PictureRequest r = folder.request("drittes", &owner);
    r.grid = &grid;
    // gridIndex tells the window where its picture sits in the grid, so stepping starts from
    // there.
    r.gridIndex = 2;
    grid.FocusItem(2);
    ImageForm* window = OpenPicture(r);
    ASSERT_NE(window, nullptr);
    window->Step(1); // the last wraps to the first
    EXPECT_EQ(window->PictureName(), QByteArray("erstes"));
    // Stepping moves the grid's focus along with the picture.
    EXPECT_EQ(grid.model().Focus(), 0);
    window->Step(-1);
    EXPECT_EQ(window->PictureName(), QByteArray("drittes"));
    // Left and Right in the picture turn too, as no scroll bar needs them.
    auto* view = window->findChild<PictureView*>();
    ASSERT_NE(view, nullptr);
    QTest::keyClick(view, Qt::Key_Left);
    EXPECT_EQ(window->PictureName(), QByteArray("zweites"));
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_EQ(window->PictureName(), QByteArray("drittes"));
    // Two selected: only they are visited.
    grid.model().Press(0, Qt::LeftButton, Qt::NoModifier);
    // A plain click on 0, then Ctrl-click on 2, selects both.
    grid.model().Press(2, Qt::LeftButton, Qt::ControlModifier);
    window->Step(1);
    EXPECT_EQ(window->PictureName(), QByteArray("erstes"));
    window->Step(1);
    EXPECT_EQ(window->PictureName(), QByteArray("drittes"));
    // Stepping visits the selection without changing it.
    EXPECT_EQ(grid.model().SelectedCount(), 2);
    window->close();
}

TEST(PictureWindow, OutputsGoWhereTheyShould)
{
    // The editor's copy stays in the private folder whatever the name says.
    const QString folder = QStringLiteral("/tmp/privat-123");
    // Names are lowercased, spaces become underscores, and the extension is .bmp.
    EXPECT_EQ(ImageForm::EditorFileName(folder, "Bild 1"), folder + QStringLiteral("/bild_1.bmp"));
    // Only the last path part is kept.
    EXPECT_EQ(ImageForm::EditorFileName(folder, "../../etc/pass"), folder + QStringLiteral("/pass.bmp"));
    // A leading '-' gets "bild" put in front.
    EXPECT_EQ(ImageForm::EditorFileName(folder, "-rf"), folder + QStringLiteral("/bild-rf.bmp"));
    // The given extension is replaced by .bmp.
    EXPECT_EQ(ImageForm::EditorFileName(folder, "Tafel.JPG"), folder + QStringLiteral("/tafel.bmp"));
    // A non-ASCII byte becomes an underscore.
    EXPECT_EQ(ImageForm::EditorFileName(folder, "\xe4hre"), folder + QStringLiteral("/_hre.bmp"));
    // Printing fits the picture onto one page of any paged device (PDF here).
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("bild.pdf"));
    {
        QPdfWriter writer(pdf);
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(Qt::red);
        // The block ends the writer before the file is read back.
        EXPECT_TRUE(ImageForm::PrintFitted(image, writer));
    }
    QFile written(pdf);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.read(5).startsWith("%PDF"));
    QPdfWriter empty(dir.filePath(QStringLiteral("leer.pdf")));
    // A null image prints nothing and returns false.
    EXPECT_FALSE(ImageForm::PrintFitted(QImage(), empty));
}
