/*
 * Tests the installation wizard window against a volume built into a temporary disc folder,
 * installed into an empty library folder. DiscLibrary builds volume 12 from a small source, points
 * FOLIANTO_CD_ROOTS at that disc and sets the library path. Each test then drives a CDForm, either
 * through its buttons or through its logic object. ScriptedPrompts answers the questions the
 * windows ask, and its shown list records them.
 */
#include "app/Globals.h"
#include "authoring/VolumeBuilder.h"
#include "support/ScriptedPrompts.h"
#include "support/TempSettings.h"
#include "volume/VolumeDirs.h"
#include "volume/Baende.h"
#include "volume/Band.h"
#include "windows/BandButton.h"
#include "windows/CDForm.h"
#include "windows/EigenschaftenForm.h"
#include "windows/Installation.h"
#include "windows/LibForm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace folianto;
using namespace folianto::testing;

namespace {

// Polls up to 500 times with 10 ms waits, about five seconds, while events keep running. It
// returns silently when time runs out, so callers assert the condition afterwards.
void waitUntil(const std::function<bool()>& done)
{
    for (int i = 0; i < 500 && !done(); ++i)
        QTest::qWait(10);
}

struct DiscLibrary
{
    TempSettings temp;
    // Created only after FOLIANTO_CD_ROOTS is set and before the library path is given to its
    // globals.
    std::unique_ptr<AppCore> core;
    QString disc;
    QString library;
    ScriptedPrompts prompts;

    DiscLibrary()
    {
        disc = temp.dir.filePath(QStringLiteral("cd"));
        library = temp.dir.filePath(QStringLiteral("Bibliothek"));
        // A disc of volume 12 ("Zitate") whose volume opens: an install
        // checks the copy before it takes the volume's place.
        const QString source = temp.dir.filePath(QStringLiteral("band.fvs"));
        PutFile(temp.dir.path(), QStringLiteral("band.fvs"),
            "volume: 12\nedition: 1\ntitle: Testband\n---\n= Eins\n\nEin Text.\n");
        // A failed build is reported with its error text, but setup carries on.
        const authoring::BuildResult built = authoring::BuildVolume(source, disc);
        EXPECT_TRUE(built.ok) << built.error.toStdString();
        QDir().mkpath(library);
        // The destructor unsets this again so the disc root does not carry over into other tests.
        qputenv("FOLIANTO_CD_ROOTS", disc.toLocal8Bit());
        core = temp.core();
        core->globals().SetHDPath(library);
    }
    ~DiscLibrary() { qunsetenv("FOLIANTO_CD_ROOTS"); }
};

}

TEST(CDFormWindow, ButtonsFollowThePagesAndTheCopyRunsOffTheWindow)
{
    DiscLibrary env;
    Baende baende(&env.core->globals());
    CDForm form(env.core->globals(), baende, env.prompts);
    form.show();
    EXPECT_EQ(form.currentPage(), 0);
    EXPECT_FALSE(form.backButton()->isEnabled());
    QTest::mouseClick(form.nextButton(), Qt::LeftButton);
    // The shown prompts are printed so that any question that kept the page from changing shows up
    // in the failure.
    ASSERT_EQ(form.currentPage(), 1) << env.prompts.shown.join('\n').toStdString();
    EXPECT_TRUE(form.backButton()->isEnabled());
    QTest::mouseClick(form.nextButton(), Qt::LeftButton);
    ASSERT_EQ(form.currentPage(), 2);
    // Unticking the volume copy; the search data stay.
    auto* copyVolume = form.findChild<QCheckBox*>(QStringLiteral("CopyVolumeBox"));
    // Clicking twice restores the tick, so the copy below still includes the volume.
    copyVolume->click();
    EXPECT_FALSE(form.logic().CopyVolume());
    copyVolume->click();
    EXPECT_TRUE(form.logic().CopyVolume());
    QTest::mouseClick(form.nextButton(), Qt::LeftButton);
    ASSERT_EQ(form.currentPage(), 3);
    // Next stays disabled on the copy page until the copy reports it is done.
    EXPECT_FALSE(form.nextButton()->isEnabled());
    waitUntil([&form] { return form.logic().CopyDone(); });
    ASSERT_TRUE(form.logic().CopyDone());
    EXPECT_TRUE(form.nextButton()->isEnabled());
    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("StatusLabel"))->text(), QStringLiteral("Fertig."));
    QTest::mouseClick(form.nextButton(), Qt::LeftButton);
    EXPECT_EQ(form.currentPage(), 4);
    EXPECT_EQ(form.nextButton()->text(), QStringLiteral("&Fertig!"));
    // The state is forgotten before volume 12 is looked up, so its kind comes from the installed
    // copy.
    baende.ForgetState();
    EXPECT_EQ(baende.ByMajor(12)->Kind(), Band::KindText);
}

TEST(CDFormWindow, LibraryGetsTheCoverButtonAndPropertiesCanRemoveIt)
{
    DiscLibrary env;
    Baende baende(&env.core->globals());
    LibForm library(env.core->globals(), baende, env.prompts);
    ConnectInstallation(library, env.core->globals(), baende, env.prompts);
    // Replaces the interactive wizard with the same steps the clicks take: three pages forward,
    // the copy, the last page, then the choice to return to the library.
    library.setInstallWizard([&](const QString& package) {
        CDForm form(env.core->globals(), baende, env.prompts, package);
        form.logic().Next();
        form.logic().Next();
        form.logic().Next();
        form.logic().RunCopy();
        form.logic().Next();
        form.logic().SetChoice(FinalChoice::BackToLibrary);
        return form.logic().Result(true);
    });
    ASSERT_TRUE(library.buttons().empty());
    library.AddVolume();
    ASSERT_EQ(library.buttons().size(), 1u);
    Band& installed = library.buttons().front()->band();
    EXPECT_EQ(installed.GetVolumeNumber(), 12);

    // "Eigenschaften", "Band entfernen", Yes: the volume goes.
    env.prompts.answers = { Answer::Yes };
    // Queued because emitting propertiesRequested opens a modal dialog that blocks. The timer runs
    // inside that dialog's event loop, looks up to 100 times for the properties form, and clicks
    // its remove button; the scripted Yes answers the confirmation.
    QTimer::singleShot(0, [&] {
        for (int i = 0; i < 100; ++i) {
            if (auto* dialog = qobject_cast<EigenschaftenForm*>(QApplication::activeModalWidget())) {
                ASSERT_NE(dialog->removeButton(), nullptr);
                dialog->removeButton()->click();
                return;
            }
            QTest::qWait(10);
        }
    });
    emit library.buttons().front()->propertiesRequested(library.buttons().front());
    EXPECT_TRUE(library.buttons().empty());
    // The removal must also delete the volume's text file from the library folder, not just the
    // button.
    EXPECT_FALSE(QFileInfo::exists(env.library + QStringLiteral("/Zitate/Data/Text.dki")));
}
