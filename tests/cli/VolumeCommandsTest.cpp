/*
 * Runs the info and page commands of the command-line tool against one two-page volume and checks
 * their JSON and text output. The CliVolume fixture writes a fresh temporary folder for each test.
 * It holds a format-3 text file, with page 1 put together from raw word tokens and bytes and page
 * 2 from PageTextBuilder, plus a volume information file. The tests read back the volume data, the
 * atoms with their codes and texts, the words built from those atoms, pages outside the volume and
 * the exit codes of bad calls.
 */
#include "volume/HandBytes.h"

#include "authoring/PageTextBuilder.h"
#include "authoring/TextDkiWriter.h"
#include "authoring/VolumeInfoWriter.h"

#include "support/RunCli.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace folianto;
using namespace folianto::authoring;
using namespace folianto::testing;

namespace {

using folianto::testing::CliRun;

CliRun cli(const QStringList& args)
{
    return folianto::testing::RunCli(args);
}


QJsonObject json(const CliRun& run)
{
    return QJsonDocument::fromJson(run.out).object();
}

// A volume: page 1 assembled by hand, page 2 through the page builder.
class CliVolume : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The trailing bytes give only three atoms (135, 129, 3), so the bytes between them belong
        // to those atoms rather than standing alone. The true flag on "es" adds the inserted blank
        // that becomes atom 5.
        const QByteArray page1 = WordToken("Haus-") + Bytes({ 21, 139 }) + WordToken("es", true) + Bytes({ 164 })
            + WordToken("z.B.") + Bytes({ 135, 1, 'k', 129, 0, 3 });
        PageTextBuilder page2;
        // As with "es", the true flag adds an atom after "Straße", and EndOfPage adds the closing
        // atom, so α is atom 3 of four.
        page2.Word(QStringLiteral(u"Straße"), true).HiddenWord(QStringLiteral(u"α")).EndOfPage();
        ASSERT_TRUE(SaveFile(dir.path() + QStringLiteral("/Data/Text.dki"), NewFormatFile(3, { page1, page2.text() })));
        VolumeInfoSource info;
        info.cdMajor = 7;
        info.cdMinor = 2;
        info.softwareBuild = 312;
        info.tags = { QStringLiteral("Autor Name") };
        info.sourceLabels = { QStringLiteral("Quelle A") };
        ASSERT_TRUE(SaveFile(dir.path() + QStringLiteral("/Data/Tessaro.txt"), WriteVolumeInfo(info)));
    }

    // Each test gets its own folder, which is removed with the fixture.
    QTemporaryDir dir;
};

}

TEST_F(CliVolume, InfoPrintsTheVolumeInformation)
{
    const CliRun run = cli({ QStringLiteral("info"), dir.path(), QStringLiteral("--json") });
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject info = json(run);
    EXPECT_EQ(info.value(QLatin1String("volumeNumber")).toInt(), 7);
    EXPECT_EQ(info.value(QLatin1String("cdMinor")).toInt(), 2);
    // The build number 312 given in the source is reported as 312000, both as software build and
    // as data build.
    EXPECT_EQ(info.value(QLatin1String("softwareBuild")).toInt(), 312000);
    EXPECT_EQ(info.value(QLatin1String("dataBuild")).toInt(), 312000);
    EXPECT_EQ(info.value(QLatin1String("kind")).toInt(), 2);
    EXPECT_EQ(info.value(QLatin1String("pageCount")).toInt(), 2);
    EXPECT_EQ(info.value(QLatin1String("formatVersion")).toInt(), 3);
    EXPECT_EQ(info.value(QLatin1String("tags")).toArray(), QJsonArray { QStringLiteral("Autor Name") });
    EXPECT_EQ(info.value(QLatin1String("sourceLabels")).toArray(), QJsonArray { QStringLiteral("Quelle A") });

    const CliRun text = cli({ QStringLiteral("info"), dir.path() });
    EXPECT_EQ(text.exitCode, 0);
    // Without --json the same information comes as labelled text lines.
    EXPECT_TRUE(text.out.contains("Bandnummer: 7\n"));
}

TEST_F(CliVolume, PagePrintsAtomsAndWordNumbers)
{
    const CliRun run = cli({ QStringLiteral("page"), dir.path(), QStringLiteral("1"), QStringLiteral("--json") });
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject page = json(run);
    EXPECT_EQ(page.value(QLatin1String("page")).toInt(), 1);
    // Haus- 21 139 es [blank] 164 z.B. 135 129 3
    EXPECT_EQ(page.value(QLatin1String("atomCount")).toInt(), 10);
    const QJsonArray atoms = page.value(QLatin1String("atoms")).toArray();
    ASSERT_EQ(atoms.size(), 10);
    // Word tokens have code 1 and the inserted blank code 0; the other codes are the page's raw
    // bytes.
    const int codes[] = { 1, 21, 139, 1, 0, 164, 1, 135, 129, 3 };
    for (int i = 0; i < 10; ++i) {
        const QJsonObject atom = atoms.at(i).toObject();
        EXPECT_EQ(atom.value(QLatin1String("n")).toInt(), i + 1);
        EXPECT_EQ(atom.value(QLatin1String("code")).toInt(), codes[i]) << i;
        EXPECT_EQ(atom.value(QLatin1String("inserted")).toBool(), i == 4) << i;
    }
    EXPECT_EQ(atoms.at(0).toObject().value(QLatin1String("text")).toString(), QStringLiteral("Haus-"));
    // Only word atoms carry a text field.
    EXPECT_FALSE(atoms.at(1).toObject().contains(QLatin1String("text")));

    const QJsonArray words = page.value(QLatin1String("words")).toArray();
    ASSERT_EQ(page.value(QLatin1String("wordCount")).toInt(), 5);
    // The hyphenated "Haus-" joins with "es" across atoms 1 to 4 into "Hauses", and "z.B." in atom
    // 7 gives two words, "z" and "B". The last two entries have empty text: one spans atoms 7 to 8
    // and one has no atom at all.
    const struct { int first, last; const char* text; } expected[] = {
        { 1, 4, "Hauses" }, { 7, 7, "z" }, { 7, 7, "B" }, { 7, 8, "" }, { 0, 0, "" } };
    for (int i = 0; i < 5; ++i) {
        const QJsonObject word = words.at(i).toObject();
        EXPECT_EQ(word.value(QLatin1String("n")).toInt(), i + 1);
        EXPECT_EQ(word.value(QLatin1String("first")).toInt(), expected[i].first) << i;
        EXPECT_EQ(word.value(QLatin1String("last")).toInt(), expected[i].last) << i;
        EXPECT_EQ(word.value(QLatin1String("text")).toString(), QString::fromUtf8(expected[i].text)) << i;
    }
}

TEST_F(CliVolume, PageTextsAreUtf8ThroughTheCharacterTable)
{
    const QJsonObject page = json(cli({ QStringLiteral("page"), dir.path(), QStringLiteral("2"), QStringLiteral("--json") }));
    const QJsonArray atoms = page.value(QLatin1String("atoms")).toArray();
    ASSERT_EQ(atoms.size(), 4);
    // Texts pass through the character table into UTF-8 JSON, so ß and α arrive unchanged.
    EXPECT_EQ(atoms.at(0).toObject().value(QLatin1String("text")).toString(), QStringLiteral(u"Straße"));
    EXPECT_EQ(atoms.at(2).toObject().value(QLatin1String("text")).toString(), QStringLiteral(u"α"));
    const QJsonArray words = page.value(QLatin1String("words")).toArray();
    ASSERT_EQ(words.size(), 2);
    EXPECT_EQ(words.at(0).toObject().value(QLatin1String("text")).toString(), QStringLiteral(u"Straße"));
    // The hidden word keeps α as its atom text, but its word text is "a".
    EXPECT_EQ(words.at(1).toObject().value(QLatin1String("text")).toString(), QStringLiteral("a"));
}

TEST_F(CliVolume, PagesOutsideTheVolumeAreEmptyAndBadCallsFail)
{
    // Page numbers below 1 or above 2 are not errors. Each gives a page holding a single atom of
    // code 3, the same code that ends page 1.
    for (const char* number : { "0", "3", "-2" }) {
        const QJsonObject page = json(cli({ QStringLiteral("page"), dir.path(), QString::fromLatin1(number), QStringLiteral("--json") }));
        EXPECT_EQ(page.value(QLatin1String("atomCount")).toInt(), 1) << number;
        EXPECT_EQ(page.value(QLatin1String("atoms")).toArray().at(0).toObject().value(QLatin1String("code")).toInt(), 3);
    }
    const CliRun listing = cli({ QStringLiteral("page"), dir.path(), QStringLiteral("1") });
    EXPECT_EQ(listing.exitCode, 0);
    EXPECT_TRUE(listing.out.startsWith("Seite 1: 10 Atome, 5 W"));
    // Exit code 2 marks bad arguments (a page that is not a number, a missing volume argument);
    // exit code 1 marks a volume that cannot be read.
    EXPECT_EQ(cli({ QStringLiteral("page"), dir.path(), QStringLiteral("eins") }).exitCode, 2);
    EXPECT_EQ(cli({ QStringLiteral("page"), dir.path() + QStringLiteral("/fehlt"), QStringLiteral("1") }).exitCode, 1);
    EXPECT_EQ(cli({ QStringLiteral("info") }).exitCode, 2);
}
