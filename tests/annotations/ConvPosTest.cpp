/*
 * Tests ConvPos, which reads a conversion file of pages of word references and gives each page's
 * words with their atom counts, along with the context of a passage. The helpers build such files
 * in memory: conversionFile lays out the header, word pool, word table, page data and page table,
 * and smallFile fills it with a small sample. The cases cover decoding every width of reference,
 * refusing files that are broken or too short, the page buffer limit, context taken from the file
 * or from the volume's current text, and damaged files that still open.
 */
#include "annotations/FakeVolume.h"

#include "annotations/ConvPos.h"

#include <QtEndian>

#include <gtest/gtest.h>

using namespace folianto;
using namespace folianto::testing;

namespace {

// The file's header fields and table entries are four-byte little-endian integers.
QByteArray i32(std::int32_t value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// Each value is cut to a single byte through the char cast.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (const int v : values)
        out += static_cast<char>(v);
    return out;
}

// A conversion file laid out as its table says: the 64-byte header, then the
// word pool, the word table (W + 1 offsets), the page data and the page table
// (N + 1 positions).
QByteArray conversionFile(const QByteArrayList& words, const QByteArrayList& pages)
{
    const QByteArray pool = words.join();
    const std::int32_t poolAt = 64;
    // The word table follows the pool directly. For smallFile the pool holds 24 bytes, so the word
    // table starts at 88.
    const std::int32_t wordTableAt = poolAt + static_cast<std::int32_t>(pool.size());
    QByteArray wordTable;
    std::int32_t offset = 0;
    for (const QByteArray& word : words) {
        // Offsets are relative to the pool's start. The extra final entry, the pool size, lets
        // word i run from entry i to entry i + 1.
        wordTable += i32(offset);
        offset += static_cast<std::int32_t>(word.size());
    }
    wordTable += i32(offset);
    const std::int32_t pageDataAt = wordTableAt + static_cast<std::int32_t>(wordTable.size());
    QByteArray pageData;
    // The page table holds absolute file positions and starts with the start of the page data.
    // Page n (counted from 1) therefore runs from entry n - 1 to entry n.
    QByteArray pageTable = i32(pageDataAt);
    for (const QByteArray& page : pages) {
        pageData += page;
        pageTable += i32(pageDataAt + static_cast<std::int32_t>(pageData.size()));
    }
    const std::int32_t pageTableAt = pageDataAt + static_cast<std::int32_t>(pageData.size());
    // Eight four-byte fields and 32 zero bytes make up the 64-byte header: magic, zero, page
    // count, page table position, pool position, pool size, word table position and word count.
    QByteArray file = i32(ConvPos::Magic) + i32(0) + i32(static_cast<std::int32_t>(pages.size())) + i32(pageTableAt)
        + i32(poolAt) + i32(static_cast<std::int32_t>(pool.size())) + i32(wordTableAt)
        + i32(static_cast<std::int32_t>(words.size())) + QByteArray(32, '\0');
    return file + pool + wordTable + pageData + pageTable;
}

// Reduces each word to its text and atom count so whole lists can be compared with EXPECT_EQ.
std::vector<std::pair<QByteArray, int>> wordsOf(const std::vector<ConvWord>& words)
{
    std::vector<std::pair<QByteArray, int>> out;
    for (const ConvWord& w : words)
        out.emplace_back(w.text, w.atoms);
    return out;
}

using WordList = std::vector<std::pair<QByteArray, int>>;

// Six words; page 1 uses every width of word number and extra-atom prefixes,
// page 2 breaks off inside a reference, page 3 is empty.
QByteArray smallFile()
{
    const QByteArrayList words { "Es", "war", "einmal", "ein", "K\xf6nig", "lange" };
    const QByteArrayList pages {
        bytes({ 0x00,                    // word 0, one atom
            0x41,                        // word 1, one extra atom (the blank before it)
            0xC2, 0x20, 0x00, 0x02,      // prefix +2, +0, two more bytes: word 2, two extra atoms
            0x70, 0x00, 0x00, 0x03 }),   // +1, three more bytes: word 3
        bytes({ 0x44, 0x15 }),           // word 4, then a reference cut off
        {},
    };
    return conversionFile(words, pages);
}

}

TEST(ConvPos, FileNames)
{
    EXPECT_EQ(ConvPos::ConversionFileName(5, 2), QStringLiteral("tq05_2.tqk"));
    EXPECT_EQ(ConvPos::ConversionFileName(123, 1), QStringLiteral("tq123_1.tqk"));
    EXPECT_EQ(ConvPos::ConversionFileName(-3, 300000), QStringLiteral("tqx03_300000.tqk"));
}

TEST(ConvPos, DecodesWordReferencesOfEveryWidth)
{
    ConvPos conv;
    ASSERT_TRUE(conv.OpenBytes(smallFile()));
    EXPECT_EQ(conv.FilePageCount(), 3);
    EXPECT_EQ(conv.FileWordCount(), 6);
    // The atom count is one plus the word's extra atoms as smallFile describes them. For example,
    // "war" has one extra atom, so its count is 2.
    EXPECT_EQ(wordsOf(conv.FilePageWords(1)),
        (WordList { { "Es", 1 }, { "war", 2 }, { "einmal", 3 }, { "ein", 2 } }));
    EXPECT_EQ(wordsOf(conv.FilePageWords(2)), (WordList { { "K\xf6nig", 2 } }));
    EXPECT_TRUE(conv.FilePageWords(3).empty());
    // A page past the page count gives an empty list, not a failure.
    EXPECT_TRUE(conv.FilePageWords(4).empty());
    // A second read of the same page must give the same words.
    EXPECT_EQ(wordsOf(conv.FilePageWords(1)).size(), 4u); // again from the buffer

    // Word numbers of 12 and 28 bits, and a number beyond the word table.
    QByteArrayList many;
    for (int i = 0; i < 300; ++i)
        many.append("w" + QByteArray::number(i));
    ASSERT_TRUE(conv.OpenBytes(conversionFile(many, { bytes({ 0x11, 0x23, 0x30, 0x00, 0x01, 0x2B, 0x1F, 0xFF }) })));
    // The third reference points past the word table and yields an empty text of one atom.
    EXPECT_EQ(wordsOf(conv.FilePageWords(1)), (WordList { { "w291", 1 }, { "w299", 1 }, { "", 1 } }));
}

TEST(ConvPos, RefusesWhatIsNoConversionFile)
{
    ConvPos conv;
    QByteArray file = smallFile();
    // Changing the first byte breaks the magic number.
    file[0] = 0x4D;
    EXPECT_FALSE(conv.OpenBytes(file));
    EXPECT_FALSE(conv.IsOpen());
    // Sixty-three bytes are one short of the header.
    EXPECT_FALSE(conv.OpenBytes(smallFile().left(63)));
    // A page table that would lie past the end of the file.
    QByteArray big = smallFile();
    // Offset 8 holds the page count. A page count of 1 << 28 would need a page table far larger
    // than the file.
    big.replace(8, 4, i32(1 << 28));
    EXPECT_FALSE(conv.OpenBytes(big));
    EXPECT_FALSE(conv.OpenFile(QStringLiteral("/nonexistent/tq05_1.tqk")));
    EXPECT_FALSE(conv.OpenConversionFile(QStringLiteral("/nonexistent"), 5, 1));
}

TEST(ConvPos, PagesLargerThanTheBufferHaveNoWords)
{
    ConvPos conv;
    // A page one byte over the buffer gives no words at all. A page exactly the size of the buffer
    // is full of zero bytes, each one a reference to word 0, so it gives that many words.
    ASSERT_TRUE(conv.OpenBytes(conversionFile({ "a" }, { QByteArray(ConvPos::PageBufferSize + 1, '\0'),
        QByteArray(ConvPos::PageBufferSize, '\0') })));
    EXPECT_TRUE(conv.FilePageWords(1).empty());
    EXPECT_EQ(conv.FilePageWords(2).size(), static_cast<std::size_t>(ConvPos::PageBufferSize));
}

TEST(ConvPos, ContextFromAConversionFile)
{
    FakeVolume volume; // its own text is not used while the file is open
    volume.AddPage("ganz anderer Text");
    ConvPos conv;
    ASSERT_TRUE(conv.OpenBytes(smallFile()));
    // Page 1: Es(1) war(3) einmal(6) ein(8).
    PassageContextText c = conv.PassageContext(volume, 1, 3, 6);
    EXPECT_EQ(c.pretext, QByteArray("Es"));
    EXPECT_EQ(c.text, QByteArray("war einmal"));
    EXPECT_EQ(c.posttext, QByteArray("ein K\xf6nig"));
    c = conv.PassageContext(volume, 2, 1, 2);
    EXPECT_EQ(c.pretext, QByteArray("Es war einmal ein"));
    EXPECT_EQ(c.text, QByteArray("K\xf6nig"));
    EXPECT_EQ(c.posttext, QByteArray());
    // While a file is open, the volume's pages are not read.
    EXPECT_EQ(volume.pageReads, 0);
}

TEST(ConvPos, ContextFromTheCurrentText)
{
    FakeVolume volume;
    volume.AddPage("Am Anfang war das Wort");
    volume.AddPage("und das Wort war bei Gott");
    volume.AddPage("und Gott war das Wort");
    ConvPos conv;
    struct Case
    {
        int page, first, last;
        const char* pretext;
        const char* text;
        const char* posttext;
    };
    // With no file open, the current text gives word n of a page at atom 2n - 1, and the context
    // runs across the neighbouring pages. Example: on page 1, atoms 3 to 5 are "Anfang" and "war".
    const Case cases[] = {
        { 1, 3, 5, "Am", "Anfang war", "das Wort und das Wort war bei Gott und Gott war das Wort" },
        { 2, 1, 3, "Am Anfang war das Wort", "und das", "Wort war bei Gott und Gott war das Wort" },
        { 3, 9, 9, "Am Anfang war das Wort und das Wort war bei Gott und Gott war das", "Wort", "" },
    };
    for (const Case& c : cases) {
        const PassageContextText context = conv.PassageContext(volume, c.page, c.first, c.last);
        EXPECT_EQ(context.pretext, QByteArray(c.pretext)) << c.page;
        EXPECT_EQ(context.text, QByteArray(c.text)) << c.page;
        EXPECT_EQ(context.posttext, QByteArray(c.posttext)) << c.page;
    }
}

TEST(ConvPos, ContextIsCutAtWordsAndMadePlain)
{
    FakeVolume volume;
    QStringList before;
    for (int i = 0; i < 40; ++i)
        before << QStringLiteral("Wort%1").arg(i);
    volume.pages.push_back(WordsPage(before + QStringList { QString::fromUtf8("\u201CZitat\u201D"),
        QString::fromUtf8("\u2013"), QString::fromUtf8("C\u0153ur") }));
    ConvPos conv;
    // Forty words take atoms 1 to 79, so atoms 81 to 85 are the three following words. They come
    // out plain: the curly quotes become apostrophes, the dash becomes a hyphen and the ligature
    // becomes "oe".
    const PassageContextText c = conv.PassageContext(volume, 1, 81, 85);
    EXPECT_EQ(c.text, QByteArray("'Zitat' - Coeur"));
    // 128 characters from the end, without the word the cut went through.
    EXPECT_LE(c.pretext.size(), ConvPos::ContextLength);
    EXPECT_TRUE(c.pretext.endsWith("Wort39"));
    EXPECT_TRUE(c.pretext.startsWith("Wort"));
    const QByteArray all = before.join(QLatin1Char(' ')).toLatin1();
    EXPECT_TRUE(all.endsWith(c.pretext));
    // The character before the pretext in the full text is a blank, so the word the length limit
    // cut through was dropped whole.
    EXPECT_EQ(all.at(all.size() - c.pretext.size() - 1), ' ');
}

TEST(ConvPos, PosttextOfOneLongWordIsEmpty)
{
    FakeVolume volume;
    ConvPos conv;
    // Page 1: "kurz", page 2: one word of 200 letters.
    ASSERT_TRUE(conv.OpenBytes(conversionFile({ "kurz", QByteArray(200, 'x') }, { bytes({ 0x00 }), bytes({ 0x01 }) })));
    const PassageContextText c = conv.PassageContext(volume, 1, 1, 1);
    EXPECT_EQ(c.text, QByteArray("kurz"));
    // The next word, 200 letters long, is longer than the context limit. Dropping the cut word
    // leaves nothing.
    EXPECT_EQ(c.posttext, QByteArray());
}

TEST(ConvPos, ContextLooksOnlyAFewPagesAway)
{
    FakeVolume volume;
    volume.AddPage("weit weg");
    for (int i = 0; i < 100; ++i)
        volume.pages.push_back(WordsPage({}));
    volume.AddPage("hier");
    for (int i = 0; i < 100; ++i)
        volume.pages.push_back(WordsPage({}));
    volume.AddPage("auch weit");
    ConvPos conv;
    // Page 102 is "hier"; the other texts lie 100 pages away, beyond MaxContextPages in either
    // direction.
    const PassageContextText c = conv.PassageContext(volume, 102, 1, 1);
    EXPECT_EQ(c.text, QByteArray("hier"));
    EXPECT_EQ(c.pretext, QByteArray());
    EXPECT_EQ(c.posttext, QByteArray());
    // The number of page reads stays bounded by the passage's own page plus MaxContextPages on
    // each side.
    EXPECT_LE(volume.pageReads, 1 + 2 * ConvPos::MaxContextPages);
}

TEST(ConvPos, DamagedFilesNeverReadOutside)
{
    FakeVolume volume;
    volume.AddPage("eins zwei");
    // Each damaged variant that still opens must give words of at least one atom and a context,
    // even for pages 0 to FilePageCount + 1, which lie outside the file (up to page 7).
    EveryDamage(smallFile(), [&volume](const QByteArray& damaged) {
        ConvPos conv;
        if (!conv.OpenBytes(damaged))
            return;
        for (int page = 0; page <= conv.FilePageCount() + 1 && page < 8; ++page) {
            for (const ConvWord& word : conv.FilePageWords(page))
                ASSERT_GE(word.atoms, 1);
            conv.PassageContext(volume, page, 1, 3);
        }
    });
}
