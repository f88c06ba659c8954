/*
 * Tests Marker, the list of coloured atom ranges per page that paints a page, and the functions
 * that keep it in step with a mark table: RebuildMarks, MarkRange, DeleteMarkAt and MarkingTarget.
 * Painting is bracketed by BeginPage and EndPage, and during it the list refuses changes. Bulk
 * loading goes through BeginAppend, Append and EndAppend, which sorts at the end. The table holds
 * the stored passages and the marker what is drawn, so a temporary pen mark lives in the marker
 * alone.
 */
#include "annotations/FakeVolume.h"

#include "annotations/ConvPos.h"
#include "annotations/Marker.h"
#include "annotations/Marking.h"
#include "annotations/Stellen.h"
#include "support/ScriptedPrompts.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace folianto;
using namespace folianto::testing;

namespace {

// Paints one page the way the view does: between BeginPage and EndPage it asks the colour of atoms
// 1 to atoms in order and returns them, with 0 for an unmarked atom. EndPage must follow, or the
// marker keeps refusing changes.
std::vector<int> paint(Marker& marker, int page, int atoms)
{
    std::vector<int> colours;
    marker.BeginPage(page);
    for (int atom = 1; atom <= atoms; ++atom)
        colours.push_back(marker.ColourAt(atom));
    marker.EndPage();
    return colours;
}

// Values of one passage with a fixed text. The colour is the table's colour name, which
// RebuildMarks turns into a MarkColour.
PassageValues passage(int page, int first, int last, const char* colour)
{
    PassageValues values;
    values.page = page;
    values.first = first;
    values.last = last;
    values.colour = colour;
    values.text = "Text";
    return values;
}

}

// Two marks on page 4 both start at atom 3, and the later insert goes first in the list.
TEST(Marker, LaterInsertWithSameStartComesFirstAndWins)
{
    Marker marker;
    marker.Insert(4, MarkColour::Red, 3, 6);
    marker.Insert(4, MarkColour::Blue, 3, 4);
    ASSERT_EQ(marker.Count(), 2);
    EXPECT_EQ(marker.Entries()[0].colour, MarkColour::Blue);
    // Atoms 3-4 are blue (the newer mark), 5-6 red: the walk goes on past
    // the blue mark that ends before them.
    EXPECT_EQ(paint(marker, 4, 7), (std::vector<int> { 0, 0, 3, 3, 2, 2, 0 }));
    // MarkAt reports the mark that wins at an atom: red at atom 5, blue at atom 3.
    EXPECT_EQ(marker.MarkAt(4, 5).colour, MarkColour::Red);
    EXPECT_EQ(marker.MarkAt(4, 3).colour, MarkColour::Blue);
}

// Twelve marks are appended in page order, one per page, each covering atoms page and page+1.
TEST(Marker, PagesPaintedInAnyOrderFindTheirMarks)
{
    Marker marker;
    marker.BeginAppend();
    for (int page = 1; page <= 12; ++page)
        marker.Append(page, MarkColour::Green, page, page + 1);
    marker.EndAppend();
    // One after another, then backwards across the list.
    for (const int page : { 9, 10, 3, 12, 1 }) {
        const std::vector<int> colours = paint(marker, page, 14);
        for (int atom = 1; atom <= 14; ++atom)
            EXPECT_EQ(colours[atom - 1], atom == page || atom == page + 1 ? MarkColour::Green : 0)
                << "page " << page << " atom " << atom;
    }
    EXPECT_EQ(paint(marker, 13, 5), std::vector<int>(5, 0)); // a page without marks
    // Page 0 has no marks either and paints only zeros.
    EXPECT_EQ(paint(marker, 0, 5), std::vector<int>(5, 0));
}

// The page 3 mark reaches atom 9 but must not colour page 2: there only atoms 2 and 3 are yellow.
TEST(Marker, AtomsBeyondThePagesMarksAreUnmarked)
{
    Marker marker;
    marker.Insert(2, MarkColour::Yellow, 2, 3);
    marker.Insert(3, MarkColour::Red, 1, 9);
    EXPECT_EQ(paint(marker, 2, 6), (std::vector<int> { 0, 5, 5, 0, 0, 0 }));
    // Atom numbers beyond 16 bits stay what they are.
    marker.Insert(7, MarkColour::Blue, 70000, 70002);
    marker.BeginPage(7);
    EXPECT_EQ(marker.ColourAt(70001), MarkColour::Blue);
    EXPECT_EQ(marker.ColourAt(4465), 0); // 70001 cut to 16 bits
    marker.EndPage();
}

// Between BeginPage and EndPage, Insert, Remove and RemoveColour return false and change nothing,
// and MarkAt reports colour 0. After EndPage the red mark is found again.
TEST(Marker, FrozenWhilePainting)
{
    Marker marker;
    marker.Insert(1, MarkColour::Red, 1, 2);
    marker.BeginPage(1);
    EXPECT_FALSE(marker.Insert(1, MarkColour::Blue, 3, 4));
    EXPECT_FALSE(marker.Remove(1, MarkColour::Red, 1, 2));
    EXPECT_FALSE(marker.RemoveColour(MarkColour::Red));
    EXPECT_EQ(marker.MarkAt(1, 1).colour, 0);
    marker.EndPage();
    EXPECT_EQ(marker.Count(), 1);
    EXPECT_EQ(marker.MarkAt(1, 1).colour, MarkColour::Red);
}

// Of the two equal red marks, Remove takes one, so Count falls from 4 to 3. Removing a blue mark
// that is not there returns false.
TEST(Marker, RemoveTakesOneEqualMarkAndRemoveColourAllOfAColour)
{
    Marker marker;
    marker.Insert(1, MarkColour::Red, 1, 2);
    marker.Insert(1, MarkColour::Red, 1, 2);
    marker.Insert(1, MarkColour::Temporary, 5, 6);
    marker.Insert(2, MarkColour::Temporary, 1, 1);
    EXPECT_FALSE(marker.Remove(1, MarkColour::Blue, 1, 2));
    EXPECT_TRUE(marker.Remove(1, MarkColour::Red, 1, 2));
    EXPECT_EQ(marker.Count(), 3);
    int first = 0, last = 0;
    // TempMarkOf gives the range of page 1's temporary mark. Once RemoveColour has taken both
    // temporary marks it finds none, and one red mark is left.
    EXPECT_TRUE(marker.TempMarkOf(1, first, last));
    EXPECT_EQ(std::pair(first, last), std::pair(5, 6));
    EXPECT_TRUE(marker.RemoveColour(MarkColour::Temporary));
    EXPECT_FALSE(marker.TempMarkOf(1, first, last));
    EXPECT_EQ(marker.Count(), 1);
}

// Append needs neither page order nor first <= last: EndAppend sorts by page and turns the
// reversed 4..2 into 2..4.
TEST(Marker, OutOfOrderAppendsAreSortedAtTheEnd)
{
    Marker marker;
    marker.BeginAppend();
    marker.Append(5, MarkColour::Red, 1, 1);
    marker.Append(2, MarkColour::Blue, 4, 2); // reversed range too
    marker.EndAppend();
    EXPECT_EQ(marker.Entries()[0], (MarkEntry { 2, 2, 4, MarkColour::Blue }));
    EXPECT_EQ(paint(marker, 2, 4), (std::vector<int> { 0, 3, 3, 3 }));
}

// MaxMarks entries are appended, 100 per page. With the list full, Insert returns false and the
// count stays at MaxMarks.
TEST(Marker, InsertStopsAtTheLimit)
{
    Marker marker;
    marker.BeginAppend();
    for (int i = 0; i < Marker::MaxMarks; ++i)
        marker.Append(1 + i / 100, MarkColour::Red, i % 100 + 1, i % 100 + 1);
    marker.EndAppend();
    EXPECT_FALSE(marker.Insert(1, MarkColour::Temporary, 1, 1));
    EXPECT_EQ(marker.Count(), Marker::MaxMarks);
}

// The marks follow every passage of the table: a filter narrows the list,
// not the pages, and a table cleared and loaded again shows the file's marks.
TEST(RebuildMarks, WalksEveryPassageWhateverTheFilter)
{
    FakeVolume volume;
    Stellen table(Stellen::MarkKind);
    table.SetBand(&volume);
    table.AddPassage(passage(3, 5, 7, "blau"));
    table.AddPassage(passage(1, 2, 2, "rot"));
    table.AddPassage(passage(3, 1, 2, "gr\xfcn"));
    // An unknown colour name is stored as given, and RebuildMarks paints it red, as the page 2
    // entry shows.
    table.AddPassage(passage(2, 1, 9, "unbekannt"));
    QString error;
    // The filter leaves one passage in view, yet all four marks are rebuilt below.
    ASSERT_TRUE(table.SetFilter("farbe=\"rot\"", Stellen::FSeite, error));
    ASSERT_EQ(table.FilterCount(), 1);

    Marker marker;
    RebuildMarks(marker, table);
    // Entries come out sorted by page and then by first atom.
    EXPECT_EQ(marker.Entries(),
        (std::vector<MarkEntry> { { 1, 2, 2, MarkColour::Red }, { 2, 1, 9, MarkColour::Red },
            { 3, 1, 2, MarkColour::Green }, { 3, 5, 7, MarkColour::Blue } }));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Stellen.tq05"));
    ASSERT_TRUE(table.SavePassages(file));
    // Clear empties the table. After the saved file is loaded again, RebuildMarks finds all four
    // marks.
    table.Clear();
    ScriptedPrompts prompts;
    ASSERT_EQ(table.LoadPassages(file, false, prompts).status, PassageLoad::Loaded);
    RebuildMarks(marker, table);
    EXPECT_EQ(marker.Count(), 4);
    // On page 3, atoms 1-2 paint green (4) and atoms 5-7 paint blue (3).
    EXPECT_EQ(paint(marker, 3, 7), (std::vector<int> { 4, 4, 0, 0, 3, 3, 3 }));
}

TEST(Marking, NewGestureRemovesTheTemporaryMarkAndStoresOnlyColouredPens)
{
    FakeVolume volume;
    volume.AddPage("eins zwei drei vier");
    volume.AddPage("fünf sechs");
    ConvPos context;
    Stellen table(Stellen::MarkKind);
    table.SetBand(&volume);
    Marker marker;
    // A temporary pen goes to the marker only, and the second temporary gesture takes away the
    // first mark. That leaves one mark and no passages.
    EXPECT_EQ(MarkRange(volume, context, table, marker, 1, 1, 3, MarkColour::Temporary), MarkResult::Added);
    EXPECT_EQ(MarkRange(volume, context, table, marker, 2, 1, 1, MarkColour::Temporary), MarkResult::Added);
    EXPECT_EQ(marker.Count(), 1);
    EXPECT_EQ(table.Count(), 0);

    // A green pen stores a passage, and the range 7..5 is stored as 5..7. Text holds atoms 5 to 7,
    // pretext the words before them on the page, and posttext the start of the next page.
    EXPECT_EQ(MarkRange(volume, context, table, marker, 1, 7, 5, MarkColour::Green), MarkResult::Added);
    ASSERT_EQ(table.Count(), 1);
    const Record* stored = table.GetRecord(0, Stellen::FSeite);
    EXPECT_EQ(stored->GetField(Stellen::FFarbe), QByteArray("gr\xfcn"));
    EXPECT_EQ(stored->GetInt(Stellen::FAtomvon), 5);
    EXPECT_EQ(stored->GetInt(Stellen::FAtombis), 7);
    EXPECT_EQ(stored->GetField(Stellen::FText), QByteArray("drei vier"));
    EXPECT_EQ(stored->GetField(Stellen::FPretext), QByteArray("eins zwei"));
    EXPECT_EQ(stored->GetField(Stellen::FPosttext), QByteArray("f\xfcnf sechs"));

    // Page 3 does not exist, atoms 0 and 99 lie outside page 1, and 6 is no pen. None of these
    // stores a passage or a mark, so the counts stay at one passage and two marks.
    EXPECT_EQ(MarkRange(volume, context, table, marker, 3, 1, 1, MarkColour::Red), MarkResult::BadPage);
    EXPECT_EQ(MarkRange(volume, context, table, marker, 1, 0, 2, MarkColour::Red), MarkResult::BadAtoms);
    EXPECT_EQ(MarkRange(volume, context, table, marker, 1, 1, 99, MarkColour::Red), MarkResult::BadAtoms);
    EXPECT_EQ(MarkRange(volume, context, table, marker, 1, 1, 2, 6), MarkResult::BadPen);
    EXPECT_EQ(table.Count(), 1);
    EXPECT_EQ(marker.Count(), 2);
}

TEST(Marking, DeletingAMarkDeletesEveryPassageOfItsRangeAndTheirMarks)
{
    FakeVolume volume;
    Stellen table(Stellen::MarkKind);
    table.SetBand(&volume);
    table.AddPassage(passage(4, 3, 5, "rot"));
    table.AddPassage(passage(4, 3, 5, "gelb"));
    table.AddPassage(passage(4, 4, 6, "rot"));
    Marker marker;
    RebuildMarks(marker, table);
    marker.Insert(4, MarkColour::Temporary, 8, 9);

    // Atom 3 of page 4 lies only in the two 3..5 passages. Both leave the table and their marks
    // leave the marker, while the 4..6 passage and the temporary mark stay.
    EXPECT_TRUE(DeleteMarkAt(table, marker, 4, 3));
    EXPECT_EQ(table.Count(), 1);
    EXPECT_EQ(marker.Entries(),
        (std::vector<MarkEntry> { { 4, 4, 6, MarkColour::Red }, { 4, 8, 9, MarkColour::Temporary } }));
    // A temporary mark is left alone, and so is a place without marks.
    EXPECT_FALSE(DeleteMarkAt(table, marker, 4, 8));
    EXPECT_EQ(marker.Count(), 2);
    // Page 9 has no mark, so nothing is deleted.
    EXPECT_FALSE(DeleteMarkAt(table, marker, 9, 1));
}

TEST(Marking, TargetOfThePageControlsStoresMarkAndPassage)
{
    FakeVolume volume;
    volume.AddPage("eins zwei");
    ConvPos context;
    Stellen table(Stellen::MarkKind);
    table.SetBand(&volume);
    Marker marker;
    // MarkingTarget takes a committed selection from the page controls: AddMarkerRange draws it
    // and AddPassage stores it, so the table gains one passage and atom 2 shows blue.
    MarkingTarget target(volume, context, table, marker);
    CommittedSelection selection;
    selection.page = 1;
    selection.pen = MarkColour::Blue;
    selection.first = 1;
    selection.last = 3;
    target.AddMarkerRange(selection);
    target.AddPassage(selection);
    EXPECT_FALSE(target.Refused());
    EXPECT_EQ(table.Count(), 1);
    EXPECT_EQ(marker.MarkAt(1, 2).colour, MarkColour::Blue);
}

TEST(Marking, TargetTakesTheMarkBackWhenThePassageIsRefused)
{
    FakeVolume volume;
    volume.AddPage("eins zwei");
    ConvPos context;
    Stellen topics(Stellen::ThemKind); // takes no marked passages
    Marker marker;
    // The topic table, which has no volume either, refuses the passage. The target then takes back
    // the mark it drew, so Refused is true and the marker is empty.
    MarkingTarget target(volume, context, topics, marker);
    CommittedSelection selection;
    selection.page = 1;
    selection.pen = MarkColour::Red;
    selection.first = selection.last = 1;
    target.AddMarkerRange(selection);
    target.AddPassage(selection);
    EXPECT_TRUE(target.Refused());
    EXPECT_EQ(marker.Count(), 0);
}
