/*
 * Drives the install wizard through its pages using scripted prompts, a fixed free-space function
 * and a disc folder assembled from a freshly built volume. Tests cover the buttons per page, the
 * space check and disc recognition. They also cover a full install compared byte for byte with the
 * built files and with the command-line install. Cancelled installs, failed reinstalls and damaged
 * discs must all leave the library as it was. Further tests cover two-disc picture copying and
 * data-package installs. builtVolume caches one build per volume number, makeDisc copies that
 * build into the disc folder with padding and extra files, and snapshot records every file's bytes
 * for before-and-after comparison.
 */
#include "VolumeDirs.h"
#include "authoring/CDLayout.h"
#include "authoring/VolumeBuilder.h"
#include "support/RunCli.h"
#include "support/ScriptedPrompts.h"
#include "volume/Baende.h"
#include "volume/Band.h"
#include "volume/BandCopy.h"
#include "volume/CDStart.h"
#include "volume/Catalogue.h"
#include "volume/InstallWizard.h"
#include "volume/VolumeProperties.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <sys/stat.h>
#include <map>

namespace folianto {
namespace {

using testing::PutFile;
using testing::ScriptedPrompts;
using Step = InstallWizard::Step;

// A missing or unreadable file reads as empty, so comparisons treat it like an empty file.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Maps each file's path, with the folder prefix cut off, to its bytes. Hidden files and subfolders
// count, so two folders holding the same tree compare equal as maps.
std::map<QString, QByteArray> snapshot(const QString& folder)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[path.mid(folder.size())] = readAll(path);
    }
    return files;
}

// Scripted prompts that can change the disc while asking for the next one.
class DiscPrompts : public ScriptedPrompts
{
public:
    // Runs before the scripted answer, so a test can swap the disc contents while the wizard waits
    // for the next disc.
    std::function<void()> onAskWait;
    Answer AskWait(const QString& text) override
    {
        if (onAskWait)
            onAskWait();
        return ScriptedPrompts::AskWait(text);
    }
};

// The files of a small volume that opens, built once per volume number.
const QString& builtVolume(int major)
{
    // Both statics outlive every test, so each volume number is built once and later calls return
    // the cached folder.
    static QTemporaryDir cache;
    static std::map<int, QString> built;
    if (const auto found = built.find(major); found != built.end())
        return found->second;
    const QString source = cache.filePath(QStringLiteral("%1.fvs").arg(major));
    PutFile(cache.path(), QStringLiteral("%1.fvs").arg(major),
        "volume: " + QByteArray::number(major) + "\nedition: 1\ntitle: Testband\n---\n= Eins\n\nEin Text.\n");
    const QString folder = cache.filePath(QStringLiteral("band%1").arg(major));
    // Failure is recorded with EXPECT rather than ASSERT because the function returns a reference.
    // The folder is cached either way.
    const authoring::BuildResult result = authoring::BuildVolume(source, folder);
    EXPECT_TRUE(result.ok) << result.error.toStdString();
    return built.emplace(major, folder).first->second;
}

// A disc of volume 12 ("Zitate"): a volume that opens, padded by a picture of
// `padBytes` bytes.
void makeDisc(const QString& root, qint64 padBytes = 200 * 1024, int major = 12, int softwareBuild = 0)
{
    // Copies every file of the built volume to the disc root, keeping its path relative to the
    // volume folder.
    const QString volume = builtVolume(major);
    QDirIterator files(volume, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        PutFile(root, file.mid(volume.size() + 1), readAll(file));
    }
    // A nonzero build adds a CDSoftwareBuild line to the copied information file. The recognition
    // test shows 500 refused and 300 accepted against the 400000 given to the wizard.
    if (softwareBuild) {
        QByteArray info = readAll(volume + QStringLiteral("/Data/Tessaro.txt"));
        info += "CDSoftwareBuild=" + QByteArray::number(softwareBuild) + "\r\n";
        PutFile(root, QStringLiteral("Data/Tessaro.txt"), info);
    }
    // Resized rather than written: a large picture stays a sparse file.
    PutFile(root, QStringLiteral("Images/1/a.bmp"), "b");
    // Writing one byte creates the folders and the file, and resize then sets the size: 200 KB by
    // default, or 1000 MB in the space test.
    QFile(root + QStringLiteral("/Images/1/a.bmp")).resize(padBytes);
    // This page is deleted in the reinstall test to make a copy fail midway.
    PutFile(root, QStringLiteral("Html/seite.htm"), "<html/>");
    PutFile(root, QStringLiteral("Setup/nicht-kopieren.exe"), "x");
}

class Wizard : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString library;
    QString disc;
    DiscPrompts prompts;

    // Each test gets a fresh library and an empty disc folder inside its own temporary directory.
    void SetUp() override
    {
        library = dir.filePath(QStringLiteral("Bibliothek"));
        disc = dir.filePath(QStringLiteral("cd"));
        QDir().mkpath(library);
        QDir().mkpath(disc);
    }

    std::unique_ptr<InstallWizard> wizard(Baende& baende, const QString& package = {}, qint64 freeMB = 100000)
    {
        // The disc folder, with a trailing slash, is the only drive root offered to the wizard.
        auto w = std::make_unique<InstallWizard>(baende, library, prompts, QStringList { disc + QLatin1Char('/') },
            package, nullptr, 400000);
        // The free space is fixed for each wizard and ignores the path, so the space page behaves
        // the same on every run.
        w->SetFreeSpaceFunction([freeMB](const QString&) { return freeMB; });
        return w;
    }

    // True when any entry matching the hidden work-folder pattern remains in the library, hidden
    // entries included.
    bool libraryHasLeftovers() const
    {
        return !QDir(library).entryList({ QStringLiteral(".folianto-*") }, QDir::AllEntries | QDir::Hidden).isEmpty();
    }
};

// Walks a disc install from page 0 to page 4, then a data-package install, checking the enabled
// buttons and the next caption on each page.
TEST_F(Wizard, ButtonsPerPageAndMode)
{
    makeDisc(disc);
    Baende baende(nullptr, Catalogue::Builtin(), library);
    auto w = wizard(baende);
    // Page: next, back, cancel, caption.
    struct Row
    {
        bool next, back, cancel;
        const char* caption;
    };
    const Row cd[] = {
        { true, false, true, "&Weiter  >" },
        { true, true, true, "&Weiter  >" },
        { true, true, true, "&Weiter  >" },
    };
    // On pages 0 to 2, back is off only on page 0, and each Next moves one page until page 2 is
    // reached.
    for (int page = 0; page < 3; ++page) {
        ASSERT_EQ(w->Page(), page);
        const WizardButtons b = w->Buttons();
        EXPECT_EQ(b.next, cd[page].next) << page;
        EXPECT_EQ(b.back, cd[page].back) << page;
        EXPECT_EQ(b.cancel, cd[page].cancel) << page;
        EXPECT_EQ(b.nextCaption, QString::fromUtf8(cd[page].caption)) << page;
        if (page < 2) {
            ASSERT_EQ(w->Next(), Step::Moved);
        }
    }
    EXPECT_EQ(w->Back(), Step::Moved);
    EXPECT_EQ(w->Page(), 1);
    EXPECT_EQ(w->Next(), Step::Moved);
    // Page 3 is the copy page: next and back stay off until RunCopy finishes.
    ASSERT_EQ(w->Next(), Step::Moved);
    ASSERT_EQ(w->Page(), 3);
    EXPECT_FALSE(w->Buttons().next);
    EXPECT_FALSE(w->Buttons().back);
    EXPECT_TRUE(w->Buttons().cancel);
    // A successful copy returns Stay. The wizard waits on page 3 with next enabled and back still
    // off.
    ASSERT_EQ(w->RunCopy(), Step::Stay);
    EXPECT_TRUE(w->Buttons().next);
    EXPECT_FALSE(w->Buttons().back);
    // "Fertig." beside a full gauge, however small the volume was.
    EXPECT_EQ(w->Status(), QStringLiteral("Fertig."));
    EXPECT_GT(w->ProgressTotal(), 0);
    EXPECT_EQ(w->ProgressDone(), w->ProgressTotal());
    ASSERT_EQ(w->Next(), Step::Moved);
    ASSERT_EQ(w->Page(), 4);
    EXPECT_TRUE(w->Buttons().next);
    EXPECT_FALSE(w->Buttons().back);
    EXPECT_FALSE(w->Buttons().cancel);
    EXPECT_EQ(w->Buttons().nextCaption, QStringLiteral("&Fertig!"));
    // Only AddAnother changes the caption, and BackToLibrary brings the finish caption back.
    w->SetChoice(FinalChoice::AddAnother);
    EXPECT_EQ(w->Buttons().nextCaption, QStringLiteral("&Weiter  >"));
    w->SetChoice(FinalChoice::BackToLibrary);
    EXPECT_EQ(w->Buttons().nextCaption, QStringLiteral("&Fertig!"));
    EXPECT_EQ(w->Next(), Step::CloseOk);

    // Data-package mode starts on the space page; back never works.
    authoring::WritePackage(dir.filePath(QStringLiteral("p.tqz")),
        { { QStringLiteral("DeutschEnglisch\\Data\\Index.htx"), "i", {} } }, Catalogue::Builtin().packagePassword());
    auto p = wizard(baende, dir.filePath(QStringLiteral("p.tqz")));
    EXPECT_EQ(p->Page(), 2);
    EXPECT_TRUE(p->Buttons().next);
    EXPECT_FALSE(p->Buttons().back);
    EXPECT_TRUE(p->Buttons().cancel);
    EXPECT_EQ(p->Buttons().nextCaption, QStringLiteral("&Weiter  >"));
    // In package mode only search data is copied, and both options are fixed.
    EXPECT_FALSE(p->CopyVolume());
    EXPECT_FALSE(p->CopyVolumeEnabled());
    EXPECT_TRUE(p->CopySearchData());
    EXPECT_FALSE(p->CopySearchDataEnabled());
    EXPECT_EQ(p->Back(), Step::Stay);
    ASSERT_EQ(p->Next(), Step::Moved);
    EXPECT_FALSE(p->Buttons().next);
    EXPECT_FALSE(p->Buttons().back);
    EXPECT_EQ(p->Buttons().nextCaption, QStringLiteral("&Fertig!"));
    // The package copy closes the wizard at once with CloseOk and shows a success note.
    EXPECT_EQ(p->RunCopy(), Step::CloseOk);
    EXPECT_TRUE(prompts.shown.contains(QStringLiteral("Hinweis: Das Datenpaket wurde erfolgreich installiert.")));
    EXPECT_TRUE(p->Result(true).done);
}

TEST_F(Wizard, SpaceCheckRefusesAsksOrGoesOn)
{
    // A sparse picture makes the volume need 1000 MB without using them.
    makeDisc(disc, 1000LL * 1024 * 1024);
    Baende baende(nullptr, Catalogue::Builtin(), library);
    const struct
    {
        qint64 freeMB;
        std::vector<Answer> answers;
        bool asked;
        int page;
    } cases[] = {
        { 900, {}, false, 2 },
        { 1000, { Answer::No }, true, 2 },
        { 1500, { Answer::No }, true, 2 },
        { 1500, { Answer::Yes }, true, 3 },
        { 2500, {}, false, 3 },
    };
    // With 1000 MB needed, 900 free is refused with a not-enough-space note and no question. With
    // 1000 or 1500 free the wizard asks: No stays on page 2 and Yes moves to page 3. With 2500
    // free it moves on without asking.
    for (const auto& c : cases) {
        // The prompts belong to the fixture, so shown and answers are reset for each case.
        prompts.shown.clear();
        prompts.answers.assign(c.answers.begin(), c.answers.end());
        auto w = wizard(baende, {}, c.freeMB);
        // Search data is left out, so only the 1000 MB volume counts against the free space.
        w->SetCopySearchData(false);
        ASSERT_EQ(w->Next(), Step::Moved);
        ASSERT_EQ(w->Next(), Step::Moved);
        ASSERT_EQ(w->CopyVolumeMB(), 1000);
        EXPECT_EQ(w->FreeText(), QStringLiteral("%1 MB").arg(c.freeMB));
        // The return value of this Next differs by case, so the page reached is checked instead.
        w->Next();
        EXPECT_EQ(w->Page(), c.page) << c.freeMB;
        const bool asked = !prompts.shown.filter(QStringLiteral("Möchten Sie trotzdem fortfahren?")).isEmpty();
        EXPECT_EQ(asked, c.asked) << c.freeMB;
        if (c.freeMB == 900) {
            EXPECT_FALSE(prompts.shown.filter(QStringLiteral("nicht genügend Speicherplatz")).isEmpty());
        }
    }
}

TEST_F(Wizard, RecognitionRefusesOtherDiscsAndNewerSoftware)
{
    Baende baende(nullptr, Catalogue::Builtin(), library);
    auto w = wizard(baende);
    // The disc folder is still empty, so Next stays and shows the empty-drive note.
    EXPECT_EQ(w->Next(), Step::Stay); // empty drive
    EXPECT_EQ(prompts.shown.last(), QStringLiteral("Hinweis: In Laufwerk befindet sich keine CD-ROM der Folianto."));
    // makeDisc writes over the same disc folder, so each step changes the disc that the next Next
    // looks at.
    makeDisc(disc, 10, 77); // a volume the catalogue lacks
    EXPECT_EQ(w->Next(), Step::Stay);
    makeDisc(disc, 10, 12, 500); // needs build 500000
    EXPECT_EQ(w->Next(), Step::Stay);
    EXPECT_EQ(w->Page(), 0);
    EXPECT_EQ(prompts.shown.last(),
        QStringLiteral("Hinweis: Die CD-ROM enthält eine neuere Software, die zuerst installiert werden muss."));
    // Build 300 passes. The description then names volume 12 as Zitate, and the images option
    // stays hidden, unlike for volume -12 further down.
    makeDisc(disc, 10, 12, 300);
    ASSERT_EQ(w->Next(), Step::Moved);
    EXPECT_TRUE(w->Description().startsWith(QStringLiteral("Es wurde folgende CD-ROM erkannt:\n\nZitate: ")));
    EXPECT_TRUE(w->Description().contains(QStringLiteral("Datenversion: ")));
    EXPECT_FALSE(w->ImagesOptionVisible());
}

TEST_F(Wizard, InstallsABuiltVolumeFromItsDiscFolder)
{
    const QString source = dir.filePath(QStringLiteral("quelle/band.fvs"));
    // Volume 101 has two sections. It is built into gebaut and then laid out as a disc together
    // with a packed search-data folder for volume 102.
    PutFile(dir.path(), QStringLiteral("quelle/band.fvs"),
        "volume: 101\nedition: 1\ntitle: Zitate zum Einbau\n---\n= Erstes\n\nEin Text mit Worten.\n\n= Zweites\n\nNoch mehr.\n");
    const authoring::BuildResult built = authoring::BuildVolume(source, dir.filePath(QStringLiteral("gebaut")));
    ASSERT_TRUE(built.ok) << built.error.toStdString();
    const QString other = dir.filePath(QStringLiteral("anderer"));
    PutFile(other, QStringLiteral("Data/Tessaro.txt"), "[Default]\r\nCDMajor=102\r\n");
    PutFile(other, QStringLiteral("Data/Index.htx"), "index102");
    authoring::CDExtras extras;
    extras.packedSearchData << other;
    extras.password = Catalogue::Builtin().packagePassword();
    // The disc folder made in SetUp is removed, so WriteCDLayout writes into a fresh one.
    QDir(disc).removeRecursively();
    QString error;
    ASSERT_TRUE(authoring::WriteCDLayout(dir.filePath(QStringLiteral("gebaut")), disc, extras, &error))
        << error.toStdString();

    Baende baende(nullptr, Catalogue::Builtin(), library);
    // Before the install the library has nothing of volume 101.
    ASSERT_EQ(baende.ByMajor(101)->Kind(), Band::KindNone);
    auto w = wizard(baende);
    ASSERT_EQ(w->Next(), Step::Moved);
    ASSERT_EQ(w->Next(), Step::Moved);
    // The search-data size comes from the packed extra and is only checked not to be negative.
    EXPECT_GE(w->SearchDataMB(), 0);
    ASSERT_EQ(w->Next(), Step::Moved);
    std::vector<qint64> progress;
    // Records the done count at each progress report, and at least one report must arrive.
    w->SetProgressObserver([&] { progress.push_back(w->ProgressDone()); });
    ASSERT_EQ(w->RunCopy(), Step::Stay);
    EXPECT_TRUE(w->CopyDone());
    EXPECT_FALSE(progress.empty());
    ASSERT_EQ(w->Next(), Step::Moved);
    EXPECT_EQ(w->FinalText(), QStringLiteral("Die CD-ROM wurde erfolgreich installiert."));
    const WizardResult result = w->Result(true);
    EXPECT_TRUE(result.done);
    EXPECT_EQ(result.volumeNumber, 101);
    EXPECT_TRUE(result.openNow);

    // No restart: the library reads the volume as installed.
    baende.ForgetState();
    EXPECT_EQ(baende.ByMajor(101)->Kind(), Band::KindText);
    // The installed folder matches the built volume file for file. The packed search data lands
    // under DeutschEnglisch, where volume 102 reads as index-only.
    EXPECT_EQ(snapshot(dir.filePath(QStringLiteral("gebaut"))), snapshot(library + QStringLiteral("/Zitatensammlung")));
    EXPECT_EQ(readAll(library + QStringLiteral("/DeutschEnglisch/Data/Index.htx")), "index102");
    EXPECT_EQ(baende.ByMajor(102)->Kind(), Band::KindIndexOnly);
    EXPECT_FALSE(libraryHasLeftovers());

    // The command line installs the same disc the same way.
    const QString second = dir.filePath(QStringLiteral("zweite"));
    // The install command copies the same disc into a second library folder, which must then hold
    // an identical volume folder.
    const testing::CliRun run = testing::RunCli({ QStringLiteral("install"), disc, second });
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(snapshot(second + QStringLiteral("/Zitatensammlung")), snapshot(library + QStringLiteral("/Zitatensammlung")));
    // The leer folder is never created, so the command fails with exit code 1.
    const testing::CliRun empty = testing::RunCli({ QStringLiteral("install"), dir.filePath(QStringLiteral("leer")), second });
    EXPECT_EQ(empty.exitCode, 1);
}

TEST_F(Wizard, TheDiscsPackagesLeaveTheVolumeJustInstalledAlone)
{
    makeDisc(disc);
    // A Tq folder on the disc holds one package with a Zitate index dated a day ahead and another
    // with a Lexikon index.
    QDir().mkpath(disc + QStringLiteral("/Tq"));
    // Newer than anything on the disc: only the installed state keeps it out.
    ASSERT_TRUE(authoring::WritePackage(disc + QStringLiteral("/Tq/eigen.tqz"),
        { { QStringLiteral("Zitate\\Data\\Index.htx"), "fremd", QDateTime::currentDateTime().addDays(1) },
            { QStringLiteral("Lexikon\\Data\\Index.htx"), "lexikon", {} } },
        Catalogue::Builtin().packagePassword()));
    Baende baende(nullptr, Catalogue::Builtin(), library);
    auto w = wizard(baende);
    w->Next();
    w->Next();
    ASSERT_EQ(w->Next(), Step::Moved);
    ASSERT_EQ(w->RunCopy(), Step::Stay);
    // Zitate keeps the disc's own index, while Lexikon, which this disc does not install, takes
    // the package's index.
    const QByteArray index = readAll(disc + QStringLiteral("/Data/Index.htx"));
    EXPECT_EQ(readAll(library + QStringLiteral("/Zitate/Data/Index.htx")), index);
    EXPECT_EQ(readAll(library + QStringLiteral("/Lexikon/Data/Index.htx")), "lexikon");

    const QString second = dir.filePath(QStringLiteral("zweite"));
    // The command-line install follows the same rule.
    ASSERT_EQ(testing::RunCli({ QStringLiteral("install"), disc, second }).exitCode, 0);
    EXPECT_EQ(readAll(second + QStringLiteral("/Zitate/Data/Index.htx")), index);
}

TEST_F(Wizard, CancelledInstallLeavesNothing)
{
    // The padding is 3 MB, and the test depends on at least five progress reports arriving before
    // the copy ends.
    makeDisc(disc, 3 * 1024 * 1024);
    Baende baende(nullptr, Catalogue::Builtin(), library);
    auto w = wizard(baende);
    w->Next();
    w->Next();
    ASSERT_EQ(w->Next(), Step::Moved);
    // Yes answers the wizard's question whether to really cancel.
    prompts.answers = { Answer::Yes };
    int reports = 0;
    // Cancel is called from inside the fifth progress report, while RunCopy is still running.
    w->SetProgressObserver([&] {
        if (++reports == 5)
            w->Cancel();
    });
    EXPECT_EQ(w->RunCopy(), Step::CloseCancel);
    EXPECT_TRUE(prompts.shown.contains(QStringLiteral("Frage: Möchten Sie den Vorgang wirklich abbrechen?")));
    EXPECT_TRUE(prompts.shown.contains(QStringLiteral("Problem: Der Band wurde nicht installiert.")));
    EXPECT_FALSE(w->Result(false).done);
    // Beyond leaving no work folders, the library must hold no entry at all, not even a partial
    // volume.
    EXPECT_TRUE(QDir(library).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

TEST_F(Wizard, FailedReinstallLeavesTheOldVolumeWorking)
{
    makeDisc(disc, 100 * 1024);
    Baende baende(nullptr, Catalogue::Builtin(), library);
    {
        auto w = wizard(baende);
        w->Next();
        w->Next();
        w->Next();
        ASSERT_EQ(w->RunCopy(), Step::Stay);
    }
    // Records the installed files to compare against after the failed attempt.
    const auto installed = snapshot(library + QStringLiteral("/Zitate"));
    ASSERT_FALSE(installed.empty());

    // A newer disc whose text vanishes after it was listed: the copy fails midway.
    makeDisc(disc, 300 * 1024);
    PutFile(disc, QStringLiteral("Html/neu.htm"), "neu");
    auto w = wizard(baende);
    w->Next();
    w->Next();
    w->Next();
    // The page is removed after the three Next calls, so it was listed when the wizard looked at
    // the disc but is gone when RunCopy reaches it.
    QFile::remove(disc + QStringLiteral("/Html/seite.htm"));
    EXPECT_EQ(w->RunCopy(), Step::CloseCancel);
    // The old volume is byte for byte as before.
    EXPECT_EQ(snapshot(library + QStringLiteral("/Zitate")), installed);
    EXPECT_FALSE(libraryHasLeftovers());
    baende.ForgetState();
    EXPECT_EQ(baende.ByMajor(12)->Kind(), Band::KindText);

    // A reinstall that succeeds replaces the volume as a whole.
    PutFile(disc, QStringLiteral("Html/seite.htm"), "wieder");
    auto again = wizard(baende);
    again->Next();
    again->Next();
    again->Next();
    ASSERT_EQ(again->RunCopy(), Step::Stay);
    EXPECT_EQ(readAll(library + QStringLiteral("/Zitate/Html/neu.htm")), "neu");
    // The picture now has the new disc's size of 300 KB, so the old file was replaced.
    EXPECT_EQ(QFileInfo(library + QStringLiteral("/Zitate/Images/1/a.bmp")).size(), 300 * 1024);
    EXPECT_FALSE(libraryHasLeftovers());
}

TEST_F(Wizard, ADamagedDiscIsRefusedAndTheInstalledVolumeStaysAsItWas)
{
    makeDisc(disc, 1000);
    Baende baende(nullptr, Catalogue::Builtin(), library);
    {
        auto w = wizard(baende);
        w->Next();
        w->Next();
        w->Next();
        ASSERT_EQ(w->RunCopy(), Step::Stay);
    }
    // Snapshot of the whole library after a good install, which every damaged disc must leave
    // unchanged.
    const auto installed = snapshot(library);
    const QString good = dir.filePath(QStringLiteral("gut"));
    // The good disc is moved aside and copied back fresh for each case.
    ASSERT_TRUE(QDir().rename(disc, good));
    // Replaces the file with a FIFO, which is not a regular file and holds no data of its own.
    const auto fifo = [](const QString& path) {
        QFile::remove(path);
        return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0;
    };
    // Cuts or extends the file to the given size.
    const auto resize = [](const QString& path, qint64 size) { return QFile(path).resize(size); };
    const struct
    {
        const char* what;
        const char* file;
        std::function<bool(const QString&)> damage;
    } cases[] = {
        { "missing", "Data/Index.plx", [](const QString& p) { return QFile::remove(p); } },
        { "a folder", "Data/Index.ttx", [](const QString& p) { return QFile::remove(p) && QDir().mkdir(p); } },
        { "a FIFO", "Data/Text.dki", fifo },
        { "a dangling link", "Data/Tree.dki",
            [](const QString& p) { return QFile::remove(p) && QFile::link(p + QStringLiteral(".weg"), p); } },
        { "a link out of the disc", "Data/Tree.dka",
            [this](const QString& p) {
                // Creates a file outside the disc folder for the link to point at.
                PutFile(dir.path(), QStringLiteral("fremd.dka"), "fremd");
                return QFile::remove(p) && QFile::link(dir.filePath(QStringLiteral("fremd.dka")), p);
            } },
        { "a FIFO among the pictures", "Images/1/b.bmp", fifo },
        { "a truncated text", "Data/Text.dki", [&](const QString& p) { return resize(p, 20); } },
        { "random text",
            "Data/Text.dki",
            [](const QString& p) {
                QFile file(p);
                const qint64 size = file.size();
                QByteArray noise(size, Qt::Uninitialized);
                for (qint64 i = 0; i < size; ++i)
                    noise[i] = static_cast<char>(i * 97 + 13);
                return file.open(QIODevice::WriteOnly) && file.write(noise) == size;
            } },
        { "a truncated word list", "Data/Index.wlx", [&](const QString& p) { return resize(p, 10); } },
        { "no information file", "Data/Tessaro.txt", [](const QString& p) { return QFile::remove(p); } },
    };
    for (const auto& c : cases) {
        QDir(disc).removeRecursively();
        // Runs cp -a through the shell to restore an exact copy of the good disc, so the test
        // needs cp on the system.
        ASSERT_EQ(std::system(QStringLiteral("cp -a '%1' '%2'").arg(good, disc).toLocal8Bit().constData()), 0);
        // Each damage step must succeed, or the case would test nothing.
        ASSERT_TRUE(c.damage(disc + QLatin1Char('/') + QLatin1String(c.file))) << c.what;
        prompts.shown.clear();
        auto w = wizard(baende);
        // Recognition may stop only the missing information file. Every other kind of damage must
        // surface at RunCopy.
        if (w->Next() != Step::Moved) {
            // A disc without its information file is no volume of the series.
            EXPECT_STREQ(c.what, "no information file");
            continue;
        }
        w->Next();
        ASSERT_EQ(w->Next(), Step::Moved) << c.what;
        // Each damaged disc must end the copy with CloseCancel and the not-installed message.
        EXPECT_EQ(w->RunCopy(), Step::CloseCancel) << c.what;
        EXPECT_FALSE(prompts.shown.filter(QStringLiteral("Problem: Der Band wurde nicht installiert.")).isEmpty())
            << c.what;
        EXPECT_EQ(snapshot(library), installed) << c.what;
        EXPECT_FALSE(libraryHasLeftovers()) << c.what;
    }
}

TEST_F(Wizard, FurtherDiscsCopyOnlyTheirPicturesAfterTheDiscIsChecked)
{
    // Volume -12 spans two discs; its largest pictures lie on both.
    makeDisc(disc, 10, -12);
    // The first disc holds only disc 01's large picture. b.jpg of disc 02 has to come from the
    // further disc.
    PutFile(disc, QStringLiteral("Images/Small/01/a.jpg"), "klein");
    PutFile(disc, QStringLiteral("Images/Huge/01/a.jpg"), "gross-a");
    Baende baende(nullptr, Catalogue::Builtin(), library);
    auto w = wizard(baende);
    ASSERT_EQ(w->Next(), Step::Moved);
    // The images option appears for this two-disc volume.
    EXPECT_TRUE(w->ImagesOptionVisible());
    EXPECT_EQ(w->ImagesCaption(), QStringLiteral("Auch hochauflösende Bilder kopieren"));
    ASSERT_EQ(w->Next(), Step::Moved);
    EXPECT_EQ(w->ImagesMB(), 1); // the extra megabyte of the further disc
    EXPECT_TRUE(w->CopyImages());
    // Without the volume itself, the images option turns off and cannot be changed. Switching the
    // volume back on and then setting images restores it.
    w->SetCopyVolume(false);
    EXPECT_FALSE(w->CopyImages());
    EXPECT_FALSE(w->CopyImagesEnabled());
    w->SetCopyVolume(true);
    w->SetCopyImages(true);
    ASSERT_EQ(w->Next(), Step::Moved);

    int asked = 0;
    // One Ok for each time the wizard waits for a disc.
    prompts.answers = { Answer::Ok, Answer::Ok };
    // Each wait empties the disc folder and inserts a new disc: first one that claims volume 12,
    // then the right one for -12.
    prompts.onAskWait = [&] {
        ++asked;
        QDir(disc).removeRecursively();
        if (asked == 1) {
            // The wrong disc first: another volume.
            PutFile(disc, QStringLiteral("Data/Tessaro.txt"), "[Default]\r\nCDMajor=12\r\n");
            PutFile(disc, QStringLiteral("Images/Huge/02/b.jpg"), "falsch");
        } else {
            PutFile(disc, QStringLiteral("Data/Tessaro.txt"), "[Default]\r\nCDMajor=-12\r\n");
            PutFile(disc, QStringLiteral("Images/Huge/02/b.jpg"), "gross-b");
        }
    };
    // After the wrong disc the wizard says it is not disc 02 and asks again, and only then copies
    // b.jpg.
    ASSERT_EQ(w->RunCopy(), Step::Stay);
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(prompts.shown.filter(QStringLiteral("nicht die CD-ROM 02")).isEmpty());
    const QString installed = library + QStringLiteral("/Bildatlas");
    EXPECT_EQ(readAll(installed + QStringLiteral("/Images/Huge/01/a.jpg")), "gross-a");
    EXPECT_EQ(readAll(installed + QStringLiteral("/Images/Huge/02/b.jpg")), "gross-b");
    // The text comes from the first disc. The further disc holds no text and adds nothing but
    // pictures.
    EXPECT_EQ(readAll(installed + QStringLiteral("/Data/Text.dki")), readAll(builtVolume(-12) + QStringLiteral("/Data/Text.dki")));
    // Every picture was copied, so no incomplete-pictures note appears.
    EXPECT_TRUE(prompts.shown.filter(QStringLiteral("nicht alle hochauflösenden")).isEmpty());
    EXPECT_FALSE(libraryHasLeftovers());
}

TEST_F(Wizard, StoppingAtAFurtherDiscKeepsTheVolumeUsable)
{
    makeDisc(disc, 10, -12);
    Baende baende(nullptr, Catalogue::Builtin(), library);
    auto w = wizard(baende);
    w->Next();
    w->Next();
    w->Next();
    // Cancel is the answer to the request for the further disc.
    prompts.answers = { Answer::Cancel };
    // Stopping there still ends with Stay, a note that not all pictures were copied, and a volume
    // the library reads as text.
    ASSERT_EQ(w->RunCopy(), Step::Stay);
    EXPECT_TRUE(prompts.shown.contains(QStringLiteral(
        "Hinweis: Es wurden nicht alle hochauflösenden Bilder kopiert, der Band kann jedoch benutzt werden.")));
    baende.ForgetState();
    EXPECT_EQ(baende.ByMajor(-12)->Kind(), Band::KindText);
}

TEST_F(Wizard, FailedPackageIsReportedAsFailure)
{
    // The package is sealed with a password other than the built-in one, so it cannot be read.
    authoring::WritePackage(dir.filePath(QStringLiteral("p.tqz")),
        { { QStringLiteral("DeutschEnglisch\\Data\\Index.htx"), "i", {} } }, "anderes Kennwort");
    Baende baende(nullptr, Catalogue::Builtin(), library);
    auto p = wizard(baende, dir.filePath(QStringLiteral("p.tqz")));
    ASSERT_EQ(p->Next(), Step::Moved);
    // The failure closes the wizard with CloseCancel, shows no success note and creates no
    // DeutschEnglisch folder.
    EXPECT_EQ(p->RunCopy(), Step::CloseCancel);
    EXPECT_TRUE(prompts.shown.filter(QStringLiteral("erfolgreich")).isEmpty());
    EXPECT_FALSE(prompts.shown.filter(QStringLiteral("Problem: Das Datenpaket wurde nicht kopiert.")).isEmpty());
    EXPECT_FALSE(p->Result(false).done);
    EXPECT_FALSE(QFileInfo::exists(library + QStringLiteral("/DeutschEnglisch")));
}

TEST_F(Wizard, APackageThatChangesNothingIsNeverCalledInstalled)
{
    const QByteArray password = Catalogue::Builtin().packagePassword();
    const QString none = dir.filePath(QStringLiteral("fremd.tqz"));
    // A package for a folder the catalogue does not know.
    authoring::WritePackage(none, { { QStringLiteral("Unbekannt\\Data\\Index.htx"), "i", {} } }, password);
    const QString twice = dir.filePath(QStringLiteral("zweimal.tqz"));
    // A package for DeutschEnglisch with a fixed time stamp, installed twice over.
    authoring::WritePackage(twice,
        { { QStringLiteral("DeutschEnglisch\\Data\\Index.htx"), "i", QDateTime(QDate(2020, 1, 1), QTime(0, 0)) } },
        password);
    Baende baende(nullptr, Catalogue::Builtin(), library);
    const struct
    {
        QString package;
        Step step;
        const char* said;
    } runs[] = {
        { none, Step::CloseCancel, "Es wurde nichts installiert." },
        { twice, Step::CloseOk, "Das Datenpaket wurde erfolgreich installiert." },
        { twice, Step::CloseOk, "Die Daten des Datenpakets sind bereits installiert; es wurde nichts verändert." },
    };
    // The unknown folder installs nothing and cancels. The known one installs on the first run,
    // then on the second run finds the same data and reports that nothing changed, still closing
    // with CloseOk.
    for (const auto& run : runs) {
        prompts.shown.clear();
        auto p = wizard(baende, run.package);
        ASSERT_EQ(p->Next(), Step::Moved);
        EXPECT_EQ(p->RunCopy(), run.step) << run.said;
        EXPECT_FALSE(prompts.shown.filter(QString::fromUtf8(run.said)).isEmpty()) << run.said;
        // Forgetting the state lets the next run see what this run installed.
        baende.ForgetState();
    }
}

// With no drives a note is shown and the result is empty. With two empty drives the user is asked,
// and Cancel gives an empty result. A single drive with a text file is taken without the chooser.
// When both drives have one, the chooser gets both roots and picks the first.
TEST(PickCDVolumeRoots, NoneOneOrTwoDiscs)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a/"));
    const QString b = dir.filePath(QStringLiteral("b/"));
    QDir().mkpath(a);
    QDir().mkpath(b);
    ScriptedPrompts prompts;
    int choices = 0;
    const CDChooser choose = [&](const QStringList& roots) {
        ++choices;
        EXPECT_EQ(roots.size(), 2);
        return CDChoice { CDChoice::Root, roots.front() };
    };
    EXPECT_TRUE(PickCDVolume({}, nullptr, prompts, choose).isEmpty());
    EXPECT_EQ(prompts.shown.last(), QStringLiteral("Hinweis: Es ist kein lokales CD-ROM Laufwerk installiert."));
    // The answer to the prompt when neither drive holds a volume.
    prompts.answers = { Answer::Cancel };
    EXPECT_TRUE(PickCDVolume({ a, b }, nullptr, prompts, choose).isEmpty());
    PutFile(b, QStringLiteral("Data/Text.dki"), "t");
    EXPECT_EQ(PickCDVolume({ a, b }, nullptr, prompts, choose), b);
    EXPECT_EQ(choices, 0);
    PutFile(a, QStringLiteral("Data/Text.dki"), "t");
    EXPECT_EQ(PickCDVolume({ a, b }, nullptr, prompts, choose), a);
    EXPECT_EQ(choices, 1);
}

}
}

namespace folianto {
namespace {

// A negative major number shows as M plus its absolute value: -12 and 3 give M12.3, while 101 and
// 1 give 101.1.
TEST(VolumePropertiesText, InternalNumberStatusAndAddress)
{
    EXPECT_EQ(InternalNumberText(-12, 3), QStringLiteral("M12.3"));
    EXPECT_EQ(InternalNumberText(101, 1), QStringLiteral("101.1"));
    QTemporaryDir dir;
    Baende baende(nullptr, Catalogue::Builtin(), dir.path());
    Band* atlas = baende.ByMajor(-12);
    // The info address is the base address with the lower-cased code and .htm appended.
    VolumeFacts p = PropertiesOf(*atlas, QStringLiteral("https://example.org"));
    EXPECT_EQ(p.code, QStringLiteral("Bildatlas"));
    EXPECT_EQ(p.status, QStringLiteral("Keine Daten vorhanden"));
    EXPECT_FALSE(p.installed);
    EXPECT_TRUE(p.dataVersion.isEmpty());
    EXPECT_EQ(p.infoAddress, QStringLiteral("https://example.org/bildatlas.htm"));
    // The information file plus an index make the status say index only. ForgetState is needed
    // after each file write so the volume reads its folder again.
    PutFile(dir.path(), QStringLiteral("Bildatlas/Data/Tessaro.txt"), "[Default]\r\nCDMajor=-12\r\nCDMinor=3\r\n");
    PutFile(dir.path(), QStringLiteral("Bildatlas/Data/Index.htx"), "i");
    baende.ForgetState();
    p = PropertiesOf(*atlas, QStringLiteral("https://example.org"));
    EXPECT_EQ(p.status, QStringLiteral("Index vorhanden."));
    EXPECT_EQ(p.internalNumber, QStringLiteral("M12.3"));
    // Adding the text file makes the status all data and marks the volume installed, with a data
    // version read.
    PutFile(dir.path(), QStringLiteral("Bildatlas/Data/Text.dki"), "t");
    baende.ForgetState();
    p = PropertiesOf(*atlas, QStringLiteral("https://example.org"));
    EXPECT_EQ(p.status, QStringLiteral("Alle Daten vorhanden."));
    EXPECT_TRUE(p.installed);
    EXPECT_FALSE(p.dataVersion.isEmpty());
}

}
}
