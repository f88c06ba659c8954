/*
 * Loads and saves MDB tables through their files. It checks header handling, the plain, scrambled
 * and quoted file modes, the backup left by an interrupted save, failing and cancelled saves,
 * progress reports and data cut short by a NUL byte. FileTable builds the same eight-field table
 * each time, and the enum names the field positions. Each test writes its input bytes by hand with
 * WriteAll into a temporary folder owned by the fixture. ScrambledByHand produces scrambled input
 * without going through the reader's own code.
 */
#include "database/MDB.h"
#include "database/MDBFile.h"
#include "TableHelpers.h"
#include "TestFileWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <csignal>
#include <sys/resource.h>

namespace folianto {
namespace {

using testing_db::Add;
using testing_db::Column;

// Positions of the eight fields in the order FileTable adds them; the same values select the index
// in Column and GetRecord calls.
enum { Seite, Spalte1, Spalte2, Farbe, Kommentar, Text, Posttext, AtomVon };

std::unique_ptr<MDB> FileTable(const QString& fileName, int mode = 0, bool bulk = false)
{
    // The fourth argument matches the eight AddField calls below; bulk is passed through so both
    // load paths can be compared.
    auto t = std::make_unique<MDB>("mark", fileName, mode, 8, bulk);
    t->AddField("seite", "Seite", KindInteger, 10, "atomvon", true, true);
    t->AddField("spalte1", "Autor", KindText, 3, "seite", true, true);
    t->AddField("spalte2", "Buch", KindText, 3, "seite", true, true);
    t->AddField("farbe", "Farbe", KindText, 3, "seite", true, true);
    t->AddField("kommentar", "Kommentar", KindText, 3, "", true, true);
    t->AddField("text", "Text", KindText, 0, "", true, true);
    t->AddField("posttext", "Post-Text", KindText, 0, "", true, true);
    t->AddField("atomvon", "Pos. von", KindInteger, 10, "", true, true);
    t->AddFieldDone();
    return t;
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    // A missing file reads as "(fehlt)", so a comparison fails on a visible text instead of
    // matching empty content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(fehlt)");
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The scrambling rule written out independently of the reader.
QByteArray ScrambledByHand(const QByteArray& plain)
{
    QByteArray out = plain;
    for (char& c : out) {
        const int b = static_cast<unsigned char>(c);
        // Bytes 0, LF and CR stay unchanged so line ends survive. Any other byte b becomes (31 -
        // b) mod 256, so "$" (36) becomes 251 = 0xFB, and applying the rule twice gives b back.
        if (b != 0 && b != 10 && b != 13)
            c = static_cast<char>((31 - b + 256) % 256);
    }
    return out;
}

class MDBFileTest : public ::testing::Test {
protected:
    QString Path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir m_dir;
};

TEST_F(MDBFileTest, HandMadeTabFileLoads)
{
    const QString path = Path("a.tq05");
    // After loading, the header fields come back sorted. Blank lines give no record, and a line
    // with more than eight fields keeps the rest in its data.
    WriteAll(path, "$$build=3$band=5$sort=_main$\r\n"
                   "2\tB\t\trot\t\t\t\t1\t\r\n"
                   "\r\n"
                   "3\tC\r"     // missing fields are empty; a lone CR ends a line
                   "\n\n"
                   "4\tD\t\tblau\t\t\t\t9\tmehr\n");
    auto t = FileTable(path);
    // Set beforehand, so the test shows that loading clears the flag.
    t->SetModified(true);
    EXPECT_TRUE(t->LoadFromFile());
    EXPECT_FALSE(t->Modified());
    EXPECT_EQ(t->Header(), QByteArrayList({"band=5", "build=3", "sort=_main"}));
    EXPECT_EQ(Column(*t, Seite, Spalte1), "B|C|D");
    // In Farbe order, the record without a colour comes first.
    EXPECT_EQ(Column(*t, Farbe, Farbe), "|blau|rot");
    EXPECT_EQ(t->GetRecord(2, Seite)->GetInt(AtomVon), 9);
    // Record data begins with a tab and keeps the ninth field "mehr", which the table has no
    // column for.
    EXPECT_EQ(t->GetRecord(2, Seite)->Data(), "\t4\tD\t\tblau\t\t\t\t9\tmehr");
}

TEST_F(MDBFileTest, FixtureRoundTripsByteForByte)
{
    const QByteArray original = ReadAll(QStringLiteral(FOLIANTO_FIXTURES "/database/passages.tq05"));
    const QString path = Path("p.tq05");
    WriteAll(path, original);
    // The plain load and the bulk load must both save the fixture back byte for byte.
    for (const bool bulk : {false, true}) {
        auto t = FileTable(path, 0, bulk);
        ASSERT_TRUE(t->LoadFromFile());
        ASSERT_EQ(t->Count(), 5);
        EXPECT_EQ(t->GetCellText(Seite, 2, Spalte1), "Z\xFCrich");
        EXPECT_EQ(t->GetCellText(Seite, 4, Kommentar), "\x01");
        ASSERT_TRUE(t->SaveToFile(true));
        EXPECT_EQ(ReadAll(path), original) << "bulk " << bulk;
    }
}

TEST_F(MDBFileTest, ScrambledAndQuotedModes)
{
    const QByteArray plain = "$$sort=_main$\r\n1\tA\t\trot\t\t\t\t2\r\n";
    const QByteArray scrambled = ScrambledByHand(plain);
    ASSERT_EQ(static_cast<unsigned char>(scrambled[0]), 0xFB);
    WriteAll(Path("s1"), scrambled);
    auto t1 = FileTable(Path("s1"), FileModeTabsScrambled, true);
    ASSERT_TRUE(t1->LoadFromFile());
    EXPECT_EQ(t1->Header(), QByteArrayList({"sort=_main"}));
    EXPECT_EQ(t1->GetCellText(Seite, 0, Farbe), "rot");

    // Fields are split at ";" and quotes keep a ";" inside a field. "#" splits anywhere, so "x#y"
    // fills Spalte2 and Farbe, and B#"" gives "B" and an empty quoted field.
    const QByteArray quoted = "\"1\";\"Mann; Frau\";\"x#y\";rot;;;;2\r\n\"2\";B#\"\";gelb\r\n";
    WriteAll(Path("q3"), quoted);
    WriteAll(Path("q4"), ScrambledByHand(quoted));
    for (const auto& [name, mode] : {std::pair{"q3", 3}, std::pair{"q4", 4}}) {
        auto t = FileTable(Path(name), mode, true);
        ASSERT_TRUE(t->LoadFromFile());
        ASSERT_EQ(t->Count(), 2);
        // Quoted files have no "$$" line, so the header stays empty.
        EXPECT_TRUE(t->Header().isEmpty());
        EXPECT_EQ(t->GetCellText(Seite, 0, Spalte1), "Mann; Frau"); // ";" inside quotes stays
        EXPECT_EQ(t->GetCellText(Seite, 0, Spalte2), "x");          // "#" splits even there
        EXPECT_EQ(t->GetCellText(Seite, 0, Farbe), "y");
        EXPECT_EQ(t->GetCellText(Seite, 1, Spalte2), "");
        EXPECT_EQ(t->GetCellText(Seite, 1, Farbe), "gelb");
    }
}

TEST_F(MDBFileTest, EveryReadModeReadsWhatTheTestWriterWrote)
{
    auto source = FileTable(QString());
    // The header holds Cp1252 umlauts and "; ", and one cell holds ";", the separator of the
    // quoted modes, so each mode must keep them intact.
    source->SetHeader({"sort=_main", "titel=Gr\xFC\xDF" "e; mit Semikolon"});
    Add(*source, "1\tA;B\t\xC4rger\trot\t\t\t\t2");
    Add(*source, "2\t\t(x)\tblau\tK\tT\tP\t9");
    for (const int mode : {1, 3, 4}) {
        const QString path = Path("m");
        ASSERT_TRUE(testing_db::WriteTestFile(*source, path, mode));
        auto t = FileTable(path, mode, true);
        ASSERT_TRUE(t->LoadFromFile()) << mode;
        EXPECT_EQ(t->Header(), source->Header()) << mode;
        ASSERT_EQ(t->Count(), 2) << mode;
        for (int row = 0; row < 2; ++row)
            for (int f = 0; f < 8; ++f)
                EXPECT_EQ(t->GetCellText(Seite, row, f), source->GetCellText(Seite, row, f)) << mode;
    }
}

TEST_F(MDBFileTest, HeaderVariants)
{
    struct Case {
        QByteArray bytes;
        QByteArrayList header;
        int records;
    };
    // A first line starting with a single "$" is replaced by the header {"sort=_main"}. Header
    // fields sort without regard to case, so "Y=2" follows "x=1". The NUL case passes its length,
    // 12, because the literal would otherwise end at the NUL.
    const Case cases[] = {
        {"$$\r\n", {}, 0},
        {"$$", {}, 0},
        {"1\tA\r\n2\tB\r\n", {}, 2},                          // no header line
        {"$alte Kopfzeile\r\n1\tA\r\n", {"sort=_main"}, 1},   // old-style first line
        {"$$x=1$Y=2$ohne\r\n1\tA\r\n", {"ohne", "x=1", "Y=2"}, 1},
        {QByteArray("1\tA\r\n\0002\tB\r\n", 12), {}, 1},      // NUL ends the data
    };
    for (const Case& c : cases) {
        WriteAll(Path("h"), c.bytes);
        auto t = FileTable(Path("h"));
        ASSERT_TRUE(t->LoadFromFile());
        EXPECT_EQ(t->Header(), c.header) << c.bytes.constData();
        EXPECT_EQ(t->Count(), c.records) << c.bytes.constData();
    }
}

TEST_F(MDBFileTest, SaveWritesHeaderAndSortNote)
{
    auto t = FileTable(Path("s.tq05"));
    t->SetHeader({"band=5", "leer="});
    Add(*t, "2\tB");
    Add(*t, "1\tA\t\trot");
    ASSERT_TRUE(t->SaveToFile(true));
    // The empty "leer=" entry is dropped and "sort=_main" is added. Records are written in index
    // order and padded to eight fields with seven tabs.
    EXPECT_EQ(ReadAll(Path("s.tq05")), "$$band=5$sort=_main$\r\n1\tA\t\trot\t\t\t\t\r\n2\tB\t\t\t\t\t\t\r\n");
    ASSERT_TRUE(t->SaveToFile(false));
    // false leaves out the sort note.
    EXPECT_TRUE(ReadAll(Path("s.tq05")).startsWith("$$band=5$\r\n"));
    // A refused header loads nothing.
    auto other = FileTable(Path("s.tq05"));
    // Returning false refuses the file: no records are loaded, though the header that was read
    // stays available.
    other->OnHeader = [](MDB&, QByteArrayList& header) { return header.contains("band=6"); };
    other->LoadFromFile();
    EXPECT_EQ(other->Count(), 0);
    EXPECT_EQ(other->Header(), QByteArrayList({"band=5"}));
}

TEST_F(MDBFileTest, MissingFileLeavesTableAndClearsModified)
{
    auto t = FileTable(Path("gibtsnicht"));
    Add(*t, "1\tA");
    // A failed load keeps the records added before it and still clears Modified.
    EXPECT_FALSE(t->LoadFromFile());
    EXPECT_EQ(t->Count(), 1);
    EXPECT_FALSE(t->Modified());
}

TEST_F(MDBFileTest, BackupOfAnInterruptedSave)
{
    const QString path = Path("b.tq05");
    // Only the backup is there: it stands in for the file.
    WriteAll(MDBFile::BackupName(path), "$$\r\n1\tAlt\r\n");
    auto t = FileTable(path);
    ASSERT_TRUE(t->LoadFromFile());
    EXPECT_EQ(t->GetCellText(Seite, 0, Spalte1), "Alt");
    EXPECT_TRUE(t->LastError().isEmpty());
    // Reading writes nothing: the backup is replaced only by a complete save.
    EXPECT_TRUE(QFile::exists(MDBFile::BackupName(path)));
    EXPECT_FALSE(QFile::exists(path));
    // A complete save writes the file and then removes the backup.
    ASSERT_TRUE(t->SaveToFile(true));
    EXPECT_FALSE(QFile::exists(MDBFile::BackupName(path)));

    // Beside an existing file a stale backup never replaces it silently.
    WriteAll(MDBFile::BackupName(path), "$$\r\n1\tVeraltet\r\n");
    auto u = FileTable(path);
    ASSERT_TRUE(u->LoadFromFile());
    EXPECT_EQ(u->GetCellText(Seite, 0, Spalte1), "Alt");
    EXPECT_TRUE(QFile::exists(MDBFile::BackupName(path)));
    // When the file exists, it wins: the backup stays, and LastError reports it.
    EXPECT_TRUE(u->LastError().contains(".Temp"));
}

TEST_F(MDBFileTest, CancelledOrFailedSaveKeepsOldFileAndModified)
{
    const QString path = Path("c.tq05");
    const QByteArray old = "$$\r\n1\tAlt\r\n";
    WriteAll(path, old);
    auto t = FileTable(path);
    // About 26 KB of records (600 lines of over 40 bytes each), well above the 4096-byte limit
    // used below and spanning several progress steps.
    for (int i = 0; i < 600; ++i)
        Add(*t, QByteArray::number(i) + "\t" + QByteArray(40, 'x'));

    // Returning false from OnProgress cancels; phase 1 is the save. The first lambda stops at
    // position 256, the second at its first save report.
    t->OnProgress = [](int, int, int phase, int position) { return !(phase == 1 && position == 256); };
    EXPECT_FALSE(t->SaveToFile(true));
    EXPECT_EQ(ReadAll(path), old);
    EXPECT_TRUE(t->Modified());
    t->OnProgress = [](int, int, int phase, int) { return phase != 1; };
    EXPECT_FALSE(t->SaveToFile(true));
    EXPECT_EQ(ReadAll(path), old);

    // A real write error: the file size limit stops the write part-way.
    t->OnProgress = nullptr;
    // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the
    // process.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved_ok = t->SaveToFile(true);
    // The limit is restored right after the save, before any assertion could return early with it
    // still in force.
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_FALSE(saved_ok);
    EXPECT_EQ(ReadAll(path), old);
    EXPECT_TRUE(t->Modified());
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList({"c.tq05"})); // no leftovers

    // A path inside a missing folder fails too and leaves Modified set.
    t->SetFileName(Path("kein/ordner/c.tq05"));
    EXPECT_FALSE(t->SaveToFile(true));
    EXPECT_TRUE(t->Modified());

    t->SetFileName(path);
    EXPECT_TRUE(t->SaveToFile(true));
    EXPECT_FALSE(t->Modified());
    auto reloaded = FileTable(path);
    reloaded->LoadFromFile();
    // The table was never loaded from the old file, so only the 600 added records come back.
    EXPECT_EQ(reloaded->Count(), 600);
}

TEST_F(MDBFileTest, LoadReportsProgressAndCanStop)
{
    const QString path = Path("p.tq05");
    QByteArray bytes = "$$sort=_main$\r\n";
    for (int i = 0; i < 1000; ++i)
        bytes += QByteArray::number(i) + "\tx\r\n";
    WriteAll(path, bytes);
    auto t = FileTable(path);
    QList<int> positions;
    // Loading reports phase 0 at positions 0, 256 and 512. Returning false once the position
    // reaches 512 stops the load with 512 records, and 512 is reported once more as it ends.
    t->OnProgress = [&](int, int, int phase, int position) {
        if (phase == 0)
            positions.append(position);
        return position < 512;
    };
    t->LoadFromFile();
    EXPECT_EQ(t->Count(), 512);
    EXPECT_EQ(positions, QList<int>({0, 256, 512, 512}));
}

}
}

namespace folianto {
namespace {

// The data ends at a NUL byte. Lines after one are not read, and the load
// says where it stopped, so that nobody saves the cut table over the file;
// NULs at the very end hide nothing.
TEST(MDBFileNul, ALoadTellsWhereANulByteCutItShort)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("n.tq05");
    // "@" stands for a NUL byte.
    const struct
    {
        const char* bytes;
        int records;
        // Byte offset of the NUL from the start of the file, or -1 when nothing was cut.
        qsizetype stoppedAt;
    } cases[] = {
        { "$$\r\n1\tA\r\n2\tB\r\n", 2, -1 },
        { "$$\r\n1\tA\r\n2\tB\r\n@@", 2, -1 },
        { "$$\r\n1\tA\r\n@2\tB\r\n", 1, 9 },
        { "$$\r\n1\tA@\r\n2\tB\r\n", 1, 7 },
    };
    for (const auto& c : cases) {
        // replace turns each "@" into a NUL; the bytes after it are kept because the array's
        // length was already set from the literal.
        WriteAll(path, QByteArray(c.bytes).replace('@', '\0'));
        auto t = FileTable(path);
        ASSERT_TRUE(t->LoadFromFile());
        EXPECT_EQ(t->Count(), c.records);
        EXPECT_EQ(t->LoadStoppedAt(), c.stoppedAt);
    }
}

}
}
