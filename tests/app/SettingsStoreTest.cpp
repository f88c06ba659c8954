/*
 * Exercises the settings layer through TempSettings, which gives an INI file and builds a core
 * whose globals hold GlobalUserData, BandUserData and MRUList data. Values go in through the typed
 * accessors and are checked either through them, through the core's registry or through a raw
 * QSettings on the same file. This pins down the stored format: defaults are left out, booleans
 * become integers, malformed values read as their defaults and folder paths gain a trailing slash.
 * Several tests build the core more than once on one file to see what survives a restart, and one
 * limits the file size to check that a failed flush keeps the old file.
 */
#include "app/BandUserData.h"
#include "app/GlobalUserData.h"
#include "app/Globals.h"
#include "app/TQ4Registry.h"
#include "support/DiskFull.h"
#include "support/TempSettings.h"

#include <QFile>
#include <QSettings>
#include <gtest/gtest.h>

using namespace folianto;
using folianto::testing::TempSettings;

TEST(SettingsStore, WriteRuleStoresOnlyValuesThatDifferFromTheDefault)
{
    TempSettings temp;
    {
        // The core is destroyed at the end of this block, before the raw QSettings opens the file,
        // so its writes are on disk by then.
        auto core = temp.core();
        GlobalUserData& user = core->globals().UserData();
        EXPECT_TRUE(user.get(UserPrefs::PageRightJustified));
        // Every value set here equals its default except AutoImages, whose default is true, so
        // only that key is expected in the file.
        user.set(UserPrefs::PageRightJustified, true);
        user.set(UserPrefs::ThumbDim, 100);
        user.set(UserPrefs::PageFontName, QStringLiteral("Times New Roman"));
        user.set(UserPrefs::AutoImages, false);
    }
    QSettings raw(temp.settingsFile(), QSettings::IniFormat);
    EXPECT_FALSE(raw.contains("User/PageRightJustified"));
    EXPECT_FALSE(raw.contains("User/ThumbDim"));
    EXPECT_FALSE(raw.contains("User/PageFontName"));
    EXPECT_EQ(raw.value("User/AutoImages").toString(), "0"); // booleans as integers
}

TEST(SettingsStore, PlacementsReadOffsetDefaultsButWriteAgainstTheBareWorkArea)
{
    TempSettings temp;
    // With this work area the window default is inset 50 on each side: (10+50, 20+50, 1600-100,
    // 1000-100) gives (60, 70, 1500, 900); the compact default is inset 100.
    temp.workArea = QRect(10, 20, 1600, 1000);
    auto core = temp.core();
    BandUserData band(core->globals(), QStringLiteral("Band007"), 7);

    EXPECT_EQ(band.WindowRect(), QRect(60, 70, 1500, 900));
    EXPECT_EQ(band.CompactRect(), QRect(110, 120, 1400, 800));
    EXPECT_EQ(core->globals().UserData().LibWindowRect(), QRect(60, 70, 1500, 900));

    // Writes compare against the bare work area, not against the inset read default.
    band.SetWindowRect(QRect(10, 20, 1600, 1000)); // the bare work area: nothing stored
    EXPECT_FALSE(core->registry().hasValue("Band007", "WindowLeft"));
    EXPECT_FALSE(core->registry().hasValue("Band007", "WindowHeight"));

    // Only the left edge differs from the write default (60 against 10), so WindowLeft is the one
    // key stored.
    band.SetWindowRect(QRect(60, 20, 1600, 1000)); // left + 50 differs from the write default
    EXPECT_EQ(core->registry().ReadIntegerDefault("Band007", "WindowLeft", -1), 60);
    EXPECT_FALSE(core->registry().hasValue("Band007", "WindowTop"));
    // Unstored fields fall back to the read default, so the stored left 60 joins default top 70
    // and size 1500 by 900.
    EXPECT_EQ(band.WindowRect(), QRect(60, 70, 1500, 900));
}

TEST(SettingsStore, ValuesOfTheWrongTypeGiveTheDefault)
{
    TempSettings temp;
    {
        QSettings raw(temp.settingsFile(), QSettings::IniFormat);
        raw.setValue("User/ThumbDim", "groß");
        raw.setValue("User/AutoImages", "vielleicht");
        raw.setValue("User/PageFontName", QStringList { "Arial", "Courier" });
        // A number padded with blanks must still read as 5.
        raw.setValue("User/TrackbarPos", " 5 ");
    }
    auto core = temp.core();
    GlobalUserData& user = core->globals().UserData();
    // Text that is not a number gives the default 100, and text that is not a boolean gives the
    // default true.
    EXPECT_EQ(user.get(UserPrefs::ThumbDim), 100);
    EXPECT_TRUE(user.get(UserPrefs::AutoImages));
    // A list stored where a string is expected reads as its items joined by a comma and a blank.
    EXPECT_EQ(user.get(UserPrefs::PageFontName), "Arial, Courier");
    EXPECT_EQ(user.get(UserPrefs::TrackbarPos), 5);
}

TEST(SettingsStore, ScreenDependentDefaults)
{
    TempSettings temp;
    auto core = temp.core();
    GlobalUserData& user = core->globals().UserData();
    EXPECT_EQ(user.PageBackColor(), 0xF0FFFFu);
    EXPECT_EQ(user.PageForeColor(8), 0x0000E0u) << "the search red, dark enough for the light page";
    EXPECT_EQ(user.PageForeColor(9), 0xFF0000u);
    // The depth is changed after the core was built and the expected colour follows it, so the
    // depth must be consulted on each call.
    temp.colourDepth = 8;
    EXPECT_EQ(user.PageBackColor(), 0xFFFFFFu);
}

TEST(SettingsStore, LastMarkerFilenameByVolumeNumber)
{
    TempSettings temp;
    auto core = temp.core();
    const QString folder = core->globals().GetMarkerPath();
    // Positive numbers are padded to two digits and negative ones take an x; the extension is cut
    // to five characters, so -123 gives tqx12 like -12 while 123 keeps tq123.
    const struct {
        int volume;
        const char* file;
    } cases[] = { { -12, "Stellen.tqx12" }, { 7, "Stellen.tq07" }, { 123, "Stellen.tq123" },
        { -123, "Stellen.tqx12" }, { 0, "Stellen.tq00" } };
    for (const auto& c : cases) {
        BandUserData band(core->globals(), QStringLiteral("Band"), c.volume);
        EXPECT_EQ(band.LastMarkerFilename(), folder + c.file) << c.volume;
    }
    // The folder ends in a slash, which is why the file names above are appended without one.
    EXPECT_TRUE(folder.endsWith("/Dokumente/Tessaro4/Stellen/"));
}

TEST(SettingsStore, MRUCommitOnAFullList)
{
    MRUList list(10);
    // Committing e9 first and e0 last leaves e0 at the front and e9 as the oldest entry.
    for (int i = 9; i >= 0; --i)
        list.Commit(QStringLiteral("e%1").arg(i));
    ASSERT_EQ(list.entries().size(), 10);

    // Blanks around the text are trimmed before it is stored.
    list.Commit(QStringLiteral("  neu "));
    EXPECT_EQ(list.entries().size(), 10);
    EXPECT_EQ(list.entries().first(), "neu");
    EXPECT_FALSE(list.entries().contains("e9")); // the oldest went

    // e5 is already in the list, so it moves to the front instead of pushing the oldest entry out.
    list.Commit(QStringLiteral("e5"));
    EXPECT_EQ(list.entries().size(), 10);
    EXPECT_EQ(list.entries().first(), "e5");
    EXPECT_TRUE(list.entries().contains("e8")); // nothing else dropped

    // Text of blanks alone is ignored.
    list.Commit(QStringLiteral("   "));
    EXPECT_EQ(list.entries().first(), "e5");
}

TEST(SettingsStore, MRUSurvivesARestartAndStaleEntriesAreRemoved)
{
    TempSettings temp;
    {
        auto core = temp.core();
        for (const char* entry : { "a", "b", "c", "d" })
            core->globals().UserData().MRU().Commit(entry);
    }
    {
        auto core = temp.core();
        MRUList& mru = core->globals().UserData().MRU();
        // The newest entry comes first after the reload.
        EXPECT_EQ(mru.entries(), QStringList({ "d", "c", "b", "a" }));
        mru.setMaxCount(2);
        // With the maximum lowered to 2, committing e keeps e and the newest older entry d.
        mru.Commit("e");
        EXPECT_EQ(mru.entries(), QStringList({ "e", "d" }));
    }
    auto core = temp.core();
    EXPECT_EQ(core->globals().UserData().MRU().entries(), QStringList({ "e", "d" }));
    // Entries are stored under MRUList with a zero-based index; with two left, indexes 2 and 3
    // must be gone from the store, not just hidden.
    EXPECT_FALSE(core->registry().hasValue("User", "MRUList2"));
    EXPECT_FALSE(core->registry().hasValue("User", "MRUList3"));
}

TEST(SettingsStore, AnEditedFileGivesNoMoreRecentEntriesThanTheListKeeps)
{
    TempSettings temp;
    {
        QSettings raw(temp.settingsFile(), QSettings::IniFormat);
        for (int i = 0; i < 15; ++i)
            raw.setValue(QStringLiteral("User/MRUList%1").arg(i), QStringLiteral("Eintrag %1").arg(i));
    }
    auto core = temp.core();
    const MRUList& mru = core->globals().UserData().MRU();
    // Fifteen stored slots exceed the maximum; loading cuts the list to maxCount and puts index 0
    // at the front.
    ASSERT_EQ(mru.entries().size(), mru.maxCount());
    EXPECT_EQ(mru.entries().front(), QStringLiteral("Eintrag 0"));
}

TEST(SettingsStore, UserFoldersDefaultsStoredValuesAndTrailingSlash)
{
    TempSettings temp;
    {
        QSettings raw(temp.settingsFile(), QSettings::IniFormat);
        raw.setValue("Global/NotesPath", temp.dir.filePath("Eigene Notizen"));
        raw.setValue("Global/PageCountHor", 3);
    }
    auto core = temp.core();
    Globals& globals = core->globals();
    // An unset library path stays empty and gets no slash.
    EXPECT_EQ(globals.GetHDPath(), QString());
    EXPECT_EQ(globals.GetNotesPath(), temp.dir.filePath("Eigene Notizen") + "/");
    // Folders that are not stored default to subfolders of the documents folder.
    EXPECT_EQ(globals.GetThemesPath(), temp.documents() + "/Tessaro4/Themen/");
    EXPECT_EQ(globals.GetAuswahlPath(), temp.documents() + "/Tessaro4/Auswahlen/");
    EXPECT_EQ(globals.ReadGlobalInteger("PageCountHor", 2), 3);
    // A missing key gives the fallback passed in.
    EXPECT_EQ(globals.ReadGlobalInteger("PageCountVer", 2), 2);

    // Creates stored and default folders alike, as the two checks below show.
    globals.CreateUserFolders();
    EXPECT_TRUE(QFileInfo(temp.dir.filePath("Eigene Notizen")).isDir());
    EXPECT_TRUE(QFileInfo(temp.documents() + "/Tessaro4/Stellen").isDir());

    globals.SetHDPath(temp.dir.filePath("Bibliothek"));
    EXPECT_EQ(globals.GetHDPath(), temp.dir.filePath("Bibliothek") + "/");
    // The stored value already carries the appended slash.
    EXPECT_EQ(core->registry().ReadStringDefault("Global", "HDPath", {}), temp.dir.filePath("Bibliothek") + "/");
}

TEST(SettingsStore, SuppressedMessagesAndCachedUpdateSwitches)
{
    TempSettings temp;
    auto core = temp.core();
    GlobalUserData& user = core->globals().UserData();
    EXPECT_FALSE(user.MessageSuppressed("Compact"));
    user.SetMessageSuppressed("Compact", true);
    EXPECT_TRUE(user.MessageSuppressed("Compact"));
    // The switch is stored under the message name prefixed with MX.
    EXPECT_TRUE(core->registry().hasValue("User", "MXCompact"));

    EXPECT_FALSE(user.AutoUpdate());
    core->registry().WriteBool("User", "AutoUpdate", true); // not seen: the value is kept in memory
    EXPECT_FALSE(user.AutoUpdate());
    // Setting through the accessor updates the kept value as well as the store.
    user.SetAutoUpdate(true);
    EXPECT_TRUE(user.AutoUpdate());
}

// A settings file that cannot be written completely (a full disk) keeps its
// previous contents, and the store says that the save failed.
TEST(SettingsStore, AFullDiskKeepsThePreviousFile)
{
    TempSettings temp;
    const QString path = temp.settingsFile();
    {
        TQ4Registry registry(path);
        registry.WriteString(QStringLiteral("User"), QStringLiteral("Alt"), QStringLiteral("bleibt"));
        // The first registry flushes and is destroyed before the old contents are read.
        ASSERT_TRUE(registry.Flush());
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    {
        TQ4Registry registry(path);
        // The limit leaves only 20 bytes beyond the old file, far less than the 2000-character
        // value needs, so the flush must fail.
        folianto::testing::FileSizeLimit limit(static_cast<rlim_t>(before.size() + 20));
        ASSERT_TRUE(limit.Active());
        registry.WriteString(QStringLiteral("User"), QStringLiteral("Neu"), QString(2000, QLatin1Char('x')));
        EXPECT_FALSE(registry.Flush());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before);
        file.close();
        // The failed flush must leave no kept copy of the old file next to it.
        EXPECT_FALSE(QFile::exists(TQ4Registry::KeptCopyName(path)));
    }
}
