/*
 * Tests starting a volume from CD and how the library window treats volume windows that refuse to
 * close. The Library fixture installs "Zitate" under a temporary library folder and points the
 * hard-disk path at it. It then builds Baende and a LibForm that use scripted prompts and a
 * factory making plain labels as volume windows. Disc folders are written with the same volume
 * writer, and FOLIANTO_CD_ROOTS lists them for the form's own StartFromCD. The fault tests check
 * that removing a volume, adding volumes and changing the installation folder all wait on open
 * windows.
 */
#include "windows/VolumeFixture.h"

#include "Version.h"
#include "app/Globals.h"
#include "support/ScriptedPrompts.h"
#include "support/TempSettings.h"
#include "volume/Baende.h"
#include "volume/Band.h"
#include "volume/CDStart.h"
#include "windows/BandButton.h"
#include "windows/LibForm.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace folianto;
using namespace folianto::testing;

namespace {

// "Zitate" (major 12) is installed; discs are folders of their own.
struct Library
{
    TempSettings temp;
    std::unique_ptr<AppCore> core;
    ScriptedPrompts prompts;
    std::unique_ptr<Baende> baende;
    std::unique_ptr<LibForm> form;

    // Clearing the variable when no discs are given keeps a value already in the process
    // environment out of this fixture; several discs are joined with ':'.
    explicit Library(const QStringList& discs = {})
    {
        if (discs.isEmpty())
            qunsetenv("FOLIANTO_CD_ROOTS");
        else
            qputenv("FOLIANTO_CD_ROOTS", discs.join(':').toLocal8Bit());
        core = temp.core();
        const QString root = temp.dir.filePath("Bibliothek");
        writeVolume(root + "/Zitate", novels(12));
        core->globals().SetHDPath(root);
        baende = std::make_unique<Baende>(&core->globals());
        form = std::make_unique<LibForm>(core->globals(), *baende, prompts);
        form->setVolumeWindowFactory([](Band& band) { return new QLabel(band.GetTitle()); });
    }
    // The form is reset before the variable is cleared, while the core and volumes it refers to
    // still exist. Clearing the variable keeps later tests from seeing these discs.
    ~Library()
    {
        form.reset();
        qunsetenv("FOLIANTO_CD_ROOTS");
    }

    // Writes a volume into a named folder under the temporary directory and returns that folder,
    // so a test can treat it as a disc root.
    QString disc(const char* name, VolumeFiles files) const
    {
        const QString root = temp.dir.filePath(name);
        writeVolume(root, files);
        return root;
    }
};

// A window that ignores every close request, standing for a volume window the user will not let
// go.
struct Stubborn : QWidget
{
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

}

TEST(StartFromCD, DecisionTable)
{
    Library library;
    VolumeFiles newer = novels(45);
    // One build above the program's own, which gives the NewerSoftware row.
    newer.softwareBuild = ProgramBuildNumber + 1;
    struct Case
    {
        QString root;
        std::vector<int> openFromCD;
        CDStartOutcome outcome;
        QString message;
    };
    const QString russisch = library.disc("cd-russisch", novels(45));
    // The second field lists volumes already open from CD. "Russische Erzähler" is written as
    // novels(45), so it counts as open in the third row, where 45 is listed, but not in the last,
    // where only 7 is.
    const Case cases[] = {
        { library.temp.dir.filePath("leer"), {}, CDStartOutcome::NoVolume,
            "Es wurde kein Band der Folianto im CD-ROM Laufwerk gefunden." },
        { library.disc("cd-zitate", novels(12)), {}, CDStartOutcome::AlreadyInstalled,
            "Zitate und Sprichwörter\n\nDieser Band wurde bereits auf die Festplatte installiert.\n"
            "Bitte starten Sie ihn unter der Rubrik \"Meine Bände\"." },
        { russisch, { 7, 45 }, CDStartOutcome::AlreadyOpenFromCD,
            "Russische Erzähler\n\nDieser Band wurde bereits von CD-ROM geöffnet." },
        { library.disc("cd-neu", newer), {}, CDStartOutcome::NewerSoftware,
            "Die CD-ROM enthält eine neuere Software, die zuerst installiert werden muss." },
        { russisch, { 7 }, CDStartOutcome::Open, {} },
    };
    for (const Case& c : cases) {
        // Each row gets a fresh Band attached to the library's Baende; the AlreadyInstalled row
        // depends on that library, which holds Zitate.
        Band volume(c.root, &library.core->globals());
        volume.SetLibrary(library.baende.get());
        const CDStartDecision decision = DecideStartFromCD(volume, *library.baende, c.openFromCD, ProgramBuildNumber);
        // The root is streamed into the failure message so a failing row can be told apart.
        EXPECT_EQ(decision.outcome, c.outcome) << c.root.toStdString();
        EXPECT_EQ(decision.message, c.message);
    }
}

TEST(StartFromCD, PicksTheOnlyDiscAndAsksForOneWhenNoneHoldsAVolume)
{
    Library library;
    ScriptedPrompts prompts;
    const QString empty = library.temp.dir.filePath("leer");
    const QString zitate = library.disc("cd-zitate", novels(12));
    // With no drives at all, nothing is picked and only the notice is shown.
    EXPECT_EQ(PickCDVolume({}, nullptr, prompts, {}), QString());
    EXPECT_EQ(prompts.shown, QStringList({ "Hinweis: Es ist kein lokales CD-ROM Laufwerk installiert." }));

    prompts.shown.clear();
    // When exactly one of the drives holds a volume, it is picked without any prompt.
    EXPECT_EQ(PickCDVolume({ empty, zitate }, nullptr, prompts, {}), zitate);
    EXPECT_TRUE(prompts.shown.isEmpty());

    // None: asked to insert one; OK reads the drives again, Cancel gives up.
    prompts.answers = { Answer::Ok, Answer::Cancel };
    // The scripted Ok makes the drives be read again and the wait shown a second time; Cancel then
    // ends the loop with an empty result.
    EXPECT_EQ(PickCDVolume({ empty }, nullptr, prompts, {}), QString());
    EXPECT_EQ(prompts.shown, QStringList(2, "Warten: Bitte legen Sie eine CD-ROM der Folianto ein."));

    const QString second = library.disc("cd-russisch", novels(45));
    QStringList offered;
    // With two drives holding volumes, the chooser gets both roots and its CDChoice decides; here
    // the first root is returned.
    const QString chosen = PickCDVolume({ zitate, second }, nullptr, prompts, [&](const QStringList& roots) {
        offered = roots;
        return CDChoice { CDChoice::Root, roots.front() };
    });
    EXPECT_EQ(chosen, zitate);
    EXPECT_EQ(offered, QStringList({ zitate, second }));
}

TEST(StartFromCD, TheSameDiscOpensOnceAndItsWindowIsTracked)
{
    const QTemporaryDir discs;
    writeVolume(discs.filePath("russisch"), novels(45));
    // The disc folder is listed in FOLIANTO_CD_ROOTS before the fixture builds the form, so
    // StartFromCD finds it as the only disc.
    Library library({ discs.filePath("russisch") });
    library.form->StartFromCD();
    ASSERT_EQ(library.form->cdWindows().size(), 1u);
    EXPECT_TRUE(library.prompts.shown.isEmpty());

    // Options changed meanwhile reach the window from CD too.
    std::vector<QWidget*> applied;
    library.form->setVolumeOptionsApply([&applied](QWidget* window) { applied.push_back(window); });
    // ApplyOptionsToAll passes each tracked CD window to the options hook, so the collected list
    // equals cdWindows().
    library.form->ApplyOptionsToAll();
    EXPECT_EQ(applied, library.form->cdWindows());

    // A second start from the same disc opens nothing new; it only shows the AlreadyOpenFromCD
    // notice.
    library.form->StartFromCD();
    EXPECT_EQ(library.form->cdWindows().size(), 1u);
    EXPECT_EQ(library.prompts.shown, QStringList({ "Hinweis: Russische Erzähler\n\nDieser Band wurde bereits von CD-ROM geöffnet." }));

    EXPECT_TRUE(library.form->CloseAllVolumes());
    EXPECT_TRUE(library.form->cdWindows().empty());
}

TEST(LibFormFaults, AHiddenWindowThatRefusesToCloseKeepsItsVolume)
{
    Library library;
    library.form->setVolumeWindowFactory([](Band&) { return new Stubborn; });
    Band& zitate = *library.baende->ByCode("Zitate");
    QWidget* window = library.form->OpenVolume(zitate);
    // A hidden window is not treated as closed; only its own close event decides.
    window->hide(); // not visible, yet it did not agree to close
    library.form->RemoveVolume(zitate);
    EXPECT_TRUE(QDir(zitate.RootPath()).exists());
    // Only Zitate is installed in this fixture, so one button means the volume was kept.
    EXPECT_EQ(library.form->buttons().size(), 1u);
    delete window;
}

TEST(LibFormFaults, AddingVolumesWaitsUntilEveryWindowClosed)
{
    Library library;
    int runs = 0;
    // The installer returns true on its first run and false on its second, so one AddVolume call
    // runs it twice in a row.
    library.form->setVolumeInstaller([&runs] { return ++runs < 2; }); // "Einen weiteren Band hinzufügen." once
    library.form->setVolumeWindowFactory([](Band&) { return new Stubborn; });
    QWidget* window = library.form->OpenVolume(*library.baende->ByCode("Zitate"));
    // While a Stubborn window stays open, AddVolume does not start the installer at all.
    library.form->AddVolume();
    EXPECT_EQ(runs, 0);
    delete window;
    library.form->AddVolume();
    EXPECT_EQ(runs, 2);
}

TEST(LibFormFaults, ANewInstallationFolderEndsTheProgramTheNormalWay)
{
    Library library;
    LibForm& form = *library.form;
    form.show();
    const QString current = library.core->globals().GetHDPath();
    // The same folder spelled otherwise asks nothing.
    form.ChangeInstallationFolder(current + "./");
    EXPECT_TRUE(library.prompts.onceQuestions.isEmpty());
    EXPECT_TRUE(form.isVisible());

    // A first answer of false declines the change, which leaves the stored path as it was.
    library.prompts.onceAnswers = { OnceAnswer { false, false } };
    form.ChangeInstallationFolder(library.temp.dir.filePath("Neu"));
    EXPECT_EQ(library.core->globals().GetHDPath(), current);
    EXPECT_TRUE(form.isVisible());

    library.prompts.onceAnswers = { OnceAnswer { true, false } };
    form.ChangeInstallationFolder(library.temp.dir.filePath("Neu"));
    EXPECT_EQ(library.prompts.onceQuestions.size(), 2);
    // After the change is accepted, the new path is stored with a trailing slash.
    EXPECT_EQ(library.core->globals().GetHDPath(), library.temp.dir.filePath("Neu") + "/");
    EXPECT_FALSE(form.isVisible()); // closed like "Beenden": placement stored, windows closed
}
