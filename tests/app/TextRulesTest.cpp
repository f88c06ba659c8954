/*
 * Tests stateless text helpers with fixed inputs and expected outputs: German keyword stemming and
 * the stop word list, search queries built from selected lines, transcription into Greek bytes,
 * number and version formatting, pen names, clamping of a wait gauge, Windows-1252 conversion and
 * the low-memory check on meminfo-style text.
 */
#include "app/Cp1252.h"
#include "app/Prompts.h"
#include "app/TextRules.h"
#include "app/Util.h"

#include <gtest/gtest.h>

using namespace folianto;

TEST(TextRules, StemKeyword)
{
    const struct {
        const char* word;
        const char* stem;
    } cases[] = {
        { "wohnungen", "wohn" },       // "en", then "ung"
        { "und", "" },                 // stop word
        { "daß", "" },                 // stop word outside ASCII
        { "hauses", "hau" },           // "es", then the "s" left over
        { "häuser", "häus" },          // "er" after no "s"/"e"
        { "kinder", "kind" },
        { "freiheit", "frei" },        // "heit" needs more than 6 letters left: freiheit has 8
        { "regelmäßig", "regel" },     // "mäßig"
        { "tage", "tag" },             // "e" dropped, "ag" too short for more
        { "esel", "esel" },
        { "lesbar", "les" },
    };
    // Inputs and expected stems are UTF-8 literals converted before comparing.
    for (const auto& c : cases)
        EXPECT_EQ(StemKeyword(QString::fromUtf8(c.word)), QString::fromUtf8(c.stem)) << c.word;
    // The stop words form one string separated by bars, and 162 bars are expected.
    EXPECT_EQ(StopWords().count('|'), 162);
}

TEST(TextRules, QueryFromLines)
{
    // A hyphen at a line end joins the word with the next line.
    EXPECT_EQ(QueryFromLines({ "Wissen-", "schaft ist" }), "Wissenschaft ist");
    // Punctuation and quotes are dropped and runs of blanks collapse to one.
    EXPECT_EQ(QueryFromLines({ "  Goethe,  „Faust“ (1808)  " }), "Goethe Faust 1808");
    // A hyphen inside a line becomes a blank.
    EXPECT_EQ(QueryFromLines({ "a-b", "c" }), "a b c");
    // The query is cut to 128 characters.
    EXPECT_EQ(QueryFromLines({ QString(200, 'x') }).size(), 128);
    // Letters outside ASCII pass through unchanged.
    EXPECT_EQ(QueryFromLines({ "Œuvre Ärger" }), "Œuvre Ärger");
}

TEST(TextRules, HitListQueryLeavesStopWordsOut)
{
    // words counts every word read, stop words and repeats included, while the query keeps each
    // remaining word once, joined by " & "; the second case reads five words and keeps only Liebe.
    const struct {
        QStringList lines;
        const char* query;
        int words;
    } cases[] = {
        { { "Philosophie, Juristerei und Medizin," }, "Philosophie & Juristerei & Medizin", 4 },
        { { "Die Liebe und die", "Liebe" }, "Liebe", 5 },
        { { "Wissen-", "schaft ist Macht" }, "Wissenschaft & Macht", 3 },
        { { "in der UNDERGROUND-Bahn" }, "underground & Bahn", 4 },
        { { "und oder aber" }, "", 3 },
        { { "„Faust“ (1808)" }, "Faust & 1808", 2 },
    };
    for (const auto& c : cases) {
        int words = 0;
        EXPECT_EQ(HitListQuery(c.lines, &words), QString::fromUtf8(c.query)) << c.lines.join('|').toStdString();
        EXPECT_EQ(words, c.words) << c.lines.join('|').toStdString();
    }
    QStringList many;
    for (int i = 0; i < 100; ++i)
        many << QStringLiteral("Wort%1").arg(i);
    // A hundred words must still fit in 128 characters, with the words kept in order from the
    // start.
    EXPECT_LE(HitListQuery(many).size(), 128);
    EXPECT_TRUE(HitListQuery(many).startsWith(QStringLiteral("Wort0 & Wort1 & ")));
}

TEST(TextRules, GreekFromTranscription)
{
    const struct {
        const char* latin; // Windows-1252
        const char* greek;
    } cases[] = {
        { "logos", "logoV" },          // final s
        { "philosophia", "jilosojia" },
        { "anthr\xF4pos", "anJrwpoV" }, // "th" -> J, omega
        { "Homeros", "\xA2OmeroV" },   // rough breathing before a capital
        { "angelos kai", "aggeloV kai" },
        { "psyche", "yuce" },
        { "rhetor", "^\xA2retor" },    // "rh" -> "*r", then "*" -> "^\xA2"
    };
    // Input and expected output are byte arrays, compared byte for byte.
    for (const auto& c : cases)
        EXPECT_EQ(GreekFromTranscription(c.latin), QByteArray(c.greek)) << c.latin;
}

TEST(TextRules, NumbersAndVersions)
{
    const struct {
        const char* in;
        const char* out;
    } dots[] = { { "", "" }, { "123", "123" }, { "1234", "1.234" }, { "123456", "123.456" },
        { "1234567", "1.234.567" }, { "1234567890", "1234.567.890" } };
    for (const auto& c : dots)
        EXPECT_EQ(ThousandsDots(c.in), c.out);
    // The number splits into n / 100000, then two digits of n / 1000 % 100, then three digits of n
    // % 1000: 312000 gives 3, 12 and 000.
    EXPECT_EQ(VersionText(1500), "0.01.500");
    EXPECT_EQ(VersionText(312000), "3.12.000");
    EXPECT_EQ(VersionText(400007), "4.00.007");
    EXPECT_EQ(PenName(2), "grün");
    // An index with no pen gives empty text, and an unknown name gives index 0.
    EXPECT_EQ(PenName(4), "");
    EXPECT_EQ(PenIndex("gelb"), 3);
    EXPECT_EQ(PenIndex("lila"), 0);
}

TEST(TextRules, WaitGaugeIsClampedTo65536Steps)
{
    // The expected results clamp every value into range: 70000 is cut to 65536, the position
    // 100000 follows it and 0 is raised to 1.
    const GaugeRange big = ClampGauge(0, 70000, 100000);
    EXPECT_EQ(big.minimum, 1);
    EXPECT_EQ(big.maximum, 65536);
    EXPECT_EQ(big.position, 65536);
    // With 50 above 10, the maximum rises to 50 and the position 20 is lifted to meet it.
    const GaugeRange inverted = ClampGauge(50, 10, 20);
    EXPECT_EQ(inverted.maximum, 50);
    EXPECT_EQ(inverted.position, 50);
}

TEST(TextRules, Cp1252RoundTripAndCase)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    // All 256 byte values must come back unchanged through a conversion to QString and back.
    EXPECT_EQ(ToCp1252(FromCp1252(all)), all);
    EXPECT_EQ(FromCp1252("\x80\x8A\x9F"), QString::fromUtf8("€ŠŸ"));
    EXPECT_EQ(Cp1252Lower(QByteArray("\xC4\x8A\x9F\xDF")), QByteArray("\xE4\x9A\xFF\xDF"));
    // A character with no Windows-1252 byte becomes a question mark.
    EXPECT_EQ(ToCp1252(QString::fromUtf8("α")), QByteArray("?"));
}

TEST(TextRules, LowOnMemoryReadsAvailableAndSwap)
{
    // With 8000 kB available, 4000 kB of free swap counts as low and 9000 kB does not; text
    // without any fields is not low.
    EXPECT_TRUE(LowOnMemory("MemTotal: 1000 kB\nMemAvailable: 8000 kB\nSwapFree: 4000 kB\n"));
    EXPECT_FALSE(LowOnMemory("MemAvailable: 8000 kB\nSwapFree: 9000 kB\n"));
    EXPECT_FALSE(LowOnMemory(""));
}
