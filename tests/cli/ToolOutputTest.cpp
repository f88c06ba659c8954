/*
 * Runs the built command-line programs as separate processes and checks that standard output
 * carries only results and standard error only the program's own messages. withoutSession strips
 * the session variables from the environment, so any complaint about a missing runtime folder
 * would land in standard error and fail the checks. program resolves a tool name inside the
 * build's binary folder. The second test copies the builder into a fresh prefix and checks which
 * path to the source format description its help prints.
 */
#include "authoring/PageTextBuilder.h"
#include "authoring/TextDkiWriter.h"
#include "authoring/VolumeInfoWriter.h"

#include "support/RunCli.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace folianto;
using namespace folianto::authoring;
using folianto::testing::CliRun;
using folianto::testing::RunProgram;

namespace {

// The environment of a cron job or an ssh login without a session: no
// runtime folder, no display.
QProcessEnvironment withoutSession()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    return environment;
}

QString program(const char* name)
{
    // FOLIANTO_BIN_DIR is a string literal from the build, joined to "/" at compile time.
    return QStringLiteral(FOLIANTO_BIN_DIR "/") + QLatin1String(name);
}

}

// A command-line tool writes its result to standard output and nothing but
// its own messages to standard error, whatever the session around it.
TEST(ToolOutput, NothingButResultsAndOwnErrorsWithoutARuntimeFolder)
{
    QTemporaryDir dir;
    PageTextBuilder page;
    // A one-page volume, so page 1 renders and page 9 does not exist.
    page.Word(QStringLiteral("Seitentext")).EndOfPage();
    ASSERT_TRUE(SaveFile(dir.filePath(QStringLiteral("Band/Data/Text.dki")), WriteTextDki({ page.text() }, 4)));
    VolumeInfoSource info;
    info.cdMajor = 7;
    ASSERT_TRUE(SaveFile(dir.filePath(QStringLiteral("Band/Data/Tessaro.txt")), WriteVolumeInfo(info)));
    const QString volume = dir.filePath(QStringLiteral("Band"));
    const QString png = dir.filePath(QStringLiteral("seite.png"));

    struct Case
    {
        const char* program;
        QStringList args;
        int exitCode;
        const char* ownError; // what standard error says, empty for nothing
        bool printsResult = true; // false: the result is a file
    };
    // render writes its PNG to a file, so its standard output must stay empty; printsResult false
    // checks exactly that.
    const Case cases[] = {
        { "folianto-cli", { QStringLiteral("info"), volume }, 0, "" },
        { "folianto-cli", { QStringLiteral("render"), volume, QStringLiteral("1"), png }, 0, "", false },
        { "folianto-cli", { QStringLiteral("render"), volume, QStringLiteral("9"), png }, 1, "Keine Seite 9" },
        { "folianto-build", { QStringLiteral("--help") }, 0, "" },
        { "folianto-build", { QStringLiteral("--version") }, 0, "" },
        { "folianto-build", { dir.filePath(QStringLiteral("fehlt.txt")), dir.filePath(QStringLiteral("Neu")) }, 1,
            "fehlt.txt" },
    };
    for (const Case& c : cases) {
        const CliRun run = RunProgram(program(c.program), c.args, withoutSession());
        // Names the program and its first argument in failure messages.
        const std::string what = std::string(c.program) + " " + c.args.first().toStdString();
        EXPECT_EQ(run.exitCode, c.exitCode) << what << ": " << run.err.toStdString();
        // An empty ownError means standard error must be empty and standard output non-empty
        // exactly when printsResult is set. Otherwise only the expected text is looked for in
        // standard error.
        if (*c.ownError == 0) {
            EXPECT_TRUE(run.err.isEmpty()) << what << ": " << run.err.toStdString();
            EXPECT_EQ(!run.out.isEmpty(), c.printsResult) << what;
        } else {
            EXPECT_TRUE(run.err.contains(c.ownError)) << what << ": " << run.err.toStdString();
        }
        // These two checks run for every case, the failing ones included.
        EXPECT_FALSE(run.err.contains("XDG_RUNTIME_DIR")) << what;
        EXPECT_FALSE(run.err.contains("QStandardPaths")) << what;
    }
    // The successful render case must have left a non-empty image behind.
    EXPECT_TRUE(QFileInfo(png).size() > 0);
}

// The help of the volume builder names the description of the source format
// where the package installed it: beside the program, in its documentation.
TEST(ToolOutput, BuilderHelpNamesTheInstalledSourceDescription)
{
    QTemporaryDir prefix;
    ASSERT_TRUE(QDir().mkpath(prefix.filePath(QStringLiteral("bin"))));
    ASSERT_TRUE(QDir().mkpath(prefix.filePath(QStringLiteral("share/doc/folianto"))));
    const QString installed = prefix.filePath(QStringLiteral("bin/folianto-build"));
    ASSERT_TRUE(QFile::copy(program("folianto-build"), installed));
    // The expected path is canonical, so it matches only if the help prints the resolved path even
    // when the temporary folder lies behind a symbolic link.
    const QString description = QDir(prefix.path()).canonicalPath() + QStringLiteral("/share/doc/folianto/volume-source.md");

    // Before the description file exists, the help points to the copy in the source tree instead.
    const CliRun withoutDocs = RunProgram(installed, { QStringLiteral("--help") });
    ASSERT_EQ(withoutDocs.exitCode, 0);
    EXPECT_TRUE(withoutDocs.out.contains("docs/volume-source.md in den Quellen")) << withoutDocs.out.toStdString();

    // An empty file is enough: only its presence changes the help text.
    QFile file(description);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const CliRun run = RunProgram(installed, { QStringLiteral("--help") });
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.contains("Das Format der Quelldateien beschreibt " + description.toUtf8() + ".\n"))
        << run.out.toStdString();
}
