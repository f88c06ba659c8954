// A walk through the options on the sample library: every page of
// "Bandübergreifende Optionen" opened from the library window, the font and
// colour dialogs, then the dark page colours chosen in a volume window, which
// shows them at once.
//
// Runs only when FOLIANTO_SAMPLE_LIBRARY names the sample library (built by
// samples/build-samples.sh); meant for Xvfb with QT_QPA_PLATFORM=xcb. With
// FOLIANTO_SCREENSHOTS naming a folder, the dialogs and the window are saved
// there (docs/images/ of the manual).

#include "app/GlobalUserData.h"
#include "app/Globals.h"
#include "support/ScriptedPrompts.h"
#include "support/Screenshots.h"
#include "support/TempSettings.h"
#include "volume/Baende.h"
#include "volume/Band.h"
#include "windows/BandButton.h"
#include "windows/BandForm.h"
#include "windows/LibForm.h"
#include "windows/OptionenForm.h"
#include "windows/OptionsColorsForm.h"
#include "windows/OptionsFontsForm.h"
#include "windows/SeiteWidget.h"
#include "windows/SeitenpanelFrame.h"
#include "windows/VolumeWindows.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace folianto;
using namespace folianto::testing;

namespace {

// Acts on the next modal dialog above `over` once it is up.
void WhenModal(std::function<void(QWidget*)> act, QWidget* over = nullptr)
{
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [act, over, poll] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == over || !modal->isVisible()) {
            QTimer::singleShot(20, *poll);
            return;
        }
        Settle();
        act(modal);
    };
    QTimer::singleShot(0, *poll);
}

void shot(QWidget& widget, const char* name)
{
    EXPECT_TRUE(SaveScreenshot(widget, name)) << name;
}

}

TEST(OptionsWalk, PagesFontsColoursAndTheDarkPage)
{
    const QString samples = qEnvironmentVariable("FOLIANTO_SAMPLE_LIBRARY");
    if (samples.isEmpty() || !QFileInfo(samples + "/DeutschEnglisch/Data/Text.dki").exists())
        GTEST_SKIP() << "FOLIANTO_SAMPLE_LIBRARY does not name the sample library";

    TempSettings temp;
    auto core = temp.core();
    core->globals().SetHDPath(samples);
    ScriptedPrompts prompts;
    Baende baende(&core->globals());
    LibForm library(core->globals(), baende, prompts);
    ConnectVolumeWindows(library, core->globals(), prompts);
    library.resize(1200, 800);
    library.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&library));

    // From the library window: each page, the font and the colour dialog.
    QAction* libraryOptions = library.findChild<QAction*>(QStringLiteral("OptionenAction"));
    ASSERT_NE(libraryOptions, nullptr);
    ASSERT_TRUE(libraryOptions->isEnabled());
    bool walked = false;
    WhenModal([&](QWidget* modal) {
        auto* form = qobject_cast<OptionenForm*>(modal);
        ASSERT_NE(form, nullptr);
        const char* names[] = { "options-programm", "options-seite", "options-bildvorschau", "options-updates",
            "options-diverses" };
        for (int page = 0; page < 5; ++page) {
            form->pages()->setCurrentIndex(page);
            if (page == OptionenForm::UpdatesPage) {
                // The interval and "AutoLoad" wake with the automatic check.
                auto* automatic = form->findChild<QCheckBox*>(QStringLiteral("AutoUpdate"));
                auto* interval = form->findChild<QComboBox*>(QStringLiteral("Interval"));
                EXPECT_FALSE(interval->isEnabled());
                QTest::mouseClick(automatic, Qt::LeftButton, Qt::NoModifier, QPoint(8, automatic->height() / 2));
                EXPECT_TRUE(interval->isEnabled());
                interval->setCurrentIndex(4);
            }
            Settle();
            shot(*form, names[page]);
        }

        form->pages()->setCurrentIndex(OptionenForm::SeitePage);
        WhenModal(
            [&](QWidget* fontModal) {
                auto* fonts = qobject_cast<OptionsFontsForm*>(fontModal);
                ASSERT_NE(fonts, nullptr);
                fonts->selectFont(QStringLiteral("DejaVu Sans"));
                Settle();
                EXPECT_TRUE(fonts->rangeNames().contains("Greek"));
                shot(*fonts, "options-font");
                fonts->reject();
            },
            form);
        form->findChild<QPushButton*>(QStringLiteral("FontButton"))->click();

        WhenModal(
            [&](QWidget* coloursModal) {
                auto* colours = qobject_cast<OptionsColorsForm*>(coloursModal);
                ASSERT_NE(colours, nullptr);
                shot(*colours, "options-colours");
                colours->reject();
            },
            form);
        form->findChild<QPushButton*>(QStringLiteral("ColoursButton"))->click();
        walked = true;
        form->reject();
    });
    libraryOptions->trigger();
    ASSERT_TRUE(walked);

    // From a volume window: "Standard" -> "Dunkel", OK, and the page is dark at once.
    BandButton* cover = nullptr;
    for (BandButton* button : library.buttons()) {
        if (button->band().GetFolderName() == QLatin1String("Zitate"))
            cover = button;
    }
    if (!cover)
        cover = library.buttons().front();
    QTest::mouseClick(cover, Qt::LeftButton);
    auto* window = qobject_cast<BandForm*>(cover->window());
    ASSERT_NE(window, nullptr);
    window->resize(1200, 900);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    Settle();

    window->RequestPage(nullptr, 2, false, 0, 0, 16);
    Settle();

    bool darkened = false;
    WhenModal([&](QWidget* modal) {
        auto* form = qobject_cast<OptionenForm*>(modal);
        ASSERT_NE(form, nullptr);
        form->pages()->setCurrentIndex(OptionenForm::SeitePage);
        form->resetToDark();
        Settle();
        shot(*form, "options-seite-dark");
        darkened = true;
        form->accept();
    });
    window->action(QStringLiteral("OptionenAction"))->trigger();
    ASSERT_TRUE(darkened);
    Settle();
    EXPECT_EQ(window->PagePanel()->Colours().background, DarkPageScheme().background);
    EXPECT_EQ(core->globals().UserData().PageBackColor(), DarkPageScheme().background);
    shot(*window, "volume-dark-scheme");
    window->close();
    Settle();
}
