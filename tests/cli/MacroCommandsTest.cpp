/*
 * Runs the macros command on a macro file written into a temporary folder. Each case checks either
 * the expanded query on stdout or the exit code and German message when expansion fails. The file
 * uses CRLF line ends and single-byte umlauts, and the output is still compared as UTF-8.
 */
#include "support/RunCli.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace folianto::testing;

namespace {

// Succeeds only if the file opens and every byte is written; a short write counts as failure.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}

TEST(MacroCommands, ExpandsOrRefuses)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("makros.txt"));
    ASSERT_TRUE(writeFile(
        file, "adel=k\xf6nig* ODER f\xfcrst* ODER graf*\r\na=<b>\r\nb=x\r\nkreis=<kreis> <kreis>\r\n"));

    CliRun run = RunCli({ QStringLiteral("macros"), file, QStringLiteral("<adel> UND krieg") });
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_EQ(QString::fromUtf8(run.out), QStringLiteral("(könig* ODER fürst* ODER graf*) UND krieg\n"));

    // a expands to <b> and b to x; each level wraps its text in parentheses, so two levels give
    // ((x)).
    run = RunCli({ QStringLiteral("macros"), file, QStringLiteral("<a>") });
    EXPECT_EQ(run.out, QByteArray("((x))\n"));

    // kreis names itself, so expansion could never end; the command stops with exit code 1.
    run = RunCli({ QStringLiteral("macros"), file, QStringLiteral("<kreis>") });
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(
        QString::fromUtf8(run.err), QStringLiteral("Endlosrekursion bei der Makroauflösung gefunden.\n"));

    // The message names the unknown macro without its brackets, and nothing reaches stdout.
    run = RunCli({ QStringLiteral("macros"), file, QStringLiteral("<fehlt> haus") });
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(QString::fromUtf8(run.err), QStringLiteral("Makro fehlt nicht gefunden.\n"));
    EXPECT_TRUE(run.out.isEmpty());

    run = RunCli({ QStringLiteral("macros"), dir.path(), QStringLiteral("<a>") });
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("konnte nicht gelesen werden")) << run.err.constData();
}
