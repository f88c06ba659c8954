#include "display/FontRanges.h"

#include <gtest/gtest.h>

using namespace folianto;

TEST(FontRanges, NamesFollowTheSetBitsInOrder)
{
    UnicodeRanges ranges;
    for (int bit : { 60, 7, 0, 15, 8, 127, 31 })
        ranges.set(bit);
    // Bits without a name in the table (15, 127) add nothing.
    EXPECT_EQ(UnicodeRangeNames(ranges),
        QStringList({ "Basic Latin", "Greek", "--", "General Punctuation", "Private Use Area" }));
    EXPECT_TRUE(UnicodeRangeNames(UnicodeRanges {}).isEmpty());

    UnicodeRanges all;
    all.words = { 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu };
    EXPECT_EQ(UnicodeRangeNames(all).size(), 34);
}

TEST(FontRanges, DejaVuSansListsLatinAndGreekFromItsOwnSignature)
{
    const QStringList names = UnicodeRangeNames(FontSignature(QStringLiteral("DejaVu Sans")));
    for (const char* expected : { "Basic Latin", "C1 Controls and Latin-1 Supplement", "Greek", "Cyrillic" })
        EXPECT_TRUE(names.contains(QString::fromLatin1(expected))) << expected << ": " << names.join(", ").toStdString();
    EXPECT_LT(names.indexOf("Basic Latin"), names.indexOf("Greek"));

    // The page fonts' Windows names give their metric twins' ranges.
    EXPECT_TRUE(UnicodeRangeNames(FontSignature(QStringLiteral("Times New Roman"))).contains("Basic Latin"));
    EXPECT_TRUE(PageFontChoices().contains("Times New Roman"));
    EXPECT_TRUE(PageFontChoices().contains("DejaVu Sans"));
    // A family that is not installed has no signature (not the stand-in's).
    EXPECT_TRUE(UnicodeRangeNames(FontSignature(QStringLiteral("Keine Solche Schrift"))).isEmpty());
}
