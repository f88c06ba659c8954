/*
 * Tests the automatic loading and saving of a volume's marks file through MarkerFile, and the CSV
 * and Markdown exports of PassageRows. Each MarkerFile test builds a Window that ties a mark table
 * to a FakeVolume and collects the prompts shown through ScriptedPrompts. What AutoLoad finds
 * decides MayOverwrite, and that flag decides whether a later AutoSave replaces the file or writes
 * a new one beside it. The exports take a table and a list of its records and return UTF-8 bytes,
 * which the tests compare as text.
 */
#include "annotations/FakeVolume.h"

#include "annotations/Marker.h"
#include "annotations/MarkerFile.h"
#include "annotations/PassageRows.h"
#include "annotations/Stellen.h"
#include "database/Record.h"
#include "support/ScriptedPrompts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace folianto;
using namespace folianto::testing;

namespace {

// Bundles what one open volume window holds: a mark table bound to the shared FakeVolume, the
// marker painted from it, and the prompts shown. The volume is held by reference, so it must
// outlive the Window; two Windows over one volume stand for closing and reopening.
struct Window
{
    FakeVolume& volume;
    Stellen table { Stellen::MarkKind };
    Marker marker;
    ScriptedPrompts prompts;

    // SetBand binds the table to the volume; a table with no volume has its files refused as
    // WrongVolume.
    explicit Window(FakeVolume& v) : volume(v) { table.SetBand(&volume); }
    // Adds a passage to the table alone and leaves marker untouched, so the marks reach a marker
    // only through a later load.
    void mark(int page, int first, int last, const char* colour)
    {
        PassageValues values;
        values.page = page;
        values.first = first;
        values.last = last;
        values.colour = colour;
        table.AddPassage(values);
    }
};

}

// A first Window finds no file, saves nothing while its table is empty, then saves two marks. A
// second Window over the same path loads them back.
TEST(MarkerFile, MarksSurviveClosingAndOpening)
{
    QTemporaryDir dir;
    FakeVolume volume;
    // The marker folder is made when missing.
    const QString path = dir.filePath(QStringLiteral("Stellen/Stellen.tq05"));
    {
        Window first(volume);
        MarkerFile file(path);
        // A missing file may be created, so MayOverwrite is true right after this load.
        EXPECT_EQ(file.AutoLoad(first.table, first.marker, first.prompts), PassageLoad::Missing);
        EXPECT_TRUE(file.MayOverwrite());
        // With no passages nothing is written, and Nothing is returned.
        EXPECT_EQ(file.AutoSave(first.table, first.prompts), MarkerFile::Saved::Nothing);
        first.mark(2, 1, 3, "rot");
        first.mark(1, 5, 5, "gelb");
        EXPECT_EQ(file.AutoSave(first.table, first.prompts), MarkerFile::Saved::Saved);
    }
    Window second(volume);
    MarkerFile file(path);
    EXPECT_EQ(file.AutoLoad(second.table, second.marker, second.prompts), PassageLoad::Loaded);
    // The load fills the marker as well as the table. Entries come back sorted by page, so the
    // page 1 yellow mark comes first although it was added second.
    EXPECT_EQ(second.marker.Entries(),
        (std::vector<MarkEntry> { { 1, 5, 5, MarkColour::Yellow }, { 2, 1, 3, MarkColour::Red } }));
    // A table just loaded matches its file, so it is not modified, and a clean load shows no
    // prompt.
    EXPECT_FALSE(second.table.Modified());
    EXPECT_TRUE(second.prompts.shown.isEmpty());
}

// A file that was not loaded may hold someone's marks: it is never written over.
TEST(MarkerFile, AFileNotLoadedIsNeverOverwritten)
{
    // Both headers are refused: the first names another band, the second an old build. Either way
    // the file stays unloaded.
    const char* const headers[] = { "$$band=6$build=300000$\r\n", "$$band=5$build=2$\r\n" };
    for (const char* header : headers) {
        QTemporaryDir dir;
        FakeVolume volume;
        const QString path = dir.filePath(QStringLiteral("Stellen.tq05"));
        // The row after the header belongs to someone else and must stay on disk unchanged.
        const QByteArray theirs = QByteArray(header) + "3\t\t\t\t\trot\t\t\tfremd\t\t1\t1\r\n";
        ASSERT_TRUE(WriteBytes(path, theirs));
        Window window(volume);
        MarkerFile file(path);
        EXPECT_NE(file.AutoLoad(window.table, window.marker, window.prompts), PassageLoad::Loaded);
        EXPECT_FALSE(file.MayOverwrite());
        window.mark(1, 1, 1, "blau");
        // Prompts from the refused load are cleared, so only the save's notice is counted below.
        window.prompts.shown.clear();
        // SavedElsewhere means the marks go to a new name beside the file, Stellen (2).tq05, and
        // FileName follows them to it. The original bytes stay as they were.
        EXPECT_EQ(file.AutoSave(window.table, window.prompts), MarkerFile::Saved::SavedElsewhere);
        EXPECT_EQ(ReadBytes(path), theirs);
        EXPECT_EQ(file.FileName(), dir.filePath(QStringLiteral("Stellen (2).tq05")));
        // The new file carries the table's own band and the current build, not the header of the
        // refused file.
        EXPECT_TRUE(ReadBytes(file.FileName()).startsWith("$$band=5$build=300000$"));
        ASSERT_EQ(window.prompts.shown.size(), 1);
        EXPECT_TRUE(window.prompts.shown.first().startsWith(QStringLiteral("Hinweis: ")));
    }
}

// Making the folder fails because a plain file named Datei is in the way. The save returns Failed
// and the table stays modified, so the marks are not lost. Exactly one Problem prompt names the
// file.
TEST(MarkerFile, FailedSaveIsToldAndKeepsTheChanges)
{
    QTemporaryDir dir;
    FakeVolume volume;
    Window window(volume);
    // A folder that cannot be made: a file of that name is in the way.
    ASSERT_TRUE(WriteBytes(dir.filePath(QStringLiteral("Datei")), "x"));
    MarkerFile file(dir.filePath(QStringLiteral("Datei/Stellen.tq05")));
    window.mark(1, 1, 1, "rot");
    EXPECT_EQ(file.AutoSave(window.table, window.prompts), MarkerFile::Saved::Failed);
    EXPECT_TRUE(window.table.Modified());
    ASSERT_EQ(window.prompts.shown.size(), 1);
    EXPECT_EQ(window.prompts.shown.first(),
        QStringLiteral("Problem: Die Datei %1 konnte nicht gespeichert werden.").arg(file.FileName()));
}

// The automatic save replaces a loaded file only after keeping its last state.
TEST(MarkerFile, AReplacedFileIsKeptAsBak)
{
    // The first Window saves without any load, which creates the file. Its bytes are read back to
    // compare with the backup later.
    QTemporaryDir dir;
    FakeVolume volume;
    const QString path = dir.filePath(QStringLiteral("Stellen.tq05"));
    {
        Window first(volume);
        MarkerFile file(path);
        first.mark(2, 1, 3, "rot");
        ASSERT_EQ(file.AutoSave(first.table, first.prompts), MarkerFile::Saved::Saved);
    }
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray before = saved.readAll();
    saved.close();
    Window second(volume);
    MarkerFile file(path);
    ASSERT_EQ(file.AutoLoad(second.table, second.marker, second.prompts), PassageLoad::Loaded);
    second.mark(4, 2, 2, "blau");
    // This save replaces a loaded file, so the file's previous content is first kept under the
    // path plus .bak.
    EXPECT_EQ(file.AutoSave(second.table, second.prompts), MarkerFile::Saved::Saved);
    QFile backup(path + QStringLiteral(".bak"));
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
    // The backup holds the bytes of the first save, not those of the second.
    EXPECT_EQ(backup.readAll(), before);
}

// Topic rows (score where the concordance stands) pasted into the marks list
// keep their page and titles in the right fields.
TEST(PassageRows, ClonesFieldsByName)
{
    FakeVolume volume;
    Stellen topics(Stellen::ThemKind);
    topics.SetBand(&volume);
    ASSERT_TRUE(topics.AddTopicPassage("Buch", "Kapitel", "Abschnitt", 7, 93));
    Stellen marks(Stellen::MarkKind);
    marks.SetBand(&volume);
    Record* topic = topics.GetRecord(0, 0);
    ASSERT_NE(topic, nullptr);
    // ClonePassageByName builds a new record for the marks table from the fields both tables name
    // alike. The topic's page lands in FSeite and its first and third titles in FSpalte1 and
    // FSpalte3, while FKonk stays empty.
    std::unique_ptr<Record> copy = ClonePassageByName(*topic, marks);
    EXPECT_EQ(copy->GetField(Stellen::FSeite), "7");
    EXPECT_EQ(copy->GetField(Stellen::FSpalte1), "Buch");
    EXPECT_EQ(copy->GetField(Stellen::FSpalte3), "Abschnitt");
    EXPECT_EQ(copy->GetField(Stellen::FKonk), "");
}

// Rows for other programs: UTF-8, quoted where a value holds a comma or a line
// end (the table itself stores a double quote as '); the comment's line ends kept.
TEST(PassageRows, CsvAndMarkdownExport)
{
    FakeVolume volume;
    Stellen marks(Stellen::MarkKind);
    marks.SetBand(&volume);
    PassageValues values;
    values.page = 12;
    values.spalte1 = "K\xF6ln, Stadt";
    values.colour = "gr\xFCn";
    // EncodeComment turns the comment into its stored form. The export decodes it again, so the
    // CRLF comes out as a single LF inside the quoted value.
    values.comment = Stellen::EncodeComment("erste\r\nzweite \"Zeile\"");
    values.text = "Text";
    marks.AddPassage(values);
    const std::vector<const Record*> rows { marks.GetRecord(0, 0) };
    const QString csv = QString::fromUtf8(PassagesAsCsv(marks, rows));
    // The header names eight columns and the row fills all eight: empty Buch, Abschnitt and Zitat
    // still take their commas, and the row ends with CRLF. The single bytes for ö and ü come out
    // as UTF-8.
    EXPECT_EQ(csv.toStdString(),
        QStringLiteral("Seite,Autor,Buch,Abschnitt,Farbe,Kommentar,Text,Zitat\r\n"
                       "12,\"Köln, Stadt\",,,grün,\"erste\nzweite 'Zeile'\",Text,\r\n").toStdString());
    const QString markdown = QString::fromUtf8(PassagesAsMarkdown(marks, rows));
    // Markdown puts the page in bold, then the first title and the colour in parentheses on the
    // same line, and the text as an indented quote below.
    EXPECT_TRUE(markdown.startsWith(QStringLiteral("- **Seite 12** — Köln, Stadt (grün)\n  > Text\n"))) << markdown.toStdString();
}

// A marks file with a stray NUL byte: the marks before it are shown and the
// user is told; the automatic save writes beside the file, never over it.
TEST(MarkerFile, AFileReadOnlyInPartIsToldAndNeverOverwritten)
{
    QTemporaryDir dir;
    FakeVolume volume;
    const QString path = dir.filePath(QStringLiteral("Stellen.tq05"));
    // One good row, then a NUL byte, then a second row that is never read.
    QByteArray damaged = "$$band=5$build=300000$sort=_main$\r\n1\t\t\t\t\trot\t\t\ta\t\t1\t1\r\n";
    damaged += '\0';
    damaged += "2\t\t\t\t\tblau\t\t\tb\t\t1\t1\r\n";
    ASSERT_TRUE(WriteBytes(path, damaged));
    Window window(volume);
    MarkerFile file(path);
    // Incomplete: only the row before the NUL is in the table (Count 1), and one prompt calls the
    // file damaged. The table is not modified because it matches what was read.
    EXPECT_EQ(file.AutoLoad(window.table, window.marker, window.prompts), PassageLoad::Incomplete);
    EXPECT_EQ(window.table.Count(), 1);
    ASSERT_EQ(window.prompts.shown.size(), 1);
    EXPECT_TRUE(window.prompts.shown.first().contains(QStringLiteral("beschädigt")));
    EXPECT_FALSE(window.table.Modified());
    // A file read only in part is handled like a refused one: MayOverwrite is false, the save goes
    // beside the file, the damaged bytes stay, and no .bak is made.
    EXPECT_FALSE(file.MayOverwrite());
    window.mark(3, 1, 1, "gelb");
    EXPECT_EQ(file.AutoSave(window.table, window.prompts), MarkerFile::Saved::SavedElsewhere);
    EXPECT_EQ(ReadBytes(path), damaged);
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".bak")));
}

// The title columns are headed as the passage list heads them, and the
// typographic characters of titles and comments reach the UTF-8 file.
TEST(PassageRows, CsvHeadsTitlesAsTheListAndKeepsTypography)
{
    FakeVolume volume;
    // The first three captions head the title columns in place of Autor, Buch and Abschnitt.
    volume.captions = { QStringLiteral("Buchstabe"), QStringLiteral("Autor"), QStringLiteral("Abschnitt"), {}, {} };
    Stellen marks(Stellen::MarkKind);
    marks.SetBand(&volume);
    PassageValues values;
    values.page = 3;
    values.spalte1 = "A";
    // Single bytes for typographic quotes and a dash. The checks below expect them as the matching
    // Unicode characters in both the CSV and the Markdown.
    values.spalte2 = "\x84" "Faust\x93 \x96 Goethe";
    values.comment = Stellen::EncodeComment("it\x92s");
    marks.AddPassage(values);
    const std::vector<const Record*> rows { marks.GetRecord(0, 0) };
    // Splitting on CRLF gives the header line and then the row.
    const QStringList lines = QString::fromUtf8(PassagesAsCsv(marks, rows)).split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0].toStdString(), "Seite,Buchstabe,Autor,Abschnitt,Farbe,Kommentar,Text,Zitat");
    EXPECT_TRUE(lines[1].contains(QString::fromUtf8("\u201EFaust\u201C \u2013 Goethe"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains(QString::fromUtf8("it\u2019s"))) << lines[1].toStdString();
    const QString markdown = QString::fromUtf8(PassagesAsMarkdown(marks, rows));
    EXPECT_TRUE(markdown.contains(QString::fromUtf8("\u201EFaust\u201C \u2013 Goethe"))) << markdown.toStdString();
}
