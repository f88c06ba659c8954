/*
 * Tests the options dialog's model. ReadOptionen turns stored user preferences into
 * OptionenValues, with list indices and numbers clamped to the controls' ranges. WriteOptionen
 * stores them back, mapping indices to stored values and skipping values equal to their defaults.
 * TempSettings gives each test a fresh store, and core() builds the program core on it, so a later
 * core sees what an earlier one wrote. Further tests check page colour schemes for contrast and
 * folder comparison for install choices.
 */
#include "app/GlobalUserData.h"
#include "app/Globals.h"
#include "app/InstallFolder.h"
#include "app/OptionenModel.h"
#include "app/PageScheme.h"
#include "app/Paths.h"
#include "app/TQ4Registry.h"
#include "display/PageRenderer.h"
#include "support/ScriptedPrompts.h"
#include "support/TempSettings.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <gtest/gtest.h>
#include <limits>

using namespace folianto;
using folianto::testing::ScriptedPrompts;
using folianto::testing::TempSettings;

TEST(OptionenModel, IntervalListMapsStoredDaysBothWays)
{
    // One row: the stored number of days, the list index shown for it, and that entry's label.
    struct Case
    {
        int stored;
        int shownIndex;
        const char* shownText;
    };
    // Stored values that match no entry (5, -1, 365) all show index 0.
    const Case cases[] = {
        { 0, 0, "beim Programmstart" },
        { 1, 1, "jeden Tag" },
        { 2, 2, "alle 2 Tage" },
        { 3, 3, "alle 3 Tage" },
        { 7, 4, "jede Woche" },
        { 30, 5, "jeden Monat" },
        { 5, 0, "beim Programmstart" }, // none of the entries: the first
        { -1, 0, "beim Programmstart" },
        { 365, 0, "beim Programmstart" },
    };
    for (const Case& c : cases) {
        const int index = IntervalIndexOf(c.stored);
        EXPECT_EQ(index, c.shownIndex) << c.stored;
        // The index is cast because IntervalEntries is indexed with std::size_t.
        EXPECT_STREQ(IntervalEntries[static_cast<std::size_t>(index)].text, c.shownText) << c.stored;
    }
    EXPECT_EQ(IntervalDaysAt(4), 7);
    // An index beyond the list gives 0 days, the first entry's value.
    EXPECT_EQ(IntervalDaysAt(99), 0);

    // Through the store: a stored 5 shows the first entry, "jede Woche" is stored as 7 and shown again.
    TempSettings temp;
    auto core = temp.core();
    GlobalUserData& user = core->globals().UserData();
    // 5 days is not in the list, so reading shows index 0.
    user.set(UserPrefs::Interval, 5);
    OptionenValues values = ReadOptionen(user);
    EXPECT_EQ(values.intervalIndex, 0);
    values.intervalIndex = 4;
    WriteOptionen(values, user);
    // Index 4 is stored as 7 days and read back as index 4.
    EXPECT_EQ(user.get(UserPrefs::Interval), 7);
    EXPECT_EQ(ReadOptionen(user).intervalIndex, 4);
}

TEST(OptionenModel, FastThumbnailsAreStoredAs100WhateverTheSizeField)
{
    TempSettings temp;
    auto core = temp.core();
    GlobalUserData& user = core->globals().UserData();
    OptionenValues values = ReadOptionen(user);
    EXPECT_FALSE(values.slowerBetter);
    // In the default fast mode the size field is disabled.
    EXPECT_FALSE(values.thumbSizeEnabled());

    values.slowerBetter = true;
    values.thumbDim = 250;
    WriteOptionen(values, user);
    EXPECT_TRUE(user.get(UserPrefs::UseSmallImages));
    // In slow mode the size field's value is stored as it is.
    EXPECT_EQ(user.get(UserPrefs::ThumbDim), 250);
    EXPECT_TRUE(ReadOptionen(user).thumbSizeEnabled());

    values.slowerBetter = false; // "Schnell, 100 Pixel"; the field still shows 250
    WriteOptionen(values, user);
    EXPECT_FALSE(user.get(UserPrefs::UseSmallImages));
    // Fast mode stores 100 whatever the field holds.
    EXPECT_EQ(user.get(UserPrefs::ThumbDim), 100);

    // Values outside the controls' ranges come back inside them.
    user.set(UserPrefs::ThumbDim, 5000);
    // A negative line count is written straight into the store to test clamping on read.
    user.set(UserPrefs::ThumbLineCount, -3);
    values = ReadOptionen(user);
    // 5000 comes back as MaxThumbDim and -3 as 0.
    EXPECT_EQ(values.thumbDim, MaxThumbDim);
    EXPECT_EQ(values.thumbLineCount, 0);
}

TEST(OptionenModel, TrackbarPositionIsTheListIndexPlusOne)
{
    TempSettings temp;
    auto core = temp.core();
    GlobalUserData& user = core->globals().UserData();
    // The stored default 2 shows index 1.
    EXPECT_EQ(ReadOptionen(user).trackbarIndex, 1); // the default 2: "rechts"
    for (int index = 0; index < 5; ++index) {
        OptionenValues values = ReadOptionen(user);
        values.trackbarIndex = index;
        WriteOptionen(values, user);
        // Each index i is stored as i + 1 and read back as i.
        EXPECT_EQ(user.get(UserPrefs::TrackbarPos), index + 1);
        EXPECT_EQ(ReadOptionen(user).trackbarIndex, index);
    }
    EXPECT_STREQ(TrackbarPositionEntries[4], "verborgen");
    user.set(UserPrefs::TrackbarPos, 0); // older or damaged values show an entry of the list
    EXPECT_EQ(ReadOptionen(user).trackbarIndex, 0);
    user.set(UserPrefs::TrackbarPos, 9);
    // 9 is beyond the list and shows the last entry, index 4.
    EXPECT_EQ(ReadOptionen(user).trackbarIndex, 4);
    // The smallest int, where subtracting one would leave the int range, still shows index 0.
    user.set(UserPrefs::TrackbarPos, std::numeric_limits<int>::min());
    EXPECT_EQ(ReadOptionen(user).trackbarIndex, 0);
}

TEST(OptionenModel, OkWritesEveryValueAndNothingEqualToItsDefault)
{
    TempSettings temp;
    {
        auto core = temp.core();
        GlobalUserData& user = core->globals().UserData();
        // Opening and confirming unchanged stores nothing in an empty store.
        const OptionenValues untouched = ReadOptionen(user);
        // With an empty store the page scheme read back is the default scheme.
        EXPECT_EQ(untouched.page, DefaultPageScheme(32));
        WriteOptionen(untouched, user);
        // Nothing is written under "User" because every value equals its default.
        EXPECT_TRUE(core->registry().ValueNames("User").isEmpty());

        OptionenValues values = untouched;
        values.autoImages = false;
        values.showHints = false;
        values.imagesNewWindow = true;
        values.autoLoadMarkers = false;
        values.autoSaveMarkers = false;
        values.rightJustified = false;
        values.originalPagination = true;
        values.showGreek = false;
        values.hardCR = true;
        values.page = DarkPageScheme();
        values.page.fontName = QStringLiteral("DejaVu Serif");
        values.thumbLineCount = 5;
        values.autoUpdate = true;
        values.autoLoad = true;
        // Index 5 is stored as 30 days and trackbar index 3 as 4, as the next start checks.
        values.intervalIndex = 5;
        values.trackbarIndex = 3;
        WriteOptionen(values, user);
        // Every changed field survives a write and read, compared with operator==.
        EXPECT_EQ(ReadOptionen(user), values);
        // The update run of this session sees the new switches at once.
        EXPECT_TRUE(user.AutoUpdate());
        EXPECT_TRUE(user.AutoLoad());
    }
    // ... and so does the next start.
    auto core = temp.core();
    GlobalUserData& user = core->globals().UserData();
    const OptionenValues again = ReadOptionen(user);
    EXPECT_TRUE(again.autoLoad);
    EXPECT_EQ(again.page.fontName, "DejaVu Serif");
    EXPECT_EQ(again.page.background, DarkPageScheme().background);
    // PageForeColor(10) returns text colour 10 of the stored dark scheme.
    EXPECT_EQ(user.PageForeColor(10), DarkPageScheme().text[10]);
    EXPECT_EQ(user.get(UserPrefs::Interval), 30);
    EXPECT_EQ(user.get(UserPrefs::TrackbarPos), 4);
}

// Light, dark and high contrast: every text colour (normal text, the special
// colours, the search colour of hits, links) on the page, and the text drawn
// on every marker and on a hit shown, reads at 4.5:1 at least.
TEST(PageSchemes, EveryPresetKeepsTextLinksHitsAndMarksReadable)
{
    // Labels for failure messages, in the same order as the presets.
    const char* const names[] = { "hell", "dunkel", "hoher Kontrast" };
    const auto presets = PageSchemePresets(32);
    for (std::size_t s = 0; s < presets.size(); ++s) {
        const PageScheme& scheme = presets[s];
        for (std::size_t i = 0; i < scheme.text.size(); ++i)
            EXPECT_GE(ContrastRatio(scheme.text[i], scheme.background), 4.5) << names[s] << ", text colour " << i;
        // Pen 0 is skipped; each later marker background is checked against every text colour.
        for (std::size_t pen = 1; pen < DefaultMarkerBackgrounds.size(); ++pen) {
            const WinColour marker = DefaultMarkerBackgrounds[pen];
            for (std::size_t i = 0; i < scheme.text.size(); ++i)
                EXPECT_GE(ContrastRatio(MarkedTextColour(marker, scheme.text[i], i != 0), marker), 4.5)
                    << names[s] << ", pen " << pen << ", text colour " << i;
        }
    }
    const PageScheme high = HighContrastPageScheme();
    // 21:1 is the highest possible ratio; the small epsilon allows for rounding.
    EXPECT_GE(ContrastRatio(high.text[0], high.background), 21.0 - 1e-9);
    for (std::size_t i = 0; i < high.text.size(); ++i)
        EXPECT_GE(ContrastRatio(high.text[i], high.background), 7.0) << "text colour " << i;
}

TEST(PageSchemes, StandardFollowsTheScreenAndTheDarkPresetReadsWell)
{
    const PageScheme standard = DefaultPageScheme(32);
    EXPECT_EQ(standard.fontName, "Times New Roman");
    EXPECT_EQ(standard.background, 0xF0FFFFu);
    EXPECT_EQ(standard.text, DefaultTextColours);
    // With argument 8 the background becomes SystemWindowColour instead.
    EXPECT_EQ(DefaultPageScheme(8).background, SystemWindowColour);

    const PageScheme dark = DarkPageScheme();
    // A ratio below 1.5 against black marks the page as dark.
    EXPECT_LT(ContrastRatio(dark.background, 0x000000), 1.5) << "the page is dark";
    // Normal text well above the 7:1 of long reading text, every other colour above 4.5:1.
    EXPECT_GE(ContrastRatio(dark.text[0], dark.background), 7.0);
    for (std::size_t i = 0; i < dark.text.size(); ++i)
        EXPECT_GE(ContrastRatio(dark.text[i], dark.background), 4.5) << "text colour " << i;
    // The search colour stays apart from normal text and links.
    EXPECT_NE(dark.text[8], dark.text[0]);
    EXPECT_NE(dark.text[8], dark.text[9]);
    // White on black gives exactly the maximum ratio of 21.
    EXPECT_NEAR(ContrastRatio(0xFFFFFF, 0x000000), 21.0, 1e-9);
    // Around a light page the picture-panel colour, around a dark one something darker still.
    EXPECT_EQ(PageSurroundColour(standard.background, 32), UIColours(32).picturePanel);
    const WinColour surround = PageSurroundColour(dark.background, 32);
    // The dark page's surround is closer to black than the page itself.
    EXPECT_LT(ContrastRatio(surround, 0x000000), ContrastRatio(dark.background, 0x000000));
}

TEST(InstallFolderChoice, FoldersCompareByWhatTheyNameNotByLetterCase)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("Bibliothek"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("bibliothek"));
    ASSERT_TRUE(QFile::link(dir.filePath("Bibliothek"), dir.filePath("Verweis")));
    const QString library = dir.filePath("Bibliothek");

    EXPECT_TRUE(SameFolder(library, library + "/"));
    EXPECT_TRUE(SameFolder(library + "/", dir.filePath("x/../Bibliothek/.")));
    // A link to the folder counts as the same folder.
    EXPECT_TRUE(SameFolder(library, dir.filePath("Verweis")));
    EXPECT_FALSE(SameFolder(library, dir.filePath("bibliothek"))) << "two folders that differ in case";
    // No folder with this spelling exists, so it does not match the existing one.
    EXPECT_FALSE(SameFolder(library, dir.filePath("BIBLIOTHEK"))) << "a folder that does not exist";
    // Neither path exists, yet both name the same folder once the trailing slash is dropped.
    EXPECT_TRUE(SameFolder(dir.filePath("neu/A"), dir.filePath("neu/A/")));
    // An empty path never matches a folder.
    EXPECT_FALSE(SameFolder(library, {}));
}

TEST(InstallFolderChoice, AFolderThatCannotTakeFilesIsRefused)
{
    // Tests may run as root, where mode bits refuse nothing: the folder lies
    // below a regular file, or is one of the kernel's folders.
    QTemporaryDir dir;
    QFile file(dir.filePath("datei"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ScriptedPrompts prompts;
    prompts.answers = { Answer::Yes };
    // A folder cannot be created below a regular file, even by root, so the notice follows the
    // question.
    EXPECT_EQ(AcceptInstallFolder(dir.filePath("datei/Bibliothek"), prompts), std::nullopt);
    EXPECT_EQ(prompts.shown,
        QStringList({ "Frage: Das Verzeichnis existiert nicht. Soll es neu angelegt werden?",
            "Hinweis: Das Verzeichnis konnte nicht angelegt werden." }));

    prompts.shown.clear();
    // /sys/kernel exists, so nothing is asked, but writing there is refused.
    EXPECT_EQ(AcceptInstallFolder("/sys/kernel", prompts), std::nullopt);
    EXPECT_EQ(prompts.shown, QStringList({ "Hinweis: Es können keine Daten in das Verzeichnis geschrieben werden." }));

    prompts.shown.clear();
    // A writable existing folder passes with no message and comes back with a trailing slash.
    EXPECT_EQ(AcceptInstallFolder(dir.path(), prompts), WithTrailingSlash(dir.path()));
    EXPECT_TRUE(prompts.shown.isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({ "datei" })) << "the write test leaves nothing";
}
