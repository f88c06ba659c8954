/*
 * Tests how a passage file from an earlier data version is loaded into a Stellen table. Each old
 * passage is placed anew by phrase searches in a FakeVolume with scripted hits, and its columns
 * and context are refilled from the current text, after the old file has been copied aside. The
 * Fixture writes the bytes into a temporary folder and loads them with ScriptedPrompts, while
 * CancellingPrompts cancels the wait at a set progress position. The cases cover search
 * normalisation, single, repeated and missing hits, where a passage ends, filters, naming the
 * copy, the case where no copy can be made, and cancelling.
 */
#include "annotations/FakeVolume.h"

#include "annotations/PassageConversion.h"
#include "annotations/Stellen.h"
#include "database/Record.h"
#include "support/ScriptedPrompts.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace folianto;
using namespace folianto::testing;

namespace {

// The current text: word n of a page is atom 2n - 1.
//   page 1: Es(1) war(3) einmal(5) ein(7) König(9) regierte(11) lange(13) Jahre(15) Frieden(17), end 18
//   page 2: im(1) Land(3) der(5) Leute(7) und(9) Tiere(11), end 12
void addPages(FakeVolume& volume)
{
    volume.AddPage("Es war einmal ein König regierte lange Jahre Frieden");
    volume.AddPage("im Land der Leute und Tiere");
    // The one-hit test expects the first, second and fifth entries of this path in the three
    // Spalte columns.
    volume.paths[1] = { "Grimm, Jacob", "M\xe4rchen", "", "", "Der K\xf6nig" };
}

// A passage of an earlier data version: its place is stale, its words are not.
QByteArray oldLine(const char* colour = "rot", const char* text = "ein König regierte",
    const char* posttext = "lange Jahre Frieden im Land")
{
    // The line is tab-separated. The ö of the literal is replaced by the byte 0xF6, so the text
    // has the same one-byte form as the hit keys.
    return QByteArray("40\tAlt\tAlt\tAlt\t\t") + colour + "\t\t\t" + QByteArray(text).replace("ö", "\xf6") + '\t'
        + posttext + "\t100\t120\r\n";
}

const QByteArray OldHeader = "$$band=5$build=2$sort=_main$\r\n";

struct Fixture
{
    QTemporaryDir dir;
    FakeVolume volume;
    Stellen table { Stellen::MarkKind };
    ScriptedPrompts prompts;

    Fixture()
    {
        addPages(volume);
        table.SetBand(&volume);
    }
    QString write(const QByteArray& bytes)
    {
        const QString path = dir.filePath(QStringLiteral("Stellen.tq05"));
        EXPECT_TRUE(WriteBytes(path, bytes));
        return path;
    }
    PassageLoadResult load(const QByteArray& bytes) { return table.LoadPassages(write(bytes), true, prompts); }
    const Record& only()
    {
        EXPECT_EQ(table.Count(), 1);
        // Checks that there is exactly one record, then returns it.
        return *table.GetRecord(0, Stellen::FSeite);
    }
};

std::tuple<int, int, int> place(const Record& r)
{
    return { r.GetInt(Stellen::FSeite), r.GetInt(Stellen::FAtomvon), r.GetInt(Stellen::FAtombis) };
}

class CancellingPrompts : public ScriptedPrompts
{
public:
    // SetProgress returns false once the position reaches this value, which the load takes as a
    // cancel.
    int cancelAt = 2;
    QStringList statuses;

    std::unique_ptr<WaitProgress> StartWait(const QString& status) override
    {
        statuses << status;
        // The statuses passed to StartWait and SetStatus are collected in one list, in the order
        // they came.
        struct Wait : WaitProgress
        {
            CancellingPrompts& owner;
            explicit Wait(CancellingPrompts& o) : owner(o) { }
            void SetStatus(const QString& text) override { owner.statuses << text; }
            bool SetProgress(qint64, qint64 position, qint64) override { return position < owner.cancelAt; }
        };
        return std::make_unique<Wait>(*this);
    }
};

}

TEST(Conversion, SearchTextIsNormalised)
{
    EXPECT_EQ(NormaliseForSearch(" Habe nun, ach!  Philo-\xabsophie\xbb\x8a\x9c "), QByteArray("habe nun ach philo sophie \x9a\x9c"));
    EXPECT_EQ(NormaliseForSearch("\"Wer?\" \x93" "Ich\x94 \x01"), QByteArray("wer ich"));
}

TEST(Conversion, OneHitPlacesThePassageAndItsWordsAnew)
{
    Fixture f;
    // Hit keys are the normalised phrases, with the stop word "ein" standing as "*". One(1, 4) is
    // word 4 of page 1, which is atom 7.
    f.volume.hits["* k\xf6nig"] = FakeVolume::One(1, 4);
    f.volume.hits["lange"] = FakeVolume::One(1, 7);
    const PassageLoadResult result = f.load(OldHeader + oldLine());
    ASSERT_EQ(result.status, PassageLoad::Loaded);
    EXPECT_EQ(result.converted, 1);
    // Stop words stand as "*"; the last word ("land") is never searched.
    EXPECT_EQ(f.volume.searched, (QByteArrayList { "* k\xf6nig", "lange" }));
    const Record& r = f.only();
    // The passage ends at atom 11, the word before "lange" at atom 13.
    EXPECT_EQ(place(r), std::tuple(1, 7, 11));
    EXPECT_EQ(r.GetField(Stellen::FSpalte1), QByteArray("Grimm, Jacob"));
    EXPECT_EQ(r.GetField(Stellen::FSpalte2), QByteArray("M\xe4rchen"));
    EXPECT_EQ(r.GetField(Stellen::FSpalte3), QByteArray("Der K\xf6nig"));
    EXPECT_EQ(r.GetField(Stellen::FPretext), QByteArray("Es war einmal"));
    EXPECT_EQ(r.GetField(Stellen::FText), QByteArray("ein K\xf6nig regierte"));
    // The posttext is rebuilt from the current text and runs on into page 2.
    EXPECT_EQ(r.GetField(Stellen::FPosttext), QByteArray("lange Jahre Frieden im Land der Leute und Tiere"));
    EXPECT_EQ(r.GetField(Stellen::FFarbe), QByteArray("rot"));
    EXPECT_TRUE(f.table.Modified());
}

TEST(Conversion, SeveralHitsGoOnWithTheNextWord)
{
    Fixture f;
    // Many hits make the search add the next word to the phrase until exactly one place is left.
    f.volume.hits["* k\xf6nig"] = FakeVolume::Many(1, 4);
    f.volume.hits["* k\xf6nig regierte"] = FakeVolume::One(1, 4);
    f.volume.hits["lange"] = FakeVolume::Many(1, 7);
    f.volume.hits["lange jahre"] = FakeVolume::One(1, 7);
    ASSERT_EQ(f.load(OldHeader + oldLine()).status, PassageLoad::Loaded);
    EXPECT_EQ(place(f.only()), std::tuple(1, 7, 11));
}

TEST(Conversion, PassagesNotFoundGoToPageOne)
{
    struct Case
    {
        const char* name;
        std::map<QByteArray, PhraseHits> hits;
        bool searchWorks;
        const char* text;
    };
    const Case cases[] = {
        { "no hit", {}, true, "ein König regierte" },
        { "search fails", { { "* k\xf6nig", FakeVolume::One(1, 4) } }, false, "ein König regierte" },
        { "ambiguous to the end", { { "* k\xf6nig", FakeVolume::Many(1, 4) }, { "* k\xf6nig regierte", FakeVolume::Many(1, 4) },
            { "* k\xf6nig regierte lange", FakeVolume::Many(1, 4) }, { "* k\xf6nig regierte lange jahre", FakeVolume::Many(1, 4) },
            { "* k\xf6nig regierte lange jahre frieden", FakeVolume::Many(1, 4) } }, true, "ein König regierte" },
        { "only stop words", { { "*", FakeVolume::One(1, 1) } }, true, "und der die" },
    };
    for (const Case& c : cases) {
        Fixture f;
        f.volume.hits = c.hits;
        f.volume.searchWorks = c.searchWorks;
        // Only the "only stop words" case, whose name starts with 'o', gets an empty posttext.
        const PassageLoadResult result = f.load(OldHeader + oldLine("blau", c.text, c.name[0] == 'o' ? "" : "lange Jahre Frieden im Land"));
        ASSERT_EQ(result.status, PassageLoad::Loaded) << c.name;
        EXPECT_EQ(result.converted, 0) << c.name;
        const Record& r = f.only();
        // An unplaced passage lands on page 1, atoms 1 to 1. It does not count as converted, and
        // its old columns stay.
        EXPECT_EQ(place(r), std::tuple(1, 1, 1)) << c.name;
        EXPECT_EQ(r.GetField(Stellen::FSpalte1), QByteArray("Alt")) << c.name; // the rest stays
    }
}

TEST(Conversion, WhereThePassageEnds)
{
    struct Case
    {
        const char* name;
        std::optional<PhraseHits> post;
        int last;
    };
    // The passage starts at atom 7, and its three words alone would end at atom 11. The words
    // after it fix the end only on the same page after the start, or at the start of the next
    // page, where the end becomes the last atom of page 1 (18). A hit at the start itself ends the
    // passage at its start.
    const Case cases[] = {
        { "words after it on the same page", FakeVolume::One(1, 7), 11 },
        { "words after it on the next page", FakeVolume::One(2, 1), 18 },
        { "words after it two pages on: its own words", FakeVolume::One(3, 1), 11 },
        { "words after it before it: its own words", FakeVolume::One(1, 2), 11 },
        { "words after it not found: its own words", std::nullopt, 11 },
        { "words after it at its start: never before its start", FakeVolume::One(1, 4), 7 },
    };
    for (const Case& c : cases) {
        Fixture f;
        // A third page gives the hit two pages on somewhere to land.
        f.volume.AddPage("drei");
        f.volume.hits["* k\xf6nig"] = FakeVolume::One(1, 4);
        if (c.post)
            f.volume.hits["lange"] = *c.post;
        ASSERT_EQ(f.load(OldHeader + oldLine()).status, PassageLoad::Loaded) << c.name;
        EXPECT_EQ(place(f.only()), std::tuple(1, 7, c.last)) << c.name;
    }
}

TEST(Conversion, EveryPassageIsConvertedWhateverTheFilter)
{
    Fixture f;
    f.volume.hits["* k\xf6nig"] = FakeVolume::One(1, 4);
    f.volume.hits["lange"] = FakeVolume::One(1, 7);
    f.volume.hits["leute"] = FakeVolume::One(2, 4);
    PassageValues current;
    current.page = 2;
    current.first = current.last = 3;
    current.colour = "gelb";
    current.text = "Land";
    f.table.AddPassage(current);
    QString error;
    ASSERT_TRUE(f.table.SetFilter("farbe=\"rot\"", Stellen::FSeite, error));
    // The blue passage is found at word 4 of page 2 (atom 7). "tiere" has no hit, so its two own
    // words end it at atom 9.
    const PassageLoadResult result = f.load(OldHeader + oldLine("rot") + oldLine("blau", "Leute und", "Tiere gibt"));
    ASSERT_EQ(result.status, PassageLoad::Loaded);
    EXPECT_EQ(result.passages, 2);
    EXPECT_EQ(result.converted, 2);
    // The filter is in force again, over the new places.
    EXPECT_EQ(f.table.FilterExpression(), QByteArray("farbe=\"rot\""));
    ASSERT_EQ(f.table.FilterCount(), 1);
    EXPECT_EQ(place(*f.table.GetRecord(0, 0)), std::tuple(1, 7, 11));
    // The passage that was there before the load is left where it is.
    ASSERT_TRUE(f.table.SetFilter("", Stellen::FSeite, error));
    std::vector<std::tuple<int, int, int>> places;
    for (int row = 0; row < f.table.Count(); ++row)
        places.push_back(place(*f.table.GetRecord(row, 0)));
    // The records come in order of page and atom, with the earlier passage between the two loaded
    // ones.
    EXPECT_EQ(places, (std::vector<std::tuple<int, int, int>> { { 1, 7, 11 }, { 2, 3, 3 }, { 2, 7, 9 } }));
}

TEST(Conversion, TheFileAsItWasIsCopiedAndNoCopyIsOverwritten)
{
    Fixture f;
    f.volume.hits["* k\xf6nig"] = FakeVolume::One(1, 4);
    const QByteArray original = OldHeader + oldLine();
    const QString path = f.write(original);
    // The name ".alt" is taken, so the copy goes to the next free number, ".alt2".
    ASSERT_TRUE(WriteBytes(path + QStringLiteral(".alt"), "eine frühere Kopie"));
    const PassageLoadResult first = f.table.LoadPassages(path, true, f.prompts);
    ASSERT_EQ(first.status, PassageLoad::Loaded);
    EXPECT_EQ(first.altCopy, path + QStringLiteral(".alt2"));
    EXPECT_EQ(ReadBytes(path + QStringLiteral(".alt")), QByteArray("eine frühere Kopie"));
    EXPECT_EQ(ReadBytes(path + QStringLiteral(".alt2")), original);
    EXPECT_EQ(ReadBytes(path), original); // loading never writes the file itself

    // After Clear, loading the same file again takes the next free name, ".alt3".
    f.table.Clear();
    EXPECT_EQ(f.table.LoadPassages(path, true, f.prompts).altCopy, path + QStringLiteral(".alt3"));
}

TEST(Conversion, WithoutACopyNothingIsConverted)
{
    Fixture f;
    f.volume.hits["* k\xf6nig"] = FakeVolume::One(1, 4);
    const QString path = f.write(OldHeader + oldLine());
    // Every name a copy could take is in use.
    ASSERT_TRUE(WriteBytes(path + QStringLiteral(".alt"), "x"));
    // With ".alt" and ".alt2" to ".alt9999" all taken, no copy can be made. The load fails, with
    // one problem message, before any search, and it leaves the table empty and unmodified.
    for (int n = 2; n <= 9999; ++n)
        ASSERT_TRUE(WriteBytes(path + QStringLiteral(".alt") + QString::number(n), "x"));
    const PassageLoadResult result = f.table.LoadPassages(path, true, f.prompts);
    EXPECT_EQ(result.status, PassageLoad::ConversionFailed);
    EXPECT_EQ(f.table.Count(), 0);
    EXPECT_FALSE(f.table.Modified());
    ASSERT_EQ(f.prompts.shown.size(), 1);
    EXPECT_TRUE(f.prompts.shown.first().startsWith(QStringLiteral("Problem: ")));
    EXPECT_TRUE(f.volume.searched.isEmpty());
}

TEST(Conversion, CancellingDropsTheWholeLoad)
{
    Fixture f;
    CancellingPrompts prompts;
    f.volume.hits["* k\xf6nig"] = FakeVolume::One(1, 4);
    PassageValues kept;
    kept.page = 2;
    kept.text = "schon da";
    f.table.AddPassage(kept);
    // Clearing the flag lets the test show that a cancelled load leaves it unset.
    f.table.SetModified(false);
    const QString path = f.write(OldHeader + oldLine("rot") + oldLine("blau") + oldLine("gelb"));
    const PassageLoadResult result = f.table.LoadPassages(path, true, prompts);
    // The wait is cancelled at position 2 of the three passages. The whole load is dropped: only
    // the earlier passage is left, and no copy of the file is made.
    EXPECT_EQ(result.status, PassageLoad::ConversionCancelled);
    ASSERT_EQ(f.table.Count(), 1);
    EXPECT_EQ(f.table.GetRecord(0, 0)->GetField(Stellen::FText), QByteArray("schon da"));
    EXPECT_FALSE(f.table.Modified());
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".alt")));
    EXPECT_EQ(prompts.statuses.first(), QStringLiteral("Die Stellendatei wird konvertiert ..."));
    EXPECT_TRUE(prompts.statuses.contains(QStringLiteral("1 von 1 Stellen erfolgreich konvertiert.")));
    EXPECT_EQ(prompts.statuses.last(), QStringLiteral("Bitte warten ..."));
}
