/*
 * Tests for search-data packages. They cover the SafeEntryPath rule on entry names, SearchPackage
 * reading encrypted archives assembled byte by byte with HandZip, and unpacking into a library
 * folder through BandCopy and through the "unpack" command. PackageLibrary builds a library with
 * one installed volume and snapshots its files. expectInstalledUntouched compares the library
 * against that snapshot, checks that the outside folder stays empty and that no ".folianto-*"
 * staging entry remains. Every refused command-line run must exit with 1 and leave the library as
 * it was.
 */
#include "HandZip.h"
#include "VolumeDirs.h"
#include "authoring/CDLayout.h"
#include "support/RunCli.h"
#include "volume/Baende.h"
#include "volume/Band.h"
#include "volume/BandCopy.h"
#include "volume/Catalogue.h"
#include "volume/SearchPackage.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace folianto {
namespace {

using testing::HandZip;
using testing::HandZipEntry;
using testing::PutFile;

// Packages are written with this password unless a case gives another. The command line accepts
// them when no --password is passed.
const QByteArray Password = Catalogue::Builtin().packagePassword();

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as an empty array, so it compares equal to an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Every file below a folder, relative, with its bytes.
std::map<QString, QByteArray> snapshot(const QString& folder)
{
    std::map<QString, QByteArray> files;
    // Hidden and system files are included, so leftovers such as staging files show up in
    // comparisons. Only files are listed, so an empty folder is invisible here.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The key keeps the leading '/' after the folder prefix; for example "Data/Text.dki" under
        // the folder becomes "/Data/Text.dki".
        files[path.mid(folder.size())] = readAll(path);
    }
    return files;
}

TEST(SearchPackage, EntryNamesThatCouldLeaveTheFolderAreRefused)
{
    const struct
    {
        const char* name;
        const char* expected; // nullptr: refused
    } cases[] = {
        { "Lexikon\\Data\\index.htx", "Lexikon/Data/index.htx" },
        { "Lexikon/Data/", "Lexikon/Data" },
        { "a b/c.d", "a b/c.d" },
        { "..\\..\\evil.txt", nullptr },
        { "Lexikon\\..\\..\\evil.txt", nullptr },
        { "Lexikon/../Klassiker/Data/Text.dki", nullptr },
        { "/etc/passwd", nullptr },
        { "\\\\server\\share\\x", nullptr },
        { "C:\\Windows\\x", nullptr },
        { "c:x", nullptr },
        { "Lexikon\\Data\\x:stream", nullptr },
        { "Lexikon/./Data", nullptr },
        { "Lexikon//Data", nullptr },
        { "Lexikon/.../x", nullptr },
        { "Lexikon/. ./x", nullptr },
        { "", nullptr },
        { "Lexikon/\x01x", nullptr },
    };
    for (const auto& c : cases) {
        const std::optional<QString> path = SafeEntryPath(QString::fromUtf8(c.name));
        if (c.expected)
            EXPECT_EQ(path, std::optional<QString>(QString::fromUtf8(c.expected))) << c.name;
        else
            EXPECT_FALSE(path) << c.name;
    }
}

// Every write goes to the same paket.tqz, so each call replaces the previous package.
class HandPackage : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString write(const std::vector<HandZipEntry>& entries, const QByteArray& password = Password)
    {
        const QString path = dir.filePath(QStringLiteral("paket.tqz"));
        writeBytes(path, HandZip(entries, password));
        return path;
    }
};

TEST_F(HandPackage, ReadsEncryptedStoredEntriesAssembledByHand)
{
    QByteArray big(150 * 1024, 'x');
    // The bytes vary with position (i*31+7), so a block placed at the wrong offset would change
    // the output.
    for (int i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 31 + 7);
    const QString file = write({ { "Lexikon\\Data\\Index.htx", big }, { "Lexikon\\Data\\Tree.dki", "baum" } });
    SearchPackage package;
    ASSERT_EQ(package.Open(file, Password), PackageError::None);
    ASSERT_EQ(package.Entries().size(), 2u);
    EXPECT_EQ(package.Entries()[0].path, QStringLiteral("Lexikon/Data/Index.htx"));
    EXPECT_EQ(package.Entries()[0].size, big.size());
    EXPECT_EQ(package.Entries()[0].modified.date(), QDate(2024, 3, 15));

    QBuffer out;
    out.open(QIODevice::WriteOnly);
    std::vector<qint64> blocks;
    // The callback receives the size of each block written; returning true lets the extraction go
    // on.
    ASSERT_EQ(package.Extract(package.Entries()[0], out, [&blocks](qint64 n) {
        blocks.push_back(n);
        return true;
    }),
        PackageError::None);
    EXPECT_EQ(out.data(), big);
    // 150 KiB arrive in blocks of at most 64 KiB.
    ASSERT_EQ(blocks.size(), 3u);
    // 153600 bytes split into 65536, 65536 and 22528.
    EXPECT_EQ(blocks[0], 64 * 1024);
}

TEST_F(HandPackage, WrongPasswordDamageLinksAndHostileNamesAreRefusedBeforeUnpacking)
{
    SearchPackage package;
    // A wrong password is detected during Open, before any data is read.
    EXPECT_EQ(package.Open(write({ { "Lexikon\\Data\\Index.htx", "daten" } }, "falsch"), Password),
        PackageError::WrongPassword);
    EXPECT_EQ(package.Open(write({ { "..\\..\\evil.txt", "daten" } }), Password), PackageError::UnsafeEntry);
    // The mode 0120777 marks a symbolic link in the Unix file-mode bits. Its target "/etc" leads
    // out of the folder, and Open refuses it as UnsafeEntry.
    EXPECT_EQ(package.Open(write({ { "Lexikon\\Data\\link", "/etc", true, 0120777 } }), Password),
        PackageError::UnsafeEntry);
    EXPECT_EQ(package.Open(dir.filePath(QStringLiteral("fehlt.tqz")), Password), PackageError::CannotOpen);
    // The file starts with a local-header signature but nothing valid follows it, which gives
    // Damaged rather than CannotOpen.
    writeBytes(dir.filePath(QStringLiteral("kaputt.tqz")), "PK\x03\x04 kein Archiv");
    EXPECT_EQ(package.Open(dir.filePath(QStringLiteral("kaputt.tqz")), Password), PackageError::Damaged);

    // Damaged data shows only when it is read: the checksum does not match.
    HandZipEntry damaged { "Lexikon\\Data\\Index.htx", QByteArray(1000, 'd') };
    damaged.corruptData = true;
    ASSERT_EQ(package.Open(write({ damaged }), Password), PackageError::None);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    // An empty callback is accepted, and the checksum mismatch is reported as Damaged.
    EXPECT_EQ(package.Extract(package.Entries()[0], out, {}), PackageError::Damaged);
}

// A library with an installed volume (Zitatensammlung, 101) and room for
// search data of volumes that are not installed.
class PackageLibrary : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString library;
    QString outside;
    std::map<QString, QByteArray> before;

    void SetUp() override
    {
        library = dir.filePath(QStringLiteral("Bibliothek"));
        outside = dir.filePath(QStringLiteral("draussen"));
        QDir().mkpath(outside);
        // CDMajor=101 is what makes Zitatensammlung count as an installed volume.
        PutFile(library, QStringLiteral("Zitatensammlung/Data/Tessaro.txt"), "[Default]\r\nCDMajor=101\r\n");
        PutFile(library, QStringLiteral("Zitatensammlung/Data/Text.dki"), "text");
        PutFile(library, QStringLiteral("Zitatensammlung/Data/Index.htx"), "alt");
        // The snapshot is taken after setup, so each later check compares against exactly these
        // three files.
        before = snapshot(library + QStringLiteral("/Zitatensammlung"));
    }

    QString package(const std::vector<authoring::PackageFile>& files, const QByteArray& password = Password)
    {
        const QString path = dir.filePath(QStringLiteral("paket.tqz"));
        QString error;
        // A failed write is reported with its error text, but the path is still returned.
        EXPECT_TRUE(authoring::WritePackage(path, files, password, &error)) << error.toStdString();
        return path;
    }

    void expectInstalledUntouched()
    {
        EXPECT_EQ(snapshot(library + QStringLiteral("/Zitatensammlung")), before);
        EXPECT_TRUE(snapshot(outside).empty());
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("evil.txt"))));
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("../evil.txt"))));
        // No staging folder stays behind.
        EXPECT_TRUE(QDir(library).entryList({ QStringLiteral(".folianto-*") }, QDir::AllEntries | QDir::Hidden)
                        .isEmpty());
    }
};

TEST_F(PackageLibrary, ValidPackageFeedsVolumesNotInstalledAndSkipsInstalledOnes)
{
    // "DeutschEnglisch" and "DEUTSCHENGLISCH" both land in the DeutschEnglisch folder, so volume
    // folders are matched ignoring case. The entry for the installed Zitatensammlung is skipped,
    // and the unknown volume gets no folder.
    const QString file = package({ { QStringLiteral("DeutschEnglisch\\Data\\Index.htx"), "index", {} },
        { QStringLiteral("DEUTSCHENGLISCH\\Data\\Tree.dki"), "baum", {} },
        { QStringLiteral("Zitatensammlung\\Data\\Index.htx"), "neu", {} },
        { QStringLiteral("Unbekannt\\Data\\Index.htx"), "x", {} }, { QStringLiteral("ohnepfad.txt"), "x", {} } });
    Baende baende(nullptr, Catalogue::Builtin(), library);
    Band holder(dir.path());
    BandCopy copy(holder, baende, library, Password);
    copy.SetUpdateArchive(file);
    copy.UpdateSizeMB();
    int installed = 0;
    ASSERT_TRUE(copy.CopySearchData(installed)) << copy.Errors().join(QLatin1Char('\n')).toStdString();
    // Only index data was unpacked, so no volume counts as installed.
    EXPECT_EQ(installed, BandCopy::NoInstalledVolume);
    EXPECT_EQ(readAll(library + QStringLiteral("/DeutschEnglisch/Data/Index.htx")), "index");
    EXPECT_EQ(readAll(library + QStringLiteral("/DeutschEnglisch/Data/Tree.dki")), "baum");
    EXPECT_FALSE(QFileInfo::exists(library + QStringLiteral("/Unbekannt")));
    expectInstalledUntouched();
    // State is forgotten before ByMajor, so volume 102 is judged from the files now in the
    // library, which hold index data only.
    baende.ForgetState();
    EXPECT_EQ(baende.ByMajor(102)->Kind(), Band::KindIndexOnly);
}

TEST_F(PackageLibrary, TextInAPackageReportsItsVolumeAsInstalled)
{
    // This package carries the info file and text of volume 102, so unpacking it installs the
    // volume itself.
    const QString file = package({ { QStringLiteral("DeutschEnglisch\\Data\\Tessaro.txt"), "[Default]\r\nCDMajor=102\r\n", {} },
        { QStringLiteral("DeutschEnglisch\\Data\\text.dki"), "text", {} } });
    Baende baende(nullptr, Catalogue::Builtin(), library);
    Band holder(dir.path());
    BandCopy copy(holder, baende, library, Password);
    copy.SetUpdateArchive(file);
    int installed = 0;
    ASSERT_TRUE(copy.CopySearchData(installed));
    EXPECT_EQ(installed, 102);
    baende.ForgetState();
    EXPECT_EQ(baende.ByMajor(102)->Kind(), Band::KindText);
}

TEST_F(PackageLibrary, CommandLineRefusesBadPackagesWithoutWritingAnything)
{
    const QString good = package({ { QStringLiteral("DeutschEnglisch\\Data\\Index.htx"), "index", {} } });
    const QString goodCopy = dir.filePath(QStringLiteral("gut.tqz"));
    QFile::copy(good, goodCopy);

    const struct
    {
        const char* what;
        std::vector<authoring::PackageFile> files;
        QByteArray password;
    } hostile[] = {
        { "dot-dot", { { QStringLiteral("..\\..\\draussen\\evil.txt"), "x", {} } }, Password },
        { "dot-dot inside", { { QStringLiteral("DeutschEnglisch\\..\\..\\draussen\\evil.txt"), "x", {} } }, Password },
        { "absolute", { { QStringLiteral("/tmp/evil.txt"), "x", {} } }, Password },
        { "drive", { { QStringLiteral("C:\\evil.txt"), "x", {} } }, Password },
        { "into installed", { { QStringLiteral("DeutschEnglisch\\Data\\Index.htx"), "x", {} },
                                { QStringLiteral("Zitatensammlung\\..\\Zitatensammlung\\Data\\Text.dki"), "x", {} } },
            Password },
        { "wrong password", { { QStringLiteral("DeutschEnglisch\\Data\\Index.htx"), "x", {} } }, "falsch" },
    };
    for (const auto& h : hostile) {
        const QString file = package(h.files, h.password);
        const testing::CliRun run = testing::RunCli({ QStringLiteral("unpack"), file, library });
        EXPECT_EQ(run.exitCode, 1) << h.what;
        EXPECT_FALSE(run.err.isEmpty()) << h.what;
        EXPECT_FALSE(QFileInfo::exists(library + QStringLiteral("/DeutschEnglisch"))) << h.what;
        expectInstalledUntouched();
    }

    // A damaged archive: the good package with a byte of its data changed.
    QByteArray bytes = readAll(goodCopy);
    // One byte of the good package is flipped. The run must fail without leaving Index.htx behind.
    bytes[40] = static_cast<char>(bytes[40] ^ 0x21);
    writeBytes(dir.filePath(QStringLiteral("kaputt.tqz")), bytes);
    const testing::CliRun damaged
        = testing::RunCli({ QStringLiteral("unpack"), dir.filePath(QStringLiteral("kaputt.tqz")), library });
    EXPECT_EQ(damaged.exitCode, 1);
    EXPECT_FALSE(QFileInfo::exists(library + QStringLiteral("/DeutschEnglisch/Data/Index.htx")));
    expectInstalledUntouched();

    const testing::CliRun wrong
        = testing::RunCli({ QStringLiteral("unpack"), goodCopy, library, QStringLiteral("--password"), QStringLiteral("x") });
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_TRUE(QString::fromUtf8(wrong.err).contains(QStringLiteral("Kennwort")));

    // The unchanged copy unpacks, so every failure above came from the damage or the password.
    const testing::CliRun ok = testing::RunCli({ QStringLiteral("unpack"), goodCopy, library });
    EXPECT_EQ(ok.exitCode, 0) << ok.err.toStdString();
    EXPECT_EQ(readAll(library + QStringLiteral("/DeutschEnglisch/Data/Index.htx")), "index");
    expectInstalledUntouched();
}

TEST_F(PackageLibrary, ALinkedFolderInsideTheLibraryCannotCarryEntriesOutside)
{
    // A volume folder that is a link to a place outside the library.
    ASSERT_TRUE(QFile::link(outside, library + QStringLiteral("/DeutschEnglisch")));
    const QString file = package({ { QStringLiteral("DeutschEnglisch\\Data\\Index.htx"), "index", {} } });
    const testing::CliRun run = testing::RunCli({ QStringLiteral("unpack"), file, library });
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(snapshot(outside).empty());
}

TEST_F(PackageLibrary, AnEntryThatCannotBePlacedLeavesTheLibraryAsItWas)
{
    const QString good = QStringLiteral("DeutschEnglisch\\Data\\Tree.dki");
    const struct
    {
        const char* what;
        std::function<void()> prepare;
        std::vector<authoring::PackageFile> files;
    } cases[] = {
        { "a folder where a file goes",
            [&] { QDir().mkpath(library + QStringLiteral("/DeutschEnglisch/Data/Index.htx")); },
            { { good, "baum", {} }, { QStringLiteral("DeutschEnglisch\\Data\\Index.htx"), "x", {} } } },
        { "a name of 300 characters", [] {},
            { { good, "baum", {} }, { QStringLiteral("DeutschEnglisch\\Data\\") + QString(300, QLatin1Char('n')), "x", {} } } },
        { "a file where the package needs a folder", [] {},
            { { good, "baum", {} }, { QStringLiteral("DeutschEnglisch\\Data\\Tree.dki\\x"), "x", {} } } },
        { "a file of the library where a folder is needed",
            [&] { PutFile(library, QStringLiteral("DeutschEnglisch/Data"), "datei"); }, { { good, "baum", {} } } },
        { "a link in the library leading out of it, below which a folder is needed",
            [&] {
                QDir().mkpath(library + QStringLiteral("/DeutschEnglisch"));
                QFile::link(outside, library + QStringLiteral("/DeutschEnglisch/Data"));
            },
            { { QStringLiteral("DeutschEnglisch\\Data\\neu\\Index.htx"), "x", {} } } },
    };
    for (const auto& c : cases) {
        QDir(library + QStringLiteral("/DeutschEnglisch")).removeRecursively();
        // Both calls run, so whatever the previous case left at DeutschEnglisch, folder or link,
        // is removed before the next preparation.
        QFile::remove(library + QStringLiteral("/DeutschEnglisch"));
        c.prepare();
        const auto whole = snapshot(library);
        // The top-level listing is compared too, because the file snapshot misses empty folders
        // and links left behind.
        const auto entries = QDir(library).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        const testing::CliRun run = testing::RunCli({ QStringLiteral("unpack"), package(c.files), library });
        EXPECT_EQ(run.exitCode, 1) << c.what;
        EXPECT_TRUE(QString::fromUtf8(run.err).contains(QStringLiteral("es wurde nichts verändert"))) << c.what;
        EXPECT_EQ(snapshot(library), whole) << c.what;
        EXPECT_EQ(QDir(library).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), entries)
            << c.what;
        // This passes when Tree.dki is absent, or exists but is not a regular file, as in the case
        // that prepares a file named Data.
        EXPECT_FALSE(QFileInfo::exists(library + QStringLiteral("/DeutschEnglisch/Data/Tree.dki"))
            && QFileInfo(library + QStringLiteral("/DeutschEnglisch/Data/Tree.dki")).isFile())
            << c.what;
        expectInstalledUntouched();
    }
}

TEST_F(PackageLibrary, APackageThatAppliesToNothingSaysSo)
{
    // Only for the installed volume and for one the library does not know.
    const QString none = package({ { QStringLiteral("Zitatensammlung\\Data\\Index.htx"), "neu", {} },
        { QStringLiteral("Unbekannt\\Data\\Index.htx"), "x", {} } });
    // Every entry is either for the installed volume or for an unknown one. The run fails with
    // "nothing installed" and never claims success.
    const testing::CliRun run = testing::RunCli({ QStringLiteral("unpack"), none, library });
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(QString::fromUtf8(run.out).contains(QStringLiteral("erfolgreich")));
    EXPECT_TRUE(QString::fromUtf8(run.err).contains(QStringLiteral("Es wurde nichts installiert.")));
    expectInstalledUntouched();

    // Applied once, the same package finds everything in place the second time.
    const QString file = package({ { QStringLiteral("DeutschEnglisch\\Data\\Index.htx"), "index",
        QDateTime(QDate(2020, 1, 1), QTime(0, 0)) } });
    ASSERT_EQ(testing::RunCli({ QStringLiteral("unpack"), file, library }).exitCode, 0);
    const testing::CliRun again = testing::RunCli({ QStringLiteral("unpack"), file, library });
    EXPECT_EQ(again.exitCode, 0);
    // The second run finds the file already in place. It exits with 0, reports it as already
    // installed, and does not report a fresh success.
    EXPECT_TRUE(QString::fromUtf8(again.out).contains(QStringLiteral("bereits installiert")));
    EXPECT_FALSE(QString::fromUtf8(again.out).contains(QStringLiteral("erfolgreich")));
}

}
}
