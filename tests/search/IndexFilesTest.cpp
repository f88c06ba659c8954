/*
 * Tests IndexFiles and its parts, the IxPlx posting lists and the IndexFormat token values, on the
 * four files HandIndex writes. These are the hash table (.htx), the word records (.wlx), the page
 * lists per word (.plx) and the token stream with its page table (.ttx). Some tests check exact
 * reads from the intact files. Others damage one file and require either that OpenFiles fail,
 * leaving every read empty, or that the index open and drop only the damaged word. The last test
 * cuts and changes every byte of each file and reads everything from any index that still opens.
 */
#include "search/HandIndex.h"

#include "search/Fundstellen.h"
#include "search/IndexFiles.h"
#include "search/IndexFormat.h"
#include "search/IxPlx.h"
#include "volume/VolumeFolder.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace folianto {
namespace {

using testing::Bytes;
using testing::HandIndex;
using testing::Le32;

// Gives {-1} for a word that is not found, so an absent word never equals a real page list.
std::vector<std::int32_t> pagesOf(const IndexFiles& index, const char* word)
{
    const std::optional<WordRecord> record = index.FindWord(word);
    return record ? index.Pages(*record) : std::vector<std::int32_t> { -1 };
}

TEST(IndexFiles, HandAssembledIndexReadsWordsPagesAndTokens)
{
    QTemporaryDir dir;
    IndexFiles index;
    ASSERT_TRUE(index.OpenFiles(HandIndex().write(dir.path())));
    // The hand index holds five hash slots and four words over eight tokens on two pages. Page 1
    // is "Haus rot see"; page 2 is an open marker, "haus und See" and a close marker.
    EXPECT_EQ(index.SlotCount(), 5);
    EXPECT_EQ(index.PageCount(), 2);
    EXPECT_EQ(index.WordCount(), 4);
    EXPECT_TRUE(index.CompactTokens());
    EXPECT_EQ(index.TokenCount(), 8);
    EXPECT_EQ(index.Postings().EntryWidth(), 0);

    // Straight hit, a collision resolved in the next slot, and a probe that
    // runs from the last slot round to slot 1.
    EXPECT_EQ(pagesOf(index, "haus"), (std::vector<std::int32_t> { 1, 2 }));
    EXPECT_EQ(pagesOf(index, "und"), (std::vector<std::int32_t> { 2 }));
    EXPECT_EQ(pagesOf(index, "see"), (std::vector<std::int32_t> { 1, 2 }));
    const std::optional<WordRecord> rot = index.FindWord("rot");
    ASSERT_TRUE(rot);
    EXPECT_EQ(rot->wordId, 3u);
    EXPECT_EQ(rot->offset, 34u);
    EXPECT_FALSE(index.FindWord("Haus")); // stored in lower case only
    EXPECT_FALSE(index.FindWord("baum"));
    EXPECT_FALSE(index.FindWord(""));

    // The word list in file order, and spellings by id.
    QList<QByteArray> words;
    for (std::optional<WordRecord> r = index.FirstRecord(); r; r = index.NextRecord(*r))
        words.append(r->word.toByteArray());
    EXPECT_EQ(words, (QList<QByteArray> { "haus", "und", "rot", "see" }));
    // A word id is its record's hash slot. Slot 4 holds no word, so its spelling is empty, and 6
    // lies past the five slots.
    EXPECT_EQ(index.Spelling(5), "see");
    EXPECT_TRUE(index.Spelling(4).isEmpty());
    EXPECT_TRUE(index.Spelling(6).isEmpty());

    // Tokens: capital flag, region markers, page and word number of each.
    std::array<std::uint32_t, 16> window {};
    ASSERT_EQ(index.LoadTokens(1, window, false), 8);
    // Token 1 is "Haus": 0x800000 is the capital flag, and the low bits hold word id 1.
    EXPECT_EQ(window[0], 0x800001u);
    EXPECT_EQ(window[3], IndexFormat::OpenMarker(0));
    EXPECT_EQ(window[7], IndexFormat::CloseMarker(0));
    // Loading from token 6 returns the 3 tokens left of 8. With true, the capital bit is cleared,
    // so token 7, "See", reads as its id 5.
    ASSERT_EQ(index.LoadTokens(6, window, true), 3);
    EXPECT_EQ(window[1], 5u); // "See" without its capital flag
    // Each triple is token, page and word number. Markers count as words: token 4 is page 2 word 1
    // and token 8 is word 5. Token 9 lies past the stream and gives 0 and 0.
    const std::array<std::array<int, 3>, 5> places { { { 1, 1, 1 }, { 3, 1, 3 }, { 4, 2, 1 }, { 8, 2, 5 }, { 9, 0, 0 } } };
    for (const auto& [token, page, wordNumber] : places) {
        EXPECT_EQ(index.PageOfToken(token), page) << token;
        EXPECT_EQ(index.WordNumberOf(token), wordNumber) << token;
    }
}

TEST(IndexFiles, PostingListsHonourTheHeaderAndThePageRange)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/x.plx");
    struct Case
    {
        const char* name;
        QByteArray file;
        std::uint32_t offset;
        std::uint8_t width;
    };
    // Three entries, pages 3, 70000 and 70001, of which only page 3 lies in 1..5.
    const QByteArray entries32 = Le32(3) + Le32(70000) + Le32(70001);
    // Without the magic value, the entries start at the record's offset. Version 264 has one
    // 32-byte header block. Versions 265 and 300 add a second 32-byte block whose first byte is
    // the width code, so their entries start at 64. Width 3 stands for 4-byte entries.
    const std::vector<Case> cases {
        { "no magic: 4-byte entries at the record's offset", entries32, 0, 3 },
        { "version 264: 4-byte entries, one header block",
            Le32(0x001924CC) + Le32(264) + QByteArray(24, '\0') + entries32, 32, 3 },
        { "version 265, width code 2: 24-bit entries",
            Le32(0x001924CC) + Le32(265) + QByteArray(24, '\0') + Bytes({ 2 }) + QByteArray(31, '\0')
                + Bytes({ 3, 0, 0, 0x70, 0x11, 0x01, 0x71, 0x11, 0x01 }),
            64, 2 },
        { "version 265, width code 1: 16-bit entries",
            Le32(0x001924CC) + Le32(300) + QByteArray(24, '\0') + Bytes({ 1 }) + QByteArray(31, '\0')
                + Bytes({ 3, 0, 0x70, 0x11, 0x71, 0x11 }),
            64, 1 },
    };
    for (const Case& c : cases) {
        HandIndex::put(path, c.file);
        IxPlx plx(path);
        ASSERT_TRUE(plx.Open()) << c.name;
        EXPECT_EQ(plx.EntryWidth(), c.width) << c.name;
        const std::vector<std::int32_t> pages = plx.Pages(c.offset, 3);
        ASSERT_EQ(pages.size(), 3u) << c.name;
        EXPECT_EQ(pages[0], 3) << c.name;
        // The difference holds for every width. In 24 bits, 0x70 0x11 0x01 reads 70000 and the
        // next entry 70001; in 16 bits, 0x1170 and 0x1171 are 4464 and 4465, both still past 5.
        EXPECT_EQ(pages[1] - pages[2], -1) << c.name;
        // Reading stops at the first page past the set's range.
        Fundstellen set(1, 5);
        plx.ReadPages(c.offset, 3, set);
        EXPECT_EQ(set.CountInRange(), 1) << c.name;
        EXPECT_TRUE(set.Contains(3)) << c.name;
        // A list reaching past the end of the file adds nothing.
        Fundstellen none(1, 100000);
        // Asking for 4 entries when only 3 exist must add none of them, not the three that fit.
        plx.ReadPages(c.offset, 4, none);
        EXPECT_EQ(none.CountInRange(), 0) << c.name;
    }
    // Descending entries after one past the range are never read.
    HandIndex::put(path, Le32(2) + Le32(9) + Le32(4));
    IxPlx plx(path);
    ASSERT_TRUE(plx.Open());
    Fundstellen set(1, 5);
    // Page 9 lies past 5, so reading stops there and the 4 behind it is never added, although it
    // is in range.
    plx.ReadPages(0, 3, set);
    EXPECT_TRUE(set.Contains(2));
    EXPECT_FALSE(set.Contains(4));
}

TEST(IndexFiles, FixedLayoutStartsTokensAtTheFixedOffset)
{
    QTemporaryDir dir;
    HandIndex hand;
    // Same tokens, page table padded with zeros up to 422408.
    const QByteArray tokens = hand.ttx.mid(16);
    hand.ttx = hand.ttx.left(16);
    hand.ttx.append(QByteArray(422408 - hand.ttx.size(), '\0'));
    hand.ttx.append(tokens);
    IndexFiles index;
    ASSERT_TRUE(index.OpenFiles(hand.write(dir.path())));
    EXPECT_FALSE(index.CompactTokens());
    EXPECT_EQ(index.Token(1), 0x800001u);
    EXPECT_EQ(index.Token(8), IndexFormat::CloseMarker(0));
}

TEST(IndexFormat, MarkersAndPackedPositions)
{
    using namespace IndexFormat;
    // 0x7FFDFF is a marker and 0x7FFDFE is not, whatever the capital bit 0x800000 says.
    EXPECT_TRUE(IsMarker(0x7FFDFF));
    EXPECT_TRUE(IsMarker(0xFFFDFF)); // whatever the capital bit
    EXPECT_FALSE(IsMarker(0x7FFDFE));
    EXPECT_FALSE(IsMarker(0x800001));
    EXPECT_EQ(OpenMarker(255), 0x7FFF00u);
    EXPECT_EQ(CloseMarker(255), 0x7FFE00u);

    // Wide packing keeps 14 bits for the word, so (7 << 14) | 5 is page 7 word 5. Read with normal
    // packing's 16 bits, the same 114693 is page 1 word 49157.
    const std::uint32_t packed = (7u << 14) | 5u;
    EXPECT_EQ(Unpack(packed, true).page, 7);
    EXPECT_EQ(Unpack(packed, true).wordNumber, 5);
    EXPECT_EQ(Unpack(packed, false).page, 1);
    EXPECT_EQ(Unpack(packed, false).wordNumber, 49157);
    std::uint32_t out = 0;
    EXPECT_TRUE(Pack({ 200000, 5 }, true, out));
    EXPECT_EQ(Unpack(out, true).page, 200000);
    // Pack fails when a part does not fit: page 70000 needs more than normal packing's 16 page
    // bits, and word 20000 more than wide packing's 14 word bits.
    EXPECT_FALSE(Pack({ 70000, 5 }, false, out));
    EXPECT_FALSE(Pack({ 7, 20000 }, true, out));
}

// Damaged files found at opening: the index is unavailable as a whole.
TEST(IndexFiles, DamagedFilesMakeTheIndexUnavailable)
{
    struct Case
    {
        const char* name;
        std::function<void(HandIndex&)> damage;
    };
    const std::vector<Case> cases {
        { "empty hash file", [](HandIndex& h) { h.htx.clear(); } },
        { "hash table without an empty slot", [](HandIndex& h) { h.htx.replace(12, 4, Le32(1)); } },
        { "slot count beyond the hash arithmetic",
            [](HandIndex& h) { h.htx.append(QByteArray(4 * 0x7FFDFE, '\0')); } },
        { "width code 4", [](HandIndex& h) { h.plx[32] = 4; } },
        { "second header block short", [](HandIndex& h) { h.plx.truncate(40); } },
        { "page count above 325000", [](HandIndex& h) { h.ttx.replace(0, 4, Le32(325001)); } },
        { "negative page count", [](HandIndex& h) { h.ttx.replace(0, 4, Le32(-1)); } },
        { "page table not ascending", [](HandIndex& h) { h.ttx.replace(8, 4, Le32(10)); } },
        { "page table starting at token 0", [](HandIndex& h) { h.ttx.replace(4, 4, Le32(0)); } },
        { "page table past the token stream", [](HandIndex& h) { h.ttx.replace(12, 4, Le32(10)); } },
        { "fixed layout with a table past 422408",
            [](HandIndex& h) {
                // The count and the 200001 table entries alone take 800008 bytes, so the token
                // stream cannot start at 422408.
                h.ttx = Le32(200000) + QByteArray(4 * 200001, '\0');
                for (int i = 0; i <= 200000; ++i)
                    h.ttx.replace(4 + 4 * i, 4, Le32(1));
                h.ttx.append(Le32(0));
                h.ttx.append(QByteArray(3, '\0'));
                h.ttx.replace(4 + 4 * 200000, 4, Le32(2));
            } },
        { "short token file", [](HandIndex& h) { h.ttx.truncate(3); } },
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        HandIndex hand;
        c.damage(hand);
        IndexFiles index;
        EXPECT_FALSE(index.OpenFiles(hand.write(dir.path()))) << c.name;
        EXPECT_FALSE(index.Available()) << c.name;
        EXPECT_FALSE(index.FindWord("haus")) << c.name;
        // An index that failed to open hands out PlainMarker for any token.
        EXPECT_EQ(index.Token(1), IndexFormat::PlainMarker) << c.name;
    }
    QTemporaryDir dir;
    const QString base = HandIndex().write(dir.path());
    // One of the four files missing also makes the open fail.
    QFile::remove(base + QStringLiteral(".plx"));
    IndexFiles index;
    EXPECT_FALSE(index.OpenFiles(base));
}

// Damaged word records are found when they are read, not at opening (which
// stays cheap for large indexes): the index opens, the damaged word is neither
// found nor listed, and every other word reads as before.
TEST(IndexFiles, DamagedRecordsAreNeverHandedOut)
{
    struct Case
    {
        const char* name;
        std::function<void(HandIndex&)> damage;
        const char* lost;
    };
    const std::vector<Case> cases {
        { "slot pointing into a record", [](HandIndex& h) { h.htx.replace(0, 4, Le32(2)); }, "haus" },
        { "record id not its slot", [](HandIndex& h) { h.wlx.replace(5, 4, Le32(4)); }, "haus" },
        { "word without NUL", [](HandIndex& h) { h.wlx.chop(1); }, "see" },
        { "word longer than 83 bytes", [](HandIndex& h) { h.wlx.insert(62, QByteArray(81, 'e')); }, "see" },
        { "posting list past the file", [](HandIndex& h) { h.wlx.replace(58, 4, Le32(9)); }, "see" },
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        HandIndex hand;
        c.damage(hand);
        IndexFiles index;
        ASSERT_TRUE(index.OpenFiles(hand.write(dir.path()))) << c.name;
        QByteArrayList listed;
        for (std::optional<WordRecord> r = index.FirstRecord(); r; r = index.NextRecord(*r))
            listed.append(r->word.toByteArray());
        QByteArrayList expected { "haus", "und", "rot", "see" };
        // The lost word must be missing both from the listing and from lookup, and every word
        // still found must spell back to itself through its id.
        expected.removeAll(c.lost);
        EXPECT_EQ(listed, expected) << c.name;
        for (const QByteArray& word : QByteArrayList { "haus", "und", "rot", "see" }) {
            const std::optional<WordRecord> found = index.FindWord(word);
            EXPECT_EQ(found.has_value(), word != c.lost) << c.name << " " << word.constData();
            if (found) {
                EXPECT_EQ(index.Spelling(found->wordId), word) << c.name;
            }
        }
    }
}

TEST(IndexFiles, FilesAreFoundWithoutRegardToCase)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("DATA"));
    HandIndex hand;
    const QString base = dir.path() + QStringLiteral("/DATA/INDEX");
    HandIndex::put(base + QStringLiteral(".HTX"), hand.htx);
    HandIndex::put(base + QStringLiteral(".wlx"), hand.wlx);
    HandIndex::put(base + QStringLiteral(".Plx"), hand.plx);
    HandIndex::put(base + QStringLiteral(".ttx"), hand.ttx);
    IndexFiles index;
    // Open finds "Data/Index" as DATA/INDEX whatever the case of the extensions, and fails for a
    // base name that has no files.
    EXPECT_TRUE(index.Open(VolumeFolder(dir.path()), QStringLiteral("Data/Index")));
    EXPECT_FALSE(index.Open(VolumeFolder(dir.path()), QStringLiteral("Data/links")));
}

// Reads everything an open index offers; under the sanitizers this shows any
// read outside the files. A damaged hash table may leave a listed word
// unreachable by lookup; whatever is found must be that word.
void readEverything(const IndexFiles& index)
{
    int records = 0;
    // The walk stops after 1000 records, whatever NextRecord keeps returning.
    for (std::optional<WordRecord> r = index.FirstRecord(); r && records < 1000; r = index.NextRecord(*r), ++records) {
        Fundstellen set(1, 100);
        index.ReadPages(*r, set);
        (void)index.Pages(*r);
        EXPECT_EQ(index.Spelling(r->wordId), r->word);
        const std::optional<WordRecord> found = index.FindWord(r->word);
        if (found) {
            EXPECT_EQ(found->word, r->word);
        }
    }
    std::array<std::uint32_t, 32> window {};
    const int n = index.LoadTokens(1, window, false);
    // t runs from 0 to n + 1, one place before the first token and one past the last loaded.
    for (int t = 0; t <= n + 1; ++t) {
        (void)index.PageOfToken(t);
        (void)index.WordNumberOf(t);
        // A token may name a slot whose record is damaged: its spelling is empty.
        (void)index.Spelling(IndexFormat::WordIdOf(index.Token(t)));
    }
}

TEST(IndexFiles, EveryTruncationAndByteChangeIsUnavailableOrSafe)
{
    const HandIndex original;
    QTemporaryDir dir;
    const QString base = original.write(dir.path());
    const std::array<std::pair<QByteArray HandIndex::*, const char*>, 4> files { { { &HandIndex::htx, ".htx" },
        { &HandIndex::wlx, ".wlx" }, { &HandIndex::plx, ".plx" }, { &HandIndex::ttx, ".ttx" } } };
    for (const auto& [file, extension] : files) {
        const QByteArray bytes = original.*file;
        const QString path = base + QLatin1String(extension);
        const auto check = [&](const QByteArray& damaged) {
            HandIndex::put(path, damaged);
            IndexFiles index;
            if (index.OpenFiles(base))
                readEverything(index);
        };
        // Every prefix of the file is tried, from empty to one byte short.
        for (qsizetype size = 0; size < bytes.size(); ++size)
            check(bytes.left(size));
        for (qsizetype at = 0; at < bytes.size(); ++at) {
            // Each byte is set to five values in turn; a value equal to the original changes
            // nothing and is skipped.
            for (int value : { 0x00, 0x01, 0x7F, 0x80, 0xFF }) {
                QByteArray damaged = bytes;
                damaged[at] = static_cast<char>(value);
                if (damaged != bytes)
                    check(damaged);
            }
        }
        // The intact file is written back before the next file is damaged, so each check has
        // exactly one damaged file.
        HandIndex::put(path, bytes);
    }
}

}
}
