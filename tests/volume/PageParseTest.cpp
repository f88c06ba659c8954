/*
 * Tests that parse page records into atoms and words, and that read page records from page files
 * in the new and the old format. Helpers build files with NewFormatFile or OldFormatFile, read one
 * record through SeitenStream and parse it with PageModel::Parse using the stream's format
 * version. codes() and words() flatten the result so a whole page compares in one expectation.
 * Atoms and words are numbered from 1, each token becomes one atom, and the parser may add atoms
 * of its own, marked inserted; damaged or missing records read as a page holding only the
 * end-of-page code 3.
 */
#include "volume/HandBytes.h"

#include "volume/IntelliStream.h"
#include "volume/PageModel.h"
#include "volume/PageTokens.h"
#include "volume/SeitenStream.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace folianto;
using namespace folianto::testing;

namespace {

// One expected word: its first and last atom numbers and its text as bytes.
struct ExpectedWord
{
    int first;
    int last;
    std::string text;
};

SeitenStream streamOf(const QByteArray& file)
{
    return SeitenStream(IntelliStream::FromBytes(file));
}

// The record is read first so its text and capacities reach Parse together with the stream's
// format version.
PageModel parsePage(const QByteArray& file, int page = 1)
{
    SeitenStream stream = streamOf(file);
    PageRecord record;
    stream.ReadPage(page, record);
    return PageModel::Parse(record, { stream.FormatVersion(), false });
}

// Wraps text as the only page of a new-format file; version 4 unless a test needs an earlier
// format's behaviour.
PageModel parseText(const QByteArray& text, int version = 4)
{
    return parsePage(NewFormatFile(version, { text }));
}

std::vector<int> codes(const PageModel& page)
{
    std::vector<int> result;
    for (const Atom& atom : page.atoms())
        result.push_back(atom.inserted ? -atom.code - 100 : atom.code);
    return result;
}

std::vector<ExpectedWord> words(const PageModel& page)
{
    std::vector<ExpectedWord> result;
    // Word numbers run from 1 to WordCount, matching the 1-based numbering Parse uses.
    for (int n = 1; n <= page.WordCount(); ++n)
        result.push_back({ page.word(n).firstAtom, page.word(n).lastAtom, page.wordText(n).toByteArray().toStdString() });
    return result;
}

void expectWords(const PageModel& page, const std::vector<ExpectedWord>& expected)
{
    const std::vector<ExpectedWord> actual = words(page);
    // ASSERT stops on a count mismatch so the loop below never indexes past actual.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].first, expected[i].first) << "word " << i + 1;
        EXPECT_EQ(actual[i].last, expected[i].last) << "word " << i + 1;
        EXPECT_EQ(actual[i].text, expected[i].text) << "word " << i + 1;
    }
}

// Following codes(), InsertedBlank is an inserted code 0; InsertedEnd is an inserted end-of-page
// code 3, added when a page stops without one.
constexpr int InsertedBlank = -100; // how codes() shows an inserted blank
constexpr int InsertedEnd = -103;

}

TEST(PageParse, HyphenatedWordJoinsOverBothAtomsWithOneWordNumber)
{
    // Haus- 21 139 es 3
    const PageModel page = parseText(WordToken("Haus-") + Bytes({ 21, 139 }) + WordToken("es") + Bytes({ 3 }));
    // The hyphen token and code 139 remain atoms of their own, yet the word spans atoms 1 to 4 and
    // reads "Hauses" without the hyphen.
    EXPECT_EQ(codes(page), (std::vector<int> { 1, 21, 139, 1, 3 }));
    expectWords(page, { { 1, 4, "Hauses" } });
    // Complete is true because the record ends with its own end-of-page code.
    EXPECT_TRUE(page.Complete());
}

TEST(PageParse, OldGermanCkHyphenJoinsLikeAHyphen)
{
    // With 172 in place of 21 the trailing hyphen is dropped the same way.
    const PageModel page = parseText(WordToken("Zuc-") + Bytes({ 172, 139 }) + WordToken("ker") + Bytes({ 3 }));
    expectWords(page, { { 1, 4, "Zucker" } });
}

TEST(PageParse, Token140JoinsWithoutDroppingACharacter)
{
    // Unlike the hyphen case nothing is dropped: both parts join whole over atoms 1 to 3.
    const PageModel page = parseText(WordToken("Haus") + Bytes({ 140 }) + WordToken("t\xfcr") + Bytes({ 3 }));
    expectWords(page, { { 1, 3, "Haust\xfcr" } });
}

TEST(PageParse, ThreePartJoinStartsAtTheFirstPart)
{
    // Two joins in a row make one word from atom 1 to 5, not a second word starting at the middle
    // part.
    const PageModel page = parseText(WordToken("Donau-") + Bytes({ 21 }) + WordToken("dampf") + Bytes({ 140 })
        + WordToken("schiff") + Bytes({ 3 }));
    expectWords(page, { { 1, 5, "Donaudampfschiff" } });
}

TEST(PageParse, AbbreviationGivesTwoWordsOnOneAtom)
{
    // The second argument of WordToken asks for a blank after the word, which Parse adds as an
    // inserted atom; both parts of "z.B." become words on atom 1 and "hier" lands on atom 3.
    const PageModel page = parseText(WordToken("z.B.", true) + WordToken("hier") + Bytes({ 3 }));
    EXPECT_EQ(codes(page), (std::vector<int> { 1, InsertedBlank, 1, 3 }));
    expectWords(page, { { 1, 1, "z" }, { 1, 1, "B" }, { 3, 3, "hier" } });
}

TEST(PageParse, Token171SkipsTheNextWordOnly)
{
    // "der" is still an atom but no word, so "Hund" is word 1 on atom 3.
    const PageModel page = parseText(Bytes({ 171, 0 }) + WordToken("der") + WordToken("Hund") + Bytes({ 3 }));
    EXPECT_EQ(codes(page), (std::vector<int> { 171, 1, 1, 3 }));
    expectWords(page, { { 3, 3, "Hund" } });
}

TEST(PageParse, FlaggedLengthByteInsertsABlankAtomAndIsCleared)
{
    // Length byte 133: top bit set, five characters.
    const QByteArray text = Bytes({ 1, 133 }) + QByteArray("Hallo") + WordToken("Welt") + Bytes({ 3 });
    const PageModel page = parseText(text);
    EXPECT_EQ(codes(page), (std::vector<int> { 1, InsertedBlank, 1, 3 }));
    expectWords(page, { { 1, 1, "Hallo" }, { 3, 3, "Welt" } });
    // The flag is cleared in the page text: the length byte at index 1 now reads 5, not 133.
    EXPECT_EQ(static_cast<unsigned char>(page.text()[1]), 5);
    EXPECT_EQ(page.atomToken(2), QByteArrayView(Bytes({ 0, 1 })));
}

TEST(PageParse, Token27BecomesAnInsertedBlankAtom)
{
    // Code 27 leaves no atom of its own; it is replaced by the inserted blank at atom 2.
    const PageModel page = parseText(WordToken("ab") + Bytes({ 27 }) + WordToken("cd") + Bytes({ 3 }));
    EXPECT_EQ(codes(page), (std::vector<int> { 1, InsertedBlank, 1, 3 }));
    expectWords(page, { { 1, 1, "ab" }, { 3, 3, "cd" } });
}

// Each case ends with an empty-text word running from the anchor atom to the atom of code 135; in
// the second case 164 is atom 2, "Kopf" at atom 3 is the anchor and 135 is atom 5, giving 3 to 5.
TEST(PageParse, IndexWordsCoverTheAnchorRange)
{
    struct Case
    {
        const char* name;
        QByteArray text;
        std::vector<ExpectedWord> words;
    };
    const std::vector<Case> cases = {
        { "anchor starts at atom 1", WordToken("Kopf") + Bytes({ 135, 3 }) + "xyz" + Bytes({ 3 }),
            { { 1, 1, "Kopf" }, { 1, 2, "" } } },
        { "token 164 makes the next word the anchor",
            Bytes({ 2, 164 }) + WordToken("Kopf") + WordToken("und") + Bytes({ 135, 1 }) + "x" + Bytes({ 3 }),
            { { 3, 3, "Kopf" }, { 4, 4, "und" }, { 3, 5, "" } } },
        { "a one-character word 160 is the anchor",
            Bytes({ 2 }) + WordToken("\xa0") + WordToken("Kopf") + Bytes({ 135, 0, 3 }),
            { { 3, 3, "Kopf" }, { 2, 4, "" } } },
        { "a one-character word 164 is the anchor",
            WordToken("a") + WordToken("\xa4") + WordToken("Kopf") + Bytes({ 135, 0, 3 }),
            { { 1, 1, "a" }, { 3, 3, "Kopf" }, { 2, 4, "" } } },
        { "token 27 before the index word", WordToken("ab") + Bytes({ 27, 135, 0, 3 }),
            { { 1, 1, "ab" }, { 1, 3, "" } } },
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE names the failing case in every message raised inside the shared helper.
        SCOPED_TRACE(c.name);
        expectWords(parseText(c.text), c.words);
    }
}

TEST(PageParse, Tokens129And130CountFromFormat3On)
{
    const QByteArray text = WordToken("eins") + Bytes({ 129, 7, 130, 9 }) + WordToken("zwei") + Bytes({ 3 });
    // From format 3 codes 129 and 130 each add a word with no atoms (0 to 0) and empty text;
    // "zwei" stays on atom 4 either way.
    expectWords(parseText(text, 3), { { 1, 1, "eins" }, { 0, 0, "" }, { 0, 0, "" }, { 4, 4, "zwei" } });
    expectWords(parseText(text, 2), { { 1, 1, "eins" }, { 4, 4, "zwei" } });
    // In format 2 they are still atoms: "eins", 129, 130, "zwei" and the end code make 5.
    EXPECT_EQ(parseText(text, 2).AtomCount(), 5);
}

TEST(PageParse, SizeScale120ReadsAs110)
{
    const PageModel page = parseText(Bytes({ 136, 120, 136, 90, 3 }));
    // The value after the first 136 is stored back as 110, while 90 after the second is kept;
    // indexes 1 and 3 are those value bytes.
    EXPECT_EQ(static_cast<unsigned char>(page.text()[1]), 110);
    EXPECT_EQ(static_cast<unsigned char>(page.text()[3]), 90);
}

TEST(PageParse, HiddenWordsCountAndEscapesBecomeFallbackLetters)
{
    // 170 is indexed like a word; 4,182 is alpha (fallback a); 5,22 is U+0410 (Windows-1251 byte 192).
    const QByteArray text = WordToken("x", false, 170) + Bytes({ 1, 4, 4, 182, 'b', 'c' }) + Bytes({ 1, 2, 5, 22 })
        + Bytes({ 3 });
    // The hidden word counts as word 1, and the escapes become single letters, so "abc" is one
    // word on atom 2.
    expectWords(parseText(text), { { 1, 1, "x" }, { 2, 2, "abc" }, { 3, 3, "\xc0" } });
}

TEST(PageParse, EveryTokenIsOneAtomAndTextTokensAreSkippedBySize)
{
    // A link target, a picture, a book page reference, a token 165 and a token 160 with text.
    const QByteArray text = Bytes({ 11, 2, 'a', 'b' }) + Bytes({ 10, 1, 0, 2, 0, 3, 'p', '.', 'g' })
        + Bytes({ 149, 1, 2, 3, 4, 5, 6, 7, 8 }) + Bytes({ 165, 1, 2, 3, 4, 5, 2, 9 }) + Bytes({ 160, 0, 1, 'q' })
        + WordToken("Ende") + Bytes({ 3 });
    const PageModel page = parseText(text);
    // However long its fixed or text part, each token is one atom, so "Ende" is atom 6 and no
    // skipped byte starts a word.
    EXPECT_EQ(codes(page), (std::vector<int> { 11, 10, 149, 165, 160, 1, 3 }));
    // The picture token counts toward PictureCount.
    EXPECT_EQ(page.PictureCount(), 1);
    expectWords(page, { { 6, 6, "Ende" } });
}

TEST(PageParse, InsertedBlanksStopWhereTheStoredFormatRanOutOfRoom)
{
    // 600 words "a" each followed by a blank: the room after the text (from
    // offset L + 1031 downwards, not reaching the read cursor) holds 566 of them.
    QByteArray text;
    for (int i = 0; i < 600; ++i)
        text += WordToken("a", true);
    text += Bytes({ 3 });
    const PageModel page = parseText(text);
    int inserted = 0;
    for (const Atom& atom : page.atoms())
        inserted += atom.inserted ? 1 : 0;
    // Of the 600 blanks wanted only 566 fit, so the page has 600 + 566 + 1 atoms counting the end
    // code.
    EXPECT_EQ(inserted, 566);
    EXPECT_EQ(page.AtomCount(), 600 + 566 + 1);
    EXPECT_EQ(page.WordCount(), 600);
    // The last word sits directly before the end code, so the blanks ran out before it rather than
    // at the end of the page.
    EXPECT_EQ(page.word(600).firstAtom, page.AtomCount() - 1);
    // Each WordToken("a", true) stores the length byte 0x81, one character with the top bit set;
    // parsing clears that bit and the rest of the text must stay byte for byte the same.
    EXPECT_EQ(page.text(), text.replace('\x81', '\x01')); // only the flags changed, nothing overwritten
}

TEST(PageParse, DamagedPagesEndWithoutReadingPastTheRecord)
{
    struct Case
    {
        const char* name;
        QByteArray text;
        std::vector<int> codes;
    };
    // Every damaged record ends with an inserted end code without any byte past the record being
    // read, and none is Complete.
    const std::vector<Case> cases = {
        { "no end-of-page token", WordToken("ab") + Bytes({ 2 }), { 1, 2, InsertedEnd } },
        { "code above 180", WordToken("ab") + Bytes({ 181, 3 }), { 1, InsertedEnd } },
        { "word longer than the record", Bytes({ 1, 9, 'a', 'b' }), { InsertedEnd } },
        { "length byte missing", Bytes({ 6, 11 }), { 6, InsertedEnd } },
        { "fixed part cut", Bytes({ 149, 1, 2 }), { InsertedEnd } },
        { "empty record", QByteArray(), { InsertedEnd } },
        { "pending blank before the cut", WordToken("ab", true), { 1, InsertedBlank, InsertedEnd } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PageModel page = parseText(c.text);
        // For example code 181 yields no atom at all, and an empty record yields only the inserted
        // end.
        EXPECT_EQ(codes(page), c.codes);
        EXPECT_FALSE(page.Complete());
    }
}

TEST(PageParse, JoinedWordIsCappedAt255Characters)
{
    QByteArray text;
    // Twenty 100-character parts joined by code 140, then "y", form one word starting at atom 1;
    // its text stops at the size checked below instead of growing to 2001 bytes.
    for (int i = 0; i < 20; ++i)
        text += WordToken(QByteArray(100, 'x')) + Bytes({ 140 });
    text += WordToken("y") + Bytes({ 3 });
    const PageModel page = parseText(text);
    ASSERT_EQ(page.WordCount(), 1);
    EXPECT_EQ(page.wordText(1).size(), 256);
    EXPECT_EQ(page.word(1).firstAtom, 1);
}

TEST(SeitenStream, ReadsTheNewFormatHeaderAndRecords)
{
    // Two pages in format 4, with 77 and 33 given as the capacities record 2 must report.
    const QByteArray file = NewFormatFile(4, { Bytes({ 3 }), WordToken("zwei") + Bytes({ 3 }) }, 77, 33);
    SeitenStream stream = streamOf(file);
    ASSERT_TRUE(stream.IsOpen());
    EXPECT_EQ(stream.PageCount(), 2);
    EXPECT_EQ(stream.FormatVersion(), 4);
    PageRecord record;
    ASSERT_TRUE(stream.ReadPage(2, record));
    // Length 7: WordToken("zwei") is the code, a length byte and four characters, plus one end
    // byte.
    EXPECT_EQ(record.length, 7);
    EXPECT_EQ(record.atomCapacity, 77);
    EXPECT_EQ(record.wordCapacity, 33);
    EXPECT_EQ(record.text, WordToken("zwei") + Bytes({ 3 }));
}

TEST(SeitenStream, FirstIntegerFiveIsAnOldFormatFileWithFivePages)
{
    std::vector<QByteArray> texts;
    for (int i = 0; i < 5; ++i)
        texts.push_back(WordToken(QByteArray(1, static_cast<char>('a' + i))) + Bytes({ 3 }));
    const QByteArray file = OldFormatFile(texts);
    // The first four bytes, little-endian 5, mark the old format, which is reported as version 1.
    ASSERT_EQ(file.left(4), Bytes({ 5, 0, 0, 0 }));
    SeitenStream stream = streamOf(file);
    ASSERT_TRUE(stream.IsOpen());
    EXPECT_EQ(stream.PageCount(), 5);
    EXPECT_EQ(stream.FormatVersion(), 1);
    PageRecord record;
    ASSERT_TRUE(stream.ReadPage(5, record));
    EXPECT_EQ(record.text, WordToken("e") + Bytes({ 3 }));
    // Old-format records report capacities of 800 atoms and 400 words.
    EXPECT_EQ(record.atomCapacity, 800);
    EXPECT_EQ(record.wordCapacity, 400);
}

TEST(SeitenStream, PageZeroPagesPastTheEndAndAClosedStreamReadAsTheEmptyPage)
{
    SeitenStream open = streamOf(NewFormatFile(2, { WordToken("a") + Bytes({ 3 }) }));
    SeitenStream closed(QStringLiteral("/nonexistent/Text.dki"));
    EXPECT_FALSE(closed.IsOpen());
    EXPECT_EQ(closed.PageCount(), 0);
    // Page 0, a page past the end, a negative page, and any page of a stream that failed to open.
    const std::vector<std::pair<SeitenStream*, int>> reads = { { &open, 0 }, { &open, 2 }, { &open, -1 },
        { &closed, 0 }, { &closed, 1 } };
    for (const auto& [stream, page] : reads) {
        PageRecord record;
        record.text = "old content";
        // These reads succeed and replace the old text with the one-byte empty page, which parses
        // to the end code alone.
        EXPECT_TRUE(stream->ReadPage(page, record));
        EXPECT_EQ(record.length, 1);
        EXPECT_EQ(record.text, Bytes({ 3 }));
        const PageModel model = PageModel::Parse(record, { stream->FormatVersion(), false });
        EXPECT_EQ(codes(model), (std::vector<int> { 3 }));
        EXPECT_EQ(model.WordCount(), 0);
    }
}

TEST(SeitenStream, CountsAndOffsetsAreCheckedAgainstTheFile)
{
    const QByteArray good = NewFormatFile(3, { WordToken("a") + Bytes({ 3 }) });
    // Offset table beyond the file.
    EXPECT_FALSE(streamOf(good.left(15)).IsOpen());
    QByteArray hugeCount = good;
    // Here the four bytes at offset 8 are the page count; a count too large for the file, or a
    // negative one, makes the stream refuse to open.
    hugeCount.replace(8, 4, Le32(0x40000000));
    EXPECT_FALSE(streamOf(hugeCount).IsOpen());
    QByteArray negativeCount = good;
    negativeCount.replace(8, 4, Le32(-1));
    EXPECT_FALSE(streamOf(negativeCount).IsOpen());
    // Two bytes are too short for any header.
    EXPECT_FALSE(streamOf(Bytes({ 1, 2 })).IsOpen());

    // Records outside the file read as the empty page and report it.
    for (const QByteArray& damaged : { good.left(good.size() - 1), QByteArray(good).replace(12, 4, Le32(1 << 30)),
             QByteArray(good).replace(12, 4, Le32(-8)) }) {
        // Cutting the last byte, or setting the four bytes at offset 12 to 1<<30 or -8, keeps the
        // stream open, but ReadPage returns false and still fills in the empty page.
        SeitenStream stream = streamOf(damaged);
        ASSERT_TRUE(stream.IsOpen());
        PageRecord record;
        EXPECT_FALSE(stream.ReadPage(1, record));
        EXPECT_EQ(record.text, Bytes({ 3 }));
    }
}

TEST(SeitenStream, StoredPageCountAgreesWithTheOpenedStream)
{
    const QByteArray good = NewFormatFile(3, { WordToken("a") + Bytes({ 3 }), Bytes({ 3 }) });
    const QByteArray old = OldFormatFile({ Bytes({ 3 }), Bytes({ 3 }), Bytes({ 3 }) });
    const std::pair<const char*, QByteArray> files[] = {
        { "new format", good },
        { "old format", old },
        { "table beyond the file", good.left(15) },
        { "huge count", QByteArray(good).replace(8, 4, Le32(0x40000000)) },
        { "negative count", QByteArray(good).replace(8, 4, Le32(-1)) },
        { "two bytes", Bytes({ 1, 2 }) },
        { "empty", QByteArray() },
    };
    QTemporaryDir dir;
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        // StoredPageCount, given a path, must agree with PageCount of a stream opened on the same
        // bytes, including 0 for each file that fails to open.
        EXPECT_EQ(SeitenStream::StoredPageCount(path), streamOf(bytes).PageCount());
    }
    EXPECT_EQ(SeitenStream::StoredPageCount(dir.filePath("new format")), 2);
    EXPECT_EQ(SeitenStream::StoredPageCount(dir.filePath("old format")), 3);
    // A missing file counts 0 pages.
    EXPECT_EQ(SeitenStream::StoredPageCount(dir.filePath("missing")), 0);
}
