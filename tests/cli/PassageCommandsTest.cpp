/*
 * Builds a small two-chapter volume once per suite, then drives the mark and passages commands
 * against passage files in a fresh folder for each test. Atom numbers are looked up in the built
 * volume itself, so expectations follow the real page layout. The tests fix the file header and
 * field encoding, the JSON of a listed passage, and that refused or damaged input leaves the file
 * byte for byte as it was. They also fix how conversion from an older data version, an interrupted
 * save's backup and a FIFO are handled.
 */
#include "authoring/VolumeBuilder.h"
#include "volume/Band.h"
#include "volume/PageModel.h"
#include "volume/PageTokens.h"

#include "support/RunCli.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace folianto;
using namespace folianto::testing;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A volume of two chapters (volume 5, data version 312000); page 2 holds the
// first one under the siglum "FA", book page 12.
class PassageCli : public ::testing::Test
{
protected:
    // The volume is built once for the whole suite because every test only reads it; the source's
    // "build: 312" later appears in passage files as 312000.
    static void SetUpTestSuite()
    {
        // Heap-allocated so the folder lives from the first test to TearDownTestSuite, where it is
        // deleted.
        dir = new QTemporaryDir;
        const QString source = dir->filePath(QStringLiteral("band.fvs"));
        ASSERT_TRUE(writeFile(source,
            "volume: 5\ntitle: Probeband\nbuild: 312\n---\n= Goethe\n\n== Faust\n\\siglum{FA}\\bookpage{12}\n"
            "Habe nun, ach! Philosophie, Juristerei und Medizin, und leider auch Theologie durchaus studiert, "
            "mit heißem Bemühn.\n\n= Schiller\n\n== Die Glocke\nFest gemauert in der Erden steht die Form aus "
            "Lehm gebrannt.\n"));
        volume = dir->filePath(QStringLiteral("Band"));
        ASSERT_TRUE(authoring::BuildVolume(source, volume).ok);
    }
    static void TearDownTestSuite()
    {
        delete dir;
        dir = nullptr;
    }

    // The atom of a word on a page of the volume.
    static int atomOf(int page, const QByteArray& word)
    {
        // Opens the volume afresh on each call and scans atoms 1 to AtomCount inclusive. The first
        // Word atom whose text equals word exactly, punctuation included, is returned, and 0 means
        // not found, which callers guard with ASSERT_GT.
        Band band(volume);
        band.LoadInfo();
        band.Open();
        const PageModel model = band.ParsedPage(page);
        for (int n = 1; n <= model.AtomCount(); ++n)
            if (model.atom(n).code == Token::Word && model.atomText(n) == word)
                return n;
        return 0;
    }

    // work is a per-test member, so each test starts with an empty folder and files never carry
    // over between tests.
    QString file(const char* name) const { return work.filePath(QString::fromLatin1(name)); }

    // Output that is not a JSON object gives an empty object, so field checks then fail rather
    // than crash.
    static QJsonObject json(const CliRun& run) { return QJsonDocument::fromJson(run.out).object(); }

    static QTemporaryDir* dir;
    static QString volume;
    QTemporaryDir work;
};

QTemporaryDir* PassageCli::dir = nullptr;
QString PassageCli::volume;

}

TEST_F(PassageCli, MarkedPassageIsSavedAndListed)
{
    const int first = atomOf(2, "Philosophie,");
    const int last = atomOf(2, "Medizin,");
    ASSERT_GT(first, 0);
    ASSERT_GT(last, first);
    const QString path = file("Stellen.tq05");
    // The end atom is passed before the start atom on purpose; the listing below reports them in
    // ascending order.
    CliRun run = RunCli({ QStringLiteral("mark"), volume, QStringLiteral("2"), QString::number(last),
        QString::number(first), QStringLiteral("grün"), path, QStringLiteral("--comment"),
        QStringLiteral("Erste Zeile\nmit \"Zitat\"") });
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QByteArray bytes = readFile(path);
    // The header carries the volume number and the data build; later runs refuse files whose
    // header does not match.
    EXPECT_TRUE(bytes.startsWith("$$band=5$build=312000$sort=_main$\r\n"));
    // In the file, grün is stored as a single byte, the comment's newline becomes byte 01, and
    // double quotes become single quotes.
    EXPECT_TRUE(bytes.contains("\tgr\xfcn\tErste Zeile\x01mit 'Zitat'\t"));

    run = RunCli({ QStringLiteral("mark"), volume, QStringLiteral("3"), QString::number(atomOf(3, "Fest")),
        QString::number(atomOf(3, "Fest")), QStringLiteral("rot"), path });
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

    run = RunCli({ QStringLiteral("passages"), volume, path, QStringLiteral("--json") });
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject out = json(run);
    EXPECT_EQ(out[QStringLiteral("band")].toInt(), 5);
    EXPECT_EQ(out[QStringLiteral("build")].toInt(), 312000);
    const QJsonArray passages = out[QStringLiteral("passages")].toArray();
    ASSERT_EQ(passages.size(), 2);
    const QJsonObject p = passages[0].toObject();
    EXPECT_EQ(p[QStringLiteral("seite")].toInt(), 2);
    EXPECT_EQ(p[QStringLiteral("atomvon")].toInt(), first);
    EXPECT_EQ(p[QStringLiteral("atombis")].toInt(), last);
    EXPECT_EQ(p[QStringLiteral("spalte1")].toString(), QStringLiteral("Goethe"));
    EXPECT_EQ(p[QStringLiteral("spalte2")].toString(), QStringLiteral("Faust"));
    // konk joins the siglum FA and the book page 12 set in the volume source.
    EXPECT_EQ(p[QStringLiteral("konk")].toString(), QStringLiteral("FA, 12"));
    EXPECT_EQ(p[QStringLiteral("farbe")].toString(), QStringLiteral("grün"));
    EXPECT_EQ(p[QStringLiteral("kommentar")].toString(), QStringLiteral("Erste Zeile\u0001mit 'Zitat'"));
    EXPECT_TRUE(run.out.contains("\"kommentar\":\"Erste Zeile\\u0001mit 'Zitat'\""));
    // The words before it run back over the headings to the title page.
    EXPECT_EQ(p[QStringLiteral("pretext")].toString(), QStringLiteral("Probeband Goethe Faust Habe nun, ach!"));
    EXPECT_EQ(p[QStringLiteral("text")].toString(), QStringLiteral("Philosophie, Juristerei und Medizin,"));
    EXPECT_TRUE(p[QStringLiteral("posttext")].toString().startsWith(QStringLiteral("und leider auch Theologie")));
    EXPECT_EQ(passages[1].toObject()[QStringLiteral("seite")].toInt(), 3);

    // With a filter and no --json, only the red passage on page 3 is printed, one line starting
    // with its page number and a tab.
    run = RunCli({ QStringLiteral("passages"), volume, path, QStringLiteral("--filter"), QStringLiteral("farbe=\"rot\"") });
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.count('\n'), 1);
    EXPECT_TRUE(run.out.startsWith("3\t"));
}

TEST_F(PassageCli, PlacesOutsideThePageLeaveTheFileUntouched)
{
    const QString path = file("Stellen.tq05");
    ASSERT_EQ(RunCli({ QStringLiteral("mark"), volume, QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("1"),
                  QStringLiteral("gelb"), path })
                  .exitCode,
        0);
    const QByteArray before = readFile(path);
    // Page 0, page 99 past the end, atom 0 and atom 100000 past the page's end must each be
    // refused with exit code 1.
    const QStringList bad[] = {
        { QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("1") },
        { QStringLiteral("99"), QStringLiteral("1"), QStringLiteral("1") },
        { QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("3") },
        { QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("100000") },
    };
    for (const QStringList& place : bad) {
        const CliRun run = RunCli(QStringList { QStringLiteral("mark"), volume } + place
            + QStringList { QStringLiteral("blau"), path });
        EXPECT_EQ(run.exitCode, 1) << place.join(QLatin1Char(' ')).toStdString();
        EXPECT_FALSE(run.err.isEmpty());
    }
    // An unknown colour is a wrong call, hence exit code 2 rather than 1.
    EXPECT_EQ(RunCli({ QStringLiteral("mark"), volume, QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("1"),
                  QStringLiteral("lila"), path })
                  .exitCode,
        2);
    // None of the refused marks may have touched the file.
    EXPECT_EQ(readFile(path), before);
}

TEST_F(PassageCli, FilesOfAnotherVolumeAreRefusedAndLeftAlone)
{
    const QString path = file("Fremd.tq05");
    // Same data build but volume 6, so the file belongs to another volume.
    const QByteArray theirs = "$$band=6$build=312000$sort=_main$\r\n2\t\t\t\t\trot\t\t\tx\t\t1\t1\r\n";
    ASSERT_TRUE(writeFile(path, theirs));
    CliRun run = RunCli({ QStringLiteral("passages"), volume, path, QStringLiteral("--json") });
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_EQ(run.err, QByteArray("Die Stellendatei ist ungültig.\n"));
    // Marking into the foreign file is refused too, and the file keeps its exact bytes.
    run = RunCli({ QStringLiteral("mark"), volume, QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("1"),
        QStringLiteral("rot"), path });
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(readFile(path), theirs);
}

TEST_F(PassageCli, FilesOfAnotherDataVersionAreConvertedOnlyWhenAsked)
{
    // The passage stood elsewhere in the earlier data version; its words did not change.
    const QString path = file("Alt.tq05");
    // The old file records page 40 and atoms 100 to 120, which do not exist here; only the words
    // "Fest gemauert" can place it.
    const QByteArray old = "$$band=5$build=200000$sort=_main$\r\n"
                           "40\tAlt\tAlt\tAlt\t\tblau\t\t\tFest gemauert\tin der Erden steht die Form\t100\t120\r\n";
    ASSERT_TRUE(writeFile(path, old));
    CliRun run = RunCli({ QStringLiteral("passages"), volume, path });
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.err.startsWith("Die Stellendatei muß konvertiert werden"));
    // Without --convert nothing is written, not even the .alt copy.
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".alt")));

    run = RunCli({ QStringLiteral("passages"), volume, path, QStringLiteral("--convert"), QStringLiteral("--json") });
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(readFile(path + QStringLiteral(".alt")), old);
    // Converting copies the file to .alt and leaves the file itself as it was; the converted
    // positions appear only in the output.
    EXPECT_EQ(readFile(path), old);
    const QJsonObject p = json(run)[QStringLiteral("passages")].toArray().first().toObject();
    // The words were found again at the start of page 3, so the passage moves there with the new
    // atom numbers.
    EXPECT_EQ(p[QStringLiteral("seite")].toInt(), 3);
    EXPECT_EQ(p[QStringLiteral("atomvon")].toInt(), atomOf(3, "Fest"));
    EXPECT_EQ(p[QStringLiteral("atombis")].toInt(), atomOf(3, "gemauert"));
    EXPECT_EQ(p[QStringLiteral("spalte1")].toString(), QStringLiteral("Schiller"));
    EXPECT_EQ(p[QStringLiteral("text")].toString(), QStringLiteral("Fest gemauert"));
    EXPECT_EQ(p[QStringLiteral("farbe")].toString(), QStringLiteral("blau"));

    // A second conversion keeps the first copy.
    run = RunCli({ QStringLiteral("passages"), volume, path, QStringLiteral("--convert") });
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // .alt already exists, so the second copy goes to .alt2.
    EXPECT_EQ(readFile(path + QStringLiteral(".alt2")), old);
}

// A stray NUL byte inside a passage file hides the passages after it from
// the reader. Listing says so and fails; marking refuses to save the cut list
// over the file.
TEST_F(PassageCli, AFileWithANulByteIsReportedAndNeverCutDown)
{
    const QString path = file("Stellen.tq05");
    // Six one-atom passages, three on page 2 and three on page 3.
    for (int page = 2; page <= 3; ++page)
        for (int atom = 1; atom <= 3; ++atom)
            ASSERT_EQ(RunCli({ QStringLiteral("mark"), volume, QString::number(page), QString::number(atom),
                          QString::number(atom), QStringLiteral("gelb"), path })
                          .exitCode,
                0);
    QByteArray damaged = readFile(path);
    // The first line of page 3 follows a CRLF, so this finds its start; +2 skips the CR and LF to
    // its page digit.
    const qsizetype third = damaged.indexOf("\r\n3\t");
    ASSERT_GT(third, 0);
    damaged[third + 2] = '\0'; // where the first passage of page 3 begins
    ASSERT_TRUE(writeFile(path, damaged));

    CliRun run = RunCli({ QStringLiteral("passages"), volume, path });
    EXPECT_EQ(run.exitCode, 1);
    // Exit code 1 with the three page-2 passages still printed shows the reader stopped at the NUL
    // byte.
    EXPECT_EQ(run.out.count('\n'), 3); // the passages of page 2 before the damage
    EXPECT_TRUE(run.err.contains("beschädigt")) << run.err.toStdString();

    run = RunCli({ QStringLiteral("mark"), volume, QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("5"),
        QStringLiteral("rot"), path });
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("nicht automatisch überschrieben")) << run.err.toStdString();
    EXPECT_EQ(readFile(path), damaged);
    // No temporary or backup file may be left behind by the refused save.
    EXPECT_EQ(QDir(work.path()).entryList(QDir::Files), QStringList { QStringLiteral("Stellen.tq05") });
}

// Only a backup of an interrupted save is there: listing reads it and leaves
// it as it is; the next save writes the file and the backup goes.
TEST_F(PassageCli, ABackupIsReadWithoutWritingAndReplacedByTheNextSave)
{
    const QString path = file("Stellen.tq05");
    ASSERT_EQ(RunCli({ QStringLiteral("mark"), volume, QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("1"),
                  QStringLiteral("gelb"), path })
                  .exitCode,
        0);
    const QString backup = path + QStringLiteral(".Temp");
    // Renaming leaves only the .Temp file, as after a save interrupted before the new file was in
    // place.
    ASSERT_TRUE(QFile::rename(path, backup));
    const QByteArray before = readFile(backup);

    CliRun run = RunCli({ QStringLiteral("passages"), volume, path });
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.count('\n'), 1);
    // Listing leaves the folder as it found it: the backup is neither renamed nor rewritten.
    EXPECT_EQ(QDir(work.path()).entryList(QDir::Files), QStringList { QStringLiteral("Stellen.tq05.Temp") });
    EXPECT_EQ(readFile(backup), before);

    run = RunCli({ QStringLiteral("mark"), volume, QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("1"),
        QStringLiteral("rot"), path });
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // After the save only the passage file remains, and it holds the backup's passage plus the new
    // one.
    EXPECT_EQ(QDir(work.path()).entryList(QDir::Files), QStringList { QStringLiteral("Stellen.tq05") });
    EXPECT_EQ(RunCli({ QStringLiteral("passages"), volume, path }).out.count('\n'), 2);
}

// A FIFO in place of the passage file would block the reader for ever.
TEST_F(PassageCli, AFifoIsRefusedAtOnce)
{
    const QString path = file("Stellen.tq05");
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    // Expecting exit code 1 means the command must refuse the FIFO rather than wait for data on
    // it.
    const CliRun run = RunCli({ QStringLiteral("passages"), volume, path }, 10000);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(run.err.isEmpty());
}
