/*
 * Writes a volume folder holding only an information file with two register groups and a register
 * file, then runs the register, keyword and suggest commands on it. The checks cover group names
 * and entries in register order, the exact keyword look-up, and ranked suggestions limited to one
 * group.
 */
#include "support/RunCli.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A volume folder with just what the register needs: the information file
// with its groups and the register file.
QString RegisterVolume(const QTemporaryDir& dir)
{
    const QString root = dir.filePath(QStringLiteral("Band"));
    QDir().mkpath(root + QStringLiteral("/Data"));
    QFile info(root + QStringLiteral("/Data/Tessaro.txt"));
    info.open(QIODevice::WriteOnly);
    // "&Personen [A-Z]" is listed as plain "Personen", without the ampersand and the bracketed
    // part.
    info.write("[Default]\r\nCDMajor=4711\r\n[Stichwoerter]\r\nGruppe1=&Personen [A-Z]\r\nGruppe2=Orte\r\n");
    info.close();
    QFile reg(root + QStringLiteral("/Data/Lemmata.txt"));
    reg.open(QIODevice::WriteOnly);
    // Each line is keyword#, a group letter and a page: B3 is group 1, page 3. Lübeck is written
    // with a single-byte umlaut, and kaputt has no group or page.
    reg.write("Mann, Thomas#A40\r\nL\xFC" "beck#B12\r\nGasthaus#B3\r\nHaus#B2\r\nkaputt#\r\n");
    reg.close();
    return root;
}

}

// The register as scripts see it: the groups and the entries in register
// order, the exact look-up with its retry, and the ranked suggestions.
TEST(RegisterCommands, RegisterKeywordAndSuggest)
{
    QTemporaryDir dir;
    const QString volume = RegisterVolume(dir);
    const auto run = folianto::testing::RunCli({ QStringLiteral("register"), volume, QStringLiteral("--json") });
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject object = QJsonDocument::fromJson(run.out).object();
    EXPECT_EQ(object.value(QStringLiteral("groups")).toArray(), QJsonArray({ "Personen", "Orte" }));
    const QJsonArray entries = object.value(QStringLiteral("entries")).toArray();
    // Five lines give four entries, as kaputt is left out, sorted as Gasthaus, Haus, Lübeck, Mann.
    ASSERT_EQ(entries.size(), 4);
    EXPECT_EQ(entries[0].toObject(), QJsonObject({ { "keyword", "Gasthaus" }, { "group", 1 }, { "page", 3 } }));
    EXPECT_EQ(entries[2].toObject().value(QStringLiteral("keyword")).toString(), QStringLiteral("Lübeck"));

    // The words "Thomas Mann" find the entry "Mann, Thomas" on page 40, printed as the page alone.
    auto keyword = folianto::testing::RunCli({ QStringLiteral("keyword"), volume, QStringLiteral("Thomas"), QStringLiteral("Mann") });
    EXPECT_EQ(keyword.exitCode, 0);
    EXPECT_EQ(keyword.out, QByteArray("40\n"));
    // LUEBECK does not find Lübeck: the look-up fails with exit code 1 and prints nothing.
    keyword = folianto::testing::RunCli({ QStringLiteral("keyword"), volume, QStringLiteral("LUEBECK") });
    EXPECT_EQ(keyword.exitCode, 1);
    EXPECT_TRUE(keyword.out.isEmpty());

    const auto suggest = folianto::testing::RunCli({ QStringLiteral("suggest"), volume, QStringLiteral("haus"),
        QStringLiteral("--group"), QStringLiteral("1") });
    EXPECT_EQ(suggest.exitCode, 0);
    // The exact match Haus ranks before Gasthaus, which only contains the word; each line is
    // keyword, tab, page.
    EXPECT_EQ(suggest.out, QByteArray("Haus\t2\nGasthaus\t3\n"));
}
