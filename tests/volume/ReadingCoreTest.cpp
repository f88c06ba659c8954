/*
 * Tests for reading a volume through Band and ImageLibrary. Each test lays out files in a
 * temporary folder with PutFile, builds a Band (sometimes with a Catalogue of Edition rows and
 * scripted prompts) and checks what it reports. The info helper writes the Data/Tessaro.txt text,
 * whose CDMajor, CDMinor and CDSoftwareBuild keys choose the edition. The picture-disc tests set
 * FOLIANTO_CD_ROOTS to a temporary folder before the Band is built or opened, and unset it
 * afterwards. Their prompt subclasses change the disc contents inside AskWait, so the retry that
 * follows the prompt finds the files.
 */
#include "volume/HandBytes.h"
#include "volume/VolumeDirs.h"

#include "authoring/ImageLibraryWriter.h"
#include "search/Index.h"
#include "support/EncodedPicture.h"
#include "support/ScriptedPrompts.h"
#include "volume/Band.h"
#include "volume/Catalogue.h"
#include "volume/ImageLibrary.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <gtest/gtest.h>

using namespace folianto;
using namespace folianto::testing;

namespace {

// Builds the info file with CRLF line ends. The extra text comes after the [Default] keys, so
// callers can add whole sections such as [Stichwoerter]. For example, info(9, 1, 0) yields
// CDMajor=9, CDMinor=1 and CDSoftwareBuild=0.
QByteArray info(int major, int minor, int build, const QByteArray& extra = {})
{
    return "[Default]\r\nCDMajor=" + QByteArray::number(major) + "\r\nCDMinor=" + QByteArray::number(minor)
        + "\r\nCDSoftwareBuild=" + QByteArray::number(build) + "\r\n" + extra;
}

// A page holding a word and, when given, an external link.
QByteArray linkPage(const QByteArray& address)
{
    QByteArray text = WordToken("Text");
    // An empty address gives a page that holds only the word. The ArticleAddress test uses such
    // pages to fill every page except the one that carries the link.
    if (!address.isEmpty())
        text += WordToken(address, false, 162) + WordToken("Link") + Bytes({ 163 });
    return text + Bytes({ 3 });
}

// Only major and code are set. Callers switch on the flags they need on the copy that is returned.
Edition edition(int major, const char* code)
{
    Edition row;
    row.major = major;
    row.code = QString::fromLatin1(code);
    return row;
}

}

// Lookup uses lower-case "anna" while the file holds "Anna". A page of 3 is expected only in the
// case where HasRegister is true; in every other case RegisterKeywordPage must give 0.
TEST(BandRegister, TheVolumeHasARegisterWithGroupsAndEntries)
{
    struct Case
    {
        const char* name;
        QByteArray groups;
        QByteArray entries;
        bool expected;
    };
    const std::vector<Case> cases = {
        { "groups and an entry", "[Stichwoerter]\r\nGruppe1=&Personen [alt]\r\n", "Anna#A3\r\n", true },
        { "no groups", "", "Anna#A3\r\n", false },
        { "no entry", "[Stichwoerter]\r\nGruppe1=Personen\r\n", "Anna#A0\r\nBert#B2\r\n", false },
        { "no file", "[Stichwoerter]\r\nGruppe1=Personen\r\n", {}, false },
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        PutFile(dir.path(), "Data/Tessaro.txt", info(9, 1, 0, c.groups));
        // The "no file" case passes a null array and so leaves Data/Lemmata.txt absent. An empty
        // but non-null array would still write the file.
        if (!c.entries.isNull())
            PutFile(dir.path(), "Data/Lemmata.txt", c.entries);
        Band band(dir.path());
        EXPECT_EQ(band.HasRegister(), c.expected) << c.name;
        EXPECT_EQ(band.RegisterKeywordPage("anna"), c.expected ? 3 : 0) << c.name;
    }
    QTemporaryDir dir;
    PutFile(dir.path(), "Data/Tessaro.txt", info(9, 1, 0, "[Stichwoerter]\r\nGruppe1=&Personen [alt]\r\nGruppe2=Orte\r\n"));
    Band band(dir.path());
    // The group names lose the & marker and the bracketed suffix, so "&Personen [alt]" is listed
    // as "Personen". The groups keep their Gruppe1, Gruppe2 order.
    EXPECT_EQ(band.RegisterGroups(), QStringList({ "Personen", "Orte" }));
}

TEST(BandOperations, DroppedFullTextIndexOpensAfresh)
{
    QTemporaryDir dir;
    PutFile(dir.path(), "Data/Tessaro.txt", info(9, 1, 0));
    Band band(dir.path());
    const std::shared_ptr<const Index> first = band.SearchIndex();
    // A second call with no drop in between returns the same pointer, so the index is cached
    // inside the Band.
    EXPECT_EQ(band.SearchIndex(), first);
    band.DropFullTextIndex();
    const std::shared_ptr<const Index> second = band.SearchIndex();
    EXPECT_NE(second, first);
    // A search that still holds the old engine keeps it.
    EXPECT_EQ(first.use_count(), 1);
}

TEST(BandOperations, SoftBreaksJoinByBuildAndEdition)
{
    Edition early = edition(5, "Frueh");
    early.keepsSoftBreaks = true;
    Edition fromThree = edition(6, "AbDrei");
    fromThree.keepsSoftBreaks = true;
    fromThree.joinsSoftBreaksFromMinor = 3;
    Edition first = edition(1, "Alt");
    first.keepsSoftBreaks = true;
    // Editions 5 and 6 keep soft breaks with different exceptions. Major 9 is absent from the
    // catalogue, and the case for it expects joining.
    const Catalogue catalogue({ early, fromThree, first });
    struct Case
    {
        const char* name;
        QByteArray infoFile; // empty: an old-style volume
        bool joins;
    };
    // Edition 5 joins only when the build is nonzero (0 gives no join, 312 gives a join). Edition
    // 6 joins once the minor reaches joinsSoftBreaksFromMinor, so minor 2 gives no join and minor
    // 3 gives a join.
    const std::vector<Case> cases = {
        { "early edition without build", info(5, 1, 0), false },
        { "early edition with a build", info(5, 1, 312), true },
        { "edition joining from minor 3, minor 2", info(6, 2, 0), false },
        { "edition joining from minor 3, minor 3", info(6, 3, 0), true },
        { "any other edition", info(9, 1, 0), true },
        { "old-style volume of an early edition", {}, false },
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        // An empty infoFile writes only Help/Tessaro.cnt, with no Data/Tessaro.txt, and that case
        // expects no joining.
        if (c.infoFile.isEmpty())
            PutFile(dir.path(), "Help/Tessaro.cnt", "");
        else
            PutFile(dir.path(), "Data/Tessaro.txt", c.infoFile);
        Band band(dir.path(), nullptr, catalogue);
        EXPECT_EQ(band.JoinsSoftBreaks(), c.joins) << c.name;
    }
}

TEST(BandOperations, ArticleAddressLooksAtMostFiveHundredPagesAhead)
{
    struct Case
    {
        const char* name;
        int linkPage;
        QByteArray address;
        int from;
        QByteArray expected;
    };
    const std::vector<Case> cases = {
        { "on the page itself", 3, "wa://Goethe@Anna@Bert@2", 3, "Goethe" },
        { "499 pages on", 600, "wa://Rose@3", 101, "Rose" },
        { "500 pages on: beyond", 600, "wa://Rose@3", 100, "" },
        { "before the start", 3, "wa://Goethe@1", 4, "" },
        { "without at sign", 10, "wa://Lilie", 1, "Lilie" },
        { "a web address is none", 10, "https://example.org/", 1, "" },
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        std::vector<QByteArray> texts;
        // The file has 700 pages, so the 500-page window ends before the end of the file in every
        // case.
        for (int page = 1; page <= 700; ++page)
            texts.push_back(linkPage(page == c.linkPage ? c.address : QByteArray()));
        PutFile(dir.path(), "Data/Text.dki", NewFormatFile(4, texts));
        Band band(dir.path());
        // Pages are read only once the Band is open. The last check below shows that after Close
        // no page is found at all.
        band.Open();
        EXPECT_EQ(band.ArticleAddress(c.from), c.expected) << c.name;
    }
    // "wa://" with nothing after it names no article: the search goes on.
    QTemporaryDir dir;
    PutFile(dir.path(), "Data/Text.dki", NewFormatFile(4, { linkPage("wa://"), linkPage("wa://Tulpe@0") }));
    Band band(dir.path());
    band.Open();
    EXPECT_EQ(band.ArticleAddress(1), "Tulpe");
    band.Close();
    EXPECT_EQ(band.ArticleAddress(1), ""); // not open: no pages
}

TEST(ImageDiscs, TheDiscOfAPictureComesFromTheFirstNamesOfTheDiscs)
{
    const std::vector<QByteArray> discs = { "a", "Goethe", "m001", "x" };
    struct Case
    {
        QByteArray name;
        const char* disc;
    };
    // Each disc number is the 1-based, two-digit position of the last disc whose first name sorts
    // at or before the picture name, ignoring case. "m000" sorts before "m001" and so stays on
    // disc 02. "w" falls between "m001" and "x" and lands on disc 03. "0" sorts before "a" and
    // still gets disc 01.
    const std::vector<Case> cases = {
        { "aaa", "01" }, { "GOETHE", "02" }, { "goethe1", "02" }, { "m000", "02" }, { "M001", "03" }, { "w", "03" },
        { "x", "04" }, { "zz", "04" }, { "0", "01" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImageDiscOf(discs, c.name), QString::fromLatin1(c.disc)) << c.name.constData();
    // With no disc names, every picture is on disc 01.
    EXPECT_EQ(ImageDiscOf({}, "egal"), "01");
}

TEST(ImageDiscs, TheVolumeAsksForThePictureDiscThroughItsPrompts)
{
    QTemporaryDir volume;
    QTemporaryDir disc;
    Edition collection = edition(-12, "Bilder");
    collection.highResImages = true;
    collection.imageDiscs = { "a", "m" };
    const Catalogue catalogue({ collection });
    PutFile(volume.path(), "Data/Tessaro.txt", info(-12, 1, 0));
    authoring::PictureSource rose;
    rose.name = "rose";
    rose.page = 1;
    // Only data[0] is filled, so resolution 5 is not in images.lib and has to come from a disc.
    rose.data[0] = EncodedPicture(4, 4);
    ASSERT_TRUE(authoring::WriteImageLibrary(volume.filePath("Images/images.lib"), std::span(&rose, 1)));

    // The disc is "inserted" when the user is asked for it.
    struct InsertingPrompts : ScriptedPrompts
    {
        QString discRoot;
        Answer AskWait(const QString& text) override
        {
            ScriptedPrompts::AskWait(text);
            // The picture reaches the disc folder only when the prompt is shown, so a load that
            // never asked would find nothing. Disc "02" follows from "rose" sorting after "m" in
            // imageDiscs.
            authoring::WriteExternalPicture(discRoot, "rose", 5, QStringLiteral("02"), EncodedPicture(30, 20));
            return Answer::Ok;
        }
    } prompts;
    prompts.discRoot = disc.path();
    qputenv("FOLIANTO_CD_ROOTS", disc.path().toLocal8Bit());
    Band band(volume.path(), nullptr, catalogue);
    band.SetPrompts(&prompts);
    band.Open();
    // The variable is unset right after Open, yet the later Load still finds the disc, so the
    // roots have been read by then.
    qunsetenv("FOLIANTO_CD_ROOTS");
    const ImageLibrary::Picture picture = band.Images().Load("rose", 5, false);
    EXPECT_EQ(picture.image.size(), QSize(30, 20));
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_EQ(prompts.shown[0],
        "Warten: Das Bild befindet sich in der gewünschten Auflösung nicht auf der Festplatte.\r\n"
        "Bitte legen Sie die CD-ROM 02 in das Laufwerk.");
}

TEST(ImageLibraryLoose, GridsListTheBitmapsOfFolderOneForVolumesThatShowThem)
{
    QTemporaryDir dir;
    PutFile(dir.path(), "Images/1/Rose.bmp", EncodedPicture(6, 4, "BMP"));
    PutFile(dir.path(), "Images/1/aster.BMP", EncodedPicture(3, 5, "BMP"));
    PutFile(dir.path(), "Images/1/tulpe.png", EncodedPicture(2, 2));
    PutFile(dir.path(), "Images/2/Rose.bmp", EncodedPicture(12, 8, "BMP"));
    ImageLibrary library{ VolumeFolder(dir.path()) };
    ImageLibrary::Environment environment;
    library.SetEnvironment(environment);
    // Open fails because there is no images.lib container. Loose pictures are still listed and
    // loaded without one.
    EXPECT_FALSE(library.Open());
    ImageLibrary::GridQuery query;
    EXPECT_TRUE(library.FillGrid(query).empty()); // a volume without the rule lists nothing

    environment.looseGridPictures = true;
    library.SetEnvironment(environment);
    const std::vector<ImageLibrary::FileInfo> grid = library.FillGrid(query);
    ASSERT_EQ(grid.size(), 2u);
    // "aster.BMP" comes before "Rose.bmp", so the order ignores case. tulpe.png is missing from
    // the grid; only the .bmp files of folder 1 are listed.
    EXPECT_EQ(grid[0].name, "aster.BMP");
    EXPECT_EQ(grid[1].name, "Rose.bmp");
    // A loose entry carries LooseIndex instead of a container position. Its width and height are
    // those of the folder-1 file (6×4), not of the folder-2 copy.
    EXPECT_EQ(grid[1].index, ImageLibrary::LooseIndex);
    EXPECT_EQ(grid[1].width, 6);
    EXPECT_EQ(grid[1].height, 4);
    EXPECT_GT(grid[1].size, 0u);
    // Listed names load as loose pictures, in the resolution asked for.
    EXPECT_EQ(library.Load(grid[1].name, 2, true).image.size(), QSize(12, 8));

    // The keyword "ros" is matched against file names, so only Rose.bmp remains.
    query.keywords = "ros";
    const std::vector<ImageLibrary::FileInfo> found = library.FillGrid(query);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].name, "Rose.bmp");
}

TEST(ImageLibraryLoose, LoadSafeTurnsEveryFailureIntoNoPicture)
{
    QTemporaryDir dir;
    PutFile(dir.path(), "Images/2/kaputt.png", "kein Bild");
    PutFile(dir.path(), "Images/2/gut.png", EncodedPicture(5, 5));
    ImageLibrary library{ VolumeFolder(dir.path()) };
    library.Open();
    // Load tells the failure apart as Undecodable. LoadSafe below reduces undecodable, missing and
    // "../" names alike to NotFound, with index -1 and a null image.
    EXPECT_EQ(library.Load("kaputt.png", 2, true).status, ImageLibrary::Status::Undecodable);
    for (const char* name : { "kaputt.png", "fehlt.png", "../gut.png" }) {
        const ImageLibrary::Picture picture = library.LoadSafe(name, 2);
        EXPECT_EQ(picture.status, ImageLibrary::Status::NotFound) << name;
        EXPECT_EQ(picture.index, -1);
        EXPECT_TRUE(picture.image.isNull());
    }
    EXPECT_EQ(library.LoadSafe("gut.png", 2).image.size(), QSize(5, 5));
}

TEST(ImageDiscs, AVolumeOnDiscAsksForItAgainAndReopensTheContainer)
{
    QTemporaryDir disc;
    const QString root = disc.filePath("Band");
    const QByteArray infoFile = info(7, 1, 0);
    PutFile(root, "Data/Tessaro.txt", infoFile);
    authoring::PictureSource rose;
    rose.name = "rose";
    rose.page = 1;
    rose.data[1] = EncodedPicture(300, 200, "BMP"); // larger than what a read keeps buffered
    const QString container = root + "/Images/images.lib";
    ASSERT_TRUE(authoring::WriteImageLibrary(container, std::span(&rose, 1)));
    QFile original(container);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    // These bytes are kept so that the prompt can restore the container exactly as it was opened.
    const QByteArray bytes = original.readAll();
    original.close();

    // The user "puts the disc back" when asked for it.
    struct ReinsertingPrompts : ScriptedPrompts
    {
        std::function<void()> reinsert;
        Answer AskWait(const QString& text) override
        {
            ScriptedPrompts::AskWait(text);
            reinsert();
            return Answer::Ok;
        }
    } prompts;
    prompts.reinsert = [&] {
        PutFile(root, "Data/Tessaro.txt", infoFile);
        PutFile(root, "Images/images.lib", bytes);
    };
    qputenv("FOLIANTO_CD_ROOTS", disc.path().toLocal8Bit());
    Band band(root);
    // The variable is unset right after construction, yet OnCD is true, so the Band decides it
    // lives on a disc when it is built.
    qunsetenv("FOLIANTO_CD_ROOTS");
    ASSERT_TRUE(band.OnCD());
    band.SetPrompts(&prompts);
    band.Open();
    ASSERT_TRUE(band.Images().IsContainer());

    // The disc is taken out: its files are gone or no longer what was opened.
    QFile::remove(root + "/Data/Tessaro.txt");
    QFile truncated(container);
    ASSERT_TRUE(truncated.open(QIODevice::ReadWrite));
    // Cutting the container to 100 bytes makes any read of the 300×200 bitmap fail until the
    // prompt restores the full file.
    ASSERT_TRUE(truncated.resize(100));
    truncated.close();

    // The failed read leads to one prompt for the data disc. After the files come back, the
    // container is opened again and the full picture is returned.
    EXPECT_EQ(band.Images().Load("rose", 2, true).image.size(), QSize(300, 200));
    EXPECT_EQ(prompts.shown, QStringList({ "Warten: Bitte legen Sie die Daten-CD-ROM in das Laufwerk." }));
    // Answering Ok to AskWait means retry, not quit.
    EXPECT_FALSE(prompts.quitRequested);
}
