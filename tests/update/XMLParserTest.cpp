// The lenient reader of the control file: tokens and tags exactly as the
// server's files have always been read, not as a strict XML parser would.

#include "update/XMLParser.h"

#include <QStringList>
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace folianto;

namespace {

using Tokens = QList<QByteArray>;

// "kind:text" for every token, so a whole run reads as one line.
Tokens tokens(const QByteArray& text, XMLParser& parser)
{
    parser.SetText(text);
    Tokens seen;
    XMLToken token;
    for (bool more = parser.FirstToken(token); more; more = parser.NextToken(token))
        seen << QByteArray::number(token.kind) + ':' + token.text;
    EXPECT_EQ(token.kind, XMLEnd);
    return seen;
}

Tokens tokens(const QByteArray& text)
{
    XMLParser parser;
    return tokens(text, parser);
}

}

TEST(XMLTokens, KindsOfTheText)
{
    const struct
    {
        QByteArray text;
        Tokens expected;
    } cases[] = {
        { "a b\tc", { "1:a", "2: ", "1:b", "2:\t", "1:c" } },
        // CR LF is one line end, a lone LF and a lone CR are one each.
        { "x\r\ny\nz\rw", { "1:x", "3:\r\n", "1:y", "3:\n", "1:z", "3:\r", "1:w" } },
        { "\r\r\n\n", { "3:\r", "3:\r\n", "3:\n" } },
        { "<>", { "4:" } },
        { "<!-- Kommentar -->", { "5:!-- Kommentar --" } },
        { "<!DOCTYPE x>", { "5:!DOCTYPE x" } },
        // A tag ends at the first ">", whatever quotes say.
        { "<a t=\"x>y\">", { "4:a t=\"x", "1:y\">" } },
        // A commented-out element is part of the declaration up to its first ">".
        { "<!-- <news headline=\"x\"> -->", { "5:!-- <news headline=\"x\"", "2: ", "1:-->" } },
        { "a<b>c", { "1:a", "4:b", "1:c" } },
        // ">" and everything from "=" up belongs to words; "<" ends them.
        { "a>b=c;d", { "1:a>b=c;d" } },
        { "\xe4\xf6\xfc\x7f", { "1:\xe4\xf6\xfc\x7f" } },
        // An unterminated tag ends reading.
        { "ab <news headline=\"x\"", { "1:ab", "2: " } },
        { "<", {} },
        // A zero byte ends the text.
        { QByteArray("ab\0<c>", 6), { "1:ab" } },
        { "", {} },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tokens(c.text), c.expected) << c.text.toStdString();
    }
}

TEST(XMLTokens, ControlCharactersGoToTheCallbackAndAreSkipped)
{
    XMLParser parser;
    std::vector<std::pair<int, qsizetype>> met;
    parser.SetControlCharHandler([&met](unsigned char byte, qsizetype offset) { met.emplace_back(byte, offset); });
    EXPECT_EQ(tokens("\x01x\x1fy\x0b\x0c", parser), (Tokens { "1:x", "1:y" }));
    EXPECT_EQ(met, (std::vector<std::pair<int, qsizetype>> { { 1, 0 }, { 0x1f, 2 }, { 0x0b, 4 }, { 0x0c, 5 } }));

    // Without a callback they are skipped all the same.
    EXPECT_EQ(tokens("\x02z\x03"), Tokens { "1:z" });
}

TEST(XMLTokens, FirstTokenRewinds)
{
    XMLParser parser;
    parser.SetText("eins zwei");
    XMLToken token;
    ASSERT_TRUE(parser.FirstToken(token));
    ASSERT_TRUE(parser.NextToken(token));
    ASSERT_TRUE(parser.NextToken(token));
    EXPECT_EQ(token.text, "zwei");
    EXPECT_FALSE(parser.NextToken(token));
    ASSERT_TRUE(parser.FirstToken(token));
    EXPECT_EQ(token.text, "eins");
}

TEST(XMLTags, WellFormedTags)
{
    const struct
    {
        QByteArray text;
        QByteArray name;
        unsigned char kind;
        std::vector<std::pair<QByteArray, QByteArray>> params;
    } cases[] = {
        { "news", "news", XMLOpeningTag, {} },
        { "news headline=\"Neu\" date='1.2.2024'", "news", XMLOpeningTag,
            { { "headline", "Neu" }, { "date", "1.2.2024" } } },
        { "/news", "news", XMLClosingTag, {} },
        { " \r\n\t/news  ", "news", XMLClosingTag, {} },
        { "news/", "news", XMLEmptyElementTag, {} },
        { "news / \r\n", "news", XMLEmptyElementTag, {} },
        { "software version=\"400200\"/", "software", XMLEmptyElementTag, { { "version", "400200" } } },
        // White space around "=", other quotes inside, no entity decoding.
        { "a x-y = \"eins 'zwei'\" z='sagt \"hi\"' e=\"&amp;&lt;\"", "a", XMLOpeningTag,
            { { "x-y", "eins 'zwei'" }, { "z", "sagt \"hi\"" }, { "e", "&amp;&lt;" } } },
        // Values need no blank between them.
        { "a b=\"1\"c=\"2\"", "a", XMLOpeningTag, { { "b", "1" }, { "c", "2" } } },
        { "a b=\"\"", "a", XMLOpeningTag, { { "b", "" } } },
        { "H2O", "H2O", XMLOpeningTag, {} },
    };
    XMLParser parser;
    for (const auto& c : cases) {
        XMLTagInfo tag;
        ASSERT_TRUE(parser.ParseTag(c.text, tag)) << c.text.toStdString();
        EXPECT_EQ(tag.name, c.name) << c.text.toStdString();
        EXPECT_EQ(tag.kind, c.kind) << c.text.toStdString();
        EXPECT_EQ(tag.params, c.params) << c.text.toStdString();
    }
}

TEST(XMLTags, MalformedTagsFail)
{
    const QByteArray cases[] = {
        "",
        "   ",
        "/",
        "/ news",             // the name must follow the slash
        "?xml version=\"1.0\"?", // declarations of XML are no tags here
        "!-- x --",
        "news a=1",           // unquoted value
        "news a=\"1",         // unterminated value
        "news a='1\"",        // quotes must match
        "news a",             // no "="
        "news a=",
        "news =\"1\"",        // no attribute name
        "news a:b=\"1\"",
        "news-item",          // "-" belongs to attribute names only
        "news/x",             // "/" followed by junk
        "news a=\"1\" / b",
        "/news/",             // a closing tag cannot be empty
        "/news a=\"1\"/",
    };
    XMLParser parser;
    for (const QByteArray& text : cases) {
        XMLTagInfo tag;
        EXPECT_FALSE(parser.ParseTag(text, tag)) << text.toStdString();
    }
}

TEST(XMLTags, LenientValuesStandWithoutQuotes)
{
    XMLParser parser;
    EXPECT_FALSE(parser.LenientValues());
    parser.SetLenientValues(true);
    XMLTagInfo tag;
    ASSERT_TRUE(parser.ParseTag("news a=1 b=\"zwei drei\" c=x/y", tag));
    EXPECT_EQ(tag.params,
        (std::vector<std::pair<QByteArray, QByteArray>> { { "a", "1" }, { "b", "zwei drei" }, { "c", "x/y" } }));
}

TEST(XMLTags, AttributesByExactNameAndWithoutLimit)
{
    XMLParser parser;
    XMLTagInfo tag;
    ASSERT_TRUE(parser.ParseTag("news headline=\"A\" Headline=\"B\" headline=\"C\"", tag));
    EXPECT_EQ(XMLParser::GetAttribute(tag, "headline"), "A");
    EXPECT_EQ(XMLParser::GetAttribute(tag, "Headline"), "B");
    EXPECT_EQ(XMLParser::GetAttribute(tag, "HEADLINE"), "");
    EXPECT_EQ(XMLParser::GetAttribute(tag, "url"), "");

    // Far more than the 99 pairs an old fixed table held.
    QByteArray many = "news";
    for (int i = 0; i < 250; ++i)
        many += " a" + QByteArray::number(i) + "=\"" + QByteArray::number(i) + "\"";
    ASSERT_TRUE(parser.ParseTag(many, tag));
    ASSERT_EQ(tag.params.size(), 250u);
    EXPECT_EQ(XMLParser::GetAttribute(tag, "a249"), "249");
}
