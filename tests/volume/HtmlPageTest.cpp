/*
 * Checks three HTML helpers against tables of inputs: decoding a register link to a lower-case
 * Windows-1252 word, taking a picture name from an image-library reference, and choosing between
 * Windows-1252 and UTF-8 for page text.
 */
#include "volume/HtmlPage.h"

#include <gtest/gtest.h>

using namespace folianto;

TEST(HtmlPage, RegisterLinksDecodeToTheRegisterWord)
{
    struct Case
    {
        QString link;
        QByteArray word;
    };
    // The scheme and the reg_ prefix match in any case, underscores become blanks and the word is
    // lower-cased. In "a%%41b" the first "%" sees "%4", which is not a valid pair, so it becomes a
    // blank; the second "%" then has only "41b" left and "1b" follows as plain text. Characters
    // outside Windows-1252, such as a Greek alpha, become "?".
    const std::vector<Case> cases = {
        { "file:///reg_Anna_Maria%20Mustermann", "anna maria mustermann" },
        { "FILE:///REG_Goethe,_Johann", "goethe, johann" },
        // Percent pairs in UTF-8; lower case comes first, so an encoded capital stays one.
        { "file:///reg_Ab%C3%A9lard", "ab\xE9lard" },
        { "file:///reg_%C3%84rger", "\xC4rger" },
        { "file:///reg_Abélard", "ab\xE9lard" },
        // An invalid pair is a blank; a "%" with fewer than two characters after it goes with them.
        { "file:///reg_a%zzb", "a b" },
        { "file:///reg_a%4", "a" },
        { "file:///reg_a%", "a" },
        { "file:///reg_a%%41b", "a 1b" },
        // Bytes that are no UTF-8 and characters Windows-1252 lacks.
        { "file:///reg_a%ffb", "a?b" },
        { "file:///reg_%CE%B1", "?" },
        { "file:///reg_", "" },
        { "http://example.org", "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeRegisterLink(c.link), c.word) << c.link.toStdString();
}

TEST(HtmlPage, PicturesOfTheImageLibraryAreNamedByTheirReference)
{
    struct Case
    {
        QString reference;
        std::optional<QByteArray> name;
    };
    // Only references that start with "/wiki_de/images/", in any case, give a name. The rest is
    // converted to Windows-1252 bytes, so ß becomes the single byte 0xDF, and an empty rest is an
    // empty name rather than no name.
    const std::vector<Case> cases = {
        { "/wiki_de/images/Rose.png", QByteArray("Rose.png") },
        { "/WIKI_DE/Images/rose", QByteArray("rose") },
        { "/wiki_de/images/Stra\u00dfe.jpg", QByteArray("Stra\xDF" "e.jpg") },
        { "/wiki_de/images/", QByteArray("") },
        { "wiki_de/images/Rose.png", std::nullopt },
        { "/wiki_de/imagesRose.png", std::nullopt },
        { "bilder/Rose.png", std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(HtmlPictureName(c.reference), c.name) << c.reference.toStdString();
}

TEST(HtmlPage, PagesAreWindows1252UnlessTheySayUtf8)
{
    // Without a marker the bytes are read as Windows-1252. A meta charset of UTF-8 in either
    // spelling, or a UTF-8 byte order mark, switches to UTF-8, and the mark itself is dropped from
    // the text.
    EXPECT_EQ(DecodeHtmlText("<p>Gr\xFC\xDF" "e</p>"), QString::fromUtf8("<p>Grüße</p>"));
    EXPECT_EQ(DecodeHtmlText("<meta charset=\"UTF-8\"><p>Gr\xC3\xBC\xC3\x9F" "e</p>"),
        QString::fromUtf8("<meta charset=\"UTF-8\"><p>Grüße</p>"));
    EXPECT_EQ(DecodeHtmlText("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\xC3\xBC"),
        QString::fromUtf8("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">ü"));
    EXPECT_EQ(DecodeHtmlText("\xEF\xBB\xBF\xC3\xBC"), QString::fromUtf8("ü"));
    EXPECT_EQ(DecodeHtmlText("<meta charset=windows-1252>\xFC"), QString::fromUtf8("<meta charset=windows-1252>ü"));
    // Empty input gives a null string.
    EXPECT_EQ(DecodeHtmlText(""), QString());
}
