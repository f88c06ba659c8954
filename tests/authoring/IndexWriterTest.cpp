/*
 * Checks that the full-text index written by IndexBuilder agrees with how the reader parses the
 * same pages. Pages are built token by token with PageTextBuilder and written as a version-3 text
 * file. They are fed to the builder with the same format version, then saved and reopened through
 * IndexFiles and IDs. expectAgreement compares every word's token, word number and spelling with
 * PageModel's parse, and every word record with a hash lookup. The remaining tests check single
 * tokens, word lookups, region files, wide packing, an empty volume and a generated volume.
 */
#include "app/Cp1252.h"
#include "authoring/IndexWriter.h"
#include "authoring/PageTextBuilder.h"
#include "authoring/SyntheticVolume.h"
#include "authoring/TextDkiWriter.h"
#include "search/IDs.h"
#include "search/IndexFiles.h"
#include "search/IndexFormat.h"
#include "volume/PageTokens.h"
#include "volume/SeitenStream.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace folianto::authoring {
namespace {

using namespace IndexFormat;

// Page one holds counted-word codes that open and close regions, a hyphenated word, an apostrophe,
// an index word and a skipped word. Page two repeats a word in other case and leaves a region
// open. Page three is empty.
std::vector<QByteArray> samplePages()
{
    std::vector<QByteArray> pages;
    PageTextBuilder one;
    one.CodeByte(Token::CountedWordA, 2).Word(QStringLiteral("Der"), true).Word(QStringLiteral("Haus-"))
        .Code(Token::Hyphen).Word(QStringLiteral("tür"), true).Word(QStringLiteral("O'Neill,"), true)
        .IndexWord(QStringLiteral("Schlagwort")).CodeByte(Token::CountedWordB, 2)
        .SkipNextWord().Word(QStringLiteral("ausgelassen"), true).Word(QStringLiteral("der"))
        .CodeByte(Token::CountedWordA, 255).EndOfPage();
    pages.push_back(one.text());
    PageTextBuilder two;
    two.Word(QStringLiteral("Über"), true).Word(QStringLiteral("HAUS"), true).CodeByte(Token::CountedWordB, 255)
        .CodeByte(Token::CountedWordA, 2).Word(QStringLiteral("Ende")).EndOfPage();
    pages.push_back(two.text());
    pages.push_back(PageTextBuilder().EndOfPage().text());
    return pages;
}

// For every page, the parse's word numbers are the token positions of the
// token file, every word's token spells the word, and every word of the word
// list is found through the hash.
void expectAgreement(const QString& dki, const IndexFiles& index, int formatVersion)
{
    // The text file is opened as the reader opens it, so page counts and word numbers come from
    // the same parse.
    SeitenStream stream(dki);
    ASSERT_TRUE(stream.IsOpen());
    ASSERT_EQ(index.PageCount(), stream.PageCount());
    for (int p = 1; p <= stream.PageCount(); ++p) {
        PageRecord record;
        ASSERT_TRUE(stream.ReadPage(p, record));
        const PageModel page = PageModel::Parse(record, { formatVersion, false });
        ASSERT_EQ(index.TokensOnPage(p), page.WordCount()) << p;
        for (int w = 1; w <= page.WordCount(); ++w) {
            // Word numbers start at 1, so word w is token FirstTokenOfPage(p) + w - 1.
            const qint64 t = index.FirstTokenOfPage(p) + w - 1;
            EXPECT_EQ(index.PageOfToken(t), p);
            EXPECT_EQ(index.WordNumberOf(t), w);
            const std::uint32_t token = index.Token(t);
            // Atoms with no text, such as region markers, are checked only for their page and word
            // number.
            if (page.word(w).textLength > 0) {
                ASSERT_FALSE(IsMarker(token)) << p << ":" << w;
                // Spellings are stored lowercased in Windows-1252 and cut to 83 bytes.
                EXPECT_EQ(index.Spelling(WordIdOf(token)), Cp1252Lower(page.wordText(w)).left(83));
                const auto first = static_cast<unsigned char>(page.wordText(w)[0]);
                // The capital flag is set exactly when lowercasing changes the word's first byte.
                EXPECT_EQ(HasCapital(token), Cp1252Lower(first) != first);
            }
        }
    }
    // Walks every word record in file order. A hash lookup of its word must return the same
    // record, with as many pages as the record counts.
    for (std::optional<WordRecord> r = index.FirstRecord(); r; r = index.NextRecord(*r)) {
        const std::optional<WordRecord> found = index.FindWord(r->word);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->offset, r->offset);
        EXPECT_EQ(index.Pages(*r).size(), r->pageCount);
    }
}

TEST(IndexWriter, TokensFollowTheParseAndRegionsTheirMarkers)
{
    QTemporaryDir dir;
    const std::vector<QByteArray> pages = samplePages();
    const QString dki = dir.path() + QStringLiteral("/Text.dki");
    // Format version 3 is used for the file, for AddPage and, inside expectAgreement, for the
    // parse, so all three number words alike.
    ASSERT_TRUE(SaveFile(dki, WriteTextDki(pages, 3)));
    IndexBuilder builder;
    for (const QByteArray& text : pages)
        builder.AddPage(text, { 3, false });
    const QString base = dir.path() + QStringLiteral("/Index");
    ASSERT_TRUE(builder.Finish(true).Save(base));

    IndexFiles index;
    ASSERT_TRUE(index.OpenFiles(base));
    expectAgreement(dki, index, 3);

    // Page 1: [open 2] Der Haustür O Neill schlagwort [close 2] der [open 255].
    EXPECT_EQ(index.Token(1), OpenMarker(2));
    // "Haus-", the hyphen token and "tür" join into the one token 3.
    EXPECT_EQ(index.Spelling(WordIdOf(index.Token(3))), ToCp1252(QStringLiteral("haustür")));
    EXPECT_EQ(index.Spelling(WordIdOf(index.Token(6))), "schlagwort");
    EXPECT_EQ(index.Token(7), CloseMarker(2));
    EXPECT_EQ(index.Token(9), OpenMarker(255));
    // "haus" comes only from page 2's "HAUS"; the hyphenated "Haus-" on page 1 is not a word of
    // its own.
    const std::optional<WordRecord> haus = index.FindWord("haus");
    ASSERT_TRUE(haus);
    EXPECT_EQ(index.Pages(*haus), (std::vector<std::int32_t> { 2 }));
    // "Der" and "der" share one lowercase record, found on page 1 only.
    EXPECT_EQ(index.Pages(*index.FindWord("der")), (std::vector<std::int32_t> { 1 }));
    // The word after SkipNextWord never reaches the index.
    EXPECT_FALSE(index.FindWord("ausgelassen"));
    EXPECT_EQ(index.Postings().EntryWidth(), 0);

    // Kind 2: page 1 words 1..7, and from page 2 word 4 to the end of the text.
    IDs ids(false);
    ids.LoadRegionFile(base + QStringLiteral(".set"), {});
    EXPECT_TRUE(ids.FindRegion(2, 1, 1));
    EXPECT_TRUE(ids.FindRegion(2, 1, 7));
    EXPECT_FALSE(ids.FindRegion(2, 1, 8));
    // Kind 2 opens at page 2 word 4 and is never closed, so it covers word 5 ("Ende") up to the
    // end of the text.
    EXPECT_TRUE(ids.FindRegion(2, 2, 5));
    EXPECT_FALSE(ids.FindRegion(255, 1, 9));
}

TEST(IndexWriter, WidePackingAndEmptyVolume)
{
    // Wide packing must be read with IDs(true). The region of kind 2 still covers page 1 word 4.
    IndexBuilder wide(true);
    wide.AddPage(samplePages()[0], { 3, false });
    const IndexFileSet files = wide.Finish(true);
    QTemporaryDir dir;
    ASSERT_TRUE(files.Save(dir.path() + QStringLiteral("/Index")));
    IDs ids(true);
    ids.LoadRegionFile(dir.path() + QStringLiteral("/Index.set"), {});
    EXPECT_TRUE(ids.FindRegion(2, 1, 4));

    IndexBuilder empty;
    // A builder that got no pages still saves a set that opens with zero pages and zero words.
    ASSERT_TRUE(empty.Finish(false).Save(dir.path() + QStringLiteral("/Empty")));
    IndexFiles index;
    ASSERT_TRUE(index.OpenFiles(dir.path() + QStringLiteral("/Empty")));
    EXPECT_EQ(index.PageCount(), 0);
    EXPECT_EQ(index.WordCount(), 0);
    EXPECT_FALSE(index.FindWord("x"));
}

TEST(SyntheticVolume, SmallVolumeAgreesWithTheParse)
{
    // The generator draws its words from this system word list, so the test is skipped without it.
    if (!QFile::exists(QStringLiteral("/usr/share/dict/ngerman")))
        GTEST_SKIP() << "word list of the package wngerman missing";
    QTemporaryDir dir;
    SyntheticOptions options;
    options.pages = 7;
    options.words = 1000;
    options.outDir = dir.path();
    std::vector<SyntheticHeading> headings;
    QString error;
    ASSERT_TRUE(WriteSyntheticVolume(options, [&](const QString&, const std::vector<SyntheticHeading>& h) {
        headings = h;
        return true;
    }, &error)) << error.toStdString();
    // The generator reports one heading to the callback.
    EXPECT_EQ(headings.size(), 1u);
    IndexFiles index;
    ASSERT_TRUE(index.OpenFiles(dir.path() + QStringLiteral("/Data/Index")));
    expectAgreement(dir.path() + QStringLiteral("/Data/Text.dki"), index, 3);
    IDs ids(false);
    ids.LoadRegionFile(dir.path() + QStringLiteral("/Data/Index.set"), {});
    // A region of kind 0 covers page 3 word 2 but not word 50.
    EXPECT_TRUE(ids.FindRegion(0, 3, 2));
    EXPECT_FALSE(ids.FindRegion(0, 3, 50));
}

}
}
