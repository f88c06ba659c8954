// Unsaved marks and notes survive a program that is killed: the copies kept
// while it ran are offered at the next start and come back as unsaved work.
// The first half runs in a child process (this test program again), which is
// killed with SIGKILL as soon as its copies are on disk.

#include "annotations/RecoveryStore.h"
#include "annotations/Stellen.h"
#include "app/AppCore.h"
#include "app/Globals.h"
#include "authoring/VolumeBuilder.h"
#include "support/ScriptedPrompts.h"
#include "support/Screenshots.h"
#include "volume/Baende.h"
#include "volume/Band.h"
#include "windows/BandForm.h"
#include "windows/LibForm.h"
#include "windows/MarkingFixture.h"
#include "windows/NotizenFrame.h"
#include "windows/RecoveryKeeper.h"
#include "windows/SeiteWidget.h"
#include "windows/SeitenpanelFrame.h"
#include "windows/VolumeWindows.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace folianto;
using namespace folianto::testing;

namespace {

const char* const ChildVariable = "FOLIANTO_RECOVERY_CHILD";
const QString NoteText = QStringLiteral("Wichtig: Seite 2 noch einmal lesen");

// A program's state over a folder that both halves share.
struct Program
{
    explicit Program(const QString& folder)
        : folder(folder)
    {
        GlobalsEnvironment env;
        env.documentsFolder = folder + QStringLiteral("/Dokumente");
        env.mountsFile = QStringLiteral("/nonexistent");
        env.screen = [] { return ScreenInfo { QRect(0, 0, 1600, 1000), 32 }; };
        core = std::make_unique<AppCore>(settingsFile(), env);
        core->globals().SetHDPath(folder + QStringLiteral("/Bibliothek"));
        baende = std::make_unique<Baende>(&core->globals());
        library = std::make_unique<LibForm>(core->globals(), *baende, prompts);
        library->setVolumeWindowFactory(
            [this](Band& band) -> QWidget* { return MakeVolumeWindow(core->globals(), prompts, band); });
        library->show();
    }
    QString settingsFile() const { return folder + QStringLiteral("/Tessaro4.conf"); }

    QString folder;
    ScriptedPrompts prompts;
    std::unique_ptr<AppCore> core;
    std::unique_ptr<Baende> baende;
    std::unique_ptr<LibForm> library;
};

// The child: marks with the red pen, types a note, waits until both are
// copied aside, says so, and waits to be killed.
void runChild(const QString& folder)
{
    Program program(folder);
    RecoveryStore store(RecoveryStore::DefaultFolder(program.settingsFile()));
    RecoveryKeeper keeper(store, 100);
    ASSERT_EQ(program.library->buttons().size(), 1u);
    BandForm* form = openFromCover(*program.library);
    ASSERT_NE(form, nullptr);
    SeiteWidget* page = form->PagePanel()->FocusedPage();
    ASSERT_NE(page, nullptr);
    form->action(QStringLiteral("RotStiftAction"))->trigger();
    drag(*page, wordPoint(*page, "Habe"), wordPoint(*page, "ach!"));
    ASSERT_EQ(form->GetBand()->Passages(Stellen::MarkKind)->Count(), 1);
    form->action(QStringLiteral("NotizenAction"))->trigger();
    auto* notes = qobject_cast<NotizenFrame*>(form->LeftPanelWidget(BandForm::NotizenPanel));
    ASSERT_NE(notes, nullptr);
    notes->editor()->setFocus();
    QTest::keyClicks(notes->editor(), NoteText);
    ASSERT_TRUE(WaitUntil([&] {
        const std::vector<UnsavedWork> pending = store.Pending();
        return pending.size() == 1 && !pending[0].marksCopy.isEmpty() && pending[0].notesText == NoteText;
    }, 20000));
    QFile ready(folder + QStringLiteral("/bereit"));
    ASSERT_TRUE(ready.open(QIODevice::WriteOnly));
    ready.close();
    WaitUntil([] { return false; }, 120000);
}

}

TEST(Recovery, UnsavedMarksAndANoteSurviveAKill)
{
    if (qEnvironmentVariableIsSet(ChildVariable)) {
        runChild(qEnvironmentVariable(ChildVariable));
        return;
    }
    QTemporaryDir dir;
    const QString folder = dir.path();
    {
        QFile source(folder + QStringLiteral("/band.fvs"));
        ASSERT_TRUE(source.open(QIODevice::WriteOnly));
        source.write(Source);
    }
    ASSERT_TRUE(
        authoring::BuildVolume(folder + QStringLiteral("/band.fvs"), folder + QStringLiteral("/Bibliothek/Probe")).ok);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(ChildVariable), folder);
    env.insert(QStringLiteral("XDG_STATE_HOME"), folder + QStringLiteral("/state"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--gtest_filter=Recovery.UnsavedMarksAndANoteSurviveAKill") });
    ASSERT_TRUE(child.waitForStarted());
    ASSERT_TRUE(WaitUntil([&] { return QFile::exists(folder + QStringLiteral("/bereit")) || child.state() == QProcess::NotRunning; }, 60000));
    ASSERT_EQ(child.state(), QProcess::Running) << "the child ended before its work was copied";
    child.kill(); // SIGKILL: no chance to save or clean up
    ASSERT_TRUE(child.waitForFinished());

    // The next start, in this process: the same settings, the same store.
    qputenv("XDG_STATE_HOME", QFile::encodeName(folder + QStringLiteral("/state")));
    Program program(folder);
    RecoveryStore store(RecoveryStore::DefaultFolder(program.settingsFile()));
    ASSERT_EQ(store.Pending().size(), 1u);
    // The marks never reached their file.
    EXPECT_EQ(QDir(folder + QStringLiteral("/Dokumente")).entryList({ QStringLiteral("*.tq05") }, QDir::Files, QDir::NoSort).size(), 0);

    QString question;
    OfferRecovery(*program.library, *program.baende, store, [&](const QString& text) {
        question = text;
        return true;
    });
    EXPECT_TRUE(question.contains(QStringLiteral("Markierungen, Notizen"))) << question.toStdString();
    auto* form = qobject_cast<BandForm*>(program.library->buttons().front()->window());
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->isVisible());
    Stellen& marks = *form->GetBand()->Passages(Stellen::MarkKind);
    EXPECT_EQ(marks.Count(), 1);
    EXPECT_TRUE(marks.Modified());
    auto* notes = qobject_cast<NotizenFrame*>(form->LeftPanelWidget(BandForm::NotizenPanel));
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->editor()->toPlainText(), NoteText);
    EXPECT_TRUE(notes->IsModified());
    // The copies stay until this session has copied the work again.
    RecoveryKeeper keeper(store, 60000);
    EXPECT_EQ(store.Pending().size(), 1u);
    keeper.Tick();
    ASSERT_EQ(store.Pending().size(), 1u);
    EXPECT_EQ(store.Pending()[0].notesText, NoteText);

    // Once the marks are saved and the note is dropped, nothing is kept.
    program.prompts.answers = { Answer::No }; // the note is dropped, not saved
    notes->ClearNotes();
    ASSERT_TRUE(marks.SavePassages(folder + QStringLiteral("/gesichert.tq05")));
    keeper.Tick();
    EXPECT_TRUE(store.Pending().empty());
    form->close();
    QApplication::processEvents();
}

// "Verwerfen" removes every copy; a store without copies asks nothing.
TEST(Recovery, DiscardingRemovesTheCopies)
{
    QTemporaryDir dir;
    RecoveryStore store(dir.filePath(QStringLiteral("kopien")));
    UnsavedWork work;
    work.volumeFolder = dir.filePath(QStringLiteral("Bibliothek/Probe"));
    work.hasNotes = true;
    work.notesText = QStringLiteral("Zeile 1\nZeile 2 mit ä");
    work.notesFile = dir.filePath(QStringLiteral("Notizen/a b.txt"));
    ASSERT_TRUE(store.Write(work));
    const std::vector<UnsavedWork> pending = store.Pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].notesText, work.notesText);
    EXPECT_EQ(pending[0].notesFile, work.notesFile);

    Program program(dir.path());
    bool asked = false;
    OfferRecovery(*program.library, *program.baende, store, [&](const QString&) {
        asked = true;
        return false;
    });
    EXPECT_TRUE(asked);
    EXPECT_TRUE(store.Pending().empty());
    EXPECT_FALSE(QDir(store.Folder()).exists());
    asked = false;
    OfferRecovery(*program.library, *program.baende, store, [&](const QString&) { return asked = true; });
    EXPECT_FALSE(asked);
}
