/*
 * Feeds every truncation and single-byte change of two small files, produced by EveryDamage,
 * through the passage loader and through the conversion of the earlier format, with scripted
 * prompts so nothing waits for input. The first test rebuilds marks from whatever loaded and
 * colours a page. The second ties a Converted result to the target file existing.
 */
#include "annotations/FakeVolume.h"

#include "annotations/Marker.h"
#include "annotations/Marking.h"
#include "annotations/Stellen.h"
#include "annotations/StellenConv.h"
#include "database/Record.h"
#include "support/ScriptedPrompts.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace folianto;
using namespace folianto::testing;

// Every truncation and single-byte change of a small passage file loads
// without reading outside anything, and whatever was loaded stays consistent:
// the table either holds the file's passages or is as it was.
TEST(PassageFileRobustness, DamagedFilesLoadCleanly)
{
    // The band and build in the header match the fake volume below, so the intact file loads. The
    // lines carry a comment with the 0x01 separator and a non-ASCII colour byte for the damage to
    // hit.
    const QByteArray file = "$$band=5$build=7$sort=_main$\r\n3\tA\tB\tC\tS. 1, 2\tgr\xfcn\tx\x01y\tvor\tText\tnach\t2\t4\r\n"
                            "1\t\t\t\t\trot\t\t\tT\t\t1\t1\r\n";
    QTemporaryDir dir(MemoryTempTemplate());
    const QString path = dir.filePath(QStringLiteral("Stellen.tq05"));
    FakeVolume volume;
    volume.dataBuild = 7;
    volume.AddPage("eins zwei drei");
    int loaded = 0;
    EveryDamage(file, [&](const QByteArray& damaged) {
        ASSERT_TRUE(WriteBytes(path, damaged));
        Stellen table(Stellen::MarkKind);
        table.SetBand(&volume);
        ScriptedPrompts prompts;
        const PassageLoadResult result = table.LoadPassages(path, false, prompts);
        // A file cut short by a NUL keeps the passages before it.
        if (result.status != PassageLoad::Loaded && result.status != PassageLoad::Incomplete) {
            // Any other status must leave the table empty.
            ASSERT_EQ(table.Count(), 0);
            return;
        }
        ++loaded;
        Marker marker;
        // One mark per passage is expected; colouring then runs inside BeginPage and EndPage on
        // page 1.
        RebuildMarks(marker, table);
        ASSERT_EQ(marker.Count(), table.Count());
        marker.BeginPage(1);
        for (int atom = 0; atom < 6; ++atom)
            marker.ColourAt(atom);
        marker.EndPage();
    });
    EXPECT_GT(loaded, 0);
}

TEST(PassageFileRobustness, DamagedOldFilesConvertOrAreRefused)
{
    const QByteArray file = "Folianto Band 5, Auflage 1\r\nA\r\nB\r\nC\r\n1\r\n2-3\r\nS.\r\n4\r\nrot\r\nNotiz\r\n###\r\n";
    QTemporaryDir dir(MemoryTempTemplate());
    const QString oldPath = dir.filePath(QStringLiteral("Alt.mr5"));
    const QString newPath = dir.filePath(QStringLiteral("Neu.tq05"));
    FakeVolume volume;
    volume.dataBuild = StellenConv::OldDataVersion;
    volume.AddPage("eins zwei drei");
    EveryDamage(file, [&](const QByteArray& damaged) {
        ASSERT_TRUE(WriteBytes(oldPath, damaged));
        // Removed before each run, so the file's existence afterwards reflects only this Convert.
        QFile::remove(newPath);
        ScriptedPrompts prompts;
        const OldConversion result = StellenConv::Convert(volume, oldPath, newPath, prompts);
        ASSERT_EQ(result == OldConversion::Converted, QFileInfo::exists(newPath));
    });
}
