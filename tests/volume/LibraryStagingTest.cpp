/*
 * Tests for library staging: resolving places inside a library folder, planning and committing
 * sets of replacement files, and recovering the work folders an interrupted install leaves behind.
 * Each fixture test builds a small library and compares full snapshots from tree() to prove
 * exactly what changed. The library holds a file, an empty folder, a FIFO and a plain top-level
 * file, plus three links: one into the library, one out of it and one to nothing. Staging runs in
 * the order Plan or PlanFolder, Begin, writing to StagedPath, then Commit. Recovery cases lay out
 * the ".folianto-" work folders a kill would leave and check what RecoverLibrary makes of them,
 * while workFolders() confirms no work folder outlives a step.
 */
#include "VolumeDirs.h"
#include "volume/LibraryStaging.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sys/stat.h>

namespace folianto {
namespace {

using testing::PutFile;

// Returns an empty array when the file cannot be opened, so a missing file compares equal to an
// expected empty text, which the recovery cases use to mean "no volume".
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every entry below a folder, relative, with its bytes ("/" for a folder,
// "->" and the target for a link), so that "unchanged" is exact.
std::map<QString, QByteArray> tree(const QString& folder)
{
    std::map<QString, QByteArray> entries;
    // Hidden and System are needed so dot-named work folders and the FIFO are listed; without
    // FollowSymlinks the iterator does not descend through linkIn or linkOut, so each link appears
    // once, recorded by its target.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // The key keeps the leading slash: for folder "/t/lib" the entry "/t/lib/Vol/fifo" is
        // stored as "/Vol/fifo"; an entry that is no link, folder or regular file, such as the
        // FIFO, gets "|".
        const QString path = it.next();
        const QFileInfo info(path);
        // A FIFO is named, never opened: reading it would wait for a writer.
        entries[path.mid(folder.size())] = info.isSymLink() ? "->" + info.symLinkTarget().toUtf8()
            : info.isDir()                                  ? QByteArray("/")
            : info.isFile()                                 ? readAll(path)
                                                            : QByteArray("|");
    }
    return entries;
}

QStringList workFolders(const QString& library)
{
    // Lists entries of the library itself only, not below it; Hidden is required because the
    // pattern starts with a dot.
    return QDir(library).entryList({ QStringLiteral(".folianto-*") }, QDir::AllEntries | QDir::Hidden);
}

class Library : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // Both paths are built from dir in member initialisers, so dir must stay declared, and thus
    // constructed, before root and outside.
    QString root = dir.filePath(QStringLiteral("lib"));
    QString outside = dir.filePath(QStringLiteral("draussen"));

    void SetUp() override
    {
        PutFile(root, QStringLiteral("Vol/Data/file"), "alt");
        QDir().mkpath(root + QStringLiteral("/Vol/Data/dir"));
        // ASSERT inside SetUp stops the test at once if the FIFO cannot be made, so no case runs
        // against an incomplete library.
        ASSERT_EQ(::mkfifo(QFile::encodeName(root + QStringLiteral("/Vol/fifo")).constData(), 0644), 0);
        PutFile(root, QStringLiteral("plain"), "datei");
        QDir().mkpath(outside);
        // linkIn leads to Vol inside the library, linkOut to a folder outside it, and dangling to
        // a path that is never created.
        ASSERT_TRUE(QFile::link(root + QStringLiteral("/Vol"), root + QStringLiteral("/linkIn")));
        ASSERT_TRUE(QFile::link(outside, root + QStringLiteral("/linkOut")));
        ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("nirgends")), root + QStringLiteral("/dangling")));
    }
};

TEST_F(Library, PlacesAreResolvedLinksIncludedAndNeverLeaveTheLibrary)
{
    // Accepted places come back resolved, and the temporary folder's own path may pass through
    // links, so expected places are built on the canonical root.
    const QString real = QFileInfo(root).canonicalFilePath();
    // A single path component of 300 characters, longer than common file systems allow for one
    // name.
    const QString longName(300, QLatin1Char('x'));
    // Accepted cases show a missing parent folder (neu) is allowed and a path through linkIn
    // returns the path it leads to; refused ones cover kind mismatches, the FIFO, a file used as a
    // folder, leaving through linkOut even into a missing folder, the dangling link, a link to a
    // folder asked for as a file, an over-long name, "..", and an empty component.
    const struct
    {
        QString relative;
        PlaceKind kind;
        QString expected; // empty: refused
    } cases[] = {
        { QStringLiteral("Vol/Data/file"), PlaceKind::File, real + QStringLiteral("/Vol/Data/file") },
        { QStringLiteral("Vol/Data/neu/x"), PlaceKind::File, real + QStringLiteral("/Vol/Data/neu/x") },
        { QStringLiteral("linkIn/Data/file"), PlaceKind::File, real + QStringLiteral("/Vol/Data/file") },
        { QStringLiteral("Vol/Data/dir"), PlaceKind::Folder, real + QStringLiteral("/Vol/Data/dir") },
        { QStringLiteral("Vol/Data/dir"), PlaceKind::File, {} },
        { QStringLiteral("Vol/Data/file"), PlaceKind::Folder, {} },
        { QStringLiteral("Vol/fifo"), PlaceKind::File, {} },
        { QStringLiteral("plain/x"), PlaceKind::File, {} },
        { QStringLiteral("linkOut/x"), PlaceKind::File, {} },
        { QStringLiteral("linkOut/neu/x"), PlaceKind::File, {} },
        { QStringLiteral("dangling"), PlaceKind::File, {} },
        { QStringLiteral("dangling/x"), PlaceKind::File, {} },
        { QStringLiteral("linkIn"), PlaceKind::File, {} },
        { QStringLiteral("Vol/") + longName, PlaceKind::File, {} },
        { QStringLiteral("Vol/../plain"), PlaceKind::File, {} },
        { QStringLiteral("Vol//x"), PlaceKind::File, {} },
    };
    // The snapshot is taken before any call, so the check after the loop proves resolution created
    // nothing, not even the missing folder "neu".
    const auto before = tree(root);
    for (const auto& c : cases) {
        QString problem;
        const std::optional<QString> place = PlaceInsideFolder(root, c.relative, c.kind, &problem);
        // A refusal must come with a reason in problem, not only an empty optional.
        if (c.expected.isEmpty()) {
            EXPECT_FALSE(place) << c.relative.toStdString();
            EXPECT_FALSE(problem.isEmpty()) << c.relative.toStdString();
        } else {
            // value_or gives an empty string on refusal, which never equals a non-empty expected
            // place, so the failing case is reported with its path.
            EXPECT_EQ(place.value_or(QString()), c.expected) << c.relative.toStdString();
        }
    }
    // Resolving makes nothing, inside or outside.
    EXPECT_EQ(tree(root), before);
    // The outside folder stays empty and the dangling target is not made, so a refused link is
    // never written through.
    EXPECT_TRUE(tree(outside).empty());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("nirgends"))));
}

TEST_F(Library, PlannedFilesMustNotTakeEachOthersFolders)
{
    // Plan numbers each planned file; planning the same place twice returns the same number and
    // counts once.
    StagedFiles files(root);
    QString problem;
    const std::optional<int> a = files.Plan(QStringLiteral("Neu/Data/a"), &problem);
    ASSERT_TRUE(a);
    EXPECT_EQ(files.Plan(QStringLiteral("Neu/Data/a"), &problem), a); // the same place twice: one file
    // Once Neu/Data/a is a planned file, nothing may be planned below it, and its parent Neu/Data
    // may not be planned as a file.
    EXPECT_FALSE(files.Plan(QStringLiteral("Neu/Data/a/b"), &problem));
    EXPECT_FALSE(files.Plan(QStringLiteral("Neu/Data"), &problem));
    // PlanFolder claims Neu/Leer as a folder, so a file there is refused, just as a folder at the
    // planned file Neu/Data/a is.
    EXPECT_TRUE(files.PlanFolder(QStringLiteral("Neu/Leer"), &problem));
    EXPECT_FALSE(files.Plan(QStringLiteral("Neu/Leer"), &problem));
    EXPECT_FALSE(files.PlanFolder(QStringLiteral("Neu/Data/a"), &problem));
    // A place through a link inside the library is the place the link leads to.
    EXPECT_TRUE(files.Plan(QStringLiteral("linkIn/Data/file"), &problem));
    // Refused because Vol/Data/file already exists on disk as a file, not because of anything
    // planned.
    EXPECT_FALSE(files.Plan(QStringLiteral("Vol/Data/file/x"), &problem));
    // Two files: Neu/Data/a and the one reached through linkIn; the folder Neu/Leer and the
    // repeated or refused plans add nothing.
    EXPECT_EQ(files.Count(), 2);
    EXPECT_TRUE(workFolders(root).isEmpty()); // planning writes nothing
}

TEST_F(Library, CommitReplacesEverythingOrNothing)
{
    // Plans every place, begins the set, then writes "neu" into each staged copy; a failed Plan
    // falls back to number 0 after its expectation has already failed.
    const auto stage = [this](StagedFiles& files, const QStringList& places) {
        QString problem;
        std::vector<int> numbers;
        for (const QString& place : places) {
            const std::optional<int> number = files.Plan(place, &problem);
            EXPECT_TRUE(number) << problem.toStdString();
            numbers.push_back(number.value_or(0));
        }
        EXPECT_TRUE(files.Begin(&problem)) << problem.toStdString();
        for (int number : numbers) {
            QFile staged(files.StagedPath(number));
            EXPECT_TRUE(staged.open(QIODevice::WriteOnly));
            staged.write("neu");
        }
    };
    // A place that became a folder after planning: the files moved already go
    // back, the old file returns, the folder made for a new file goes.
    {
        const auto before = tree(root);
        StagedFiles files(root);
        stage(files, { QStringLiteral("Vol/Data/file"), QStringLiteral("Neu/b"), QStringLiteral("Vol/z") });
        // After Begin, Vol/z is made a non-empty folder, so moving the staged Vol/z into place
        // must fail partway through the set.
        PutFile(root, QStringLiteral("Vol/z/drin"), "im Weg");
        QString problem;
        // Commit must report the failure with a reason and put back what it already moved: the old
        // Vol/Data/file returns and the folder Neu made for Neu/b goes.
        EXPECT_FALSE(files.Commit(&problem));
        EXPECT_FALSE(problem.isEmpty());
        // The obstacle is removed by hand so the remaining tree can be compared with the snapshot
        // taken before staging.
        QFile::remove(root + QStringLiteral("/Vol/z/drin"));
        QDir().rmdir(root + QStringLiteral("/Vol/z"));
        EXPECT_EQ(tree(root), before);
    }
    // Checked once files is out of scope, so no work folder from Begin may survive a failed
    // commit.
    EXPECT_TRUE(workFolders(root).isEmpty());
    {
        StagedFiles files(root);
        stage(files, { QStringLiteral("Vol/Data/file"), QStringLiteral("Neu/b") });
        QString problem;
        // A successful commit replaces the existing file and creates both Neu and the new file in
        // it.
        EXPECT_TRUE(files.Commit(&problem)) << problem.toStdString();
    }
    EXPECT_EQ(readAll(root + QStringLiteral("/Vol/Data/file")), "neu");
    EXPECT_EQ(readAll(root + QStringLiteral("/Neu/b")), "neu");
    EXPECT_TRUE(workFolders(root).isEmpty());
    // A set never committed leaves nothing.
    {
        // Begin and staged writes without Commit; leaving the scope must leave no work folder and
        // nothing outside.
        StagedFiles files(root);
        stage(files, { QStringLiteral("Vol/Data/file") });
    }
    EXPECT_TRUE(workFolders(root).isEmpty());
    EXPECT_TRUE(tree(outside).empty());
}

// What a kill at each step of an install leaves, and what the next start makes of it.
TEST(LibraryRecovery, CompletesOrUndoesEachInterruptedStep)
{
    // Writes a volume's text at folder/Data/Text.dki, creating the folders on the way.
    const auto volume = [](const QString& library, const QString& folder, const QByteArray& text) {
        PutFile(library, folder + QStringLiteral("/Data/Text.dki"), text);
    };
    // Each leave() lays out what a kill at one step leaves: "kopie" is a copy in progress, "neu" a
    // finished copy and "alt" the parked old volume, each named with the volume and a suffix.
    const struct
    {
        const char* what;
        std::function<void(const QString&)> leave;
        QByteArray expected; // the volume's text afterwards; empty: no volume
    } cases[] = {
        { "killed while copying",
            [&](const QString& l) {
                // The unfinished copy is dropped and the existing Band is kept.
                volume(l, QStringLiteral("Band"), "alt");
                volume(l, QStringLiteral(".folianto-kopie-Band-abc123"), "hal");
            },
            "alt" },
        { "killed before the old folder moved",
            [&](const QString& l) {
                // A finished copy next to the old folder replaces it.
                volume(l, QStringLiteral("Band"), "alt");
                volume(l, QStringLiteral(".folianto-neu-Band-abc123"), "neu");
            },
            "neu" },
        { "killed between the two renames",
            [&](const QString& l) {
                // Band is missing, so the finished copy becomes Band and the parked old one goes.
                volume(l, QStringLiteral(".folianto-alt-Band-abc123"), "alt");
                volume(l, QStringLiteral(".folianto-neu-Band-abc123"), "neu");
            },
            "neu" },
        { "killed before the old folder was removed",
            [&](const QString& l) {
                // The swap is done; only the parked old folder remains to be removed.
                volume(l, QStringLiteral("Band"), "neu");
                volume(l, QStringLiteral(".folianto-alt-Band-abc123"), "alt");
            },
            "neu" },
        { "the new folder never came",
            [&](const QString& l) { volume(l, QStringLiteral(".folianto-alt-Band-abc123"), "alt"); }, "alt" },
        { "a first install killed while copying",
            [&](const QString& l) { volume(l, QStringLiteral(".folianto-kopie-Band-abc123"), "hal"); }, "" },
    };
    for (const auto& c : cases) {
        // Each case gets its own temporary library, so leftovers of one case cannot affect the
        // next.
        QTemporaryDir dir;
        c.leave(dir.path());
        const LibraryRecovery done = RecoverLibrary(dir.path());
        EXPECT_TRUE(done.problems.isEmpty()) << c.what;
        // readAll gives "" for a missing file, matching the empty expectation of the first-install
        // case.
        EXPECT_EQ(readAll(dir.filePath(QStringLiteral("Band/Data/Text.dki"))), c.expected) << c.what;
        // Every work folder these cases leave is consumed, whichever way the case ends.
        EXPECT_TRUE(workFolders(dir.path()).isEmpty()) << c.what;
    }
}

TEST(LibraryRecovery, FilesOfACompleteSetGoToTheirPlacesAndUnfinishedSetsGo)
{
    QTemporaryDir dir;
    const QString l = dir.path();
    // The live eins starts as "alt" and is replaced below by "neu1", as if the set's first file
    // had already been moved in.
    PutFile(l, QStringLiteral("A/Data/eins"), "alt");
    // Killed after "eins" was moved in (its old copy parked), before "zwei".
    PutFile(l, QStringLiteral(".folianto-einfuegen-abc123/.ersetzt/A/Data/eins"), "alt");
    // The set folder still holds zwei at its relative place A/Data/zwei, waiting to be moved in.
    PutFile(l, QStringLiteral(".folianto-einfuegen-abc123/A/Data/zwei"), "neu2");
    QFile::remove(l + QStringLiteral("/A/Data/eins"));
    PutFile(l, QStringLiteral("A/Data/eins"), "neu1");
    // A ".folianto-dateien-" set is treated as unfinished: its file is discarded and B is never
    // created.
    PutFile(l, QStringLiteral(".folianto-dateien-xyz789/B/Data/drei"), "halb");
    // A complete copy of a volume whose folder name has a dash.
    PutFile(l, QStringLiteral(".folianto-neu-Deutsch-Englisch-r4t5z6/Data/Text.dki"), "neu");
    // A folder of an older program whose volume cannot be told: left for the user.
    PutFile(l, QStringLiteral(".folianto-alt-q1w2e3/band/Data/Text.dki"), "alt");

    const LibraryRecovery done = RecoverLibrary(l);
    EXPECT_TRUE(done.problems.isEmpty());
    // eins keeps the new text: the parked old copy under .ersetzt is not brought back for a set
    // this test treats as complete.
    EXPECT_EQ(readAll(l + QStringLiteral("/A/Data/eins")), "neu1");
    EXPECT_EQ(readAll(l + QStringLiteral("/A/Data/zwei")), "neu2");
    EXPECT_FALSE(QFileInfo::exists(l + QStringLiteral("/B")));
    // The volume name is everything between "neu-" and the last dash, so "Deutsch-Englisch" keeps
    // its own dash.
    EXPECT_EQ(readAll(l + QStringLiteral("/Deutsch-Englisch/Data/Text.dki")), "neu");
    // Only the folder whose volume cannot be told is left, and leaving it is not reported as a
    // problem.
    EXPECT_EQ(workFolders(l), QStringList { QStringLiteral(".folianto-alt-q1w2e3") });
}

TEST(LibraryStaging, WorkFoldersGetTheModeTheUmaskGives)
{
    QTemporaryDir dir;
    // With umask 022 the expected mode is 0777 & ~022 = 0755; the old umask is restored right
    // after the call so a failing assertion below cannot leave the process umask changed.
    const mode_t old = ::umask(022);
    const QString made = MakeWorkFolder(dir.path(), QStringLiteral("kopie"), QStringLiteral("Band"));
    ::umask(old);
    ASSERT_FALSE(made.isEmpty());
    // The name joins the kind and the volume name after ".folianto-", followed by a suffix not
    // checked here.
    EXPECT_TRUE(QFileInfo(made).fileName().startsWith(QStringLiteral(".folianto-kopie-Band-")));
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(made).constData(), &status), 0);
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
    // file-type bits of st_mode.
    EXPECT_EQ(status.st_mode & 07777, 0755u);
}

}
}
