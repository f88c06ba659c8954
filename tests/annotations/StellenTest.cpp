/*
 * Checks the passage table Stellen through its static helpers and through tables built in memory
 * or loaded from a file. The helpers derive file extensions from a volume number, build the
 * concordance text, map pen names and encode comments. Tables bound to a FakeVolume take their
 * captions from the volume or fall back to defaults, and take passage titles from a page's path.
 * Other tests cover deleting rows by range, blanking bytes that would break the file, placing each
 * value in its own field, and refusing new passages at MaxPassages.
 */
#include "annotations/FakeVolume.h"

#include "annotations/Stellen.h"
#include "app/Util.h"
#include "database/Record.h"
#include "support/ScriptedPrompts.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace folianto;
using namespace folianto::testing;

TEST(Stellen, PassageExtensions)
{
    // The number is written with two digits at least and is cut to its first three: 4567 gives
    // "tq456". Negative numbers use "tqx" and two digits, so -123 gives "tqx12" and -3 gives
    // "tqx03".
    const std::pair<int, const char*> cases[] = { { 5, "tq05" }, { 0, "tq00" }, { 7, "tq07" }, { 123, "tq123" },
        { 4567, "tq456" }, { -3, "tqx03" }, { -123, "tqx12" }, { -77, "tqx77" } };
    for (const auto& [number, extension] : cases)
        EXPECT_EQ(Stellen::PassageExtension(number), QString::fromLatin1(extension)) << number;
}

TEST(Stellen, OldPassageExtensions)
{
    // Numbers from 28 to 53 use "me" plus a letter, and out-of-range numbers such as 54 and -9
    // fall back to "mrk", the same as 1.
    const std::pair<int, const char*> cases[] = { { 0, "mrs" }, { -1, "mrt" }, { -2, "mru" }, { 1, "mrk" },
        { 2, "mr2" }, { 9, "mr9" }, { 10, "mra" }, { 19, "mrj" }, { 20, "mrz" }, { 21, "mrl" }, { 27, "mrr" },
        { 28, "mea" }, { 53, "mez" }, { 54, "mrk" }, { -3, "ms1" }, { -7, "ms5" }, { -8, "mx0" }, { -9, "mrk" } };
    for (const auto& [number, extension] : cases)
        EXPECT_EQ(Stellen::OldPassageExtension(number), QString::fromLatin1(extension)) << number;
}

TEST(Stellen, KonkTextCommentsAndPens)
{
    // Label and number are joined by ", "; a number of 0 is left out, and an empty label gives an
    // empty text whatever the number.
    EXPECT_EQ(Stellen::KonkText("S. 12", 3), QByteArray("S. 12, 3"));
    EXPECT_EQ(Stellen::KonkText("S. 12", 0), QByteArray("S. 12"));
    EXPECT_EQ(Stellen::KonkText("", 3), QByteArray());
    EXPECT_EQ(PenIndex(QStringLiteral("lila")), 0);
    EXPECT_EQ(PenIndex(QStringLiteral("gelb")), 3);
    EXPECT_EQ(PenName(4), QString());

    // CR LF and a lone LF both become 0x01, double quotes become single, and a tab becomes a
    // space. Decoding restores only CR LF, so quotes and tabs are lost, but re-encoding decoded
    // text gives the same bytes.
    const QByteArray stored = Stellen::EncodeComment("Erste Zeile\r\nmit \"Zitat\"\tund Tab\nletzte");
    EXPECT_EQ(stored, QByteArray("Erste Zeile\x01mit 'Zitat' und Tab\x01letzte"));
    EXPECT_EQ(Stellen::DecodeComment(stored), QByteArray("Erste Zeile\r\nmit 'Zitat' und Tab\r\nletzte"));
    EXPECT_EQ(Stellen::EncodeComment(Stellen::DecodeComment(stored)), stored);
}

TEST(Stellen, CaptionsComeFromTheVolumeOrTheDefaults)
{
    FakeVolume volume;
    Stellen plain(Stellen::MarkKind);
    plain.SetBand(&volume);
    EXPECT_EQ(plain.FieldCaption(Stellen::FSpalte1), QStringLiteral("Autor"));
    EXPECT_EQ(plain.FieldCaption(Stellen::FSpalte2), QStringLiteral("Buch"));
    EXPECT_EQ(plain.FieldCaption(Stellen::FSpalte3), QStringLiteral("Abschnitt"));
    EXPECT_EQ(plain.FieldCaption(Stellen::FKonk), QStringLiteral("Konkordanz"));
    EXPECT_EQ(plain.FieldCaption(Stellen::FPretext), QStringLiteral("Pre-Text"));
    EXPECT_EQ(plain.FieldCaption(Stellen::FAtomvon), QStringLiteral("Pos. von"));
    EXPECT_EQ(plain.DivisionCaption(), QStringLiteral("In Bücher einteilen"));

    // An empty third caption falls back to the default "Abschnitt"; the fifth caption is the
    // plural used in the division caption.
    volume.captions = { QStringLiteral("Bereich"), QStringLiteral("Band"), {}, QStringLiteral("Jahr"),
        QStringLiteral("Bände") };
    Stellen named(Stellen::SuchKind);
    named.SetBand(&volume);
    EXPECT_EQ(named.FieldCaption(Stellen::FSpalte1), QStringLiteral("Bereich"));
    EXPECT_EQ(named.FieldCaption(Stellen::FSpalte2), QStringLiteral("Band"));
    EXPECT_EQ(named.FieldCaption(Stellen::FSpalte3), QStringLiteral("Abschnitt"));
    EXPECT_EQ(named.FieldCaption(Stellen::FKonk), QStringLiteral("Jahr"));
    EXPECT_EQ(named.DivisionCaption(), QStringLiteral("In Bände einteilen"));

    // A topic table has five fields and its own table name, with a Prozent field.
    Stellen topics(Stellen::ThemKind);
    topics.SetBand(&volume);
    EXPECT_EQ(topics.FieldCount(), 5);
    EXPECT_EQ(topics.TableName(), QStringLiteral("them"));
    EXPECT_EQ(topics.FieldCaption(Stellen::FProzent), QStringLiteral("Prozent"));

    // The table reads the volume through its pointer, so a caption changed afterwards shows at
    // once; "Unsinn" as the plural gives no division caption.
    volume.captions[4] = QStringLiteral("Unsinn");
    EXPECT_EQ(named.DivisionCaption(), QString());
}

TEST(Stellen, PassageTitlesTakeLevelsOneThreeAndTheDeepest)
{
    FakeVolume volume;
    volume.paths[1] = { "Muster, Anna", "Gedichte", "", "Teil", "Erstes Buch" };
    volume.paths[2] = { "Materialien zu Leben und Werk", "", "", "", "" };
    volume.paths[3] = { "", "Nur zwei", "", "", "Tief" };
    using Titles = std::array<QByteArray, 3>;
    EXPECT_EQ(Stellen::PassageTitles(volume, 1), (Titles { "Muster, Anna", "Gedichte", "Erstes Buch" }));
    EXPECT_EQ(Stellen::PassageTitles(volume, 2), (Titles { "Materialien", "", "" }));
    EXPECT_EQ(Stellen::PassageTitles(volume, 3), (Titles { "", "", "Tief" }));
    // A page without a path gets three empty titles.
    EXPECT_EQ(Stellen::PassageTitles(volume, 9), (Titles {}));
}

TEST(Stellen, DeletePassageTakesEveryColourOfExactlyThatRange)
{
    Stellen table(Stellen::MarkKind);
    auto add = [&table](int page, int first, int last, const char* colour) {
        PassageValues values;
        values.page = page;
        values.first = first;
        values.last = last;
        values.colour = colour;
        ASSERT_TRUE(table.AddPassage(values));
    };
    add(4, 3, 5, "rot");
    add(4, 3, 5, "blau");
    add(4, 3, 6, "rot");
    add(5, 3, 5, "rot");
    add(14, 3, 5, "gelb");
    // Page, first and last must all match. The range 3 to 6 on page 4 and the range 3 to 5 on page
    // 5 stay, leaving three rows.
    table.DeletePassage(4, 3, 5);
    EXPECT_EQ(table.Count(), 3);
    table.DeleteColour(0);
    ASSERT_EQ(table.Count(), 1);
    EXPECT_EQ(table.GetRecord(0, Stellen::FSeite)->GetInt(Stellen::FSeite), 14);
}

TEST(Stellen, ValuesThatWouldBreakTheFileBecomeBlanks)
{
    Stellen table(Stellen::MarkKind);
    PassageValues values;
    values.page = 1;
    values.first = values.last = 1;
    // Tab, CR, LF and NUL each become a space, so CR LF gives two: "A B  C D". A 0x01 in the
    // comment stays, as it is the stored line separator.
    values.spalte1 = QByteArray("A\tB\r\nC", 6) + QByteArray(1, '\0') + "D";
    values.comment = "eins\x01zwei";
    ASSERT_TRUE(table.AddPassage(values));
    const Record* record = table.GetRecord(0, Stellen::FSeite);
    EXPECT_EQ(record->GetField(Stellen::FSpalte1), QByteArray("A B  C D"));
    EXPECT_EQ(record->GetField(Stellen::FKommentar), QByteArray("eins\x01zwei"));
}

// Every value of a passage lands in its own field, empty ones included, and
// the numbers are read as numbers.
TEST(Stellen, EveryValueLandsInItsField)
{
    Stellen table(Stellen::MarkKind);
    PassageValues values;
    values.page = 12;
    values.spalte1 = "Werk";
    values.spalte3 = "Kapitel";
    values.konkLabel = "A";
    values.konkNumber = 7;
    values.colour = "blau";
    values.pretext = "davor";
    values.text = "Wort";
    values.posttext = "danach";
    values.first = 30;
    values.last = 34;
    ASSERT_TRUE(table.AddPassage(values));
    const Record* record = table.GetRecord(0, Stellen::FSeite);
    ASSERT_TRUE(record);
    // Indexed by field number, so the loop relies on FSeite being field 0 and the twelve fields
    // running in this order up to FAtombis. Spalte2 and the comment stay empty.
    const QByteArray expected[] = { "12", "Werk", "", "Kapitel", Stellen::KonkText("A", 7), "blau", "", "davor", "Wort",
        "danach", "30", "34" };
    for (int field = Stellen::FSeite; field <= Stellen::FAtombis; ++field)
        EXPECT_EQ(record->GetField(field), expected[field]) << field;
    EXPECT_EQ(record->GetInt(Stellen::FSeite), 12);
    EXPECT_EQ(record->GetInt(Stellen::FAtomvon), 30);
    EXPECT_EQ(record->GetInt(Stellen::FAtombis), 34);
    // The last atom is kept as its text "34", two bytes long.
    EXPECT_EQ(record->FieldView(Stellen::FAtombis).size(), 2);
}

// A full table refuses further passages; the limit is reached here through a
// file, the way such a table comes about.
TEST(Stellen, FullTableRefusesNewPassages)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Voll.tq05"));
    QByteArray bytes = "$$band=5$build=300000$sort=_main$\r\n";
    bytes.reserve(Stellen::MaxPassages * 40);
    // Fifty passages per page: i from 0 to 49 fills page 1 with atoms 1 to 50, and i = 73 gives
    // page 2, atom 24. No two rows share page and range.
    for (int i = 0; i < Stellen::MaxPassages; ++i)
        bytes += QByteArray::number(1 + i / 50) + "\t\t\t\t\trot\t\t\tx\t\t" + QByteArray::number(1 + i % 50) + '\t'
            + QByteArray::number(1 + i % 50) + "\r\n";
    ASSERT_TRUE(WriteBytes(file, bytes));
    FakeVolume volume;
    Stellen table(Stellen::MarkKind);
    table.SetBand(&volume);
    ScriptedPrompts prompts;
    ASSERT_EQ(table.LoadPassages(file, false, prompts).status, PassageLoad::Loaded);
    ASSERT_EQ(table.Count(), Stellen::MaxPassages);
    PassageValues values;
    values.page = 1;
    // Once the count is at MaxPassages even a minimal passage is refused, and the count is left
    // unchanged.
    EXPECT_FALSE(table.AddPassage(values));
    EXPECT_EQ(table.Count(), Stellen::MaxPassages);
}
