/*
 * Checks how optical-drive mount points are found and used. ParseCDRoots reads mount-table text,
 * DetectCDRoots lets an environment variable replace that table, and Globals uses the resulting
 * list to decide whether a path lies on a CD. The shared table lists four optical mounts, which
 * pins down that only the first three count.
 */
#include "app/CDRoots.h"
#include "app/Globals.h"
#include "support/TempSettings.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace folianto;

namespace {

// Mount-table text with device, mount point, file system type and options per line. Two
// non-optical lines come before four optical ones, and the \040 escape in the second optical line
// must come back as a space.
const QByteArray FourOpticalDrives = "sysfs /sys sysfs rw,nosuid 0 0\n"
                                     "/dev/vda1 / ext4 rw,relatime 0 0\n"
                                     "/dev/sr0 /media/cdrom0 iso9660 ro,nosuid 0 0\n"
                                     "/dev/sr1 /media/Mein\\040Lexikon udf ro 0 0\n"
                                     "/dev/sr2 /mnt/d3 iso9660 ro 0 0\n"
                                     "/dev/sr3 /mnt/d4 iso9660 ro 0 0\n";

}

TEST(CDRoots, FirstThreeOpticalMountsAreKept)
{
    // Each root gains a trailing slash, the escape is decoded, and the fourth optical mount is
    // dropped.
    EXPECT_EQ(ParseCDRoots(FourOpticalDrives),
        QStringList({ "/media/cdrom0/", "/media/Mein Lexikon/", "/mnt/d3/" }));
    // Non-optical, malformed and blank lines give an empty list, not an error.
    EXPECT_TRUE(ParseCDRoots("/dev/vda1 / ext4 rw 0 0\nbroken line\n\n").isEmpty());
}

TEST(CDRoots, VolumesOnTheFourthDriveDoNotCountAsOnCD)
{
    // Cleared so that detection reads the mounts file written below instead of being replaced.
    qunsetenv("FOLIANTO_CD_ROOTS");
    folianto::testing::TempSettings temp;
    const QString mounts = temp.dir.filePath("mounts");
    QFile file(mounts);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(FourOpticalDrives);
    file.close();

    // Globals gets the temporary settings and an environment whose mounts file is the one just
    // written.
    TQ4Registry registry(temp.settingsFile());
    Globals globals(registry, temp.environment(mounts));
    EXPECT_EQ(globals.GetCDDrives().size(), 3);
    EXPECT_TRUE(globals.IsOnCD("/media/cdrom0/Band07"));
    EXPECT_TRUE(globals.IsOnCD("/mnt/d3"));
    // /mnt/d4 is the fourth optical mount, so paths under it are not on a CD even though the table
    // lists it.
    EXPECT_FALSE(globals.IsOnCD("/mnt/d4/Band07"));
    EXPECT_FALSE(globals.IsOnCD("/mnt/d30/Band07")); // a prefix of the name is not inside
}

TEST(CDRoots, EnvironmentReplacesDetectionAndNoDrivesMeansHardDisk)
{
    qputenv("FOLIANTO_CD_ROOTS", "/srv/cd1::/srv/cd2/");
    // With the variable set, the given mount file is never read. The empty entry between the two
    // colons yields no root, and each root gets a trailing slash.
    EXPECT_EQ(DetectCDRoots("/nonexistent"), QStringList({ "/srv/cd1/", "/srv/cd2/" }));
    qunsetenv("FOLIANTO_CD_ROOTS");
    EXPECT_TRUE(DetectCDRoots("/nonexistent").isEmpty());
    // An empty root list means every path counts as being on the hard disk.
    EXPECT_FALSE(IsInsideCDRoot("/srv/cd1/x", {}));
}
