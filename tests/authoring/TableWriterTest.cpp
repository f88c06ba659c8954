/*
 * Checks how record tables and table files are written and read back. WriteRecordTable turns rows
 * into the "$$" table format in several read modes, and MDB loads them with field definitions from
 * the built-in catalogue. ReadTableSource reads tab-separated sources. ResolveTableRows fills in
 * date keys and page numbers and gathers warnings. BuildVolume ties these together from a manifest
 * that names record tables and table files.
 */
#include "authoring/TableWriter.h"
#include "authoring/VolumeBuilder.h"
#include "authoring/VolumeSource.h"
#include "database/MDB.h"
#include "volume/Band.h"
#include "volume/Catalogue.h"
#include "volume/VolumeTables.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace folianto {
namespace {

// Creates missing parent folders first. If the file cannot be opened, the test fails.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A missing file reads as empty bytes, so a comparison fails rather than throwing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Fields are added in the definition's order, closed with AddFieldDone and only then loaded, in
// the given read mode.
std::unique_ptr<MDB> loaded(const TableDefinition& definition, const QString& path, int mode)
{
    auto table = std::make_unique<MDB>(definition.tableName, path, mode, static_cast<int>(definition.fields.size()), true);
    for (const FieldDef& field : definition.fields)
        table->AddField(field);
    table->AddFieldDone();
    table->LoadFromFile();
    return table;
}

const TableDefinition& personsOfGedenktage()
{
    // Uses the first variant of the first table set of catalogue entry 106, and assumes that entry
    // exists.
    return Catalogue::Builtin().byMajor(106)->tableSet.at(0).variants.at(0);
}

}

TEST(TableWriterTest, ScrambledTableBytesAsTheFileFormatDescribesThem)
{
    // "$$" CR LF, then "Ab" TAB "7" CR LF; every byte but CR and LF as (31 - b) mod 256.
    const QByteArray expected("\xFB\xFB\r\n\xDE\xBD\x16\xE8\r\n", 10);
    EXPECT_EQ(authoring::WriteRecordTable({ { "Ab", "7" } }, 1), expected);
    // Mode 0 writes the same lines unscrambled.
    EXPECT_EQ(authoring::WriteRecordTable({ { "Ab", "7" } }, 0), QByteArray("$$\r\nAb\t7\r\n"));
    // Mode 3 quotes each field and separates fields with semicolons. A double quote inside a field
    // becomes a single quote, and "#" becomes a blank.
    EXPECT_EQ(authoring::WriteRecordTable({ { "a;b", "x\"y#z" } }, 3), QByteArray("$$\r\n\"a;b\";\"x'y z\"\r\n"));
}

TEST(TableWriterTest, WrittenTablesLoadInEveryReadMode)
{
    QTemporaryDir dir;
    const TableDefinition& definition = personsOfGedenktage();
    const std::vector<QByteArrayList> rows = {
        { "Goethe, Johann Wolfgang von", "Dichter; Minister", "28.8.1749", "+17490828", "Frankfurt", "22.3.1832",
            "+18320322", "Weimar", "12" },
        { "Bach, Johann Sebastian", "Komponist", "21.3.1685", "+16850321", "Eisenach", "28.7.1750", "+17500728",
            "Leipzig", "3" },
    };
    // Every mode written here must load back through MDB in that same mode.
    for (const int mode : { 0, 1, 3, 4 }) {
        const QString path = dir.filePath(QStringLiteral("t%1.tab").arg(mode));
        writeFile(path, authoring::WriteRecordTable(rows, mode));
        const auto table = loaded(definition, path, mode);
        ASSERT_EQ(table->Count(), 2) << mode;
        // Row 0 is Bach, although Bach was written second: the loaded table is ordered by the
        // first field.
        EXPECT_EQ(table->GetCellText(0, 0, 0), "Bach, Johann Sebastian") << mode;
        // In mode 3 the semicolon inside "Dichter; Minister" is kept by the quoting.
        EXPECT_EQ(table->GetCellText(0, 1, 1), "Dichter; Minister") << mode;
        EXPECT_EQ(table->GetCellText(0, 1, 8), "12") << mode;
    }
}

TEST(TableWriterTest, SourcesGetTheirDateKeysAndPages)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.tsv"));
    // The first line names the fields. The blank line is dropped, leaving three rows.
    writeFile(path, "name\tkurz\tgebdat\tgebdat1\tgebort\tsterbdat\tsterbdat1\tsterbort\tseite\n"
                    "Goethe\tDichter\t28.8.1749\t\tFrankfurt\tum 1832\t\tWeimar\t#goethe\n"
                    "\n"
                    "Niemand\t\t\t\t\tirgendwann\t+1\t\t7\n"
                    "Fehlt\t\t\t\t\t\t\t\t#nirgends\n");
    const authoring::TableSource source = authoring::ReadTableSource(path);
    QStringList warnings;
    // Only the target "goethe" is known, on page 42.
    const auto pages = [](const QString& target) -> std::optional<int> {
        return target == QLatin1String("goethe") ? std::optional(42) : std::nullopt;
    };
    const auto rows = authoring::ResolveTableRows(source, &personsOfGedenktage(), pages, warnings);
    ASSERT_EQ(rows.size(), 3u);
    // An empty key column is filled from the date beside it: 28.8.1749 becomes "+17490828".
    EXPECT_EQ(rows[0][3], "+17490828");
    // "um 1832" has only a year, so month and day become zero.
    EXPECT_EQ(rows[0][6], "+18320000");
    // The "#goethe" page reference resolves through the callback to 42.
    EXPECT_EQ(rows[0][8], "42");
    EXPECT_EQ(rows[1][3], "+99999998"); // an empty date has the key of the empty date
    EXPECT_EQ(rows[1][6], "+1");        // a key given stays
    // The unknown target "#nirgends" becomes page "0" and leaves the single warning.
    EXPECT_EQ(rows[2][8], "0");
    EXPECT_EQ(warnings.size(), 1);      // the target not found

    // A source lacking the definition's columns fails when its rows are resolved.
    writeFile(path, "name\tseite\nA\t1\n");
    EXPECT_THROW(authoring::ResolveTableRows(authoring::ReadTableSource(path), &personsOfGedenktage(), pages, warnings),
        authoring::SourceError);
    // A row with more fields than the header fails when the file is read.
    writeFile(path, "a\tb\n1\t2\t3\n");
    EXPECT_THROW(authoring::ReadTableSource(path), authoring::SourceError);
}

TEST(TableWriterTest, TheBuilderWritesRecordTablesAndLinkedTableFiles)
{
    QTemporaryDir dir;
    const QString src = dir.filePath(QStringLiteral("src"));
    writeFile(src + QStringLiteral("/personen.tsv"),
        "name\tkurz\tgebdat\tgebdat1\tgebort\tsterbdat\tsterbdat1\tsterbort\tseite\n"
        "Händel, Georg Friedrich\tKomponist\t23.2.1685\t\tHalle\t14.4.1759\t\tLondon\t#haendel\n");
    writeFile(src + QStringLiteral("/monat.txt"), "{Titel}Gedenktage im Februar\nTag  Ereignis\n23.2. Händel\n");
    // The manifest maps volume file names to source files: a record table built from the TSV
    // source, and a table file copied from the text.
    writeFile(src + QStringLiteral("/band.fvs"), "volume: 106\ntitle: Kalender\n"
                                                 "record-table: tabelle0.tab | personen.tsv\n"
                                                 "table-file: Monat02.txt | monat.txt\n"
                                                 "---\n= Personen\n\nEinleitung.\n\n\\newpage\n\\target{haendel}Händel.\n\n"
                                                 "\\ref{Monat02.txt}{Februar}\n");
    const QString volume = dir.filePath(QStringLiteral("Band"));
    const authoring::BuildResult result = authoring::BuildVolume(src + QStringLiteral("/band.fvs"), volume);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_TRUE(result.warnings.isEmpty()) << result.warnings.join(QLatin1Char('\n')).toStdString();

    const auto table = loaded(personsOfGedenktage(), volume + QStringLiteral("/Data/tabelle0.tab"), 1);
    ASSERT_EQ(table->Count(), 1);
    // Table text is stored in Windows-1252, so "ä" becomes the single byte 0xE4.
    EXPECT_EQ(table->GetCellText(0, 0, 0), "H\xE4ndel, Georg Friedrich");
    EXPECT_EQ(table->GetCellText(0, 0, 3), "+16850223");
    EXPECT_EQ(table->GetCellText(0, 0, 8), "3"); // the title page, the heading's page, then Händel's
    // Table files are written with CR LF line ends and recoded to Windows-1252.
    EXPECT_EQ(readFile(volume + QStringLiteral("/Tables/Monat02.txt")),
        "{Titel}Gedenktage im Februar\r\nTag  Ereignis\r\n23.2. H\xE4ndel\r\n");

    Band band(volume);
    band.LoadInfo();
    EXPECT_EQ(band.TableDefinitions().size(), 3u);
    ASSERT_NE(band.PersonsTableRule(), nullptr);

    // Only table files of the volume's own names, and no folders.
    for (const char* bad : { "record-table: tabelle9.tab | personen.tsv", "table-file: ../x.txt | monat.txt",
             "table-file: a/b.txt | monat.txt" }) {
        writeFile(src + QStringLiteral("/bad.fvs"), QByteArray("volume: 106\ntitle: x\n") + bad + "\n---\nText\n");
        EXPECT_THROW(authoring::ReadVolumeSource(src + QStringLiteral("/bad.fvs")), authoring::SourceError) << bad;
    }
}

}
