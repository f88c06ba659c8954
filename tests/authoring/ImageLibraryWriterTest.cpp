/*
 * Checks the picture container writer against the ImageLibrary reader. BuildImageLibrary lays out
 * a 32-byte header, one directory entry per picture, all caption and extra texts, and then the
 * encoded pictures. WriteImageLibrary saves these bytes as "images.lib". WriteLoosePictures and
 * WriteExternalPicture store pictures outside the container, where the reader still finds them
 * through Load. The reader sorts entries by name without regard to case, packs page and order into
 * one position value, and steps down to a lower resolution when the one asked for is missing.
 */
#include "volume/HandBytes.h"

#include "authoring/ImageLibraryWriter.h"
#include "support/EncodedPicture.h"
#include "volume/ImageLibrary.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace folianto;
using namespace folianto::authoring;
using namespace folianto::testing;

namespace {

// Data slot i holds resolution i + 1. The three sources differ in the case of their names, in
// order, in extra text and in kind, and "Birke" fills only slot 1.
std::vector<PictureSource> pictures()
{
    std::vector<PictureSource> list(3);
    list[0].name = "Zeder";
    list[0].page = 9;
    list[0].caption = "Eine Zeder";
    list[0].data[0] = EncodedPicture(3, 2);
    list[0].data[4] = EncodedPicture(30, 20, "JPEG");
    list[1].name = "ahorn";
    list[1].page = 4;
    list[1].order = 2;
    list[1].caption = "Ahorn im Herbst";
    list[1].extra = "gro\xDF";
    list[1].data[0] = EncodedPicture(4, 4);
    list[1].data[1] = EncodedPicture(8, 8);
    list[2].name = "Birke";
    list[2].kind = 2;
    list[2].page = 4;
    list[2].data[1] = EncodedPicture(5, 7, "BMP");
    return list;
}

}

TEST(ImageLibraryWriter, ContainerReadsBackSortedByName)
{
    QTemporaryDir dir;
    QString error;
    const std::vector<PictureSource> source = pictures();
    ASSERT_TRUE(WriteImageLibrary(dir.path() + QStringLiteral("/Images/images.lib"), source, &error))
        << error.toStdString();
    ImageLibrary library{ VolumeFolder(dir.path()) };
    ASSERT_TRUE(library.Open());
    ASSERT_EQ(library.Count(), 3);
    // The directory is sorted without regard to case: "ahorn" comes before "Birke", which comes
    // before "Zeder".
    EXPECT_EQ(library.NameAt(0), "ahorn");
    EXPECT_EQ(library.NameAt(1), "Birke");
    EXPECT_EQ(library.NameAt(2), "Zeder");
    // Find ignores case and also accepts the name with a ".jpg" ending.
    EXPECT_EQ(library.Find("ZEDER.jpg"), 2);
    EXPECT_EQ(library.PageOf(0), 4);

    const auto texts = library.TextsOf(0);
    ASSERT_TRUE(texts);
    EXPECT_EQ(texts->caption, "Ahorn im Herbst");
    EXPECT_EQ(texts->extra, "gro\xDF");
    // Position packs page and order as page * 16 + order; for "ahorn" that is 4 * 16 + 2 = 66.
    EXPECT_EQ(texts->position, 4u * 16 + 2);
    EXPECT_EQ(library.TextsOf(1)->caption, QByteArray());
    EXPECT_EQ(library.TextsOf(2)->caption, "Eine Zeder");

    // Resolution 4 of Zeder is absent, 5 is there; asking for 4 falls back to 1.
    EXPECT_EQ(library.Load("zeder", 5, false).image.size(), QSize(30, 20));
    const ImageLibrary::Picture fallback = library.Load("zeder", 4, false);
    EXPECT_EQ(fallback.resolution, 1);
    EXPECT_EQ(fallback.image.size(), QSize(3, 2));
    // LoadData returns the stored bytes of resolution 2, which is slot 1, unchanged.
    EXPECT_EQ(library.LoadData("ahorn", 2, false).data, source[1].data[1]);
    // Birke holds only resolution 2. Asking for resolution 1 therefore gives NotFound rather than
    // another resolution.
    EXPECT_EQ(library.Load("birke", 1, false).status, ImageLibrary::Status::NotFound);
    // resolutions is indexed by slot, so index 1 is Birke's 5 x 7 picture.
    EXPECT_EQ(library.EntryAt(1)->resolutions[1].width, 5);
    EXPECT_EQ(library.EntryAt(1)->resolutions[1].height, 7);

    // Kind 2 is found by name but not listed.
    const auto grid = library.FillGrid({});
    ASSERT_EQ(grid.size(), 2u);
    EXPECT_EQ(grid[0].name, "ahorn");
    EXPECT_EQ(grid[1].name, "Zeder");
    // Neighbour steps only through the listed entries and wraps around at both ends.
    EXPECT_EQ(library.Neighbour("Zeder", 1), "ahorn");
    EXPECT_EQ(library.Neighbour("ahorn", -1), "Zeder");
}

TEST(ImageLibraryWriter, HeaderAndDirectoryFollowTheFileLayout)
{
    const auto bytes = BuildImageLibrary(pictures());
    ASSERT_TRUE(bytes);
    // Texts start after the 32-byte header and three 95-byte entries: 32 + 285 = 317.
    const int base = 32 + 3 * 95;
    EXPECT_EQ(bytes->mid(4, 4), Le32(300));
    EXPECT_EQ(bytes->mid(8, 8), Le32(3) + Le32(base));
    // First entry: "ahorn", kind 0, position 4 * 16 + 2, caption at B + 0.
    EXPECT_EQ(bytes->mid(32, 14), Bytes({ 5, 'a', 'h', 'o', 'r', 'n', 0, 0, 0, 0 }) + Le32(66));
    // Next comes the caption's offset from base and its length: 0 and 15.
    EXPECT_EQ(bytes->mid(32 + 14, 8), Le32(0) + Le32(15));
    EXPECT_EQ(bytes->mid(base, 15), "Ahorn im Herbst");
    // Resolution 1 of "ahorn": 4 x 4 at the first byte after the texts.
    const int dataStart = base + 15 + 4 + 10;
    // A resolution record holds 16-bit width and height, then the absolute offset and the size of
    // the encoded bytes.
    EXPECT_EQ(bytes->mid(32 + 30, 12), Le16(4) + Le16(4) + Le32(dataStart) + Le32(static_cast<int>(pictures()[1].data[0].size())));
}

TEST(ImageLibraryWriter, RefusesNamesAndDataTheContainerCannotHold)
{
    struct Case
    {
        const char* what;
        std::function<void(std::vector<PictureSource>&)> change;
    };
    const std::vector<Case> cases = {
        { "name too long", [](auto& list) { list[0].name = "neunZeich"; } },
        { "empty name", [](auto& list) { list[0].name.clear(); } },
        { "same name in other case", [](auto& list) { list[0].name = "AHORN"; } },
        { "order beyond 15", [](auto& list) { list[0].order = 16; } },
        { "negative page", [](auto& list) { list[0].page = -1; } },
        { "no picture", [](auto& list) { list[0].data[2] = "kein Bild"; } },
    };
    for (const Case& c : cases) {
        std::vector<PictureSource> list = pictures();
        c.change(list);
        QString error;
        EXPECT_FALSE(BuildImageLibrary(list, &error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
    }
    const auto empty = BuildImageLibrary({});
    ASSERT_TRUE(empty);
    // An empty list still yields the full 32-byte header.
    EXPECT_EQ(empty->size(), 32);
}

TEST(ImageLibraryWriter, LooseFilesAndExternalFoldersAreFoundByTheReader)
{
    QTemporaryDir dir;
    const QString images = dir.path() + QStringLiteral("/Images");
    const std::vector<LoosePicture> loose = {
        { "a_b.png", 2, EncodedPicture(6, 6) },
        { "a_b.png", 1, EncodedPicture(2, 2) },
        { "flach.png", 0, EncodedPicture(3, 3) },
    };
    QString error;
    ASSERT_TRUE(WriteLoosePictures(images, loose, &error)) << error.toStdString();
    // A name that climbs out of the folder is refused, and so is resolution 6.
    EXPECT_FALSE(WriteLoosePictures(images, std::vector<LoosePicture>{ { "../x.png", 1, EncodedPicture(1, 1) } }));
    EXPECT_FALSE(WriteLoosePictures(images, std::vector<LoosePicture>{ { "x.png", 6, EncodedPicture(1, 1) } }));

    ImageLibrary library{ VolumeFolder(dir.path()) };
    // With no "images.lib" present Open fails, yet Load with true as its last argument still finds
    // the loose files.
    EXPECT_FALSE(library.Open());
    // The file was written as "a_b.png" and is asked for as "a-b.png". Asking for resolution 3
    // yields the highest resolution stored below it, 2.
    const ImageLibrary::Picture big = library.Load("a-b.png", 3, true);
    EXPECT_EQ(big.image.size(), QSize(6, 6));
    EXPECT_EQ(big.resolution, 2);
    EXPECT_EQ(library.Load("a-b.png", 1, true).image.size(), QSize(2, 2));
    // A picture written with resolution 0 is reported as resolution 2.
    EXPECT_EQ(library.Load("flach.png", 5, true).resolution, 2);

    // A collection whose large pictures lie in resolution folders of their own.
    QTemporaryDir external;
    std::vector<PictureSource> directory(1);
    directory[0].name = "tafel";
    directory[0].page = 1;
    ASSERT_TRUE(WriteImageLibrary(external.path() + QStringLiteral("/Images/images.lib"), directory));
    ASSERT_TRUE(WriteExternalPicture(external.path(), "tafel", 3, QStringLiteral("02"), EncodedPicture(12, 9), &error))
        << error.toStdString();
    EXPECT_FALSE(WriteExternalPicture(external.path(), "../tafel", 3, QStringLiteral("02"), EncodedPicture(1, 1)));
    ImageLibrary collection{ VolumeFolder(external.path()) };
    ImageLibrary::Environment environment;
    environment.externalFolders = true;
    // The locator maps every name to "02", the folder that WriteExternalPicture wrote to. This
    // lets resolution 3 of "tafel" load from outside the container.
    environment.locator.cdNumberOf = [](const QByteArray&) { return QStringLiteral("02"); };
    collection.SetEnvironment(environment);
    ASSERT_TRUE(collection.Open());
    EXPECT_EQ(collection.Load("tafel", 3, true).image.size(), QSize(12, 9));
}
