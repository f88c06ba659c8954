/*
 * Checks that WriteVolumeInfo output reads back through VolumeInfo::Parse with every field intact,
 * while source labels are stored scrambled rather than as plain text. The second test pins the
 * scrambled hex of one short label so that a change in the scrambling shows up even if writer and
 * parser change together.
 */
#include "authoring/VolumeInfoWriter.h"
#include "volume/VolumeInfo.h"

#include <gtest/gtest.h>

using namespace folianto;
using namespace folianto::authoring;

TEST(VolumeInfoWriter, RoundTripsEveryKey)
{
    VolumeInfoSource source;
    source.cdMajor = -12;
    source.cdMinor = 4;
    source.softwareBuild = 312;
    // Set to false so the parse can only pass if the flag is really written, not defaulted.
    source.abbildungen = false;
    source.markCaptions = { QStringLiteral("Band"), QStringLiteral("Kapitel"), QString(), QStringLiteral("Absatz"),
        QStringLiteral("Teil") };
    source.tags = { QStringLiteral("Autor Name"), QStringLiteral("Titel") };
    source.sourceLabels = { QStringLiteral(u"Goethe: Werke, Bd. 1"), QStringLiteral(u"Schiller – Räuber") };
    source.title = QStringLiteral(u"Eigener Band");
    const QByteArray file = WriteVolumeInfo(source);
    // Blanks inside a tag are written as '#', and each line ends with CRLF.
    EXPECT_TRUE(file.contains("t0=Autor#Name\r\n"));
    // Label text must not appear in plain form; it only comes back after parsing.
    EXPECT_FALSE(file.contains("Goethe"));

    const VolumeInfo info = VolumeInfo::Parse(file, {});
    EXPECT_EQ(info.volumeNumber, -12);
    EXPECT_EQ(info.cdMinor, 4);
    // A build of 312 written by the writer reads back as 312000.
    EXPECT_EQ(info.softwareBuild, 312000);
    EXPECT_FALSE(info.hasImagePreview);
    EXPECT_EQ(info.markCaptions, source.markCaptions);
    EXPECT_EQ(info.tags, source.tags);
    EXPECT_EQ(info.sourceLabels, source.sourceLabels);
    EXPECT_EQ(info.title, source.title);
}

TEST(VolumeInfoWriter, ScrambledLabelsMatchTheHandComputedBytes)
{
    // Running byte from seed A7: 'A' (41) ^ A7 = E6; 'B' (42) ^ 41 = 03; 'C' (43) ^ 42 = 01.
    VolumeInfoSource source;
    source.sourceLabels = { QStringLiteral("ABC") };
    // A single label becomes key I0 of the [Index] section, one hex pair per character.
    EXPECT_TRUE(WriteVolumeInfo(source).contains("[Index]\r\nI0=E60301\r\n"));
}
