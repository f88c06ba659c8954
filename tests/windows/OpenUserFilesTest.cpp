// Files handed to the program from outside: a passage file opens its volume
// with the passages in the marks panel, a selection file opens it restricted
// to the selection, a second start's files arrive through the channel, and
// what cannot be opened is named in a problem box.

#include "annotations/Stellen.h"
#include "app/Globals.h"
#include "app/InstanceChannel.h"
#include "app/SingleInstance.h"
#include "authoring/VolumeBuilder.h"
#include "support/RunCli.h"
#include "support/ScriptedPrompts.h"
#include "support/TempSettings.h"
#include "volume/Baende.h"
#include "volume/Band.h"
#include "volume/InhaltModel.h"
#include "volume/InstallWizard.h"
#include "volume/SelectionFile.h"
#include "windows/BandButton.h"
#include "windows/BandForm.h"
#include "windows/InhaltFrame.h"
#include "windows/LibForm.h"
#include "windows/MarkingFixture.h"
#include "windows/OpenUserFiles.h"
#include "windows/VolumeWindows.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <future>

using namespace folianto;
using namespace folianto::testing;

namespace {

struct Library
{
    TempSettings temp;
    std::unique_ptr<AppCore> core = temp.core();
    ScriptedPrompts prompts;
    std::unique_ptr<Baende> baende;
    std::unique_ptr<LibForm> window;
    QString volumeFolder;

    bool build()
    {
        const QString library = temp.dir.filePath(QStringLiteral("Bibliothek"));
        volumeFolder = library + QStringLiteral("/Probe");
        QFile source(temp.dir.filePath(QStringLiteral("band.fvs")));
        if (!source.open(QIODevice::WriteOnly))
            return false;
        source.write(Source); // volume 5
        source.close();
        if (!authoring::BuildVolume(source.fileName(), volumeFolder).ok)
            return false;
        core->globals().SetHDPath(library);
        baende = std::make_unique<Baende>(&core->globals());
        window = std::make_unique<LibForm>(core->globals(), *baende, prompts);
        window->setVolumeWindowFactory(
            [this](Band& band) -> QWidget* { return MakeVolumeWindow(core->globals(), prompts, band); });
        window->show();
        return window->buttons().size() == 1;
    }

    BandForm* volumeWindow() const { return qobject_cast<BandForm*>(window->buttons().front()->window()); }
};

template <typename Done>
bool spinUntil(Done done, int ms = 10000)
{
    const QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

}

TEST(OpenUserFiles, ASecondStartsPassageFileOpensInTheRunningProgramsVolume)
{
    Library app;
    ASSERT_TRUE(app.build());
    // A passage file of volume 5 with two marks, made as a user would have saved it.
    const QString passages = app.temp.dir.filePath(QStringLiteral("Faust.tq05"));
    ASSERT_EQ(RunCli({ "mark", app.volumeFolder, "2", "1", "3", "rot", passages }).exitCode, 0);
    ASSERT_EQ(RunCli({ "mark", app.volumeFolder, "2", "5", "7", "blau", passages }).exitCode, 0);
    EXPECT_EQ(app.volumeWindow(), nullptr);

    // The running program listens; the second start finds the lock taken and sends.
    qputenv("XDG_RUNTIME_DIR", app.temp.dir.path().toLocal8Bit());
    SingleInstance running(app.temp.settingsFile());
    ASSERT_TRUE(running.TryLock());
    InstanceChannel channel(running.channelPath());
    ASSERT_TRUE(channel.Listen());
    QObject::connect(&channel, &InstanceChannel::filesReceived,
        [&](const QStringList& files) { OpenUserFiles(*app.window, *app.baende, app.prompts, files); });
    SingleInstance second(app.temp.settingsFile());
    ASSERT_FALSE(second.TryLock());
    std::future<bool> sent = std::async(
        std::launch::async, [&] { return InstanceChannel::Send(second.channelPath(), { passages }, 5000); });

    ASSERT_TRUE(spinUntil([&] { return app.volumeWindow() != nullptr; }));
    EXPECT_TRUE(sent.get());
    BandForm& form = *app.volumeWindow();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.ShownLeftPanel(), static_cast<int>(BandForm::MarkerPanel));
    EXPECT_EQ(form.GetBand()->Passages(Stellen::MarkKind)->Count(), 2);
    EXPECT_EQ(form.CurrentPage(), 2); // the page of the first passage
    EXPECT_TRUE(app.prompts.shown.isEmpty()) << app.prompts.shown.join(QLatin1Char('\n')).toStdString();
    qunsetenv("XDG_RUNTIME_DIR");

    // The marks are in the list and in no other file now: a close would ask, so the test discards.
    form.GetBand()->Passages(Stellen::MarkKind)->SetModified(false);
    form.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(OpenUserFiles, ASelectionFileOpensItsVolumeRestricted)
{
    Library app;
    ASSERT_TRUE(app.build());
    // The selection is made and saved in the window, as the contents panel does it.
    app.window->OpenVolume(*app.baende->ByMajor(5));
    BandForm* form = app.volumeWindow();
    ASSERT_NE(form, nullptr);
    auto* contents = qobject_cast<InhaltFrame*>(form->LeftPanelWidget(BandForm::InhaltPanel));
    ASSERT_NE(contents, nullptr);
    contents->model()->setNodeChecked(0, false);
    contents->model()->setNodeChecked(1, true);
    const QString selection = app.temp.dir.filePath(QStringLiteral("Nur Faust.aus05"));
    ASSERT_TRUE(SelectionFile::Save(selection, 5, form->GetBand()->GetCDMinor(), contents->model()->marks()));
    form->ShowLeftPanel(BandForm::MarkerPanel);

    OpenUserFiles(*app.window, *app.baende, app.prompts, { selection });
    EXPECT_EQ(app.volumeWindow(), form); // the same window, not a second one
    EXPECT_EQ(form->ShownLeftPanel(), static_cast<int>(BandForm::InhaltPanel));
    EXPECT_TRUE(form->windowTitle().endsWith(QStringLiteral("[Nur Faust]"))) << form->windowTitle().toStdString();
    EXPECT_TRUE(app.prompts.shown.isEmpty()) << app.prompts.shown.join(QLatin1Char('\n')).toStdString();
    form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(OpenUserFiles, WhatCannotBeOpenedIsNamed)
{
    Library app;
    ASSERT_TRUE(app.build());
    const QString notes = app.temp.dir.filePath(QStringLiteral("notizen.txt"));
    const QString otherVolume = app.temp.dir.filePath(QStringLiteral("Fremd.tq77"));
    const QString package = app.temp.dir.filePath(QStringLiteral("Suche.tqz"));
    for (const QString& path : { notes, otherVolume, package }) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    const QString missing = app.temp.dir.filePath(QStringLiteral("weg.tq05"));
    OpenUserFiles(*app.window, *app.baende, app.prompts, { notes, otherVolume, missing, package });
    const QStringList expected = {
        "Problem: Die Datei " + notes + " ist weder eine Stellendatei noch eine Auswahldatei.",
        "Problem: Der Band 77, zu dem die Datei " + otherVolume + " gehört, ist nicht installiert.",
        "Problem: Die Datei " + missing + " wurde nicht gefunden.",
        "Hinweis: Das Datenpaket " + package
            + " wird mit \"Datenpaket hinzufügen\" im Menü \"Verwaltung\" installiert.",
    };
    EXPECT_EQ(app.prompts.shown, expected);
    EXPECT_EQ(app.volumeWindow(), nullptr);

    // Where packages can be installed, a package opened from the desktop goes
    // straight to the package installation, with the library's own questions.
    QStringList installed;
    app.window->setInstallWizard([&installed](const QString& file) {
        installed << file;
        return WizardResult {};
    });
    app.prompts.shown.clear();
    OpenUserFiles(*app.window, *app.baende, app.prompts, { package });
    EXPECT_EQ(installed, QStringList { QFileInfo(package).absoluteFilePath() });
}

// The programs themselves: the second start with a file is not refused but
// hands the file over and ends at once; the first one keeps running.
TEST(OpenUserFiles, TheSecondProgramWithAFileEndsWithoutComplaint)
{
    TempSettings temp;
    {
        auto core = temp.core();
        core->globals().SetHDPath(temp.dir.filePath("Bibliothek"));
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("FOLIANTO_CONFIG", temp.settingsFile());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", temp.dir.path());
    env.insert("XDG_RUNTIME_DIR", temp.dir.path());
    const QString program = QStringLiteral(FOLIANTO_BIN_DIR "/folianto");

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(program);
    ASSERT_TRUE(first.waitForStarted());
    for (int i = 0; i < 100 && QDir(temp.dir.path()).entryList({ "Tessaro4*.socket" }, QDir::System).isEmpty(); ++i)
        QThread::msleep(50);

    QFile passages(temp.dir.filePath("Faust.tq05"));
    ASSERT_TRUE(passages.open(QIODevice::WriteOnly));
    passages.close();
    QProcess second;
    second.setProcessEnvironment(env);
    second.start(program, { passages.fileName() });
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_FALSE(QString::fromLocal8Bit(second.readAllStandardError()).contains("läuft bereits"));
    EXPECT_EQ(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished();
}
