/*
 * Tests choosing the install folder. ProposeInstallFolder suggests a path. AcceptInstallFolder
 * trims the input, asks before creating a missing folder and checks that files can be written
 * there. It then returns the path with a trailing slash, or nullopt on refusal. ScriptedPrompts
 * gives answers in order and records each message shown.
 */
#include "app/InstallFolder.h"
#include "support/ScriptedPrompts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace folianto;
using folianto::testing::ScriptedPrompts;

TEST(InstallFolder, ProposalIsTheCurrentFolderOrOneBelowTheDataHome)
{
    // A current folder is proposed unchanged.
    EXPECT_EQ(ProposeInstallFolder("/srv/Bibliothek/"), "/srv/Bibliothek/");
    // Without a current folder, the proposal lies below the given data home.
    EXPECT_EQ(ProposeInstallFolder({}, "/home/leser/.local/share"), "/home/leser/.local/share/Tessaro4/Bibliothek/");
}

TEST(InstallFolder, MissingFolderIsCreatedAfterAskingAndMustTakeFiles)
{
    QTemporaryDir dir;
    const QString wanted = dir.filePath("neu/Bibliothek");
    ScriptedPrompts prompts;

    prompts.answers = { Answer::No };
    // Declining the question leaves nothing created.
    EXPECT_EQ(AcceptInstallFolder(wanted, prompts), std::nullopt);
    EXPECT_FALSE(QDir(wanted).exists());

    prompts.answers = { Answer::Yes };
    // Surrounding blanks are trimmed and a trailing slash is appended.
    EXPECT_EQ(AcceptInstallFolder("  " + wanted + "  ", prompts), wanted + "/");
    EXPECT_TRUE(QDir(wanted).exists());
    EXPECT_TRUE(QDir(wanted).isEmpty()); // the write test leaves nothing behind
    EXPECT_EQ(prompts.shown,
        QStringList({ "Frage: Das Verzeichnis existiert nicht. Soll es neu angelegt werden?",
            "Frage: Das Verzeichnis existiert nicht. Soll es neu angelegt werden?" }));

    prompts.shown.clear();
    prompts.answers = { Answer::Yes };
    // Agreeing is not enough: creation inside /proc fails, and a notice is shown.
    EXPECT_EQ(AcceptInstallFolder("/proc/folianto-kein-ordner", prompts), std::nullopt);
    EXPECT_TRUE(prompts.shown.contains("Hinweis: Das Verzeichnis konnte nicht angelegt werden."));

    prompts.shown.clear();
    // /proc/self exists, so nothing is asked, but the write check refuses it.
    EXPECT_EQ(AcceptInstallFolder("/proc/self", prompts), std::nullopt);
    EXPECT_EQ(prompts.shown, QStringList({ "Hinweis: Es können keine Daten in das Verzeichnis geschrieben werden." }));
    // Input of blanks only is refused.
    EXPECT_EQ(AcceptInstallFolder("   ", prompts), std::nullopt);

    // A file of the user's own that happens to carry the probe's old name stays as it was.
    QFile mine(dir.filePath("neu/Bibliothek/test.txt"));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("meins");
    mine.close();
    // The folder now exists, so nothing is asked. The write check must leave the user's test.txt
    // as it was.
    EXPECT_EQ(AcceptInstallFolder(wanted, prompts), wanted + "/");
    ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
    EXPECT_EQ(mine.readAll(), QByteArray("meins"));
    EXPECT_EQ(QDir(wanted).entryList(QDir::Files), QStringList({ "test.txt" }));
}
