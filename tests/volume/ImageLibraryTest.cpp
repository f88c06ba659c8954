/*
 * Tests the picture store of a volume. It reads one container file holding a directory of pictures
 * and falls back to loose picture files in folders. Containers built by container and
 * smallContainer are written into temporary folders. Open must run before any lookup and Close
 * undoes it. Lookups cover names, pages, caption texts, neighbours, a grid filtered by page and
 * keywords, and loading by resolution with fallback to smaller ones. Old versions, external disc
 * folders with a prompt, and damaged or truncated files are also exercised; for the damaged ones
 * the tests only check that reads stay within the file's bounds.
 */
#include "volume/HandBytes.h"
#include "volume/VolumeDirs.h"

#include "search/Fundstellen.h"
#include "support/EncodedPicture.h"
#include "support/ScriptedPrompts.h"
#include "volume/ImageLibrary.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace folianto;
using namespace folianto::testing;

namespace {

// Describes one directory entry as a test states it; container turns it into bytes.
struct HandPicture
{
    QByteArray name;
    // This is written as the byte after the name. In ThreePictures, Beta alone has kind 1, and it
    // is the one picture the grid leaves out.
    int kind;
    int position;
    QByteArray caption;
    QByteArray extra;
    std::vector<QSize> sizes; // resolutions 1.. in order; an empty size is absent
};

// The container laid out as the format tables give it: header, directory of
// 95-byte entries, text area at B, picture data after it.
QByteArray container(const std::vector<HandPicture>& pictures, int version = 300)
{
    // base is where the text area begins: 32 header bytes plus 95 per entry, which makes 317 for
    // three pictures.
    const int count = static_cast<int>(pictures.size());
    const int base = 32 + 95 * count;
    QByteArray texts;
    QByteArray data;
    std::vector<QByteArray> entries;
    // Texts first so that the data offsets are known.
    for (const HandPicture& p : pictures)
        texts += p.caption + p.extra;
    const int dataStart = base + static_cast<int>(texts.size());
    int textPos = 0;
    for (const HandPicture& p : pictures) {
        // An entry holds a length byte, the name padded to 8 with zeros, the kind byte, the
        // position, and the caption and extra offsets with their lengths, then five 13-byte
        // resolution slots: 1 + 8 + 1 + 4 + 16 + 5 * 13 = 95.
        QByteArray entry = Bytes({ static_cast<int>(p.name.size()) }) + p.name.leftJustified(8, '\0');
        entry += Bytes({ p.kind }) + Le32(p.position);
        // Text offsets count from the start of the text area, not from the start of the file.
        entry += Le32(textPos) + Le32(static_cast<int>(p.caption.size()));
        textPos += static_cast<int>(p.caption.size());
        entry += Le32(textPos) + Le32(static_cast<int>(p.extra.size()));
        textPos += static_cast<int>(p.extra.size());
        for (int r = 0; r < 5; ++r) {
            const QSize size = r < static_cast<int>(p.sizes.size()) ? p.sizes[static_cast<std::size_t>(r)] : QSize();
            // An absent resolution is written as 13 zero bytes, so its width, height, offset and
            // length all read as 0.
            if (size.isEmpty()) {
                entry += QByteArray(13, '\0');
                continue;
            }
            const QByteArray picture = EncodedPicture(size.width(), size.height());
            // Picture offsets are absolute file positions: dataStart plus the picture bytes laid
            // out so far.
            entry += Le16(size.width()) + Le16(size.height()) + Le32(dataStart + static_cast<int>(data.size()))
                + Le32(static_cast<int>(picture.size())) + Bytes({ 0 });
            data += picture;
        }
        entries.push_back(entry);
    }
    // The header holds a zero word, the version, the entry count, the text-area offset and 16 zero
    // bytes, 32 bytes in all.
    QByteArray file = Le32(0) + Le32(version) + Le32(count) + Le32(base) + QByteArray(16, '\0');
    for (const QByteArray& entry : entries)
        file += entry;
    return file + texts + data;
}

// alpha's position 49 = 3 * 16 + 1 is expected to give page 3. gamma's empty second size leaves
// resolution 2 out while resolutions 1 and 3 exist.
const std::vector<HandPicture> ThreePictures = {
    { "alpha", 0, 3 * 16 + 1, "Rote Rose", "im Garten", { { 4, 3 }, { 8, 6 } } },
    { "Beta", 1, 5 * 16, "", "", { { 2, 2 } } },
    { "gamma", 0, 7 * 16, "Blaue Blume", "", { { 3, 3 }, {}, { 9, 9 } } },
};

class ImageContainer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PutFile(dir.path(), QStringLiteral("images/IMAGES.LIB"), container(ThreePictures));
        ASSERT_TRUE(library.Open());
    }

    // dir is declared before library, so the folder exists when library is built from its path;
    // SetUp then writes the container and opens it.
    QTemporaryDir dir;
    ImageLibrary library{ VolumeFolder(dir.path()) };
};

}

TEST_F(ImageContainer, FindsPicturesByNameInAnyCase)
{
    ASSERT_TRUE(library.IsContainer());
    EXPECT_EQ(library.Count(), 3);
    EXPECT_EQ(library.Find("ALPHA"), 0);
    EXPECT_EQ(library.Find("beta"), 1);
    // Find ignores case and also matches despite the trailing ".jpg"; an unknown name gives -1.
    EXPECT_EQ(library.Find("Gamma.jpg"), 2);
    EXPECT_EQ(library.Find("delta"), -1);
    EXPECT_EQ(library.PageOf(0), 3);
    EXPECT_EQ(library.NameAt(1), "Beta");
    const auto texts = library.TextsOf(0);
    ASSERT_TRUE(texts);
    EXPECT_EQ(texts->caption, "Rote Rose");
    EXPECT_EQ(texts->extra, "im Garten");
    EXPECT_EQ(texts->position, 3u * 16 + 1);
    // Index 3 is one past the last picture, so it gives no texts.
    EXPECT_FALSE(library.TextsOf(3));
}

TEST_F(ImageContainer, FallsBackToTheNextSmallerResolution)
{
    // alpha has sizes only for resolutions 1 and 2, so a request for 4 steps down to 2 and reports
    // 2.
    const ImageLibrary::Picture picture = library.Load("alpha", 4, false);
    EXPECT_EQ(picture.status, ImageLibrary::Status::Loaded);
    EXPECT_EQ(picture.resolution, 2);
    EXPECT_EQ(picture.image.size(), QSize(8, 6));
    EXPECT_FALSE(picture.loose);
    // Resolution 2 of gamma is absent: asking for it gives resolution 1.
    EXPECT_EQ(library.Load("GAMMA", 2, false).resolution, 1);
    // A request for resolution 5 on gamma lands on its resolution 3, the 9 by 9 picture.
    EXPECT_EQ(library.Load("gamma", 5, false).image.size(), QSize(9, 9));
    EXPECT_EQ(library.Load("delta", 2, false).status, ImageLibrary::Status::NotFound);
    // The last argument of HasResolution counts from zero. alpha's two sizes are therefore 0 and
    // 1, so 1 exists and 2 does not.
    EXPECT_TRUE(library.HasResolution(0, "alpha", 1));
    EXPECT_FALSE(library.HasResolution(0, "alpha", 2));
    EXPECT_FALSE(library.HasResolution(0, "alpha", 5));
    // The written bitmap starts with the BMP signature.
    EXPECT_TRUE(library.WriteBitmap("alpha", 2).startsWith("BM"));
}

TEST_F(ImageContainer, NeighboursWrapAround)
{
    // Neighbours follow directory order and wrap past either end; an unknown name starts at the
    // first picture.
    EXPECT_EQ(library.Neighbour("gamma", 1), "alpha");
    EXPECT_EQ(library.Neighbour("alpha", -1), "gamma");
    EXPECT_EQ(library.Neighbour("alpha", 1), "Beta");
    EXPECT_EQ(library.Neighbour("unknown", 1), "alpha");
    // A library that was never opened has no pictures, so it gives an empty name.
    ImageLibrary empty{ VolumeFolder(dir.path()) };
    EXPECT_EQ(empty.Neighbour("alpha", 1), QByteArray());
}

TEST_F(ImageContainer, GridListsPicturesOfThePagesAndKeywords)
{
    auto names = [this](const ImageLibrary::GridQuery& query) {
        QByteArrayList list;
        for (const ImageLibrary::FileInfo& info : library.FillGrid(query))
            list << info.name;
        return list;
    };
    ImageLibrary::GridQuery query;
    // A default query lists alpha and gamma but not Beta. Setting fromPage to 4 then drops alpha,
    // whose page is 3.
    EXPECT_EQ(names(query), (QByteArrayList{ "alpha", "gamma" }));
    query.fromPage = 4;
    EXPECT_EQ(names(query), (QByteArrayList{ "gamma" }));
    query.fromPage = 0;
    // A selection holding only page 3 limits the grid to alpha once allPages is off.
    Fundstellen selection(1, 10);
    selection.Add(3);
    query.allPages = false;
    query.selection = &selection;
    EXPECT_EQ(names(query), (QByteArrayList{ "alpha" }));
    query.allPages = true;
    // Keywords match captions in any case, so "blume" finds "Blaue Blume". With two words, either
    // picture matches unless andMode requires both words in one picture.
    query.keywords = "blume";
    EXPECT_EQ(names(query), (QByteArrayList{ "gamma" }));
    query.keywords = "rose blume";
    EXPECT_EQ(names(query), (QByteArrayList{ "alpha", "gamma" }));
    query.andMode = true;
    EXPECT_TRUE(names(query).isEmpty());
    // Each grid entry gives the size of resolution 1, here 4 by 3, and -1 as its colour depth.
    const auto grid = library.FillGrid({});
    ASSERT_EQ(grid.size(), 2u);
    EXPECT_EQ(grid[0].width, 4);
    EXPECT_EQ(grid[0].height, 3);
    EXPECT_EQ(grid[0].colourDepth, -1);
}

TEST_F(ImageContainer, OpenCountsItsUses)
{
    // SetUp has already opened the library once, so this second Open raises the count to two. The
    // first Close leaves the container usable for Load, and only the second Close shuts it.
    EXPECT_TRUE(library.Open());
    library.Close();
    EXPECT_EQ(library.Load("alpha", 1, false).status, ImageLibrary::Status::Loaded);
    library.Close();
    EXPECT_FALSE(library.IsContainer());
}

TEST(ImageLibrary, OldContainersAndMissingOnesUseLooseFiles)
{
    QTemporaryDir dir;
    // Version 224 is not accepted as a container: Open fails, yet Version still reports 224, and
    // pictures come from loose files.
    PutFile(dir.path(), QStringLiteral("Images/images.lib"), container(ThreePictures, 224));
    // A hyphen in a requested name is looked up as an underscore, and numbered folders hold one
    // resolution each.
    PutFile(dir.path(), QStringLiteral("Images/2/a_b.png"), EncodedPicture(5, 5));
    PutFile(dir.path(), QStringLiteral("Images/c_d.png"), EncodedPicture(6, 6));
    PutFile(dir.path(), QStringLiteral("Images/1/bad.png"), "kein Bild");
    PutFile(dir.path(), QStringLiteral("secret.png"), EncodedPicture(1, 1));
    ImageLibrary library{ VolumeFolder(dir.path()) };
    EXPECT_FALSE(library.Open());
    EXPECT_FALSE(library.IsContainer());
    EXPECT_EQ(library.Version(), 224);

    struct Case
    {
        QByteArray name;
        int asked;
        ImageLibrary::Status status;
        int reported;
    };
    // a-b.png exists only in folder 2, so resolution 1 finds nothing while 3 falls back to 2.
    // c-d.png sits in the top folder and loads for both 4 and 1, reported as 2 and 1. A file that
    // is no picture gives Undecodable but still reports its resolution.
    const std::vector<Case> cases = {
        { "a-b.png", 2, ImageLibrary::Status::Loaded, 2 },
        { "a-b.png", 3, ImageLibrary::Status::Loaded, 2 }, // the folder below, for 3 and up
        { "a-b.png", 1, ImageLibrary::Status::NotFound, 0 },
        { "c-d.png", 4, ImageLibrary::Status::Loaded, 2 },
        { "c-d.png", 1, ImageLibrary::Status::Loaded, 1 },
        { "bad.png", 1, ImageLibrary::Status::Undecodable, 1 },
        { "../secret.png", 1, ImageLibrary::Status::NotFound, 0 },
        { "/etc/passwd", 1, ImageLibrary::Status::NotFound, 0 },
    };
    for (const Case& c : cases) {
        const ImageLibrary::Picture picture = library.Load(c.name, c.asked, true);
        EXPECT_EQ(picture.status, c.status) << c.name.constData() << " " << c.asked;
        EXPECT_EQ(picture.resolution, c.reported) << c.name.constData() << " " << c.asked;
        if (picture.status == ImageLibrary::Status::Loaded) {
            EXPECT_TRUE(picture.loose);
        }
    }
    // Index -1 makes HasResolution use the loose folders, again counting from zero, so 1 stands
    // for folder 2.
    EXPECT_TRUE(library.HasResolution(-1, "a-b.png", 1));
    EXPECT_FALSE(library.HasResolution(-1, "c-d.png", 2));
    // Without a container there are no pages or texts to return.
    EXPECT_EQ(library.PageOf(0), 0);
    EXPECT_FALSE(library.TextsOf(0));
}

TEST(ImageLibrary, ExternalFoldersAskForTheDisc)
{
    QTemporaryDir volume;
    QTemporaryDir disc;
    PutFile(volume.path(), QStringLiteral("Images/images.lib"), container(ThreePictures));
    // Resolution 2 is found under Small/Start on the volume, and resolution 3 under IMAGES/HUGE on
    // the disc root, in the folder named by the number that cdNumberOf returns.
    PutFile(volume.path(), QStringLiteral("Images/Small/Start/alpha.jpg"), EncodedPicture(7, 7));
    PutFile(disc.path(), QStringLiteral("IMAGES/HUGE/03/alpha.jpg"), EncodedPicture(11, 11));
    ScriptedPrompts prompts;
    ImageLibrary library{ VolumeFolder(volume.path()) };
    ImageLibrary::Environment environment;
    environment.externalFolders = true;
    environment.locator.cdRoots = { disc.path() };
    environment.locator.cdNumberOf = [](const QByteArray&) { return QStringLiteral("03"); };
    library.SetEnvironment(environment);
    library.SetPrompts(&prompts);
    ASSERT_TRUE(library.Open());

    // Both files exist, so neither load shows a prompt.
    EXPECT_EQ(library.Load("alpha", 3, false).image.size(), QSize(11, 11));
    EXPECT_EQ(library.Load("alpha", 2, false).image.size(), QSize(7, 7));
    EXPECT_TRUE(prompts.shown.isEmpty());
    // Nothing of gamma anywhere: one prompt, cancelled.
    EXPECT_EQ(library.Load("gamma", 3, false).status, ImageLibrary::Status::Undecodable);
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_EQ(prompts.shown[0],
        QStringLiteral("Warten: Das Bild befindet sich in der gewünschten Auflösung nicht auf der Festplatte.\r\n"
                       "Bitte legen Sie die CD-ROM 03 in das Laufwerk."));
    // With fallback allowed nobody is asked.
    EXPECT_EQ(library.Load("gamma", 2, true).status, ImageLibrary::Status::Undecodable);
    EXPECT_EQ(prompts.shown.size(), 1);
    // HasResolution answers from the directory, so gamma's third slot counts even though no file
    // for it exists anywhere.
    EXPECT_TRUE(library.HasResolution(2, "gamma", 2));
    EXPECT_FALSE(library.HasResolution(2, "gamma", 3));
}

TEST(ImageLibrary, DamagedContainersNeverReadOutOfBounds)
{
    // With two entries the header and directory take 32 + 2 * 95 = 222 bytes, which is the range
    // the byte sweep below covers.
    const QByteArray original = container({ ThreePictures[0], ThreePictures[2] });
    QTemporaryDir dir;
    auto check = [&dir](const QByteArray& bytes) {
        PutFile(dir.path(), QStringLiteral("Images/images.lib"), bytes);
        ImageLibrary library{ VolumeFolder(dir.path()) };
        library.Open();
        // Indexes run from -1 to Count inclusive, so both out-of-range ends are queried. The
        // results are ignored; only the reads themselves are exercised.
        for (int i = -1; i <= library.Count(); ++i) {
            const QByteArray name = library.NameAt(i);
            library.TextsOf(i);
            library.PageOf(i);
            library.Neighbour(name, 1);
            for (int r = 1; r <= 5; ++r)
                library.Load(name, r, true);
        }
        library.FillGrid({});
        library.Close();
    };
    // Cutting in steps of three bytes places the cut inside the header, the directory, the texts
    // and the data.
    for (qsizetype length = 0; length < original.size(); length += 3)
        check(original.left(length));
    // The header and directory byte by byte with values that break counts and offsets.
    for (qsizetype i = 0; i < 32 + 2 * 95; ++i) {
        for (const int value : { 0x00, 0x7F, 0x80, 0xFF }) {
            QByteArray changed = original;
            changed[i] = static_cast<char>(value);
            check(changed);
        }
    }
}

TEST(ImageLibrary, LocatorTakesOnlyPlainPictureNames)
{
    QTemporaryDir volume;
    PutFile(volume.path(), QStringLiteral("Images/Thumbs/x.jpg"), EncodedPicture(1, 1));
    PutFile(volume.path(), QStringLiteral("Images/Thumbs/Start/x.jpg"), EncodedPicture(1, 1));
    PutFile(volume.path(), QStringLiteral("Images/x.jpg"), EncodedPicture(1, 1));
    ImageLocator::Setup setup;
    ImageLocator locator(VolumeFolder(volume.path()), setup);
    // A bare name resolves. A name with a separator, a leading slash or a parent step does not,
    // even though files exist at those places.
    EXPECT_TRUE(locator.Locate("x", 1, true));
    for (const QByteArray& name : { QByteArray("../x"), QByteArray("Start/x"), QByteArray("/x"), QByteArray("..") })
        EXPECT_FALSE(locator.Locate(name, 1, true)) << name.constData();
    // The disc number comes from a per-volume rule, but is checked the same way:
    // "Images/Huge/../x.jpg" would be a file.
    setup.cdNumberOf = [](const QByteArray&) { return QStringLiteral(".."); };
    ImageLocator climbing(VolumeFolder(volume.path()), setup);
    // Resolution 3 is looked up under the disc number, and Locate fails when that number is "..".
    EXPECT_FALSE(climbing.Locate("x", 3, true));
}

namespace {

// Two pictures whose data are a few bytes of no picture format: the sweep is
// about counts, offsets and lengths, not about decoding.
QByteArray smallContainer()
{
    // base is 222, and the texts "Rosexy" and "Elfxy" follow it directly, so the picture data
    // starts 11 bytes later, at 233.
    const int base = 32 + 2 * 95;
    // Each entry is 95 bytes: 10 for the length, name and kind, 20 for the position and the two
    // text slices (the extra is always 2 bytes right after the caption), two 13-byte slots
    // pointing at 3 data bytes each, and three empty slots.
    auto entry = [](const QByteArray& name, int position, int caption, int captionLength, int dataOffset) {
        QByteArray e = Bytes({ static_cast<int>(name.size()) }) + name.leftJustified(8, '\0') + Bytes({ 0 });
        e += Le32(position) + Le32(caption) + Le32(captionLength) + Le32(caption + captionLength) + Le32(2);
        e += Le16(1) + Le16(1) + Le32(dataOffset) + Le32(3) + Bytes({ 0 });
        e += Le16(2) + Le16(2) + Le32(dataOffset + 3) + Le32(3) + Bytes({ 0 });
        return e + QByteArray(3 * 13, '\0');
    };
    const int data = base + 4 + 2 + 3 + 2;
    // a's caption is "Rose" at offset 0 and b's is "Elf" at offset 6, each followed by "xy". The
    // data P1a and P1b belong to a, and P2a and P2b belong to b.
    return Le32(0) + Le32(300) + Le32(2) + Le32(base) + QByteArray(16, '\0') + entry("a", 16, 0, 4, data)
        + entry("b", 33, 6, 3, data + 6) + "Rosexy" "Elfxy" + "P1aP1bP2aP2b";
}

}

TEST(ImageLibrary, EveryTruncationAndByteChangeOfASmallContainerReadsSafely)
{
    const QByteArray original = smallContainer();
    QTemporaryDir dir;
    {
        PutFile(dir.path(), QStringLiteral("Images/images.lib"), original);
        ImageLibrary library{ VolumeFolder(dir.path()) };
        ASSERT_TRUE(library.Open());
        ASSERT_EQ(library.Count(), 2);
        EXPECT_EQ(library.TextsOf(1)->caption, "Elf");
        // A request for resolution 5 on b falls back to its second slot, which is the last three
        // bytes of the file.
        EXPECT_EQ(library.LoadData("b", 5, true).data, "P2b");
    }
    auto check = [&dir](const QByteArray& bytes) {
        PutFile(dir.path(), QStringLiteral("Images/images.lib"), bytes);
        ImageLibrary library{ VolumeFolder(dir.path()) };
        // A container that fails to open must leave the library with no pictures and not marked as
        // a container.
        if (!library.Open()) {
            ASSERT_EQ(library.Count(), 0);
            ASSERT_FALSE(library.IsContainer());
        }
        for (int i = -1; i <= library.Count(); ++i) {
            const QByteArray name = library.NameAt(i);
            if (const auto texts = library.TextsOf(i)) {
                // The text and data sizes must never exceed the length of the damaged file itself.
                ASSERT_LE(texts->caption.size() + texts->extra.size(), bytes.size());
            }
            library.PageOf(i);
            library.Neighbour(name, -1);
            for (int r = 1; r <= 5; ++r) {
                library.HasResolution(i, name, r - 1);
                const ImageLibrary::Picture picture = library.LoadData(name, r, true);
                ASSERT_LE(picture.data.size(), bytes.size());
            }
        }
        ImageLibrary::GridQuery query;
        query.keywords = "rose";
        library.FillGrid(query);
    };
    for (qsizetype length = 0; length < original.size(); ++length)
        check(original.left(length));
    // Every byte is set in turn to 0, 0x80, 0xFF and its own value with bit 5 flipped.
    for (qsizetype i = 0; i < original.size(); ++i) {
        QByteArray changed = original;
        for (const int value : { 0x00, 0x80, 0xFF, original[i] ^ 0x20 }) {
            changed[i] = static_cast<char>(value);
            check(changed);
        }
    }
}
