/*
 * Checks how IDs finds regions and lists kinds, using region files built by hand. Each test writes
 * bytes to a temporary directory, loads them with LoadRegionFile and then asks FindRegion or
 * ListKinds. The packing flag given to the constructor decides how the stored positions split into
 * page and word. A missing or damaged file must leave HasRegionFile false and every lookup empty.
 */
#include "search/HandIndex.h"

#include "search/IDs.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace folianto {
namespace {

using testing::HandIndex;
using testing::Le32;

// Normal packing puts the page above bit 16 and the word number in the low 16 bits, so page 2 word
// 10 is 0x2000A.
std::uint32_t normal(int page, int word)
{
    return static_cast<std::uint32_t>(page) << 16 | static_cast<std::uint32_t>(word);
}

// Kind 0: page 1 words 2..5, and page 2 word 10 to page 4 word 3; kind 3:
// page 7 word 1 to page 7 word 1. Other kinds have none.
QByteArray regionFile()
{
    // The 2052-byte header is followed by 8-byte region records, each a start and an end position.
    // The two words at 12 + 8 * kind hold the offsets of that kind's first and last record: kind 0
    // spans the records at 2052 and 2060, and kind 3 has its one record at 2068.
    QByteArray header(2052, '\0');
    header.replace(12, 8, Le32(2052) + Le32(2060));
    header.replace(12 + 8 * 3, 8, Le32(2068) + Le32(2068));
    return header + Le32(normal(1, 2)) + Le32(normal(1, 5)) + Le32(normal(2, 10)) + Le32(normal(4, 3))
        + Le32(normal(7, 1)) + Le32(normal(7, 1));
}

TEST(IDs, FindRegionOnHandAssembledRegionFile)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/Index.set");
    HandIndex::put(path, regionFile());
    IDs ids(false);
    ids.LoadRegionFile(path, { QStringLiteral("Titel") });
    ASSERT_TRUE(ids.HasRegionFile());
    struct Case
    {
        int kind, page, word;
        bool inside;
    };
    const std::vector<Case> cases {
        { 0, 1, 2, true },  // the start position belongs to the region
        { 0, 1, 5, true },  // and so does the end
        { 0, 1, 1, false }, { 0, 1, 6, false },
        { 0, 3, 60000, true }, // every word of a middle page
        { 0, 2, 9, false }, { 0, 4, 3, true }, { 0, 4, 4, false },
        { 3, 7, 1, true }, { 3, 7, 2, false },
        { 1, 1, 3, false }, // a kind without regions
        { 255, 1, 3, false },
    };
    for (const Case& c : cases) {
        const std::optional<Region> region
            = ids.FindRegion(static_cast<std::uint8_t>(c.kind), c.page, c.word);
        EXPECT_EQ(region.has_value(), c.inside) << c.kind << " " << c.page << " " << c.word;
    }
    // The found region is cached and given back for later positions inside it.
    const std::optional<Region> region = ids.FindRegion(0, 3, 1);
    ASSERT_TRUE(region);
    EXPECT_EQ(region->start, normal(2, 10));
    EXPECT_EQ(ids.FindRegion(0, 2, 11)->end, normal(4, 3));

    // The wide packing reads the same file differently.
    IDs wide(true);
    wide.LoadRegionFile(path, {});
    EXPECT_TRUE(wide.FindRegion(0, 4, 2)); // (1,2) packed normal = page 4 word 2 wide
}

TEST(IDs, MissingOrDamagedRegionFileFindsNothing)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/Index.set");
    const QByteArray good = regionFile();
    IDs ids(false);
    ids.LoadRegionFile(path, {});
    EXPECT_FALSE(ids.HasRegionFile());
    EXPECT_FALSE(ids.FindRegion(0, 1, 3));
    // The size steps by 97 through the header, then by one from 2040, so every cut near the
    // header's end and inside the records is tried.
    for (qsizetype size = 0; size < good.size(); size += (size < 2040 ? 97 : 1)) {
        HandIndex::put(path, good.left(size));
        ids.LoadRegionFile(path, {});
        EXPECT_FALSE(ids.HasRegionFile()) << size;
    }
    QByteArray misaligned = good;
    // As kind 0's last-record offset, 2061 falls between the records at 2052 + 8k, and that alone
    // must reject the file.
    misaligned.replace(16, 4, Le32(2061));
    HandIndex::put(path, misaligned);
    ids.LoadRegionFile(path, {});
    EXPECT_FALSE(ids.HasRegionFile());
}

TEST(IDs, KindListTextsAndListKinds)
{
    // The count of leading blanks is the level, the text before '|' is the key and the text after
    // it the display text, and both keep the indentation.
    const QString entry = QStringLiteral("  K|D");
    EXPECT_EQ(IDs::Level(entry), 2);
    EXPECT_EQ(IDs::DisplayText(entry), QStringLiteral("  D"));
    EXPECT_EQ(IDs::KeyText(entry), QStringLiteral("  K"));
    // In list box form each leading blank becomes three, so two become six; display texts are cut
    // to 80 characters.
    EXPECT_EQ(IDs::ListBoxForm(IDs::DisplayText(entry)), QStringLiteral("      D"));
    EXPECT_EQ(IDs::FromListBoxForm(QStringLiteral("      D")), QStringLiteral("  D"));
    EXPECT_EQ(IDs::DisplayText(QString(100, QLatin1Char('x'))).size(), 80);

    IDs ids(false);
    const QStringList kinds { QStringLiteral("Gedichte"), QStringLiteral(" tit|Titel"), QStringLiteral(" str|Strophe"),
        QStringLiteral("Briefe"), QStringLiteral(" dat|Datum") };
    ids.LoadRegionFile(QString(), kinds);
    QStringList strings;
    // With true and no parent, ListKinds returns 0 and lists every display text followed by one
    // blank entry. With false and no parent, it returns -1 and lists only that blank entry.
    EXPECT_EQ(ids.ListKinds(true, QString(), strings), 0);
    EXPECT_EQ(strings, (QStringList { QStringLiteral("Gedichte"), QStringLiteral("   Titel"),
                           QStringLiteral("   Strophe"), QStringLiteral("Briefe"), QStringLiteral("   Datum"),
                           QStringLiteral(" ") }));
    EXPECT_EQ(ids.ListKinds(false, QString(), strings), -1);
    EXPECT_EQ(strings, QStringList { QStringLiteral(" ") });
    // Naming Gedichte returns 1, the position of its first child, and lists the keys of its
    // children.
    const int base = ids.ListKinds(false, QStringLiteral("Gedichte"), strings);
    EXPECT_EQ(base, 1);
    EXPECT_EQ(strings, (QStringList { QStringLiteral("   tit"), QStringLiteral("   str"), QStringLiteral(" ") }));
    // KindOf adds the row to the base: 1 + 1 = 2, the Strophe entry.
    EXPECT_EQ(IDs::KindOf(base, 1), 2);
    EXPECT_EQ(ids.ListKinds(true, QStringLiteral("Unbekannt"), strings), -1);
    EXPECT_EQ(strings, QStringList { QStringLiteral(" ") });
    // A negative base or row gives 255; 200 + 100 = 300 wraps to 44 in the eight-bit kind.
    EXPECT_EQ(IDs::KindOf(-1, 0), 255);
    EXPECT_EQ(IDs::KindOf(0, -1), 255);
    EXPECT_EQ(IDs::KindOf(200, 100), 44);
}

}
}
