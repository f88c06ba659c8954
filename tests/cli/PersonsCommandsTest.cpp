/*
 * Lays out a one-volume library on disk, with a volume information file, an empty text file and a
 * record table of two persons. The persons command is then run over the library folder. The checks
 * cover plain listing, a birthplace search with JSON output, a year range on birth dates, and the
 * error for an unreadable date.
 */
#include "authoring/TableWriter.h"
#include "authoring/VolumeInfoWriter.h"
#include "support/RunCli.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    // Creates the parent folders first, since the volume's Data folder does not exist yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

}

// The persons of the library's volume 106, found as the persons panel finds them.
TEST(PersonsCommands, SearchesThePersonsOfALibrary)
{
    QTemporaryDir dir;
    const QString volume = dir.filePath("Gedenktage");
    folianto::authoring::VolumeInfoSource info;
    info.cdMajor = 106;
    writeFile(volume + "/Data/Tessaro.txt", folianto::authoring::WriteVolumeInfo(info));
    writeFile(volume + "/Data/Text.dki", {});
    // Each row holds a name, a role, then birth and death each as date text, a sortable +YYYYMMDD
    // form and a place, and finally a page.
    writeFile(volume + "/Data/tabelle0.tab",
        folianto::authoring::WriteRecordTable({ { "Bach, Johann Sebastian", "Komponist", "21.3.1685", "+16850321",
                                                    "Eisenach", "28.7.1750", "+17500728", "Leipzig", "3" },
                                                  { "Heine, Heinrich", "Dichter", "13.12.1797", "+17971213",
                                                      "D\xFCsseldorf", "17.2.1856", "+18560217", "Paris", "4" } },
            1));

    // The command is given the library folder, not the volume, and finds the volume inside it.
    const auto all = folianto::testing::RunCli({ "persons", dir.path() });
    EXPECT_EQ(all.exitCode, 0) << all.err.constData();
    EXPECT_EQ(all.out.count('\n'), 2);

    // "DÜSSEL" in capitals finds Düsseldorf, so the place search ignores case and needs only the
    // start of the name.
    const auto found = folianto::testing::RunCli({ "persons", dir.path(), "--gebort", "DÜSSEL", "--json" });
    ASSERT_EQ(found.exitCode, 0) << found.err.constData();
    const QJsonObject out = QJsonDocument::fromJson(found.out).object();
    EXPECT_EQ(out["count"].toInt(), 1);
    EXPECT_EQ(out["total"].toInt(), 2);
    const QJsonObject heine = out["persons"].toArray().at(0).toObject();
    EXPECT_EQ(heine["name"].toString(), QStringLiteral("Heine, Heinrich"));
    EXPECT_EQ(heine["gebort"].toString(), QStringLiteral("Düsseldorf"));
    // band is the volume's folder name.
    EXPECT_EQ(heine["band"].toString(), QStringLiteral("Gedenktage"));
    EXPECT_EQ(heine["seite"].toString(), QStringLiteral("4"));

    // "bis 1685" takes in the whole year.
    const auto years = folianto::testing::RunCli({ "persons", dir.path(), "--geb-von", "1600", "--geb-bis", "1685" });
    // Bach, born 21.3.1685, counts as born up to 1685; Heine, born 1797, lies outside.
    EXPECT_EQ(years.out.count('\n'), 1);
    EXPECT_TRUE(years.out.startsWith("Bach, Johann Sebastian\t"));

    // A date that cannot be read stops the command with exit code 1 and names the bad text in the
    // message.
    const auto bad = folianto::testing::RunCli({ "persons", dir.path(), "--sterb-von", "gestern" });
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_TRUE(bad.err.contains("Ung\xC3\xBCltiges Datum : gestern"));
}
