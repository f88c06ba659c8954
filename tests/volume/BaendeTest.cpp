/*
 * Checks the library of volumes: a catalogue read from JSON is combined with the folders found
 * under a temporary library path, and each volume is then looked up by position, by code or by
 * major number. Folders that no catalogue edition names are listed too, titled from their own info
 * file or by their folder name. A volume's installed kind is cached, so tests write data files
 * first and then call ForgetState or ResetKind before checking.
 */
#include "volume/HandBytes.h"
#include "volume/VolumeDirs.h"

#include "volume/Baende.h"
#include "volume/Band.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace folianto;
using namespace folianto::testing;

namespace {

// Three editions whose codes differ only in case, with majors -77, 5 and 119; only the -77 edition
// sets forum, info page and register kind.
Catalogue catalogue()
{
    const auto parsed = Catalogue::FromJson(R"({"editions": [
        {"major": 5, "code": "abc", "title": "Klein"},
        {"major": -77, "code": "Abc", "title": "Erster", "forum": 4, "infoPage": "erster", "registerKind": 2},
        {"major": 119, "code": "ABD", "title": "Letzter"}
    ]})");
    // Text that does not parse gives an empty catalogue, which then fails the count checks instead
    // of stopping here.
    return parsed.value_or(Catalogue());
}

QByteArray onePage()
{
    // A page text with a single page holding the byte 3; writing it as Data/Text.dki is enough for
    // a volume to count as text.
    return NewFormatFile(4, { Bytes({ 3 }) });
}

}

TEST(Baende, ListsTheCatalogueSortedByCodeWithTheMajorIndex)
{
    QTemporaryDir library;
    const Catalogue cat = catalogue();
    // Nothing is installed in the library yet, so only the catalogue editions are listed.
    Baende baende(nullptr, cat, library.path());
    ASSERT_EQ(baende.Count(), 3);
    EXPECT_EQ(baende.CodeAt(0), QStringLiteral("ABD")); // ordinal: upper case first
    EXPECT_EQ(baende.CodeAt(1), QStringLiteral("Abc"));
    EXPECT_EQ(baende.CodeAt(2), QStringLiteral("abc"));
    // -78, 120 and 0 are majors that no edition holds, so each lookup gives null.
    EXPECT_EQ(baende.ByMajor(-78), nullptr);
    EXPECT_EQ(baende.ByMajor(120), nullptr);
    EXPECT_EQ(baende.ByMajor(0), nullptr);
    ASSERT_NE(baende.ByMajor(-77), nullptr);
    EXPECT_EQ(baende.ByMajor(-77)->GetTitle(), QStringLiteral("Erster"));
    EXPECT_EQ(baende.ByMajor(-77)->ForumNumber(), 4);
    EXPECT_EQ(baende.ByMajor(-77)->InfoPage(), QStringLiteral("erster"));
    EXPECT_EQ(baende.ByMajor(-77)->RegisterKind(), 2);
    EXPECT_EQ(baende.ByMajor(119)->GetFolderName(), QStringLiteral("ABD"));
    // The root path is the library path, the catalogue code as folder name, and a trailing slash.
    EXPECT_EQ(baende.ByMajor(119)->RootPath(), library.path() + QStringLiteral("/ABD/"));
    // Code lookup is exact: "abc" finds the major-5 edition, while "ABC" matches none of the three
    // codes.
    EXPECT_EQ(baende.ByCode(QStringLiteral("abc")), baende.ByMajor(5));
    EXPECT_EQ(baende.ByCode(QStringLiteral("ABC")), nullptr);
    EXPECT_EQ(baende.At(3), nullptr);
}

TEST(Baende, ForgetStateSeesANewInstallation)
{
    QTemporaryDir library;
    const Catalogue cat = catalogue();
    Baende baende(nullptr, cat, library.path());
    Band* band = baende.ByMajor(5);
    // Kind is worked out on first use and kept; the file written next has no effect until
    // ForgetState drops the kept state.
    EXPECT_EQ(band->Kind(), Band::KindNone);
    PutFile(library.path(), QStringLiteral("abc/Data/Text.dki"), onePage());
    EXPECT_EQ(band->Kind(), Band::KindNone);
    baende.ForgetState();
    EXPECT_EQ(band->Kind(), Band::KindText);
}

TEST(Baende, VolumesOutsideTheCatalogueAreListedWithTheirOwnTitle)
{
    QTemporaryDir library;
    // Eigen brings an info file with its own major 33 and title, while Ohne has none, so its
    // folder name becomes its title.
    PutFile(library.path(), QStringLiteral("Eigen/Data/Text.dki"), onePage());
    PutFile(library.path(), QStringLiteral("Eigen/Data/Tessaro.txt"), "[Default]\r\nCDMajor=33\r\nTitel=Mein Band\r\n");
    PutFile(library.path(), QStringLiteral("Ohne/Data/Text.dki"), onePage());
    // Zweiter claims major 5, which the catalogue's abc already holds, and Leer is an empty folder
    // with no data files.
    PutFile(library.path(), QStringLiteral("Zweiter/Data/Index.htx"), "x");
    PutFile(library.path(), QStringLiteral("Zweiter/Data/Tessaro.txt"), "[Default]\r\nCDMajor=5\r\n");
    QDir().mkpath(library.path() + QStringLiteral("/Leer"));
    PutFile(library.path(), QStringLiteral("ABC/Data/Text.dki"), onePage());
    const Catalogue cat = catalogue();
    Baende baende(nullptr, cat, library.path());
    ASSERT_NE(baende.ByCode(QStringLiteral("Eigen")), nullptr);
    EXPECT_EQ(baende.ByCode(QStringLiteral("Eigen"))->GetTitle(), QStringLiteral("Mein Band"));
    EXPECT_EQ(baende.ByMajor(33), baende.ByCode(QStringLiteral("Eigen")));
    ASSERT_NE(baende.ByCode(QStringLiteral("Ohne")), nullptr);
    EXPECT_EQ(baende.ByCode(QStringLiteral("Ohne"))->GetTitle(), QStringLiteral("Ohne"));
    // A found volume never takes a catalogue edition's number slot.
    ASSERT_NE(baende.ByCode(QStringLiteral("Zweiter")), nullptr);
    EXPECT_EQ(baende.ByMajor(5), baende.ByCode(QStringLiteral("abc")));
    EXPECT_EQ(baende.ByCode(QStringLiteral("Leer")), nullptr);
    // "ABC" is the installed folder of a catalogue code that differs only in case.
    EXPECT_EQ(baende.ByCode(QStringLiteral("ABC")), nullptr);
    // Six volumes: the three catalogue editions plus Eigen, Ohne and Zweiter; Leer and ABC add
    // none.
    EXPECT_EQ(baende.Count(), 6);
}

TEST(Baende, BuiltinCatalogueIsCompiledIn)
{
    const Catalogue& builtin = Catalogue::Builtin();
    ASSERT_FALSE(builtin.editions().empty());
    for (const Edition& edition : builtin.editions()) {
        // Every compiled-in edition lies within the major range Baende accepts and has a title.
        EXPECT_GE(edition.major, Baende::LowestMajor);
        EXPECT_LE(edition.major, Baende::HighestMajor);
        EXPECT_FALSE(edition.title.isEmpty());
    }
    // An editions value that is not an array and text that is not JSON both give an empty result.
    EXPECT_FALSE(Catalogue::FromJson("{\"editions\": 3}"));
    EXPECT_FALSE(Catalogue::FromJson("nicht json"));
}

TEST(Baende, AVolumeOnCdTakesTitleAndFolderFromTheList)
{
    QTemporaryDir library;
    QTemporaryDir cd;
    PutFile(cd.path(), QStringLiteral("Data/Tessaro.txt"), "[Default]\r\nCDMajor=5\r\n");
    PutFile(cd.path(), QStringLiteral("Data/Text.dki"), onePage());
    const Catalogue cat = catalogue();
    Baende baende(nullptr, cat, library.path());
    // The variable makes the temporary folder count as a CD root only while the Band is built, so
    // OnCD is settled in the constructor.
    qputenv("FOLIANTO_CD_ROOTS", cd.path().toUtf8());
    Band onCd(cd.path(), nullptr, cat);
    qunsetenv("FOLIANTO_CD_ROOTS");
    ASSERT_TRUE(onCd.OnCD());
    // With the library set, the major 5 from the disc's info file finds the catalogue entry, which
    // supplies the title Klein and the folder abc.
    onCd.SetLibrary(&baende);
    EXPECT_EQ(onCd.GetVolumeNumber(), 5);
    EXPECT_EQ(onCd.GetTitle(), QStringLiteral("Klein"));
    EXPECT_EQ(onCd.GetFolderName(), QStringLiteral("abc"));
    onCd.ResetKind(); // the disc may have changed
    EXPECT_EQ(onCd.Kind(), Band::KindText);
}
