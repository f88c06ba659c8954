/*
 * Checks how the application starts, with each case getting its own settings, documents folder and
 * core from TempSettings. RunStartup takes a callback standing for the installation-folder prompt:
 * an empty answer ends startup, and a path brings up the library window. A second start with the
 * same settings must not call that callback again. Further cases cover clamping a stored window
 * rectangle onto the work area, EditMRU committing into its MRUList, refusing a second running
 * process, and PathSelectionForm accepting only a usable folder.
 */
#include "app/AppCore.h"
#include "app/MRUList.h"
#include "support/TempSettings.h"
#include "windows/EditMRU.h"
#include "windows/LibForm.h"
#include "windows/PathSelectionForm.h"
#include "support/ScriptedPrompts.h"
#include "windows/Startup.h"
#include "windows/WindowPlacement.h"

#include <QDir>
#include <QMenuBar>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace folianto;
using folianto::testing::TempSettings;

TEST(Startup, FirstStartAsksForTheInstallationFolderAndClosingItEnds)
{
    TempSettings temp;
    auto core = temp.core();
    int asked = 0;
    // An empty string from the callback means the prompt was closed, so no window is returned and
    // the callback runs exactly once.
    EXPECT_EQ(RunStartup(core->globals(), [&] { ++asked; return QString(); }).window, nullptr);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(QDir(temp.documents()).exists()); // nothing created when aborting
}

TEST(Startup, WithAFolderTheLibraryWindowComesAndUserFoldersExist)
{
    TempSettings temp;
    {
        auto core = temp.core();
        StartedLibrary library = RunStartup(core->globals(), [&] { return temp.dir.filePath("Bibliothek"); });
        LibForm* window = library.window.get();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->windowTitle(), "Folianto 4.0 - Bibliotheksverwaltung");
        const QList<QAction*> menus = window->menuBar()->actions();
        ASSERT_FALSE(menus.isEmpty());
        EXPECT_EQ(menus.first()->text(), "&Bibliothek");
        EXPECT_EQ(menus.first()->menu()->actions().last()->text(), "&Beenden");
        EXPECT_TRUE(QDir(temp.documents() + "/Tessaro4/Notizen").exists());
    }
    // The first core was destroyed at the end of the block above, so the folder must be read back
    // from the settings file.
    auto core = temp.core(); // second start: the folder is known, nobody is asked
    StartedLibrary library = RunStartup(core->globals(), [] {
        ADD_FAILURE() << "asked again";
        return QString();
    });
    EXPECT_NE(library.window, nullptr);
}

TEST(Startup, StoredPlacementIsClampedOntoTheWorkArea)
{
    const QRect area(0, 0, 1600, 1000);
    EXPECT_EQ(ClampToWorkArea(QRect(50, 50, 1500, 900), area), QRect(50, 50, 1500, 900));
    // Worked: x 3000 lies past the right edge and the width of 800 fits, so x becomes 1600 - 800 =
    // 800; y -40 is raised to 0.
    EXPECT_EQ(ClampToWorkArea(QRect(3000, -40, 800, 600), area), QRect(800, 0, 800, 600));
    // A rectangle larger than the area shrinks to the area's size and moves to its corner.
    EXPECT_EQ(ClampToWorkArea(QRect(-10, 10, 4000, 3000), area), QRect(0, 0, 1600, 1000));
}

TEST(EditMRU, ShowsTheListAndCommitsItsText)
{
    MRUList list(3);
    list.Commit("alt");
    EditMRU box(list);
    EXPECT_EQ(box.count(), 1);
    EXPECT_FALSE(box.textChangedSinceCommit());
    box.setEditText("neu");
    EXPECT_TRUE(box.textChangedSinceCommit());
    box.Commit();
    // The committed text goes before the older entry, newest first.
    EXPECT_EQ(list.entries(), QStringList({ "neu", "alt" }));
    EXPECT_EQ(box.count(), 2);
    EXPECT_EQ(box.currentText(), "neu");
    EXPECT_FALSE(box.textChangedSinceCommit());
}

TEST(SingleInstance, SecondStartIsRefusedWhileTheFirstRuns)
{
    TempSettings temp;
    {
        auto core = temp.core();
        // The folder is stored ahead so both child processes start with a known installation
        // folder.
        core->globals().SetHDPath(temp.dir.filePath("Bibliothek"));
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("FOLIANTO_CONFIG", temp.settingsFile());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // HOME and XDG_RUNTIME_DIR point into the temporary folder, which is where the loop below
    // looks for the lock file.
    env.insert("HOME", temp.dir.path());
    env.insert("XDG_RUNTIME_DIR", temp.dir.path());
    const QString program = QStringLiteral(FOLIANTO_BIN_DIR "/folianto");

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(program);
    ASSERT_TRUE(first.waitForStarted());
    // The first one holds the lock once its lock file exists.
    for (int i = 0; i < 100 && QDir(temp.dir.path()).entryList({ "Tessaro4*.lock" }, QDir::Files).isEmpty(); ++i)
        QThread::msleep(50);

    // The poll above waits at most 100 × 50 ms = 5 s, and the second start runs even if no lock
    // file appeared.
    QProcess second;
    second.setProcessEnvironment(env);
    second.start(program);
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_TRUE(QString::fromLocal8Bit(second.readAllStandardError())
                    .contains("Die Anwendung läuft bereits und kann nicht noch einmal gestartet werden."));
    EXPECT_EQ(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished();
}

TEST(PathSelectionForm, ProposesAFolderAndAcceptsOnlyAFitOne)
{
    folianto::testing::ScriptedPrompts prompts;
    QTemporaryDir dir;
    PathSelectionForm form(dir.path() + "/", prompts);
    EXPECT_EQ(form.windowTitle(), "Installationsverzeichnis festlegen");
    form.setFieldText("/proc/self");
    // /proc/self is refused, so the dialog stays Rejected and folder() stays empty.
    form.tryAccept();
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_TRUE(form.folder().isEmpty());
    form.setFieldText(dir.path());
    form.tryAccept();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // The accepted folder is returned with a trailing slash.
    EXPECT_EQ(form.folder(), dir.path() + "/");
}
