/*
 * Tests VolumeFolder. It resolves volume-relative paths one component at a time without regard to
 * case, accepts slash or backslash as the separator, and refuses any path or name that would reach
 * outside its root folder.
 */
#include "volume/VolumeDirs.h"

#include "volume/VolumeFolder.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace folianto;
using namespace folianto::testing;

TEST(VolumeFolder, FindsEachComponentIgnoringCase)
{
    QTemporaryDir dir;
    PutFile(dir.path(), QStringLiteral("DATA/text.DKI"), "x");
    const VolumeFolder folder(dir.path());
    EXPECT_EQ(folder.find(u"Data\\Text.dki"), dir.path() + QStringLiteral("/DATA/text.DKI"));
    EXPECT_EQ(folder.find(u"data/TEXT.dki"), dir.path() + QStringLiteral("/DATA/text.DKI"));
    // A file that exists under no spelling gives no result.
    EXPECT_FALSE(folder.find(u"Data/Index.htx"));
    // A missing file gets the path it would have, with the existing folder as found.
    EXPECT_EQ(folder.path(u"Data/Index.htx"), dir.path() + QStringLiteral("/DATA/Index.htx"));
    // A trailing separator is kept, and a folder that does not exist is spelled as given.
    EXPECT_EQ(folder.path(u"Images/"), dir.path() + QStringLiteral("/Images/"));
}

TEST(VolumeFolder, ExactMatchWins)
{
    QTemporaryDir dir;
    PutFile(dir.path(), QStringLiteral("data/a"), "1");
    PutFile(dir.path(), QStringLiteral("Data/a"), "2");
    // With two folders that differ only in case, each request gets the one spelled exactly as
    // asked.
    EXPECT_EQ(VolumeFolder(dir.path()).find(u"Data/a"), dir.path() + QStringLiteral("/Data/a"));
    EXPECT_EQ(VolumeFolder(dir.path()).find(u"data/a"), dir.path() + QStringLiteral("/data/a"));
}

TEST(VolumeFolder, NeverLeavesTheRoot)
{
    QTemporaryDir dir;
    PutFile(dir.path(), QStringLiteral("vol/Images/a.jpg"), "x");
    PutFile(dir.path(), QStringLiteral("secret.txt"), "x");
    // link.jpg sits inside the root but points to a file outside it.
    QFile::link(dir.path() + QStringLiteral("/secret.txt"), dir.path() + QStringLiteral("/vol/Images/link.jpg"));
    const VolumeFolder folder(dir.path() + QStringLiteral("/vol"));
    // Parent steps, absolute paths with either separator, an empty component, a dot component and
    // the empty path are each refused by find and each give an empty path.
    for (const char16_t* path : { u"../secret.txt", u"Images/../../secret.txt", u"/etc/passwd", u"\\etc\\passwd",
             u"Images//a.jpg", u"./Images/a.jpg", u"" }) {
        EXPECT_FALSE(folder.find(path)) << QString::fromUtf16(path).toStdString();
        EXPECT_TRUE(folder.path(path).isEmpty()) << QString::fromUtf16(path).toStdString();
    }
    // A.JPG finds a.jpg, because the name is also matched without case.
    EXPECT_TRUE(folder.findDataName(u"Images", u"A.JPG"));
    // findDataName takes a bare file name: names with separators, parent steps, a drive prefix, or
    // a link leading out of the root are refused.
    for (const char16_t* name : { u"../secret.txt", u"..", u"sub/a.jpg", u"sub\\a.jpg", u"/etc/passwd", u"C:x", u"link.jpg" })
        EXPECT_FALSE(folder.findDataName(u"Images", name)) << QString::fromUtf16(name).toStdString();
}
