// A walk through the pictures of the sample picture volume ("Bildersammlung",
// built from the package mate-backgrounds): the pictures panel of the volume
// window with its thumbnails and keyword search, a picture window zoomed in,
// the region enlargement, and the image search of the library window.
//
// Runs only when FOLIANTO_SAMPLE_LIBRARY names the sample library (built by
// samples/build-samples.sh); meant for Xvfb with QT_QPA_PLATFORM=xcb and a
// 1600 x 1000 screen. With FOLIANTO_SCREENSHOTS naming a folder, the windows
// are saved there along the way (docs/images/).

#include "app/Globals.h"
#include "support/ScriptedPrompts.h"
#include "support/Screenshots.h"
#include "support/TempSettings.h"
#include "volume/Baende.h"
#include "volume/Band.h"
#include "windows/BandButton.h"
#include "windows/BandForm.h"
#include "windows/EditMRU.h"
#include "windows/ImZoomForm.h"
#include "windows/ImageForm.h"
#include "windows/ImageGrid.h"
#include "windows/LibBilderFrame.h"
#include "windows/LibForm.h"
#include "windows/NavBar.h"
#include "windows/PictureView.h"
#include "windows/PictureWindows.h"
#include "windows/SuchbereichFrame.h"
#include "windows/ThumbsFrame.h"
#include "windows/VolumeWindows.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace folianto;
using namespace folianto::testing;

namespace {

void resizeTo(QWidget& window, QSize size)
{
    window.showNormal();
    window.resize(size);
    for (int i = 0; i < 50 && window.size() != size; ++i)
        QTest::qWait(20);
    Settle();
}

// Until the thumbnails on screen are decoded and painted.
void waitForThumbs(ImageGrid& grid)
{
    grid.viewport()->repaint();
    grid.cache().WaitIdle();
    Settle();
}

QPoint cellCentre(ImageGrid& grid, int index)
{
    const ImageGridModel& model = grid.model();
    return QPoint(model.CellX(index) + model.CellWidth() / 2, model.CellY(index) - grid.TopOffset() + model.ThumbHeight() / 2);
}

}

TEST(PicturesWalk, PicturesPanelPictureWindowAndImageSearch)
{
    const QString samples = qEnvironmentVariable("FOLIANTO_SAMPLE_LIBRARY");
    if (samples.isEmpty() || !QFileInfo(samples + "/Bildersammlung/Images/images.lib").exists())
        GTEST_SKIP() << "FOLIANTO_SAMPLE_LIBRARY does not name a sample library with the picture volume";

    TempSettings temp;
    auto core = temp.core();
    core->globals().SetHDPath(samples);
    ScriptedPrompts prompts;
    Baende baende(&core->globals());
    LibForm library(core->globals(), baende, prompts);
    ConnectVolumeWindows(library, core->globals(), prompts);
    resizeTo(library, QSize(1400, 900));
    library.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&library));

    BandButton* pictureCover = nullptr;
    for (BandButton* cover : library.buttons())
        if (cover->band().GetFolderName() == QLatin1String("Bildersammlung"))
            pictureCover = cover;
    ASSERT_NE(pictureCover, nullptr);
    QTest::mouseClick(pictureCover, Qt::LeftButton);
    auto* window = qobject_cast<BandForm*>(pictureCover->window());
    ASSERT_NE(window, nullptr);
    resizeTo(*window, QSize(1600, 1000));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

    // The pictures panel: every picture as a thumbnail, in page order.
    window->action(QStringLiteral("AbbildungenAction"))->trigger();
    auto* thumbs = qobject_cast<ThumbsFrame*>(window->LeftPanelWidget(BandForm::BilderPanel));
    ASSERT_NE(thumbs, nullptr);
    ImageGrid& grid = *thumbs->grid();
    Settle();
    const int total = grid.model().Count();
    ASSERT_GE(total, 20);
    EXPECT_EQ(thumbs->resultsCaption(), QStringLiteral("%1 Abbildungen").arg(total));
    for (int i = 1; i < total; ++i)
        EXPECT_LE(grid.model().At(i - 1).info.position, grid.model().At(i).info.position);
    waitForThumbs(grid);
    // Only what the panel shows was decoded.
    const auto [first, last] = grid.model().VisibleRange(grid.TopOffset(), grid.viewport()->height());
    EXPECT_LE(grid.cache().DecodeCount(), last - first + 1);
    EXPECT_GT(grid.cache().Size(), 0);

    // A click turns to the picture's page.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(grid, 3));
    Settle();
    EXPECT_EQ(grid.model().Focus(), 3);
    EXPECT_EQ(window->CurrentPage(), static_cast<int>(grid.model().At(3).info.position / 16));
    waitForThumbs(grid);
    EXPECT_TRUE(SaveScreenshot(*window, "pictures-panel"));

    // The keyword search narrows the grid; "Alle Bilder" brings all back.
    thumbs->navBar()->setExpanded(0, true);
    thumbs->keywordsEdit()->setCurrentText(QStringLiteral("Natur"));
    thumbs->Search();
    const int nature = grid.model().Count();
    EXPECT_GT(nature, 0);
    EXPECT_LT(nature, total);
    waitForThumbs(grid);
    EXPECT_TRUE(SaveScreenshot(*window, "pictures-panel-search"));
    thumbs->SearchAll();
    EXPECT_EQ(grid.model().Count(), total);

    // Enter (as a double-click) opens the picture window; zooming in loads the original first.
    waitForThumbs(grid);
    const int shown = total - 6; // a photograph of the nature group
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(grid, shown));
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Return);
    Settle();
    ASSERT_FALSE(PictureViewerSettings().windows.isEmpty());
    ImageForm* picture = PictureViewerSettings().windows.last();
    ASSERT_NE(picture, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(picture));
    EXPECT_EQ(picture->Resolution(), 2);
    picture->setGeometry(QRect(120, 80, 1100, 800));
    picture->Zoom(1);
    EXPECT_EQ(picture->Resolution(), 5);
    picture->Zoom(1);
    EXPECT_EQ(picture->ZoomStep(), 2);
    picture->SetViewFlags(picture->ViewFlags() | 4); // smooth
    picture->View()->CentreOn(QPointF(picture->Picture().width() / 2.0, picture->Picture().height() / 2.0));
    Settle();
    EXPECT_TRUE(SaveScreenshot(*picture, "picture-window-zoomed"));

    // Next picture, then the region enlargement of a part of it.
    const QByteArray before = picture->PictureName();
    picture->action(QStringLiteral("NaechstesBildAction"))->trigger();
    EXPECT_NE(picture->PictureName(), before);
    EXPECT_EQ(grid.model().Focus(), shown + 1);
    picture->Zoom(-1);
    picture->Zoom(-1);
    picture->action(QStringLiteral("AusschnittvergroesserungAction"))->trigger();
    EXPECT_EQ(picture->View()->Tool(), PictureView::Region);
    const QSize size = picture->Picture().size();
    picture->RegionSelected(QRect(size.width() / 3, size.height() / 3, size.width() / 5, size.height() / 6));
    ASSERT_NE(picture->ZoomForm(), nullptr);
    EXPECT_GT(picture->Resolution(), 2);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(picture->ZoomForm()));
    Settle();
    EXPECT_TRUE(SaveScreenshot(*picture->ZoomForm(), "picture-region-enlargement"));
    QTest::keyClick(picture->ZoomForm(), Qt::Key_Escape);
    Settle();
    EXPECT_EQ(picture->ZoomForm(), nullptr);
    EXPECT_TRUE(SaveScreenshot(*picture, "picture-window-region"));

    // The library's image search over all installed volumes.
    window->close();
    Settle();
    EXPECT_TRUE(PictureViewerSettings().windows.isEmpty() || !PictureViewerSettings().windows.last());
    library.activateWindow();
    library.findChild<QAction*>(QStringLiteral("SucheBilderAction"))->trigger();
    LibBilderFrame* search = library.picturesPanel();
    ASSERT_NE(search, nullptr);
    search->range()->setText(QStringLiteral("Natur"));
    search->Search();
    EXPECT_EQ(search->grid()->model().Count(), nature);
    EXPECT_GE(search->OpenContainers(), 1);
    waitForThumbs(*search->grid());
    EXPECT_TRUE(SaveScreenshot(library, "library-picture-search"));
    search->ReleaseData();
    EXPECT_EQ(search->OpenContainers(), 0);
}
