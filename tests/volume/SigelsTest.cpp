/*
 * Checks the siglum-file reader against bytes built by hand: a 32-byte header whose third 32-bit
 * word is the siglum count, length-prefixed names, a table of two words per siglum, then 32-bit
 * entries with the book page from bit 18 up and the screen page in the low bits. Each test writes
 * the bytes as sigel.lib into a temporary folder, opens it through Sigels and checks the names and
 * page lookups, including for damaged and cut-off files.
 */
#include "volume/HandBytes.h"
#include "volume/Sigels.h"
#include "volume/VolumeDirs.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace folianto {
namespace {

using testing::Bytes;
using testing::Le16;
using testing::Le32;

// Two sigla "A" and "hb"; shift 0 (read as 18). "hb" maps book page 17 to
// screen pages 40 and 41 (in this order) and book page 20 to 50.
QByteArray sigelLib(std::uint32_t magic = 0x001924CC)
{
    QByteArray file = Le32(magic) + Le32(0) + Le32(2) + Le32(0) + Le16(0) + Le16(0) + QByteArray(12, '\0');
    file += Bytes({ 1, 'A', 2, 'h', 'b' });
    // The 37 bytes so far plus the 16-byte table (two siglums, two words each) put the entry
    // arrays at byte 53.
    const int arrays = static_cast<int>(file.size()) + 16;
    // Each table row holds an offset and a word whose low bits carry the entry count: A has one
    // entry at 53 and hb has three at 57.
    file += Le32(arrays) + Le32(1) + Le32(arrays + 4) + Le32(3 | 0x10000);
    file += Le32((5u << 18) | 9u);
    // The file ends at byte 69; both entries for book page 17 come before the one for 20.
    file += Le32((17u << 18) | 40u) + Le32((17u << 18) | 41u) + Le32((20u << 18) | 50u);
    return file;
}

TEST(Sigels, BinaryFormOnHandAssembledBytes)
{
    QTemporaryDir dir;
    testing::PutFile(dir.path(), QStringLiteral("sigel.lib"), sigelLib());
    Sigels sigla(dir.path() + QLatin1Char('/'), nullptr);
    ASSERT_TRUE(sigla.HasBookPages());
    EXPECT_EQ(sigla.ListNames(), (QList<QByteArray> { "A", "hb" }));
    EXPECT_EQ(sigla.BookPageToScreenPage("HB", 17).screenPage, 40);
    // index is the siglum's place in the sorted name list (A 0, hb 1); the unknown X gives -1
    // below.
    EXPECT_EQ(sigla.BookPageToScreenPage("hb", 17).index, 1);
    EXPECT_EQ(sigla.BookPageToScreenPage("hb", 20).screenPage, 50);
    // Book page 18 lies between 17 and 20 but has no entry, so the screen page is 0.
    EXPECT_EQ(sigla.BookPageToScreenPage("hb", 18).screenPage, 0);
    EXPECT_EQ(sigla.BookPageToScreenPage("A", 5).screenPage, 9);
    EXPECT_EQ(sigla.BookPageToScreenPage("X", 5).index, -1);
}

// Names in any order, one of them twice in another case: sorted without case,
// the first of the two kept with its own entries.
TEST(Sigels, NamesSortedWithoutCaseAndEachKeptOnce)
{
    QByteArray file = Le32(0x001924CC) + Le32(0) + Le32(3) + Le32(0) + Le16(0) + Le16(0) + QByteArray(12, '\0');
    file += Bytes({ 2, 'h', 'b', 1, 'A', 2, 'H', 'B' });
    // Three siglums need a 24-byte table: 32 header bytes plus 8 name bytes put the arrays at 64,
    // with one entry each at 64, 68 and 72.
    const int arrays = static_cast<int>(file.size()) + 24;
    file += Le32(arrays) + Le32(1) + Le32(arrays + 4) + Le32(1) + Le32(arrays + 8) + Le32(1);
    file += Le32((17u << 18) | 40u) + Le32((5u << 18) | 9u) + Le32((17u << 18) | 99u);
    QTemporaryDir dir;
    testing::PutFile(dir.path(), QStringLiteral("sigel.lib"), file);
    Sigels sigla(dir.path() + QLatin1Char('/'), nullptr);
    EXPECT_EQ(sigla.ListNames(), (QList<QByteArray> { "A", "hb" }));
    // HB's own entry maps 17 to 99, so getting 40 shows that the later duplicate and its entries
    // were dropped.
    EXPECT_EQ(sigla.BookPageToScreenPage("HB", 17).screenPage, 40);
    EXPECT_EQ(sigla.BookPageToScreenPage("Hb", 17).index, 1);
    EXPECT_EQ(sigla.BookPageToScreenPage("a", 5).screenPage, 9);
    EXPECT_EQ(sigla.BookPageToScreenPage("B", 5).index, -1);
}

TEST(Sigels, DamagedFilesLeaveNoBookPages)
{
    const QByteArray good = sigelLib();
    std::vector<QByteArray> damaged { sigelLib(0x001924CD) };
    // Every cut from 0 to 52 bytes ends before the entry arrays start at byte 53.
    for (qsizetype size = 0; size < 53; ++size)
        damaged.push_back(good.left(size));
    for (const QByteArray& bytes : damaged) {
        QTemporaryDir dir;
        testing::PutFile(dir.path(), QStringLiteral("sigel.lib"), bytes);
        Sigels sigla(dir.path() + QLatin1Char('/'), nullptr);
        EXPECT_FALSE(sigla.HasBookPages()) << bytes.size();
        EXPECT_EQ(sigla.BookPageToScreenPage("hb", 17).screenPage, 0);
    }
    // Entry arrays cut short give 0, never a read past the file.
    QTemporaryDir dir;
    // Dropping the last 4 bytes leaves 65, short of the 69 that hb's three entries from 57 reach,
    // so even page 17, whose entry is intact, gives 0.
    testing::PutFile(dir.path(), QStringLiteral("sigel.lib"), good.left(good.size() - 4));
    Sigels sigla(dir.path() + QLatin1Char('/'), nullptr);
    EXPECT_EQ(sigla.BookPageToScreenPage("hb", 17).screenPage, 0);
}

}
}
