#include "app/FolderRemoval.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace folianto;

TEST(FolderRemoval, DeletesOnlyStrictlyInsideTheRoot)
{
    QTemporaryDir dir;
    const QString root = dir.filePath("Bibliothek");
    const QString outside = dir.filePath("Eigenes");
    QDir().mkpath(root + "/Zitate/Data");
    QDir().mkpath(outside);
    QFile(outside + "/brief.txt").open(QIODevice::WriteOnly);
    QFile::link(outside, root + "/Zitate/Data/link");
    QFile::link(outside, root + "/Verweis");

    EXPECT_FALSE(RemoveFolderInside(root, root));                     // the root itself
    EXPECT_FALSE(RemoveFolderInside(root + "/Zitate/..", root));      // the root again
    EXPECT_FALSE(RemoveFolderInside(outside, root));                  // outside
    EXPECT_FALSE(RemoveFolderInside(root + "/Verweis", root));        // a link out of the root
    EXPECT_FALSE(RemoveFolderInside(root + "/Fehlt", root));
    EXPECT_FALSE(RemoveFolderInside(dir.filePath("Bibliothek2"), root)); // a name that merely starts alike

    EXPECT_TRUE(RemoveFolderInside(root + "/Zitate", root));
    EXPECT_FALSE(QDir(root + "/Zitate").exists());
    EXPECT_TRUE(QFile::exists(outside + "/brief.txt")); // the linked folder is untouched
}
