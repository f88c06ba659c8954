/*
 * Tests the reader of the earlier passage format and its conversion into the current tab-separated
 * passage file. ReadOldPassages takes the volume number from the first line and splits the rest
 * into passages closed by "###". StellenConv::Convert checks the file against a FakeVolume,
 * refuses with a shown message when it cannot proceed, and otherwise writes the target. It takes
 * the context words from the volume's own page when the data build is OldDataVersion, and from a
 * conversion file named after the volume when it is not.
 */
#include "annotations/FakeVolume.h"

#include "annotations/ConvPos.h"
#include "annotations/Stellen.h"
#include "annotations/StellenConv.h"
#include "database/Record.h"
#include "support/ScriptedPrompts.h"

#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace folianto;
using namespace folianto::testing;

namespace {

// One passage of the earlier format: titles, page, range, label, number,
// colour, comment lines, "###".
QByteArray oldPassage(const char* range, const QByteArrayList& comment = {})
{
    // Every passage has the same titles, page 1, label "S." with number 12 and colour blau. Only
    // the range and the comment lines, placed before "###", vary.
    QByteArray text = "Goethe\r\nFaust\r\nNacht\r\n1\r\n" + QByteArray(range) + "\r\nS.\r\n12\r\nblau\r\n";
    for (const QByteArray& line : comment)
        text += line + "\r\n";
    return text + "###\r\n";
}

}

TEST(OldPassages, FirstLineNamesTheVolume)
{
    struct Case
    {
        const char* line;
        bool valid;
        int volume;
    };
    // A wrong product word, a non-number or an empty line give an invalid file with volume 0.
    const Case cases[] = {
        { "Folianto 1.0", true, 1 },
        { "Folianto Band 7, Auflage 1", true, 7 },
        { "Folianto Band 12, Auflage 1", true, 12 },
        { "Folianto Band 12", true, 12 },
        { "Folianto Band 7", false, 0 },
        { "Folianto Band x1, Auflage", false, 0 },
        { "Tessaro Band 7, Auflage 1", false, 0 },
        { "", false, 0 },
    };
    for (const Case& c : cases) {
        const OldPassageFile file = ReadOldPassages(QByteArray(c.line) + "\r\n");
        EXPECT_EQ(file.valid, c.valid) << c.line;
        EXPECT_EQ(file.volumeNumber, c.volume) << c.line;
    }
}

TEST(OldPassages, PassagesRangesCommentsAndAShortLastOne)
{
    // The last passage breaks off without its "###" and is dropped, so three remain. The
    // unreadable range "x-y" becomes 1 to 1, and a single 9 becomes 9 to 9.
    const QByteArray text = "Folianto Band 5, Auflage 2\r\n" + oldPassage("17-21", { "Erste Zeile", "zweite \"Zeile\"" })
        + oldPassage("9") + oldPassage("x-y") + "Ein\r\nzu\r\nkurzer\r\n4\r\n1\r\nS.\r\n2\r\nrot\r\n";
    const OldPassageFile file = ReadOldPassages(text);
    ASSERT_TRUE(file.valid);
    ASSERT_EQ(file.passages.size(), 3u);
    const OldPassage& first = file.passages[0];
    EXPECT_EQ(first.spalte1, QByteArray("Goethe"));
    EXPECT_EQ(first.page, 1);
    EXPECT_EQ(std::pair(first.first, first.last), std::pair(17, 21));
    EXPECT_EQ(first.konkLabel, QByteArray("S."));
    EXPECT_EQ(first.konkNumber, 12);
    EXPECT_EQ(first.colour, QByteArray("blau"));
    EXPECT_EQ(first.commentLines, (QByteArrayList { "Erste Zeile", "zweite \"Zeile\"" }));
    EXPECT_EQ(std::pair(file.passages[1].first, file.passages[1].last), std::pair(9, 9));
    EXPECT_EQ(std::pair(file.passages[2].first, file.passages[2].last), std::pair(1, 1));
    EXPECT_TRUE(file.passages[2].commentLines.isEmpty());
}

struct ConvFixture
{
    QTemporaryDir dir;
    FakeVolume volume;
    ScriptedPrompts prompts;

    ConvFixture()
    {
        volume.volumeNumber = 5;
        volume.dataBuild = StellenConv::OldDataVersion; // no conversion file needed
        // Atoms count the words and the gaps between them, so range 3 to 7 covers "nun ach
        // Philosophie", with "Habe" before it and the rest after.
        volume.AddPage("Habe nun ach Philosophie Juristerei und Medizin");
        volume.dataFolder = dir.path();
    }
    QString write(const QByteArray& bytes)
    {
        const QString path = dir.filePath(QStringLiteral("Stellen.mr5"));
        EXPECT_TRUE(WriteBytes(path, bytes));
        return path;
    }
};

TEST(StellenConv, WritesACurrentFileForTheEarlierDataVersion)
{
    ConvFixture f;
    const QString old = f.write("Folianto Band 5, Auflage 1\r\n" + oldPassage("3-7", { "eins", "zwei \"drei\"" }));
    const QString target = StellenConv::ConvertedFileName(old, 5);
    EXPECT_EQ(target, f.dir.filePath(QStringLiteral("Stellen.tq05")));
    ASSERT_EQ(StellenConv::Convert(f.volume, old, target, f.prompts), OldConversion::Converted);
    // The converted line holds page, three titles, the concordance "S., 12", colour, the comment
    // joined by 0x01 with double quotes turned single, pretext, text, posttext, first and last.
    EXPECT_EQ(ReadBytes(target),
        QByteArray("$$band=5$build=1$sort=_main$\r\n"
                   "1\tGoethe\tFaust\tNacht\tS., 12\tblau\teins\x01zwei 'drei'\tHabe\tnun ach Philosophie\t"
                   "Juristerei und Medizin\t3\t7\r\n"));
    // The converted file exists now; the next conversion picks another name
    // and never replaces it.
    EXPECT_EQ(StellenConv::ConvertedFileName(old, 5), f.dir.filePath(QStringLiteral("Stellen (2).tq05")));
    // An existing target is refused with TargetExists and stays as first written.
    EXPECT_EQ(StellenConv::Convert(f.volume, old, target, f.prompts), OldConversion::TargetExists);
    EXPECT_TRUE(ReadBytes(target).startsWith("$$band=5$build=1$"));
}

TEST(StellenConv, RefusesWhatItCannotConvert)
{
    ConvFixture f;
    const QString target = f.dir.filePath(QStringLiteral("Neu.tq05"));
    struct Case
    {
        QByteArray text;
        OldConversion result;
        const char* shown;
    };
    // Each refusal shows exactly one message and writes nothing.
    const Case cases[] = {
        { "Unsinn\r\n", OldConversion::Invalid, "Problem: Die Stellendatei ist ungültig." },
        { "Folianto Band 6, Auflage 1\r\n", OldConversion::OtherVolume,
            "Problem: Die Stellendatei ist nicht für diesen Band der Folianto." },
    };
    for (const Case& c : cases) {
        f.prompts.shown.clear();
        EXPECT_EQ(StellenConv::Convert(f.volume, f.write(c.text), target, f.prompts), c.result);
        EXPECT_EQ(f.prompts.shown, QStringList { QString::fromUtf8(c.shown) });
    }
    // Another data version needs its conversion file.
    f.volume.dataBuild = 300000;
    f.prompts.shown.clear();
    EXPECT_EQ(StellenConv::Convert(f.volume, f.write("Folianto Band 5, Auflage 1\r\n"), target, f.prompts),
        OldConversion::NoConversionFile);
    ASSERT_EQ(f.prompts.shown.size(), 1);
    EXPECT_TRUE(f.prompts.shown.first().startsWith(
        QStringLiteral("Konvertierungsproblem: Konvertierungshilfsdatei nicht gefunden: tq05_1.tqk\n")));
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST(StellenConv, TakesTheContextFromTheEarlierText)
{
    ConvFixture f;
    f.volume.dataBuild = 300000;
    // tq05_1.tqk with one page: "alter" (atom 1), "Text" (atom 3).
    auto i32 = [](std::int32_t v) {
        QByteArray b(4, '\0');
        qToLittleEndian(v, b.data());
        return b;
    };
    const QByteArray pool = "alterText";
    // The conversion file is built from little-endian 32-bit integers around the word pool
    // "alterText".
    QByteArray file = i32(ConvPos::Magic) + i32(0) + i32(1) + i32(64 + 9 + 12 + 2) + i32(64) + i32(9) + i32(64 + 9)
        + i32(2) + QByteArray(32, '\0') + pool + i32(0) + i32(5) + i32(9) + QByteArray("\x00\x41", 2) + i32(64 + 9 + 12)
        + i32(64 + 9 + 12 + 2);
    // Written in capitals, while the message above names the file in lowercase; the conversion
    // still finds it.
    ASSERT_TRUE(WriteBytes(f.dir.filePath(QStringLiteral("TQ05_1.TQK")), file));
    const QString old = f.write("Folianto Band 5, Auflage 1\r\n" + oldPassage("3"));
    const QString target = f.dir.filePath(QStringLiteral("Neu.tq05"));
    ASSERT_EQ(StellenConv::Convert(f.volume, old, target, f.prompts), OldConversion::Converted);
    Stellen table(Stellen::MarkKind);
    table.SetBand(&f.volume);
    // Loading the result back under this build reports NeedsConversion, yet the file already holds
    // the context words from the conversion file for range 3 to 3.
    ASSERT_EQ(table.LoadPassages(target, false, f.prompts).status, PassageLoad::NeedsConversion);
    EXPECT_TRUE(ReadBytes(target).contains("\talter\tText\t\t3\t3\r\n"));
}
