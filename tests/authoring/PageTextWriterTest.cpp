/*
 * Checks PageTextBuilder and WriteTextDki against the reader. A page holding every token code is
 * written in format versions 1 to 4, read back through SeitenStream and parsed by PageModel. The
 * bytes and the sequence of atom codes must come back unchanged. Further checks cover the header
 * layout of both formats, how words are coded, and the inputs the writer rejects by throwing.
 */
#include "volume/HandBytes.h"

#include "authoring/PageTextBuilder.h"
#include "authoring/TextDkiWriter.h"
#include "volume/IntelliStream.h"
#include "volume/PageModel.h"
#include "volume/PageTokens.h"
#include "volume/SeitenStream.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace folianto;
using namespace folianto::authoring;
using namespace folianto::testing;

namespace {

// One token of every code 0..180 (end of page last), built through the writer's own helpers where it has one.
QByteArray everyToken(std::vector<int>& expectedCodes)
{
    // Blank is expected as -1 because the parse marks it inserted. A word written with its blank
    // flag adds a second, inserted atom.
    PageTextBuilder page;
    for (int code = 0; code <= Token::HighestCode; ++code) {
        const auto c = static_cast<std::uint8_t>(code);
        if (code == Token::EndOfPage)
            continue;
        expectedCodes.push_back(code == Token::Blank ? -1 : code);
        switch (code) {
        case Token::Word:
            page.Word(QStringLiteral(u"Straße"), true);
            expectedCodes.push_back(-1);
            break;
        case Token::HiddenWord:
            page.HiddenWord(QStringLiteral(u"λόγος"));
            break;
        case Token::IndexWord:
            page.IndexWord(QStringLiteral("Stichwort"));
            break;
        case Token::SkipNextWord:
            page.SkipNextWord(QStringLiteral("x"));
            break;
        case Token::Picture:
        case Token::InlinePicture:
            page.Picture(code == Token::InlinePicture, 300, 200, QStringLiteral("bild.jpg"));
            break;
        case Token::LinkToPage:
            page.LinkToPage(12, QStringLiteral("Ziel"));
            break;
        case Token::BookPage:
        case Token::Tab:
        case Token::AbsoluteY:
            page.CodeWord16(c, 4711);
            break;
        case Token::PageLink:
        case Token::BibliographicNote:
            page.CodeInt32(c, 99);
            break;
        case Token::RuleStart:
            page.RuleStart(1, -5);
            break;
        case Token::BookPageReference:
            page.BookPageReference(1, 17, 300);
            break;
        case 165:
            page.Token165("abcde", "xyz");
            break;
        // These codes carry a text payload and are written through CodeText.
        case 11: case 14: case 19: case 20: case 150: case 162:
            page.CodeText(c, QStringLiteral("text"));
            break;
        case 160:
            page.AnyToken(c, "\x05", "zz");
            break;
        case 179:
            page.AnyToken(c, "\x01\x02\x03\x04", "name");
            break;
        default: {
            // TokenFixedSize counts the code byte, so size - 1 payload bytes follow it.
            const int size = TokenFixedSize(c);
            page.AnyToken(c, QByteArray(size - 1, '\x02'));
        }
        }
    }
    page.EndOfPage();
    // End of page is skipped in the loop and placed last.
    expectedCodes.push_back(Token::EndOfPage);
    return page.text();
}

// Inserted atoms map to -1, so they are compared by position only, not by code.
std::vector<int> parsedCodes(const PageModel& page)
{
    std::vector<int> codes;
    for (const Atom& atom : page.atoms())
        codes.push_back(atom.inserted ? -1 : atom.code);
    return codes;
}

}

TEST(PageTextWriter, EveryTokenRoundTripsInEveryFormatVersion)
{
    std::vector<int> expected;
    const QByteArray text = everyToken(expected);
    for (int version : { 1, 2, 3, 4 }) {
        SCOPED_TRACE(version);
        // Page 1 is the single byte 3, so the page under test is read as page 2.
        const QByteArray file = WriteTextDki({ Bytes({ 3 }), text }, version);
        SeitenStream stream(IntelliStream::FromBytes(file));
        ASSERT_TRUE(stream.IsOpen());
        EXPECT_EQ(stream.FormatVersion(), version);
        PageRecord record;
        ASSERT_TRUE(stream.ReadPage(2, record));
        EXPECT_EQ(record.text, text);
        const PageModel page = PageModel::Parse(record, { version, false });
        EXPECT_TRUE(page.Complete());
        EXPECT_EQ(parsedCodes(page), expected);
        // Atom and word capacities exist only from version 2 on, and must equal the parse's
        // counts.
        if (version >= 2) {
            EXPECT_EQ(record.atomCapacity, page.AtomCount());
            EXPECT_EQ(record.wordCapacity, page.WordCount());
        }
    }
}

TEST(PageTextWriter, WritesTheHeaderLayoutOfBothFormats)
{
    const QByteArray page = Bytes({ 1, 2, 'a', 'b', 3 });
    // Version 1: page count, a 32-bit value, then the page's 16-bit length and its bytes.
    EXPECT_EQ(WriteTextDki({ page }, 1), Le32(1) + Le32(8) + Le16(5) + page);
    // Version 3 begins with a signature, the version and the page count. The page length is
    // followed by two 16-bit values, 2 and 1, equal to this page's atom and word counts.
    EXPECT_EQ(WriteTextDki({ page }, 3), Bytes({ 0xCC, 0x24, 0x19, 0 }) + Le32(3) + Le32(1) + Le32(16) + Le16(5)
            + Le16(2) + Le16(1) + page);
}

TEST(PageTextWriter, WordsAreCodedWithEscapesAndTheBlankFlag)
{
    PageTextBuilder page;
    page.Word(QStringLiteral(u"aα"), true).Word(QStringLiteral(u"€")).EndOfPage();
    // Only the first word sets the blank flag, and only its length byte has the high bit. α goes
    // out as an escape, € as its single Windows-1252 byte.
    EXPECT_EQ(page.text(), Bytes({ 1, 0x83, 'a', 4, 182, 1, 1, 0x80, 3 }));
    // A 128-character word is too long. BookPage needs more than one payload byte. Code 181 lies
    // past the highest code. A 70000-byte page does not fit a 16-bit length.
    EXPECT_THROW(PageTextBuilder().Word(QString(128, u'x')), std::invalid_argument);
    EXPECT_THROW(PageTextBuilder().AnyToken(Token::BookPage, "\x01"), std::invalid_argument);
    EXPECT_THROW(PageTextBuilder().AnyToken(181), std::invalid_argument);
    EXPECT_THROW(WriteTextDki({ QByteArray(70000, '\x02') }, 4), std::invalid_argument);
}
