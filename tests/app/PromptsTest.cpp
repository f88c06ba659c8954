/*
 * Tests the question helpers driven by ScriptedPrompts. AskOnce asks a stored question that the
 * user can silence. OpenWithShell picks a question by the kind of target and hands accepted
 * targets to a Shell. The data-CD functions read a disc's volume number and wait for the right
 * disc. RecordingShell records each URL instead of opening it, so the tests can count what would
 * have been opened.
 */
#include "app/AskOnce.h"
#include "app/DataCD.h"
#include "app/GlobalUserData.h"
#include "app/Shell.h"
#include "support/ScriptedPrompts.h"
#include "support/TempSettings.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace folianto;
using folianto::testing::ScriptedPrompts;
using folianto::testing::TempSettings;

namespace {

// Records every URL and reports success, so only the decisions of OpenWithShell are tested.
struct RecordingShell : Shell
{
    QList<QUrl> opened;
    bool Open(const QUrl& url) override
    {
        opened << url;
        return true;
    }
};

void writeFile(const QString& path, const QByteArray& bytes)
{
    // Creates missing parent folders first, since the volume folders do not exist yet.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

}

TEST(AskOnce, SilencedMessagesAnswerYesWithoutAsking)
{
    TempSettings temp;
    auto core = temp.core();
    GlobalUserData& user = core->globals().UserData();
    ScriptedPrompts prompts;

    prompts.onceAnswers = { { false, true } }; // "Nein", but "nicht mehr zeigen" ticked
    EXPECT_FALSE(AskOnce(prompts, user, QStringLiteral("Compact")));
    ASSERT_EQ(prompts.onceQuestions.size(), 1);
    EXPECT_FALSE(prompts.onceQuestions[0].okOnly);
    EXPECT_EQ(prompts.onceQuestions[0].title, "Hinweis");
    EXPECT_TRUE(prompts.onceQuestions[0].text.startsWith("Möchten Sie in den Kompaktmodus umschalten?\r\n"));

    // Silenced in yes/no mode means true without asking; no new question is recorded.
    EXPECT_TRUE(AskOnce(prompts, user, QStringLiteral("Compact"))); // yes/no mode, silenced: true
    EXPECT_EQ(prompts.onceQuestions.size(), 1);

    prompts.onceAnswers = { { true, false } };
    // The TQZ message has only an OK button. With the box unticked it stays unsilenced.
    EXPECT_TRUE(AskOnce(prompts, user, QStringLiteral("TQZ")));
    EXPECT_TRUE(prompts.onceQuestions.last().okOnly);
    EXPECT_EQ(prompts.onceQuestions.last().address, MakerWebSite + "/Tessaro4/Datenpakete.htm");
    EXPECT_FALSE(user.MessageSuppressed("TQZ"));
}

TEST(OpenWithShell, AsksTheRightQuestionAndNeverStartsPrograms)
{
    TempSettings temp;
    auto core = temp.core();
    GlobalUserData& user = core->globals().UserData();
    ScriptedPrompts prompts;
    RecordingShell shell;
    const QString volume = temp.dir.filePath("Band07");
    writeFile(volume + "/Data/brief.pdf", "%PDF");
    writeFile(volume + "/Data/setup.exe", "MZ");
    writeFile(temp.dir.filePath("draussen.pdf"), "%PDF");

    // Each pair is yes/OK and the silence box, used in call order; the third call is answered No.
    prompts.onceAnswers = { { true, false }, { true, false }, { false, false }, { true, false } };
    EXPECT_TRUE(OpenWithShell(prompts, user, shell, true, MakerWebSite + "/Tessaro4/Indizes.htm"));
    EXPECT_TRUE(OpenWithShell(prompts, user, shell, true, "https://example.org/a?b&c"));
    EXPECT_FALSE(OpenWithShell(prompts, user, shell, true, "mailto:leser@example.org")); // "Nein"
    // A file inside an allowed volume folder gets the file-association question.
    EXPECT_TRUE(OpenWithShell(prompts, user, shell, true, volume + "/Data/brief.pdf", { volume }));
    ASSERT_EQ(prompts.onceQuestions.size(), 4);
    EXPECT_TRUE(prompts.onceQuestions[0].text.contains("auf der Website der Folianto"));
    EXPECT_TRUE(prompts.onceQuestions[1].text.startsWith("Möchten Sie Ihren Webbrowser öffnen und zur"));
    EXPECT_EQ(prompts.onceQuestions[1].address, "https://example.org/a?b&c");
    EXPECT_TRUE(prompts.onceQuestions[2].text.contains("E-Mail-Programm"));
    EXPECT_TRUE(prompts.onceQuestions[3].text.endsWith("mit der Dateiendung \"pdf\" verknüpft ist?"));
    EXPECT_TRUE(prompts.onceQuestions[3].address.isEmpty());
    // Three of the four calls were accepted; the mailto address was declined.
    EXPECT_EQ(shell.opened.size(), 3);

    // Programs, files outside the allowed folders and escapes through ".." are refused unasked.
    EXPECT_FALSE(OpenWithShell(prompts, user, shell, true, volume + "/Data/setup.exe", { volume }));
    EXPECT_FALSE(OpenWithShell(prompts, user, shell, true, temp.dir.filePath("draussen.pdf"), { volume }));
    EXPECT_FALSE(OpenWithShell(prompts, user, shell, true, volume + "/../draussen.pdf", { volume }));
    // The refused targets asked nothing and opened nothing.
    EXPECT_EQ(prompts.onceQuestions.size(), 4);
    EXPECT_EQ(shell.opened.size(), 3);

    // An ftp address is a web address: the browser question, the address shown.
    prompts.onceAnswers = { { true, false } };
    // The scheme is matched regardless of case. The question shows the address as typed, while the
    // URL given to the shell has a lower-case scheme.
    EXPECT_TRUE(OpenWithShell(prompts, user, shell, true, "FTP://ftp.example.org/pub/liste.txt", { volume }));
    ASSERT_EQ(prompts.onceQuestions.size(), 5);
    EXPECT_TRUE(prompts.onceQuestions[4].text.startsWith("Möchten Sie Ihren Webbrowser öffnen und zur"));
    EXPECT_EQ(prompts.onceQuestions[4].address, "FTP://ftp.example.org/pub/liste.txt");
    EXPECT_EQ(shell.opened.last().scheme(), "ftp");
}

TEST(DataCD, WaitsForTheRightDiscAndTellsWhenTheUserGaveUp)
{
    TempSettings temp;
    const QString data = temp.dir.filePath("cd/Data");
    QDir().mkpath(data);
    // Without the info file, the volume number is the largest int.
    EXPECT_EQ(DataCDVolume(data), std::numeric_limits<int>::max());
    // The volume number is read from CDMajor in the [Default] group.
    writeFile(data + "/TESSARO.TXT", "[Default]\nCDMajor=7\n");
    EXPECT_EQ(DataCDVolume(data), 7);

    ScriptedPrompts prompts;
    // The right disc is present, so nothing is shown.
    EXPECT_TRUE(WaitForDataCD(prompts, 7, data));
    EXPECT_TRUE(prompts.shown.isEmpty());

    // Wrong disc: the wait message is shown, answered with OK, shown again and cancelled. The
    // program then says it will end and asks to quit.
    prompts.answers = { Answer::Ok, Answer::Cancel };
    EXPECT_FALSE(WaitForDataCD(prompts, 8, data));
    EXPECT_EQ(prompts.shown, QStringList({ "Warten: Bitte legen Sie die Daten-CD-ROM in das Laufwerk.",
                                 "Warten: Bitte legen Sie die Daten-CD-ROM in das Laufwerk.",
                                 "Hinweis: Das Programm wird jetzt beendet." }));
    EXPECT_TRUE(prompts.quitRequested);

    writeFile(data + "/TESSARO.TXT", "[Default]\nTitel=ohne Nummer\n");
    // An info file without CDMajor counts as volume 1.
    EXPECT_EQ(DataCDVolume(data), 1);
}
