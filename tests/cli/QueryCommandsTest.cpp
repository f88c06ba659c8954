/*
 * Runs the parse, tolerant and match commands and compares their whole stdout and exit codes.
 * Parse prints the prepared query and its tree, tolerant prints the pattern built for a word and
 * tests further words against it, and match tests words against a given pattern. Errors come as a
 * German message on stdout with exit code 1, and a missing argument gives 2.
 */
#include <QString>
#include <QStringList>

#include "support/RunCli.h"

#include <gtest/gtest.h>

namespace {

struct CliResult
{
    // -1 until a run fills it in.
    int exitCode = -1;
    QString output;
};

CliResult cli(const QStringList& args)
{
    // Only stdout is kept, since these commands print their errors there. A run with exit code -1
    // is reported as a failure along with the arguments.
    const folianto::testing::CliRun run = folianto::testing::RunCli(args, 30000);
    EXPECT_NE(run.exitCode, -1) << args.join(' ').toStdString();
    return { run.exitCode, QString::fromUtf8(run.out) };
}

TEST(QueryCommands, ParsePrintsTheTreeOrTheError)
{
    // The double space is collapsed and ODER becomes "|" in the prepared text. Words are
    // lowercased and marked capital, and two words side by side are joined by opFollow.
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
    // The prepared line is still printed before the error message.
    EXPECT_EQ(run.output, QStringLiteral("prepared \"Haus-Tür\"\nFehler im Ausdruck.\n"));

    EXPECT_EQ(cli({QStringLiteral("parse")}).exitCode, 2);
}

TEST(QueryCommands, TolerantPrintsThePatternAndChecksWords)
{
    CliResult run = cli({QStringLiteral("tolerant"), QStringLiteral("Müller"), QStringLiteral("mueller"),
        QStringLiteral("mailer")});
    EXPECT_EQ(run.exitCode, 0);
    // One pattern line comes first, then one verdict per word in the order given.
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
    // With --fold, "Bach" counts as "bach", so both fall in the excluded range a-c and only "dach"
    // passes.
    EXPECT_EQ(run.output, QStringLiteral("dach passt\nBach passt nicht\nbach passt nicht\n"));

    // An unclosed bracket is an invalid pattern.
    EXPECT_EQ(cli({QStringLiteral("match"), QStringLiteral("[ab"), QStringLiteral("a")}).exitCode, 1);
}

}
