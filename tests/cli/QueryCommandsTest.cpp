#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

struct CliResult
{
    int exitCode = -1;
    QString output;
};

CliResult cli(const QStringList& args)
{
    QProcess process;
    process.start(QStringLiteral(FOLIANTO_BIN_DIR "/folianto-cli"), args);
    EXPECT_TRUE(process.waitForFinished(30000)) << args.join(' ').toStdString();
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput())};
}

TEST(QueryCommands, ParsePrintsTheTreeOrTheError)
{
    CliResult run = cli({QStringLiteral("parse"), QStringLiteral("Haus  ODER (Hof Tür)")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, QStringLiteral("prepared \"Haus|(Hof Tür)\"\n"
                                         "group\n"
                                         "  word \"haus\" capital\n"
                                         "  opOr\n"
                                         "  group\n"
                                         "    word \"hof\" capital\n"
                                         "    opFollow\n"
                                         "    word \"tür\" capital\n"));

    run = cli({QStringLiteral("parse"), QStringLiteral("Haus-Tür")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output, QStringLiteral("prepared \"Haus-Tür\"\nFehler im Ausdruck.\n"));

    EXPECT_EQ(cli({QStringLiteral("parse")}).exitCode, 2);
}

TEST(QueryCommands, TolerantPrintsThePatternAndChecksWords)
{
    CliResult run = cli({QStringLiteral("tolerant"), QStringLiteral("Müller"), QStringLiteral("mueller"),
        QStringLiteral("mailer")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, QStringLiteral("m{1;2}[^u^i^y]e%h%l{1;2}[^eä]h%r\n"
                                         "mueller passt\n"
                                         "mailer passt nicht\n"));

    run = cli({QStringLiteral("tolerant"), QStringLiteral("%a")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output, QStringLiteral("Ungültiger Suchausdruck.\n"));
}

TEST(QueryCommands, MatchChecksWordsAgainstAPattern)
{
    CliResult run = cli({QStringLiteral("match"), QStringLiteral("[!a-c]*"), QStringLiteral("dach"), QStringLiteral("Bach"),
        QStringLiteral("bach"), QStringLiteral("--fold")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, QStringLiteral("dach passt\nBach passt nicht\nbach passt nicht\n"));

    EXPECT_EQ(cli({QStringLiteral("match"), QStringLiteral("[ab"), QStringLiteral("a")}).exitCode, 1);
}

}
