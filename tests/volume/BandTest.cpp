/*
 * Checks a single volume: reading its info file, telling its kind from the data files present,
 * applying edition rules from a catalogue, and opening and closing its page readers. Each test
 * builds a volume folder in a temporary directory with PutFile and constructs a Band on it,
 * optionally passing settings and a catalogue. Values read from files are kept, so tests call
 * ResetKind and LoadInfo again after changing files. The variable that marks CD roots is set only
 * around the constructor.
 */
#include "volume/HandBytes.h"
#include "volume/VolumeDirs.h"

#include "app/BandUserData.h"
#include "search/Fundstellen.h"
#include "support/TempSettings.h"
#include "volume/Band.h"
#include "volume/SeitenStream.h"
#include "volume/VolumeInfo.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace folianto;
using namespace folianto::testing;

namespace {

// Builds a page text with count pages, each the word Seite followed by the byte 3, so that every
// page parses to one word.
QByteArray pages(int count)
{
    std::vector<QByteArray> texts;
    for (int i = 0; i < count; ++i)
        texts.push_back(WordToken("Seite") + Bytes({ 3 }));
    return NewFormatFile(4, texts);
}

// Two editions for the rule tests: WB, major 7, has tables only from minor 2 on and its image
// preview switched off; Lex, major 2, is an encyclopedia with its sound files in the volume root.
Catalogue testCatalogue()
{
    Edition tables;
    tables.major = 7;
    tables.code = QStringLiteral("WB");
    tables.tables = true;
    tables.tablesFromMinor = 2;
    tables.imagePreview = false;
    Edition lexikon;
    lexikon.major = 2;
    lexikon.code = QStringLiteral("Lex");
    lexikon.encyclopedia = true;
    lexikon.soundInRoot = true;
    return Catalogue({ tables, lexikon });
}

}

TEST(BandInfo, LoadInfoReadsEveryKeyWithItsDefault)
{
    struct Case
    {
        const char* name;
        QByteArray ini;
        int volume, minor, build;
        QStringList tags;
    };
    // The defaults are major 1, minor 1 and build 0. A $ prefix reads the value as hexadecimal, so
    // $10 gives minor 16, while unreadable text such as zwölf keeps the default. In tags, #
    // becomes a blank.
    const std::vector<Case> cases = {
        { "build 312 is in thousands", "[Default]\r\nCDMajor=7\r\nCDMinor=3\r\nCDSoftwareBuild=312\r\n", 7, 3, 312000, {} },
        { "build 1500 stays", "[Default]\r\nCDSoftwareBuild=1500\r\n", 1, 1, 1500, {} },
        { "missing keys give the defaults", "[Default]\r\n", 1, 1, 0, {} },
        { "tags up to the first empty one", "[Tags]\r\nt0=Autor#Name\r\nt1=\r\nt2=Titel\r\n", 1, 1, 0,
            { QStringLiteral("Autor Name") } },
        { "names ignore case, first key counts", "[default]\r\ncdmajor = -12\r\nCDMajor=5\r\n", -12, 1, 0, {} },
        { "unreadable number gives the default", "[Default]\r\nCDMajor=zwölf\r\nCDMinor=$10\r\n", 1, 16, 0, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        PutFile(dir.path(), QStringLiteral("Data/Tessaro.txt"), c.ini);
        // Each case writes only the info file, so the kind stays none, and the data build must
        // equal the software build.
        Band band(dir.path());
        band.LoadInfo();
        EXPECT_EQ(band.GetVolumeNumber(), c.volume);
        EXPECT_EQ(band.GetCDMinor(), c.minor);
        EXPECT_EQ(band.GetSoftwareBuild(), c.build);
        EXPECT_EQ(band.GetDataBuild(), c.build);
        EXPECT_EQ(band.GetTags(), c.tags);
        EXPECT_EQ(band.Kind(), Band::KindNone); // no page text
    }
}

TEST(BandInfo, SourceLabelsAreUnscrambledFromHexPairs)
{
    // Seed A7: "AB" is 41^A7 = E6, 42^41 = 03. Lower-case digits count, other characters are 0, an odd digit is dropped.
    EXPECT_EQ(UnscrambleSourceLabel(u"E603"), QStringLiteral("AB"));
    EXPECT_EQ(UnscrambleSourceLabel(u"e603F"), QStringLiteral("AB"));
    // x counts as 0, so x3 is the same pair as 03 and the result is again "AB".
    EXPECT_EQ(UnscrambleSourceLabel(u"E6x3"), QString(QChar(u'A')) + QChar(0x41 ^ 0x03));
    EXPECT_EQ(ScrambleSourceLabel(QStringLiteral("AB")), QStringLiteral("E603"));

    QTemporaryDir dir;
    // Labels come from the Index section in order, I0 then I1; the second is written with
    // ScrambleSourceLabel, so the round trip goes through the file.
    PutFile(dir.path(), QStringLiteral("Data/Tessaro.txt"), "[Index]\r\nI0=E603\r\nI1=" + ScrambleSourceLabel(QStringLiteral("Goethe: Faust")).toLatin1() + "\r\n");
    Band band(dir.path());
    EXPECT_EQ(band.SourceLabels(), (QStringList { QStringLiteral("AB"), QStringLiteral("Goethe: Faust") }));
    EXPECT_EQ(band.SourceLabel(1), QStringLiteral("Goethe: Faust"));
    // An index past the end or a negative one gives an empty string.
    EXPECT_EQ(band.SourceLabel(2), QString());
    EXPECT_EQ(band.SourceLabel(-1), QString());
}

TEST(BandInfo, KindFollowsTheDataFiles)
{
    QTemporaryDir dir;
    Band band(dir.path());
    EXPECT_EQ(band.Kind(), Band::KindNone);
    // A lower-case folder and an upper-case file name still count, so the lookup of data files
    // ignores case.
    PutFile(dir.path(), QStringLiteral("data/INDEX.HTX"), "x");
    EXPECT_EQ(band.Kind(), Band::KindNone); // cached until reset
    band.ResetKind();
    EXPECT_EQ(band.Kind(), Band::KindIndexOnly);
    // Adding the page text raises the kind from index only to text.
    PutFile(dir.path(), QStringLiteral("Data/Text.dki"), pages(1));
    band.ResetKind();
    EXPECT_EQ(band.Kind(), Band::KindText);
}

TEST(BandInfo, OldStyleVolumeHasFixedValues)
{
    QTemporaryDir dir;
    // Help/Tessaro.cnt without Data/Tessaro.txt marks the old layout, which reports fixed numbers
    // and text kind even without a page file.
    PutFile(dir.path(), QStringLiteral("Help/Tessaro.cnt"), "x");
    Band band(dir.path());
    band.LoadInfo();
    EXPECT_EQ(band.GetVolumeNumber(), 1);
    EXPECT_EQ(band.GetCDMinor(), 1);
    EXPECT_EQ(band.GetSoftwareBuild(), 100);
    EXPECT_EQ(band.GetDataBuild(), 1000000);
    EXPECT_EQ(band.Kind(), Band::KindText);
}

TEST(BandInfo, UnreadableInfoFileMeansNoVolume)
{
    QTemporaryDir dir;
    // A directory in place of the info file makes it unreadable; the volume number is then
    // NoVolumeNumber, and even a present page text gives no kind.
    QDir().mkpath(dir.path() + QStringLiteral("/Data/Tessaro.txt"));
    PutFile(dir.path(), QStringLiteral("Data/Text.dki"), pages(1));
    Band band(dir.path());
    band.LoadInfo();
    EXPECT_EQ(band.GetVolumeNumber(), Band::NoVolumeNumber);
    EXPECT_EQ(band.Kind(), Band::KindNone);
}

TEST(BandInfo, EmptyCdDriveHasNoVolume)
{
    QTemporaryDir dir;
    qputenv("FOLIANTO_CD_ROOTS", dir.path().toUtf8());
    Band band(dir.path());
    qunsetenv("FOLIANTO_CD_ROOTS");
    ASSERT_TRUE(band.OnCD());
    // On a CD root without an info file, a number set by hand is not reported.
    band.SetVolumeNumber(5);
    EXPECT_EQ(band.GetVolumeNumber(), Band::NoVolumeNumber);
    EXPECT_EQ(band.Kind(), Band::KindNone);
}

TEST(BandInfo, ReloadingAfterResetDoesNotRepeatTags)
{
    QTemporaryDir dir;
    // This file uses lone LF line ends.
    PutFile(dir.path(), QStringLiteral("Data/Tessaro.txt"), "[Tags]\nt0=A\n[Index]\nI0=E603\n");
    Band band(dir.path());
    band.LoadInfo();
    // The second LoadInfo reads the file again; tags and labels are replaced rather than appended,
    // so each list keeps one entry.
    band.ResetKind();
    band.LoadInfo();
    EXPECT_EQ(band.GetTags(), QStringList { QStringLiteral("A") });
    EXPECT_EQ(band.SourceLabels().size(), 1);
}

TEST(BandInfo, EditionRulesComeFromTheCatalogue)
{
    const Catalogue catalogue = testCatalogue();
    QTemporaryDir dir;
    PutFile(dir.path(), QStringLiteral("Data/Tessaro.txt"), "[Default]\nCDMajor=7\nCDMinor=1\n");
    Band wb(dir.path(), nullptr, catalogue);
    wb.LoadInfo();
    EXPECT_FALSE(wb.HasTables()); // only from minor 2 on
    EXPECT_FALSE(wb.GetHasImagePreview());
    EXPECT_FALSE(wb.IsEncyclopedia());
    // The cover file name is Data/Cover followed by the major number.
    EXPECT_EQ(wb.CoverFileName(), dir.path() + QStringLiteral("/Data/Cover7.bmp"));
    // Minor 2 switches the tables on, and Abbildungen=1 in the info file gives an image preview
    // even though the edition has it switched off.
    PutFile(dir.path(), QStringLiteral("Data/Tessaro.txt"), "[Default]\nCDMajor=7\nCDMinor=2\nAbbildungen=1\n");
    wb.ResetKind();
    wb.LoadInfo();
    EXPECT_TRUE(wb.HasTables());
    EXPECT_TRUE(wb.GetHasImagePreview());

    QTemporaryDir other;
    Band lex(other.path(), nullptr, catalogue);
    // SetVolumeNumber alone selects the edition; no info file is needed.
    lex.SetVolumeNumber(2);
    EXPECT_TRUE(lex.IsEncyclopedia());
    // soundInRoot puts the sound folder at the volume root; once the major no longer matches Lex,
    // the folder is Wavs.
    EXPECT_EQ(lex.SoundFolder(), other.path() + QLatin1Char('/'));
    lex.SetVolumeNumber(-12);
    EXPECT_EQ(lex.SoundFolder(), other.path() + QStringLiteral("/Wavs/"));
    // A negative major is written with an m for its sign: -12 gives Coverm12.bmp.
    EXPECT_EQ(lex.CoverFileName(), other.path() + QStringLiteral("/Data/Coverm12.bmp"));
}

TEST(BandOpen, OpenCreatesTheReadersAndCloseIsSafeAtAnyTime)
{
    QTemporaryDir dir;
    PutFile(dir.path(), QStringLiteral("DATA/TEXT.DKI"), pages(3));
    Band band(dir.path());
    band.Close(); // never opened
    // Read from the page text's header, without opening the volume.
    EXPECT_EQ(band.PageCount(), 3);
    EXPECT_EQ(band.PageStream(), nullptr);
    band.Open();
    ASSERT_TRUE(band.IsOpen());
    ASSERT_NE(band.PageStream(), nullptr);
    EXPECT_TRUE(band.PageStream()->IsOpen());
    EXPECT_EQ(band.PageCount(), 3);
    EXPECT_TRUE(band.UsesJustifiedFormat());
    ASSERT_NE(band.Selection(), nullptr);
    // Opening creates a selection named Auswahl that holds every page.
    EXPECT_EQ(band.Selection()->Name(), QStringLiteral("Auswahl"));
    EXPECT_TRUE(band.Selection()->All());
    EXPECT_EQ(band.ParsedPage(2).WordCount(), 1);
    band.Open(); // a second Open keeps the readers
    band.Close();
    EXPECT_FALSE(band.IsOpen());
    EXPECT_EQ(band.PageStream(), nullptr);
    // Closing twice is allowed, and a page can still be parsed after closing.
    band.Close();
    EXPECT_EQ(band.ParsedPage(2).AtomCount(), 1);
}

TEST(BandOpen, CloseRemembersThePageCountInTheVolumeSettings)
{
    TempSettings settings;
    auto core = settings.core();
    QTemporaryDir dir;
    PutFile(dir.path(), QStringLiteral("Data/Text.dki"), pages(4));
    {
        // The folder name keys the volume's stored state, so both Bands set the same name to share
        // it.
        Band band(dir.path(), &core->globals());
        band.SetFolderName(QStringLiteral("Test"));
        band.Open();
        band.Close();
    }
    // With the page text removed, the count 4 can only come from what Close stored in the
    // settings.
    QFile::remove(dir.path() + QStringLiteral("/Data/Text.dki"));
    Band band(dir.path(), &core->globals());
    band.SetFolderName(QStringLiteral("Test"));
    EXPECT_EQ(band.PageCount(), 4);
    ASSERT_NE(band.UserState(), nullptr);
    EXPECT_EQ(band.UserState()->get(BandPrefs::PageCount), 4);
}

TEST(BandOpen, SelectedPageNavigation)
{
    QTemporaryDir dir;
    PutFile(dir.path(), QStringLiteral("Data/Text.dki"), pages(6));
    Band band(dir.path());
    // Not open: every page counts as selected.
    EXPECT_EQ(band.LastSelectedPage(), 6); // the count from the page text's header
    band.Open();
    EXPECT_EQ(band.LastSelectedPage(), 6);
    band.Selection()->Clear();
    band.Selection()->Add(3);
    band.Selection()->Add(5);
    // NextSelectedPage(from, n) gives the n-th selected page after from: from 1 that is 3, then 5;
    // a third one does not exist, so from itself comes back.
    EXPECT_EQ(band.NextSelectedPage(1, 1), 3);
    EXPECT_EQ(band.NextSelectedPage(1, 2), 5);
    EXPECT_EQ(band.NextSelectedPage(1, 3), 1); // none: the start page
    // Nothing selected lies after 5, so 5 itself comes back.
    EXPECT_EQ(band.NextSelectedPage(5, 1), 5);
    EXPECT_EQ(band.PreviousSelectedPage(6, 1), 5);
    EXPECT_EQ(band.PreviousSelectedPage(6, 2), 3);
    EXPECT_EQ(band.PreviousSelectedPage(3, 1), 3);
    // A start beyond the last page still finds 5 when stepping backwards.
    EXPECT_EQ(band.PreviousSelectedPage(100, 1), 5);
    // From 4 the next selected page is 5; a negative start finds 3, and a start past the last
    // selected page falls back to 1.
    EXPECT_EQ(band.FirstSelectedPageFrom(4), 5);
    EXPECT_EQ(band.FirstSelectedPageFrom(-3), 3);
    EXPECT_EQ(band.FirstSelectedPageFrom(6), 1);
    EXPECT_EQ(band.LastSelectedPage(), 5);
    band.Selection()->Clear();
    // With nothing selected, LastSelectedPage and FirstSelectedPageFrom give page 1, and
    // NextSelectedPage gives its start page.
    EXPECT_EQ(band.LastSelectedPage(), 1);
    EXPECT_EQ(band.FirstSelectedPageFrom(1), 1);
    EXPECT_EQ(band.NextSelectedPage(2, 1), 2);
}
