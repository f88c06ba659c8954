/*
 * Tests link-name normalisation and the lookup of a name through an index saved in a volume's
 * Data/links, including a volume that has no such file.
 */
#include "authoring/IndexWriter.h"
#include "authoring/PageTextBuilder.h"
#include "volume/Links.h"
#include "volume/VolumeFolder.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace folianto {
namespace {

TEST(Links, NamesAreNormalisedAndFoundThroughTheHash)
{
    EXPECT_EQ(Links::Normalise("Kapitel 3.2"), "Kapitel32");
    // Spaces and dots are dropped; this case shows '-' and '_' dropped along with some high bytes
    // while others stay.
    EXPECT_EQ(Links::Normalise("a\x8a\x8b\xc0\xbf-_"), "a\x8a\xc0");

    QTemporaryDir dir;
    authoring::IndexBuilder builder;
    builder.AddPage(authoring::PageTextBuilder().EndOfPage().text(), { 3, false });
    builder.AddPage(authoring::PageTextBuilder().Word(QStringLiteral("Kapitel32"), true)
                        .Word(QStringLiteral("UND"), true).EndOfPage().text(), { 3, false });
    // The first page is empty, so both words sit on page 2, which Lookup returns.
    ASSERT_TRUE(builder.Finish(false).Save(dir.path() + QStringLiteral("/Data/links")));
    const VolumeFolder folder(dir.path());
    Links links(folder);
    // State is 0 before the first lookup loads the index, 1 once it is loaded, and 2 when there is
    // no links file.
    EXPECT_EQ(links.State(), 0);
    EXPECT_EQ(links.Lookup("Kapitel 3.2"), 2);
    EXPECT_EQ(links.State(), 1);
    // Found although the word was stored as "UND".
    EXPECT_EQ(links.Lookup("und"), 2);
    EXPECT_FALSE(links.Lookup("Kapitel 4"));
    EXPECT_FALSE(links.Lookup(""));

    QTemporaryDir empty;
    const VolumeFolder none(empty.path());
    Links missing(none);
    EXPECT_FALSE(missing.Lookup("Kapitel32"));
    EXPECT_EQ(missing.State(), 2);
}

}
}
