/*
 * Writes a hand-built index into Data, copies its four files again as the link index, adds a sigla
 * file, and checks the words, postings, link and bookpage commands against it.
 */
#include "search/HandIndex.h"
#include "volume/VolumeDirs.h"

#include "support/RunCli.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace folianto::testing;

namespace {

CliRun cli(const QStringList& args)
{
    // Every call here passes 30000 as RunCli's second argument.
    return RunCli(args, 30000);
}

TEST(CliIndex, WordsPostingsLinkAndBookPage)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("Data"));
    const HandIndex hand;
    hand.write(dir.path() + QStringLiteral("/Data"));
    // The same files serve as the link index.
    PutFile(dir.path(), QStringLiteral("Data/links.htx"), hand.htx);
    PutFile(dir.path(), QStringLiteral("Data/links.wlx"), hand.wlx);
    PutFile(dir.path(), QStringLiteral("Data/links.plx"), hand.plx);
    PutFile(dir.path(), QStringLiteral("Data/links.ttx"), hand.ttx);
    PutFile(dir.path(), QStringLiteral("Data/sigel.dat"), "ro\r\n");

    // "*u*" matches two words; "haus" comes first with two pages, and the second row has id 2.
    const CliRun words = cli({ QStringLiteral("words"), dir.path(), QStringLiteral("*u*"), QStringLiteral("--json") });
    ASSERT_EQ(words.exitCode, 0);
    const QJsonArray rows = QJsonDocument::fromJson(words.out).array();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].toObject()[QStringLiteral("word")].toString(), QStringLiteral("haus"));
    EXPECT_EQ(rows[0].toObject()[QStringLiteral("pages")].toInt(), 2);
    EXPECT_EQ(rows[1].toObject()[QStringLiteral("id")].toInt(), 2);

    // "Haus" finds the lowercase entry, listing pages 1 and 2; an absent word gives 1.
    EXPECT_EQ(cli({ QStringLiteral("postings"), dir.path(), QStringLiteral("Haus") }).out, "1\n2\n");
    EXPECT_EQ(cli({ QStringLiteral("postings"), dir.path(), QStringLiteral("baum") }).exitCode, 1);
    EXPECT_EQ(cli({ QStringLiteral("link"), dir.path(), QStringLiteral("U.N.D") }).out, "2\n");
    // Plain sigla: "ro" and book page 5 is looked up as "ro5", then "roS5"; neither exists.
    EXPECT_EQ(cli({ QStringLiteral("bookpage"), dir.path(), QStringLiteral("ro"), QStringLiteral("5") }).exitCode, 1);
    // A missing volume directory gives 1.
    EXPECT_EQ(cli({ QStringLiteral("words"), dir.path() + QStringLiteral("/fehlt") }).exitCode, 1);
}

}
