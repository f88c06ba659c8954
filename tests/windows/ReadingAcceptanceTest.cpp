#include "app/Globals.h"
#include "support/ScriptedPrompts.h"
#include "support/TempSettings.h"
#include "display/PageLayout.h"
#include "volume/Baende.h"
#include "volume/Band.h"
#include "windows/BandButton.h"
#include "windows/BandForm.h"
#include "windows/DictionaryVolume.h"
#include "windows/LibForm.h"
#include "windows/SeiteWidget.h"
#include "windows/SeitenpanelFrame.h"

#include <QApplication>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

using namespace folianto;
using folianto::testing::TempSettings;

namespace {

constexpr int Pages = 40;

QPoint FirstLinkPoint(SeiteWidget& page)
{
    const PageLayout* layout = page.Layout();
    for (int atom = 1; layout && atom <= layout->atomCount(); ++atom) {
        const AtomLayout& a = layout->atom(atom);
        if (a.isLink && a.right > a.left)
            return QPoint((a.screenLeft() + a.screenRight()) / 2, (a.top + a.bottom) / 2);
    }
    return {};
}

}

// The reading window as the user meets it: a cover of the library opens the
// volume, keys and shortcuts go through the window system's way of sending
// them. With FOLIANTO_SCREENSHOT set, the two-page view is saved there.
TEST(Reading, ADictionaryFromTheLibrary)
{
    TempSettings temp;
    const std::unique_ptr<AppCore> core = temp.core();
    const QString library = temp.dir.filePath("Bibliothek");
    ASSERT_TRUE(folianto::testing::WriteDictionaryVolume(library + "/Woerterbuch", Pages));
    core->globals().SetHDPath(library);
    Baende baende(&core->globals());
    folianto::testing::ScriptedPrompts prompts;
    LibForm libForm(core->globals(), baende, prompts);
    libForm.setVolumeWindowFactory([&core, &prompts](Band& band) -> QWidget* {
        auto* window = new BandForm(core->globals(), prompts);
        window->SetBand(band);
        return window;
    });
    libForm.show();
    ASSERT_EQ(libForm.buttons().size(), 1u);
    QTest::mouseClick(libForm.buttons().front(), Qt::LeftButton);
    // The cover button keeps the volume window it opened.
    auto* form = qobject_cast<BandForm*>(libForm.buttons().front()->window());
    ASSERT_NE(form, nullptr);
    form->resize(1280, 900);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    QApplication::processEvents();

    SeitenpanelFrame& panel = *form->PagePanel();
    EXPECT_EQ(form->CurrentPage(), 1);
    ASSERT_NE(panel.FocusedPage(), nullptr);
    EXPECT_EQ(panel.FocusedPage()->PageNumber(), 1);
    EXPECT_GT(panel.FocusedPage()->Layout()->atomCount(), 100);

    QWidget* page = panel.FocusedPage();
    QTest::keyClick(page, Qt::Key_PageDown);
    EXPECT_EQ(form->CurrentPage(), 2);
    QTest::keyClick(panel.FocusedPage(), Qt::Key_PageUp);
    EXPECT_EQ(form->CurrentPage(), 1);
    QTest::keyClick(panel.FocusedPage(), Qt::Key_End);
    EXPECT_EQ(form->CurrentPage(), Pages);
    QTest::keyClick(panel.FocusedPage(), Qt::Key_Home);
    EXPECT_EQ(form->CurrentPage(), 1);

    // Ctrl+0 to Ctrl+4 through the window's shortcuts.
    QTest::keyClick(panel.FocusedPage(), Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(form->PageMode(), PageMode::TwoPages);
    QTest::keyClick(panel.FocusedPage(), Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(form->PageMode(), PageMode::KeepWidth);
    QTest::keyClick(panel.FocusedPage(), Qt::Key_4, Qt::ControlModifier);
    EXPECT_EQ(form->PageMode(), PageMode::KeepWidth);
    QTest::keyClick(panel.FocusedPage(), Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(form->PageMode(), PageMode::NoPage);
    QTest::keyClick(form, Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(form->PageMode(), PageMode::OnePage);
    panel.FocusedPage()->setFocus();

    // The trackbar requests the page it is moved to.
    QSlider* trackbar = panel.Trackbar();
    ASSERT_TRUE(trackbar->isVisible());
    trackbar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(form->CurrentPage(), trackbar->value());
    EXPECT_GT(form->CurrentPage(), 1);

    // The link at the foot of page 1 leads ten pages on.
    QTest::keyClick(panel.FocusedPage(), Qt::Key_Home);
    const QPoint link = FirstLinkPoint(*panel.FocusedPage());
    ASSERT_FALSE(link.isNull());
    QTest::mouseClick(panel.FocusedPage(), Qt::LeftButton, Qt::NoModifier, link);
    EXPECT_EQ(form->CurrentPage(), 11);

    QTest::keyClick(panel.FocusedPage(), Qt::Key_2, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(panel.FocusedPage()->PageNumber(), 11);
    if (const QByteArray path = qgetenv("FOLIANTO_SCREENSHOT"); !path.isEmpty()) {
        EXPECT_TRUE(form->grab().save(QString::fromLocal8Bit(path), "PNG"));
    }
    form->close();
    // The closed window deletes itself later; it must go while its volume still exists.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
