/*
 * Tests how a Stellen table reads and writes its passage file: a header line of $-separated
 * key=value fields, then one tab-separated row per passage, each line ending in CRLF. Each test
 * uses a Fixture holding a temporary folder and a table bound to a FakeVolume. A load reports a
 * PassageLoad status, and the tests expect a refused or failed load to leave the table's rows and
 * modified flag as they were. A save writes the passages sorted by page.
 */
#include "annotations/FakeVolume.h"

#include "annotations/Stellen.h"
#include "database/Record.h"
#include "support/ScriptedPrompts.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace folianto;
using namespace folianto::testing;

namespace {

// Saving with no build argument writes this same line back, as the first test checks byte for
// byte.
const QByteArray Header = "$$band=5$build=300000$sort=_main$\r\n";

// Two passages as the file's table describes them: seite, spalte1-3, konk,
// farbe, kommentar, pretext, text, posttext, atomvon, atombis.
const QByteArray Passage3 = "3\tGoethe\tFaust\tNacht\tS. 12, 3\tgr\xfcn\tZeile eins\x01Zeile 'zwei'\tvorher\t"
                            "Habe nun, ach!\tPhilosophie\t17\t21\r\n";
// Empty fields keep their tabs: the second title, konk, kommentar and pretext are empty here, and
// a passage of one atom has atomvon equal to atombis.
const QByteArray Passage12 = "12\tSchiller\t\tGlocke\t\trot\t\t\tFest gemauert\tin der Erden\t5\t5\r\n";

// A fresh temporary folder and an empty mark table bound to the volume for each test. write puts
// raw bytes under a name in that folder and returns the path, and it fails the test when the write
// fails.
struct Fixture
{
    QTemporaryDir dir;
    FakeVolume volume;
    Stellen table { Stellen::MarkKind };
    ScriptedPrompts prompts;

    Fixture() { table.SetBand(&volume); }
    QString write(const QByteArray& bytes, const QString& name = QStringLiteral("Stellen.tq05"))
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(WriteBytes(path, bytes));
        return path;
    }
};

}

TEST(PassageFile, HandMadeFileLoadsFieldByFieldAndSavesByteForByte)
{
    Fixture f;
    const QString path = f.write(Header + Passage3 + Passage12);
    // Every field is kept as read, and saving under another name reproduces the exact bytes,
    // header included.
    const PassageLoadResult result = f.table.LoadPassages(path, false, f.prompts);
    ASSERT_EQ(result.status, PassageLoad::Loaded);
    EXPECT_EQ(result.passages, 2);
    EXPECT_TRUE(f.prompts.shown.isEmpty());
    EXPECT_FALSE(f.table.Modified());
    const Record* first = f.table.GetRecord(0, Stellen::FSeite);
    EXPECT_EQ(first->GetInt(Stellen::FSeite), 3);
    EXPECT_EQ(first->GetField(Stellen::FSpalte1), QByteArray("Goethe"));
    EXPECT_EQ(first->GetField(Stellen::FKonk), QByteArray("S. 12, 3"));
    EXPECT_EQ(first->GetField(Stellen::FFarbe), QByteArray("gr\xfcn"));
    // The \x01 in the file's comment comes back as CRLF through DecodeComment.
    EXPECT_EQ(Stellen::DecodeComment(first->GetField(Stellen::FKommentar)),
        QByteArray("Zeile eins\r\nZeile 'zwei'"));
    EXPECT_EQ(first->GetField(Stellen::FText), QByteArray("Habe nun, ach!"));
    EXPECT_EQ(first->GetInt(Stellen::FAtomvon), 17);
    EXPECT_EQ(first->GetInt(Stellen::FAtombis), 21);

    const QString copy = f.dir.filePath(QStringLiteral("Kopie.tq05"));
    ASSERT_TRUE(f.table.SavePassages(copy));
    EXPECT_EQ(ReadBytes(copy), Header + Passage3 + Passage12);
}

TEST(PassageFile, SaveWritesHeaderAndPassagesInPageOrder)
{
    Fixture f;
    // The negative band number and the build 2 passed to SavePassages go into the header as given.
    f.volume.volumeNumber = -3;
    Stellen table(Stellen::MarkKind);
    table.SetBand(&f.volume);
    PassageValues values;
    values.colour = "blau";
    values.text = "zweite";
    values.page = 9;
    values.first = values.last = 4;
    table.AddPassage(values);
    values.text = "erste";
    values.page = 2;
    values.first = 7;
    values.last = 8;
    table.AddPassage(values);
    const QString path = f.dir.filePath(QStringLiteral("Neu.tqx03"));
    ASSERT_TRUE(table.SavePassages(path, 2));
    // The passage added first, for page 9, comes out after the page 2 passage. The save also
    // clears the modified flag.
    EXPECT_EQ(ReadBytes(path),
        QByteArray("$$band=-3$build=2$sort=_main$\r\n"
                   "2\t\t\t\t\tblau\t\t\terste\t\t7\t8\r\n"
                   "9\t\t\t\t\tblau\t\t\tzweite\t\t4\t4\r\n"));
    EXPECT_FALSE(table.Modified());
}

TEST(PassageFile, RefusedFilesLeaveTheTableAsItWas)
{
    struct Case
    {
        QByteArray header;
        PassageLoad status;
        const char* shown;
    };
    // No band, another band, a band that is not a number, or no header at all gives WrongVolume;
    // an old build or no build gives NeedsConversion. Each case shows one prompt, and the passage
    // already in the table stays with the modified flag off.
    const Case cases[] = {
        { "$$build=300000$\r\n", PassageLoad::WrongVolume, "Problem: Die Stellendatei ist ungültig." },
        { "$$band=6$build=300000$\r\n", PassageLoad::WrongVolume, "Problem: Die Stellendatei ist ungültig." },
        { "$$band=fünf$build=300000$\r\n", PassageLoad::WrongVolume, "Problem: Die Stellendatei ist ungültig." },
        { "", PassageLoad::WrongVolume, "Problem: Die Stellendatei ist ungültig." },
        { "$$band=5$build=2$\r\n", PassageLoad::NeedsConversion,
            "Hinweis: Die Stellendatei muß konvertiert werden und wird deshalb nicht automatisch geladen. Bitte "
            "laden Sie die Datei nach der Initialisierung des Bandes mit \"Markierungen\" -> \"Laden\"." },
        { "$$band=5$\r\n", PassageLoad::NeedsConversion, nullptr },
    };
    for (const Case& c : cases) {
        Fixture f;
        PassageValues kept;
        kept.page = 1;
        kept.text = "schon da";
        f.table.AddPassage(kept);
        f.table.SetModified(false);
        const QString path = f.write(QByteArray(c.header) + Passage3);
        EXPECT_EQ(f.table.LoadPassages(path, false, f.prompts).status, c.status) << c.header.constData();
        ASSERT_EQ(f.prompts.shown.size(), 1) << c.header.constData();
        // For the last case only the prompt count is checked, not its text.
        if (c.shown) {
            EXPECT_EQ(f.prompts.shown.first(), QString::fromUtf8(c.shown));
        }
        EXPECT_EQ(f.table.Count(), 1);
        EXPECT_FALSE(f.table.Modified());
        // A refused file does not leave the table waiting for conversion.
        EXPECT_FALSE(f.table.NeedsConversion());
    }
}

TEST(PassageFile, MissingAndUnreadableFiles)
{
    Fixture f;
    // A missing file gives Missing with no prompt, while a path that is a folder gives Unreadable
    // with one Problem prompt.
    EXPECT_EQ(f.table.LoadPassages(f.dir.filePath(QStringLiteral("gibtsnicht.tq05")), false, f.prompts).status,
        PassageLoad::Missing);
    EXPECT_TRUE(f.prompts.shown.isEmpty());

    QDir(f.dir.path()).mkdir(QStringLiteral("Ordner.tq05"));
    EXPECT_EQ(f.table.LoadPassages(f.dir.filePath(QStringLiteral("Ordner.tq05")), false, f.prompts).status,
        PassageLoad::Unreadable);
    ASSERT_EQ(f.prompts.shown.size(), 1);
    EXPECT_TRUE(f.prompts.shown.first().startsWith(QStringLiteral("Problem: Die Stellendatei ")));
    EXPECT_EQ(f.table.Count(), 0);
}

TEST(PassageFile, LoadingAddsToThePassagesThereAndMarksTheTableChanged)
{
    Fixture f;
    PassageValues kept;
    kept.page = 7;
    f.table.AddPassage(kept);
    f.table.SetModified(false);
    const QString path = f.write(Header + Passage3);
    ASSERT_EQ(f.table.LoadPassages(path, false, f.prompts).status, PassageLoad::Loaded);
    // Loading adds to the passages already there instead of replacing them.
    EXPECT_EQ(f.table.Count(), 2);
    // What the table holds now is in no file.
    EXPECT_TRUE(f.table.Modified());
}

TEST(PassageFile, FailedSaveIsReportedAndKeepsTheChanges)
{
    Fixture f;
    PassageValues values;
    values.page = 1;
    f.table.AddPassage(values);
    // The folder fehlt does not exist, so the save fails and the table stays modified.
    EXPECT_FALSE(f.table.SavePassages(f.dir.filePath(QStringLiteral("fehlt/Stellen.tq05"))));
    EXPECT_TRUE(f.table.Modified());

    const QString path = f.write("alter Inhalt");
    QDir(f.dir.path()).mkdir(QStringLiteral("Stellen.tq05.Ordner"));
    // A save that cannot replace the file leaves it as it was.
    EXPECT_FALSE(f.table.SavePassages(f.dir.filePath(QStringLiteral("Stellen.tq05.Ordner"))));
    EXPECT_EQ(ReadBytes(path), QByteArray("alter Inhalt"));
    // A save to the plain path then replaces the old content and clears the modified flag.
    EXPECT_TRUE(f.table.SavePassages(path));
    EXPECT_FALSE(f.table.Modified());
}

TEST(PassageFile, ATableOfNoVolumeTakesNoFile)
{
    QTemporaryDir dir;
    Stellen table(Stellen::MarkKind);
    ScriptedPrompts prompts;
    const QString path = dir.filePath(QStringLiteral("Stellen.tq05"));
    ASSERT_TRUE(WriteBytes(path, "$$build=1$\r\n" + Passage12));
    // Without SetBand the table belongs to no volume, so even a header that names no band is
    // refused as WrongVolume and no row is read.
    EXPECT_EQ(table.LoadPassages(path, false, prompts).status, PassageLoad::WrongVolume);
    EXPECT_EQ(table.Count(), 0);
}
