#include "annotations/Personen.h"

#include "authoring/VolumeInfoWriter.h"
#include "volume/Baende.h"
#include "volume/Catalogue.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace folianto;

namespace {

// Scrambling as the persons files have it, written out here rather than taken
// from the reader: every byte but NUL, CR and LF stands for (31 - byte) mod 256.
QByteArray scrambled(QByteArray plain)
{
    for (char& c : plain) {
        const auto b = static_cast<unsigned char>(c);
        if (b != 0x00 && b != 0x0A && b != 0x0D)
            c = static_cast<char>((31 - b) & 0xFF);
    }
    return plain;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray fieldOf(Personen& table, int row, int field)
{
    return table.GetCellText(Personen::Name, row, field);
}

// Volume "Maler" (number 11) lists persons in its own layout: name, birth
// date, its key, place, a column of its own, death date, its key, place,
// page; its rule adds the description "Maler" and drops its own column.
// Volume "Dichter" (number 12) has the persons layout as it is.
struct Library
{
    QTemporaryDir dir;
    Catalogue catalogue;
    std::unique_ptr<Baende> baende;

    Library()
    {
        PersonsRule maler;
        maler.files = { 0 };
        maler.steps = { { LineStep::Kind::Insert, 0, -1, "Maler" }, { LineStep::Kind::Delete, 5, 5, {} } };
        PersonsRule dichter;
        dichter.files = { 0, 1 };
        Edition a;
        a.major = 11;
        a.code = QStringLiteral("Maler");
        a.title = QStringLiteral("Maler der Romantik");
        a.persons = maler;
        Edition b;
        b.major = 12;
        b.code = QStringLiteral("Dichter");
        b.title = QStringLiteral("Dichter");
        b.persons = dichter;
        Edition c; // knows no persons
        c.major = 13;
        c.code = QStringLiteral("Ohne");
        catalogue = Catalogue({ a, b, c });
        for (const auto& [code, major] : { std::pair { "Maler", 11 }, std::pair { "Dichter", 12 }, std::pair { "Ohne", 13 } }) {
            authoring::VolumeInfoSource info;
            info.cdMajor = major;
            writeFile(dir.filePath(QStringLiteral("%1/Data/Tessaro.txt").arg(QLatin1String(code))),
                authoring::WriteVolumeInfo(info));
        }
        // The first line of a persons file is dropped, whatever it holds.
        writeFile(dir.filePath(QStringLiteral("Maler/Data/TABELLE0.TAB")),
            scrambled("$$\r\n"
                      "Friedrich, Caspar David\t5.9.1774\t+17740905\tGreifswald\txx\t7.5.1840\t+18400507\tDresden\t12\r\n"
                      "Runge, Philipp Otto\t23.7.1777\t+17770723\tWolgast\txx\t2.12.1810\t+18101202\tHamburg\t30\r\n"));
        writeFile(dir.filePath(QStringLiteral("Dichter/Data/tabelle0.tab")),
            scrambled("Kopfzeile\n"
                      "Heine, Heinrich\tDichter\t13.12.1797\t+17971213\tD\xFCsseldorf\t17.2.1856\t+18560217\tParis\t7\n"
                      "\n"
                      "Friedrich, Caspar David\tMaler\t5.9.1774\t+17740905\tGreifswald\t7.5.1840\t+18400507\tDresden\t99\t\n"));
        writeFile(dir.filePath(QStringLiteral("Dichter/Data/tabelle1.tab")),
            scrambled("$$\r\n\"Anonymus\tunbekannt\t\t+99999998\t\t\t+99999998\t\t3\r\n"));
        writeFile(dir.filePath(QStringLiteral("Ohne/Data/tabelle0.tab")), scrambled("$$\r\nNiemand\r\n"));
        baende = std::make_unique<Baende>(nullptr, catalogue, dir.path());
    }
};

}

TEST(PersonenTest, HandMadeBytesOfTwoVolumesMergeIntoOneTableSortedByName)
{
    // The scrambled header line is the bytes FB FB, the line end stays.
    ASSERT_EQ(scrambled("$$\r\n"), QByteArray("\xFB\xFB\r\n"));
    Library library;
    const auto sources = Personen::SourcesFor(*library.baende, 2);
    ASSERT_EQ(sources.size(), 3u);
    Personen table;
    ASSERT_TRUE(table.LoadPersons(sources));
    ASSERT_EQ(table.Count(), 5);
    // The leading quote of "Anonymus" is no letter: it sorts by the A.
    EXPECT_EQ(fieldOf(table, 0, Personen::Name), "\"Anonymus");
    // The same person in two volumes gives two rows, each with its volume.
    EXPECT_EQ(fieldOf(table, 1, Personen::Name), "Friedrich, Caspar David");
    EXPECT_EQ(fieldOf(table, 2, Personen::Name), "Friedrich, Caspar David");
    QByteArrayList volumes { fieldOf(table, 1, Personen::BandCode), fieldOf(table, 2, Personen::BandCode) };
    std::sort(volumes.begin(), volumes.end());
    EXPECT_EQ(volumes, (QByteArrayList { "Dichter", "Maler" }));
    EXPECT_EQ(fieldOf(table, 3, Personen::Name), "Heine, Heinrich");
    EXPECT_EQ(fieldOf(table, 3, Personen::GebOrt), "D\xFCsseldorf");
    // The line rule of "Maler": its description inserted, its own column gone.
    const int runge = 4;
    EXPECT_EQ(fieldOf(table, runge, Personen::Kurz), "Maler");
    EXPECT_EQ(fieldOf(table, runge, Personen::GebDat1), "+17770723");
    EXPECT_EQ(fieldOf(table, runge, Personen::GebOrt), "Wolgast");
    EXPECT_EQ(fieldOf(table, runge, Personen::SterbOrt), "Hamburg");
    // Line ends are not unscrambled into the page (CR would become 0x12).
    EXPECT_EQ(fieldOf(table, runge, Personen::Seite), "30");
    EXPECT_EQ(fieldOf(table, runge, Personen::BandCode), "Maler");
}

TEST(PersonenTest, ScopeAndRulesDecideWhichFilesAreRead)
{
    Library library;
    // Without page text no volume is "Meine Bände"; "Ohne" has no rule in any scope.
    for (const Personen::Source& source : Personen::SourcesFor(*library.baende, 1))
        EXPECT_TRUE(source.files.isEmpty()) << source.identifier.toStdString();
    const auto all = Personen::SourcesFor(*library.baende, 2);
    int files = 0;
    for (const Personen::Source& source : all) {
        files += static_cast<int>(source.files.size());
        if (source.identifier == QLatin1String("Ohne")) {
            EXPECT_TRUE(source.files.isEmpty());
        }
    }
    EXPECT_EQ(files, 3); // found without regard to case
}

TEST(PersonenTest, PersonLinesKeepTheLayoutWhateverTheLineEndsAndTrailingTabs)
{
    const QByteArray file = scrambled("$$\rA\tk\t\t\t\t\t\t\t5\t\r\n\r\nB\tk\n\nC") + QByteArray("\0D", 2);
    const QByteArrayList lines = Personen::PersonLines(file, {}, "Band");
    ASSERT_EQ(lines.size(), 3); // the data end at NUL
    EXPECT_EQ(lines[0], "\tA\tk\t\t\t\t\t\t\t5\tBand\t");
    EXPECT_EQ(lines[1], "\tB\tk\t\t\t\t\t\t\t\tBand\t");
    EXPECT_EQ(lines[2], "\tC\t\t\t\t\t\t\t\t\tBand\t");
}

TEST(PersonenTest, ProgressCountsVolumesThenFilesAndACancelKeepsWhatWasRead)
{
    Library library;
    const auto sources = Personen::SourcesFor(*library.baende, 2);
    std::vector<std::pair<QString, int>> reports;
    int maximum = 0;
    Personen table;
    ASSERT_TRUE(table.LoadPersons(sources, [&](const QString& text, int max, int position) {
        maximum = max;
        reports.emplace_back(text, position);
        return true;
    }));
    EXPECT_EQ(maximum, 2 * 3 + 19);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.front(), std::pair(QStringLiteral("Laden ..."), 0));
    EXPECT_EQ(reports.back(), std::pair(QStringLiteral("Bereit."), maximum));
    const auto added = std::find_if(reports.begin(), reports.end(),
        [](const auto& r) { return r.first == QStringLiteral("Hinzufügen ..."); });
    ASSERT_NE(added, reports.end());
    EXPECT_EQ(added->second, 3 + 1); // n + round(n * 1 / 3)

    // Cancelled after the first file was added: its persons stay, sorted.
    Personen cancelled;
    EXPECT_FALSE(cancelled.LoadPersons(sources, [](const QString& text, int, int) {
        return text != QStringLiteral("Hinzufügen ...");
    }));
    EXPECT_EQ(cancelled.Count(), 2);
    EXPECT_LT(QByteArray(fieldOf(cancelled, 0, Personen::Name)), QByteArray(fieldOf(cancelled, 1, Personen::Name)));
}

TEST(PersonenTest, PageOfARecordIsOneWhenNoNumber)
{
    Personen table;
    Record record(table);
    record.ParseLine("\tA\t\t\t\t\t\t\t\t17\tX\t");
    EXPECT_EQ(Personen::PageOf(record), 17);
    record.SetField(Personen::Seite, "x");
    EXPECT_EQ(Personen::PageOf(record), 1);
}
