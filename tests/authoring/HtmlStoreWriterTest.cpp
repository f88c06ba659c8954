/*
 * Checks the HTML page store end to end. WriteHtmlStore saves pages under a folder, and HTMLStream
 * reads them back by name. BuildHtmlStore builds the data bytes and the text index in memory, so
 * their layout can be compared byte for byte. Names the index cannot hold are refused.
 */
#include "authoring/HtmlStoreWriter.h"
#include "volume/HTMLStream.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace folianto;
using namespace folianto::authoring;

TEST(HtmlStoreWriter, PagesReadBackByTheirWholeName)
{
    const std::vector<HtmlPage> pages = {
        { "Page10", "<p>zehn</p>" },
        { "Page1", "<p>eins</p>" },
        { "Leer", "" },
        { "mit Blank 7", "<html>\r\n<p>\xE4</p></html>" },
    };
    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(WriteHtmlStore(dir.path() + QStringLiteral("/Html"), pages, &error)) << error.toStdString();
    HTMLStream store{ VolumeFolder(dir.path()) };
    store.OpenIndex();
    EXPECT_EQ(store.PageCount(), 4);
    for (const HtmlPage& page : pages)
        EXPECT_EQ(store.ReadHtml(page.name), page.bytes) << page.name.constData();
    // A lookup must match the whole name, including case. "Page" (a prefix of "Page1" and
    // "Page10") and "page1" both give an empty result.
    EXPECT_EQ(store.ReadHtml("Page"), QByteArray());
    EXPECT_EQ(store.ReadHtml("page1"), QByteArray());
}

TEST(HtmlStoreWriter, IndexLinesFollowTheFileLayout)
{
    const std::vector<HtmlPage> pages = { { "A1", "12345" }, { "B", "xy" } };
    const auto files = BuildHtmlStore(pages);
    ASSERT_TRUE(files);
    // Each index line is name, bar, offset, tab, length, CR LF. "B" starts at 5, after the five
    // bytes of "A1", and runs for 2 bytes.
    EXPECT_EQ(files->index, "A1|0\t5\r\nB|5\t2\r\n");
    EXPECT_EQ(files->data, "12345xy");
}

TEST(HtmlStoreWriter, RefusesNamesTheIndexCannotHold)
{
    // Index lines are split by tab and CR LF, so a name holding one of these, or an empty name,
    // must fail with a message.
    for (const QByteArray& name : { QByteArray(), QByteArray("a\nb"), QByteArray("a\rb"), QByteArray("a\tb") }) {
        QString error;
        EXPECT_FALSE(BuildHtmlStore(std::vector<HtmlPage>{ { name, "x" } }, &error)) << name.constData();
        EXPECT_FALSE(error.isEmpty());
    }
    // Two pages with the same name are refused as well.
    EXPECT_FALSE(BuildHtmlStore(std::vector<HtmlPage>{ { "A", "x" }, { "A", "y" } }));
}
