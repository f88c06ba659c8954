/*
 * Runs the command-line tool's toc, pagepath, images, image and html commands against a small
 * volume that the fixture builds in a temporary directory with the authoring writers. Each test
 * checks the JSON and the text output as well as the exit codes. Exit code 0 means success, 1
 * missing, damaged or unmatched data, and 2 a rejected argument. cli() puts the fixture's
 * directory after the command name, so every call reads the same files.
 */
#include "authoring/ContentsTreeWriter.h"
#include "authoring/HtmlStoreWriter.h"
#include "authoring/ImageLibraryWriter.h"
#include "authoring/PageTextBuilder.h"
#include "authoring/TextDkiWriter.h"
#include "authoring/VolumeInfoWriter.h"

#include "support/EncodedPicture.h"
#include "support/RunCli.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace folianto;
using namespace folianto::authoring;
using namespace folianto::testing;

namespace {

QJsonObject json(const CliRun& run)
{
    // Invalid output gives an empty object, so the checks fail on missing values instead of
    // crashing.
    return QJsonDocument::fromJson(run.out).object();
}

// Twelve pages, a contents tree of three levels, two pictures and two HTML pages.
class CliContents : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString data = dir.path() + QStringLiteral("/Data");
        std::vector<QByteArray> pages;
        // Each page holds only the word "Seite" and an end-of-page mark, since only page numbers
        // matter here.
        for (int p = 1; p <= 12; ++p) {
            PageTextBuilder page;
            page.Word(QStringLiteral("Seite")).EndOfPage();
            pages.push_back(page.text());
        }
        ASSERT_TRUE(SaveFile(data + QStringLiteral("/Text.dki"), WriteTextDki(pages, 3)));
        VolumeInfoSource info;
        info.cdMajor = 901;
        info.title = QStringLiteral("Probeband");
        ASSERT_TRUE(SaveFile(data + QStringLiteral("/Tessaro.txt"), WriteVolumeInfo(info)));
        // Each entry is level, title and first page. "Stra\xDF" "en" is split because 'e' is a hex
        // digit and would otherwise join the escape.
        const std::vector<ContentsEntry> entries = {
            { 1, "Erster Teil", 1 },
            { 2, "Stra\xDF" "en", 4 },
            { 3, "Gasse", 6 },
            { 1, "Zweiter Teil", 9 },
        };
        // The last page, 12, bounds the page count of the final entry.
        ASSERT_TRUE(WriteContentsTree(data, "Probeband", entries, 12));

        // data[0] and data[1] are resolutions 1 and 2; "blatt" has only resolution 1.
        std::vector<PictureSource> pictures(2);
        pictures[0].name = "Karte";
        pictures[0].page = 5;
        pictures[0].caption = "Karte der Stra\xDF" "en";
        pictures[0].data[0] = EncodedPicture(4, 3);
        pictures[0].data[1] = EncodedPicture(40, 30);
        pictures[1].name = "blatt";
        pictures[1].kind = 1;
        pictures[1].page = 10;
        pictures[1].data[0] = EncodedPicture(2, 2);
        ASSERT_TRUE(WriteImageLibrary(dir.path() + QStringLiteral("/Images/images.lib"), pictures));

        // Page10 is written before Page1 so that a prefix match on "Page1" would find the wrong
        // page.
        const std::vector<HtmlPage> html = { { "Page10", "<p>zehn</p>" }, { "Page1", "<p>eins</p>" } };
        ASSERT_TRUE(WriteHtmlStore(dir.path() + QStringLiteral("/Html"), html));
    }

    // args is taken by value so the directory can be inserted: {"toc","--json"} becomes {"toc",
    // dir, "--json"}.
    CliRun cli(QStringList args) const
    {
        args.insert(1, dir.path());
        return RunCli(args);
    }

    QTemporaryDir dir;
};

}

TEST_F(CliContents, TocListsEntriesWithTheirPages)
{
    const CliRun run = cli({ QStringLiteral("toc"), QStringLiteral("--json") });
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject toc = json(run);
    EXPECT_EQ(toc.value(QLatin1String("lastPage")).toInt(), 12);
    const QJsonArray entries = toc.value(QLatin1String("entries")).toArray();
    ASSERT_EQ(entries.size(), 4);
    // A count runs to the page before the next entry of the same or a higher level, or to the last
    // page. For example, Gasse covers 6..8 (3) and Zweiter Teil covers 9..12 (4).
    const struct { int level; const char* title; int first; int count; } expected[] = {
        { 1, "Erster Teil", 2, 7 }, { 2, "Straßen", 4, 5 }, { 3, "Gasse", 6, 3 }, { 1, "Zweiter Teil", 9, 4 } };
    for (int i = 0; i < 4; ++i) {
        const QJsonObject entry = entries.at(i).toObject();
        EXPECT_EQ(entry.value(QLatin1String("level")).toInt(), expected[i].level) << i;
        EXPECT_EQ(entry.value(QLatin1String("title")).toString(), QString::fromUtf8(expected[i].title)) << i;
        EXPECT_EQ(entry.value(QLatin1String("firstPage")).toInt(), expected[i].first) << i;
        EXPECT_EQ(entry.value(QLatin1String("pageCount")).toInt(), expected[i].count) << i;
    }
    const CliRun text = cli({ QStringLiteral("toc") });
    EXPECT_EQ(text.exitCode, 0);
    // In text form a level-2 title is indented by two spaces and followed by its first page and
    // count.
    EXPECT_TRUE(text.out.contains("\n  Straßen  (Seite 4, 5 Seiten)\n")) << text.out.constData();

    QTemporaryDir empty;
    // RunCli is called directly because cli() would insert the fixture's directory instead.
    const CliRun none = RunCli({ QStringLiteral("toc"), empty.path() });
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_TRUE(none.err.contains("kein Inhaltsverzeichnis"));
}

TEST_F(CliContents, TocOfADamagedTreeFails)
{
    // A jump from level 1 to level 3 stops the tree; what came before is shown.
    const QByteArray dki = "Probeband\r\n Erster Teil\r\n   Zu tief\r\n";
    QFile file(dir.path() + QStringLiteral("/Data/Tree.dki"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(dki);
    file.close();
    const CliRun run = cli({ QStringLiteral("toc") });
    EXPECT_EQ(run.exitCode, 1);
    // Entries read before the break still reach stdout, while the error goes to stderr.
    EXPECT_TRUE(run.out.startsWith("Erster Teil")) << run.out.constData();
    EXPECT_TRUE(run.err.contains("Baum korrupt"));
}

TEST_F(CliContents, PagePathGivesTheTitlesAboveAPage)
{
    const CliRun run = cli({ QStringLiteral("pagepath"), QStringLiteral("7"), QStringLiteral("--json") });
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The path always has five slots. Page 7 lies inside Gasse (6..8), so levels 1 to 3 are filled
    // and the rest are empty.
    EXPECT_EQ(json(run).value(QLatin1String("path")).toArray(),
        (QJsonArray{ QStringLiteral("Erster Teil"), QStringLiteral(u"Straßen"), QStringLiteral("Gasse"), QString(), QString() }));
    const CliRun text = cli({ QStringLiteral("pagepath"), QStringLiteral("10") });
    EXPECT_EQ(text.exitCode, 0);
    // Page 10 is under Zweiter Teil alone, so level 2 prints as an empty title.
    EXPECT_TRUE(text.out.startsWith("Ebene 1: Zweiter Teil\nEbene 2: \n")) << text.out.constData();
    // Page 13 is beyond the last page and page 0 is below the first, so both fail with 1. A
    // non-number is an argument error, 2.
    EXPECT_EQ(cli({ QStringLiteral("pagepath"), QStringLiteral("13") }).exitCode, 1);
    EXPECT_EQ(cli({ QStringLiteral("pagepath"), QStringLiteral("0") }).exitCode, 1);
    EXPECT_EQ(cli({ QStringLiteral("pagepath"), QStringLiteral("x") }).exitCode, 2);
}

TEST_F(CliContents, ImagesListsTheContainer)
{
    const CliRun run = cli({ QStringLiteral("images"), QStringLiteral("--json") });
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonArray pictures = json(run).value(QLatin1String("pictures")).toArray();
    ASSERT_EQ(pictures.size(), 2);
    // "blatt" is listed first even though it was written second.
    const QJsonObject blatt = pictures.at(0).toObject();
    EXPECT_EQ(blatt.value(QLatin1String("name")).toString(), QStringLiteral("blatt"));
    EXPECT_EQ(blatt.value(QLatin1String("kind")).toInt(), 1);
    EXPECT_EQ(blatt.value(QLatin1String("page")).toInt(), 10);
    const QJsonObject karte = pictures.at(1).toObject();
    EXPECT_EQ(karte.value(QLatin1String("caption")).toString(), QStringLiteral(u"Karte der Straßen"));
    const QJsonArray resolutions = karte.value(QLatin1String("resolutions")).toArray();
    // Only Karte has two resolutions, and index 1 is the 40 x 30 one.
    ASSERT_EQ(resolutions.size(), 2);
    EXPECT_EQ(resolutions.at(1).toObject().value(QLatin1String("width")).toInt(), 40);

    const CliRun text = cli({ QStringLiteral("images") });
    EXPECT_EQ(text.exitCode, 0);
    // A text row holds the padded name, the page, the kind, each resolution as number:widthxheight
    // and the caption.
    EXPECT_TRUE(text.out.contains("Karte     Seite 5  Art 0  1:4x3 2:40x30  Karte der Straßen\n")) << text.out.constData();
    QTemporaryDir empty;
    EXPECT_EQ(RunCli({ QStringLiteral("images"), empty.path() }).exitCode, 1);
}

TEST_F(CliContents, ImageWritesThePictureFile)
{
    QTemporaryDir out;
    const QString stored = out.path() + QStringLiteral("/karte.png");
    // The name matches regardless of case. Resolution 4 is accepted, but Karte's highest stored
    // resolution, 2, is written, as the output reports.
    const CliRun run = cli({ QStringLiteral("image"), QStringLiteral("KARTE"), stored, QStringLiteral("--resolution"), QStringLiteral("4") });
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("Auflösung 2, 40 x 30"));
    EXPECT_EQ(QImage(stored).size(), QSize(40, 30));

    // Another extension converts; resolution 1 is the thumbnail.
    const QString bmp = out.path() + QStringLiteral("/karte.bmp");
    ASSERT_EQ(cli({ QStringLiteral("image"), QStringLiteral("karte"), bmp, QStringLiteral("--resolution"), QStringLiteral("1") }).exitCode, 0);
    EXPECT_EQ(QImageReader(bmp).format(), "bmp");
    EXPECT_EQ(QImage(bmp).size(), QSize(4, 3));

    // An unknown name or an unwritable target gives 1; resolution 6 is refused as an argument with
    // 2.
    EXPECT_EQ(cli({ QStringLiteral("image"), QStringLiteral("fehlt"), stored }).exitCode, 1);
    EXPECT_EQ(cli({ QStringLiteral("image"), QStringLiteral("karte"), out.path() + QStringLiteral("/no/such/dir/x.png") }).exitCode, 1);
    EXPECT_EQ(cli({ QStringLiteral("image"), QStringLiteral("karte"), stored, QStringLiteral("--resolution"), QStringLiteral("6") }).exitCode, 2);
}

TEST_F(CliContents, HtmlPrintsThePageOfExactlyThatName)
{
    const CliRun run = cli({ QStringLiteral("html"), QStringLiteral("Page1") });
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "<p>eins</p>");
    EXPECT_EQ(cli({ QStringLiteral("html"), QStringLiteral("Page10") }).out, "<p>zehn</p>");
    // "Page" is a prefix of both stored names, yet it matches neither.
    const CliRun missing = cli({ QStringLiteral("html"), QStringLiteral("Page") });
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains("Keine HTML-Seite"));
    // A name reaching outside the HTML store to a volume file is not served.
    EXPECT_EQ(cli({ QStringLiteral("html"), QStringLiteral("../Data/Tessaro.txt") }).exitCode, 1);
}
