// A walk through the installation of a sample volume from a disc folder, as
// an owner would take it: "Band hinzufügen" with its five pages, the new cover
// button, a search-information package, and the properties dialog.
//
// Runs only when FOLIANTO_SAMPLE_LIBRARY names the sample library (built by
// samples/build-samples.sh). The disc is the folder FOLIANTO_CD_ROOTS names;
// without it the walk lays the sample quotations out as a disc itself. Meant
// for Xvfb with QT_QPA_PLATFORM=xcb; with FOLIANTO_SCREENSHOTS naming a
// folder, the pages are saved there (docs/images/ of the manual).

#include "app/Globals.h"
#include "authoring/CDLayout.h"
#include "support/Screenshots.h"
#include "support/ScriptedPrompts.h"
#include "support/TempSettings.h"
#include "volume/Baende.h"
#include "volume/Band.h"
#include "volume/Catalogue.h"
#include "windows/BandButton.h"
#include "windows/CDForm.h"
#include "windows/EigenschaftenForm.h"
#include "windows/Installation.h"
#include "windows/LibForm.h"
#include "windows/VolumeWindows.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace folianto;
using namespace folianto::testing;

namespace {

// Polls for the modal wizard up to 100 times, 20 ms apart, since the action may not have opened it
// when the timer first fires; returns nullptr if none appears.
CDForm* activeWizard()
{
    for (int i = 0; i < 100; ++i) {
        if (auto* form = qobject_cast<CDForm*>(QApplication::activeModalWidget()))
            return form;
        QTest::qWait(20);
    }
    return nullptr;
}

// A failed save marks the test as failed but lets the walk go on.
void shot(QWidget& window, const char* name)
{
    EXPECT_TRUE(SaveScreenshot(window, name));
}

// Waits up to 500 × 20 ms, about 10 s, and returns silently; callers check the condition again
// afterwards.
void waitUntil(const std::function<bool()>& done)
{
    for (int i = 0; i < 500 && !done(); ++i)
        QTest::qWait(20);
}

}

TEST(InstallWalk, SampleVolumeFromDiscFolder)
{
    const QString samples = qEnvironmentVariable("FOLIANTO_SAMPLE_LIBRARY");
    // Skips unless the variable is set and the folder holds the Zitatensammlung data.
    if (samples.isEmpty() || !QFileInfo(samples + "/Zitatensammlung/Data/Text.dki").exists())
        GTEST_SKIP() << "FOLIANTO_SAMPLE_LIBRARY does not name the sample library";

    QTemporaryDir work;
    // Without a given disc, one is written into the work folder from Zitatensammlung, with the
    // DeutschEnglisch search data packed in. The variable is then set for the rest of the process
    // so that the installation finds that folder.
    if (qEnvironmentVariableIsEmpty("FOLIANTO_CD_ROOTS")) {
        const QString disc = work.filePath(QStringLiteral("cdrom"));
        authoring::CDExtras extras;
        extras.packedSearchData << samples + QStringLiteral("/DeutschEnglisch");
        extras.password = Catalogue::Builtin().packagePassword();
        ASSERT_TRUE(authoring::WriteCDLayout(samples + QStringLiteral("/Zitatensammlung"), disc, extras));
        qputenv("FOLIANTO_CD_ROOTS", disc.toLocal8Bit());
    }
    // The package is built with the catalogue's built-in password; the chooser set below returns
    // its path without a dialog.
    const QString package = work.filePath(QStringLiteral("Gedenktage.tqz"));
    ASSERT_TRUE(authoring::WritePackage(package,
        authoring::SearchDataFiles(samples + QStringLiteral("/Gedenktage"), QStringLiteral("Gedenktage")),
        Catalogue::Builtin().packagePassword()));

    TempSettings temp;
    auto core = temp.core();
    const QString library = work.filePath(QStringLiteral("Bibliothek"));
    QDir().mkpath(library);
    // Installed volumes go into a fresh library folder under the work folder.
    core->globals().SetHDPath(library);
    ScriptedPrompts prompts;
    Baende baende(&core->globals());
    LibForm form(core->globals(), baende, prompts);
    // Connects the library window's actions to the volume windows and the installation wizard.
    ConnectVolumeWindows(form, core->globals(), prompts);
    ConnectInstallation(form, core->globals(), baende, prompts);
    form.setPackageChooser([package] { return package; });
    form.resize(1200, 800);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // The library starts empty, without cover buttons.
    EXPECT_TRUE(form.buttons().empty());

    QAction* add = form.findChild<QAction*>(QStringLiteral("BandHinzufuegenAction"));
    QAction* addPackage = form.findChild<QAction*>(QStringLiteral("DatenpaketHinzufuegenAction"));
    ASSERT_TRUE(add && addPackage);
    ASSERT_TRUE(add->isEnabled());
    ASSERT_TRUE(addPackage->isEnabled());

    bool walked = false;
    // Runs inside the wizard's modal loop: add->trigger() does not return until the wizard closes,
    // so walked is checked only after it.
    QTimer::singleShot(0, [&] {
        CDForm* wizard = activeWizard();
        ASSERT_NE(wizard, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(wizard));
        // The first page offers at least one drive and has no way back.
        EXPECT_EQ(wizard->currentPage(), 0);
        EXPECT_GE(wizard->findChild<QComboBox*>(QStringLiteral("DriveList"))->count(), 1);
        EXPECT_FALSE(wizard->backButton()->isEnabled());
        shot(*wizard, "install-wizard-insert");

        QTest::mouseClick(wizard->nextButton(), Qt::LeftButton);
        EXPECT_EQ(wizard->currentPage(), 1);
        // The second page describes the volume recognised on the disc.
        const QString description = wizard->findChild<QLabel*>(QStringLiteral("DescriptionLabel"))->text();
        EXPECT_TRUE(description.contains(QStringLiteral("Zitatensammlung"))) << description.toStdString();
        shot(*wizard, "install-wizard-recognised");

        QTest::mouseClick(wizard->nextButton(), Qt::LeftButton);
        EXPECT_EQ(wizard->currentPage(), 2);
        // The third page has copying ticked and shows the free space in MB.
        EXPECT_TRUE(wizard->findChild<QCheckBox*>(QStringLiteral("CopyVolumeBox"))->isChecked());
        EXPECT_TRUE(wizard->findChild<QLabel*>(QStringLiteral("FreeSpaceLabel"))->text().endsWith(QStringLiteral(" MB")));
        shot(*wizard, "install-wizard-choose");

        // Answers a space question if one is asked; otherwise the answer stays unused.
        prompts.answers = { Answer::Yes }; // should the disk be nearly full
        QTest::mouseClick(wizard->nextButton(), Qt::LeftButton);
        EXPECT_EQ(wizard->currentPage(), 3);
        // The copy runs while the event loop turns, so the test waits for it and only then
        // asserts.
        waitUntil([wizard] { return wizard->logic().CopyDone(); });
        ASSERT_TRUE(wizard->logic().CopyDone());
        Settle();
        EXPECT_EQ(wizard->findChild<QLabel*>(QStringLiteral("StatusLabel"))->text(), QStringLiteral("Fertig."));
        EXPECT_TRUE(wizard->nextButton()->isEnabled());
        shot(*wizard, "install-wizard-copy");

        QTest::mouseClick(wizard->nextButton(), Qt::LeftButton);
        EXPECT_EQ(wizard->currentPage(), 4);
        EXPECT_EQ(wizard->nextButton()->text(), QStringLiteral("&Fertig!"));
        // Picks the option whose text starts with "Zur Bibliotheksverwaltung", so that finishing
        // leads back to the library window the later focus check expects.
        for (QRadioButton* radio : wizard->findChildren<QRadioButton*>()) {
            if (radio->text().startsWith(QStringLiteral("Zur Bibliotheksverwaltung")))
                radio->click();
        }
        shot(*wizard, "install-wizard-finished");
        QTest::mouseClick(wizard->nextButton(), Qt::LeftButton);
        walked = true;
    });
    add->trigger();
    ASSERT_TRUE(walked);
    // The window that opened the wizard has the focus again.
    EXPECT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == &form; }, 3000));
    EXPECT_TRUE(prompts.shown.filter(QStringLiteral("Problem")).isEmpty()) << prompts.shown.join('\n').toStdString();

    // The volume is there at once: its cover button and kind, without a restart.
    Band* quotations = baende.ByMajor(101);
    ASSERT_NE(quotations, nullptr);
    EXPECT_EQ(quotations->Kind(), Band::KindText);
    ASSERT_EQ(form.buttons().size(), 1u);
    EXPECT_EQ(&form.buttons().front()->band(), quotations);
    // The disc's package brought the dictionary's search data.
    EXPECT_EQ(baende.ByMajor(102)->Kind(), Band::KindIndexOnly);
    // Lays out the cover buttons before the screenshot.
    form.LayoutButtons();
    shot(form, "install-library-after");

    // A search-information package: the wizard starts on its space page and closes by itself.
    bool packageWalked = false;
    // A package skips to the space page with no way back and copying unavailable; one click
    // finishes it.
    QTimer::singleShot(0, [&] {
        CDForm* wizard = activeWizard();
        ASSERT_NE(wizard, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(wizard));
        EXPECT_EQ(wizard->currentPage(), 2);
        EXPECT_FALSE(wizard->backButton()->isEnabled());
        EXPECT_FALSE(wizard->findChild<QCheckBox*>(QStringLiteral("CopyVolumeBox"))->isEnabled());
        shot(*wizard, "install-wizard-package");
        QTest::mouseClick(wizard->nextButton(), Qt::LeftButton);
        packageWalked = true;
    });
    addPackage->trigger();
    ASSERT_TRUE(packageWalked);
    EXPECT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == &form; }, 3000));
    // Success is reported as a notice, and the package's search data is then known under major
    // number 106.
    EXPECT_TRUE(prompts.shown.contains(QStringLiteral("Hinweis: Das Datenpaket wurde erfolgreich installiert.")))
        << prompts.shown.join('\n').toStdString();
    EXPECT_EQ(baende.ByMajor(106)->Kind(), Band::KindIndexOnly);

    // The properties of a volume with its search data only.
    EigenschaftenForm properties(*baende.ByMajor(102), prompts, {}, {}, &form);
    properties.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&properties));
    EXPECT_EQ(properties.properties().status, QStringLiteral("Index vorhanden."));
    EXPECT_NE(properties.addButton(), nullptr);
    EXPECT_EQ(properties.removeButton(), nullptr);
    shot(properties, "volume-properties");
    properties.close();
    EigenschaftenForm installed(*quotations, prompts, {}, {}, &form);
    installed.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&installed));
    EXPECT_NE(installed.removeButton(), nullptr);
    shot(installed, "volume-properties-installed");
}
