/*
 * Exercises the MDB table and its Record type through their public calls: declaring fields with
 * AddField and closing the declaration with AddFieldDone, adding and removing records, reading
 * them through sorted indexes, filtering, batching change notices and disabling indexes. Each test
 * builds a fresh table, declares its fields and closes the declaration before any record goes in.
 * Records are then added as tab-separated lines through the Add and MakeRecord helpers. Column
 * reads whole columns back as one text joined by "|", in the order of a chosen index. Misuse is
 * checked through the exact DBException text that MessageOf captures.
 */
#include "database/DBException.h"
#include "database/MDB.h"
#include "TableHelpers.h"

#include <gtest/gtest.h>

namespace folianto {
namespace {

using testing_db::Add;
using testing_db::Column;
using testing_db::MakeRecord;
using testing_db::PassageTable;

// Field numbers of the table PassageTable returns, in declaration order, so a record line like
// "2\tB\trot\tzwei\t5" reads as page 2, title B, colour rot, text zwei and 5.
enum { Seite, Titel, Farbe, Text, AtomVon };

// Returns the message of the DBException the action throws, or an empty string when it runs
// through; any other exception passes on to the test.
QString MessageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const DBException& e) {
        return e.Message();
    }
    return QString();
}

// Each misuse of the declaration must throw its exact German text: one field too many, too few
// before AddFieldDone, an unknown secondary-key name, no key field, a MultiStrings field with an
// index, and 33 fields in the constructor.
TEST(MDBDeclaration, MisuseRaisesTheGermanTexts)
{
    EXPECT_EQ(MessageOf([] {
                  // Declared for one field, so the second AddField is the one that throws.
                  MDB t("t", {}, 0, 1, false);
                  t.AddField("a", "", 0, 1, "", true, true);
                  t.AddField("b", "", 0, 1, "", true, true);
              }),
              "AddField: Mehr Felder als definiert.");
    EXPECT_EQ(MessageOf([] {
                  MDB t("t", {}, 0, 2, false);
                  t.AddField("a", "", 0, 1, "", true, true);
                  t.AddFieldDone();
              }),
              "AddFieldDone: Weniger Felder angemeldet als definiert.");
    EXPECT_EQ(MessageOf([] {
                  MDB t("t", {}, 0, 1, false);
                  // The fifth argument names a secondary key that no field carries.
                  t.AddField("a", "", 0, 1, "gibtsnicht", true, true);
                  t.AddFieldDone();
              }),
              "AddFieldDone: <gibtsnicht> als Sekundärschlüssel unbekannt.");
    // The part up to and including the name is cut to 31 characters.
    EXPECT_EQ(MessageOf([] {
                  MDB t("t", {}, 0, 1, false);
                  t.AddField("a", "", 0, 1, "abcdefghijklmnop", true, true);
                  t.AddFieldDone();
              }),
              "AddFieldDone: <abcdefghijklmnop> als Sekundärschlüssel unbekannt.");
    EXPECT_EQ(MessageOf([] {
                  MDB t("t", {}, 0, 1, false);
                  // An index of 0 on the only field leaves the table without any key field.
                  t.AddField("a", "", 0, 0, "", true, true);
                  t.AddFieldDone();
              }),
              "AddFieldDone: Es ist mindestens ein Schlüsselfeld notwendig.");
    EXPECT_EQ(MessageOf([] {
                  MDB t("t", {}, 0, 1, false);
                  t.AddField("a", "", KindMultiStrings, 1, "", true, true);
                  t.AddFieldDone();
              }),
              "TMDB.Create: MultiStrings nicht als Index erlaubt.");
    // For 33 fields only the presence of a message is checked, not its text.
    EXPECT_FALSE(MessageOf([] { MDB t("t", {}, 0, 33, false); }).isEmpty());
}

// Names are cut to 16 characters and captions to 32, and FieldIndex matches the exact spelling
// only.
TEST(MDBDeclaration, NamesCaptionsAndMainKey)
{
    MDB t("t", {}, 0, 3, false);
    EXPECT_EQ(t.AddField("notiz", "Notiz", 0, 0, "", true, true), 0);
    EXPECT_EQ(t.AddField("einsehrlangerfeldname", QString(40, 'x'), 0, 3, "", true, true), 1);
    EXPECT_EQ(t.AddField("nr", "Nr.", KindInteger, 10, "", false, true), 2);
    t.AddFieldDone();
    // Field 1 becomes the main key, not field 0, whose index is 0.
    EXPECT_EQ(t.MainKey(), 1);
    // The 21-character name comes back as its first 16 characters, and only that form is found.
    EXPECT_EQ(t.FieldName(1), "einsehrlangerfel");
    EXPECT_EQ(t.FieldIndex("einsehrlangerfel"), 1);
    EXPECT_EQ(t.FieldIndex("Nr"), -1);
    // A 40-character caption is kept as 32, and SetFieldCaption cuts a 50-character one the same
    // way.
    EXPECT_EQ(t.FieldCaption(1).size(), 32);
    t.SetFieldCaption(0, QString(50, 'y'));
    EXPECT_EQ(t.FieldCaption(0).size(), 32);
    EXPECT_EQ(t.Index(0, 0), nullptr);

    // Declared from definition records, as tables that volumes bring along are.
    const FieldDef defs[] = {{"name", "Name", KindText, 3, -1, "jahr", true, 1},
                             {"jahr", "Jahr", KindInteger, 10, -1, "", true, -1}};
    MDB d("d", {}, 0, 2, true);
    for (const FieldDef& def : defs)
        d.AddField(def);
    d.AddFieldDone();
    // The secondary-key name "jahr" is resolved to field number 1, and the last member of the
    // definition, -1, arrives as the direction.
    EXPECT_EQ(d.Field(0).nextKey, 1);
    EXPECT_EQ(d.Field(1).direction, -1);
    EXPECT_EQ(d.FieldCaption(0), "Name");
}

// A record whose unique key is taken is refused and stays with the caller, and neither index keeps
// any sign of it.
TEST(MDBRecords, UniqueKeyRefusedWithoutTrace)
{
    MDB t("t", {}, 0, 2, false);
    t.AddField("name", "", 0, 3, "", true, true);
    // The sixth argument false makes nr a unique key; name, with true, takes duplicates.
    t.AddField("nr", "", KindInteger, 10, "", false, true);
    t.AddFieldDone();
    EXPECT_TRUE(Add(t, "b\t1"));
    auto dup = MakeRecord(t, "a\t1");
    // Key 1 already belongs to "b", so AddRecord returns false and takes no ownership.
    EXPECT_FALSE(t.AddRecord(dup));
    ASSERT_NE(dup, nullptr); // still the caller's
    EXPECT_FALSE(dup->InDatabase());
    EXPECT_EQ(t.Count(), 1);
    EXPECT_EQ(Column(t, 0, 0), "b");
    EXPECT_EQ(Column(t, 1, 0), "b");
    EXPECT_TRUE(Add(t, "a\t2"));
    // With nr 2 the new record sorts after b in the nr index.
    EXPECT_EQ(Column(t, 1, 0), "b|a");
}

// Each field names the other as its secondary key, so ties on one are settled by the other, and
// the chain must stop instead of going round forever.
TEST(MDBRecords, KeyChainsOrderAndCyclesEnd)
{
    // Two date keys naming each other, as in the persons tables.
    MDB t("t", {}, 0, 2, false);
    t.AddField("a", "", 0, 1, "b", true, true);
    t.AddField("b", "", 0, 1, "a", true, true);
    t.AddFieldDone();
    for (const char* v : {"2\t1", "1\t2", "1\t1", "2\t0"})
        Add(t, v);
    // Ordered by a then b the pairs are (1,1), (1,2), (2,0), (2,1), so field b reads 1|2|0|1.
    EXPECT_EQ(Column(t, 0, 1), "1|2|0|1");
    // Ordered by b then a the pairs are (2,0), (1,1), (2,1), (1,2), so field a reads 2|1|2|1.
    EXPECT_EQ(Column(t, 1, 0), "2|1|2|1");
}

TEST(MDBRecords, GetRecordRangeAndNonIndexedSortField)
{
    auto t = PassageTable();
    Add(*t, "2\tB\trot\tzwei\t5");
    Add(*t, "1\tA\tblau\teins\t9");
    Add(*t, "1\tC\tgelb\tnull\t3");
    // Row numbers outside 0 to Count minus 1 give nullptr.
    EXPECT_EQ(t->GetRecord(-1, Seite), nullptr);
    EXPECT_EQ(t->GetRecord(3, Seite), nullptr);
    // The two page-1 records come as null before eins although eins was added first, so ties on
    // the page are settled by a further key, not by insertion order.
    EXPECT_EQ(Column(*t, Seite, Text), "null|eins|zwei");
    // "text" has no index and no secondary key: the main-key order serves.
    EXPECT_EQ(Column(*t, Text, Text), "null|eins|zwei");
    // An out-of-range argument of 99 gives an empty text instead of throwing.
    EXPECT_EQ(t->GetCellText(Titel, 0, 99), "");
}

// FindFirst returns the row of the first key not less than the value: the first of two B records,
// the place C would take, and Count for a value past every key.
TEST(MDBRecords, FindFirst)
{
    auto t = PassageTable();
    for (const char* v : {"1\tB\tx\t\t1", "2\tB\tx\t\t1", "3\tD\tx\t\t1"})
        Add(*t, v);
    EXPECT_EQ(t->FindFirst("B", Titel), 0);
    EXPECT_EQ(t->FindFirst("C", Titel), 2); // where it would stand
    EXPECT_EQ(t->FindFirst("Z", Titel), 3);
    EXPECT_EQ(t->FindFirst("2", Seite), 1);
}

// Changing a key field through Record::SetField moves the record to its new place in each index.
TEST(MDBRecords, SetFieldKeepsEveryIndexInOrder)
{
    auto t = PassageTable();
    for (const char* v : {"1\tA\tx\t\t1", "2\tB\tx\t\t1", "3\tC\tx\t\t1"})
        Add(*t, v);
    Record* first = t->GetRecord(0, Seite);
    // The page-1 record becomes page 9 and so moves from first to last.
    first->SetField(Seite, "9");
    EXPECT_EQ(Column(*t, Seite, Seite), "2|3|9");
    first->SetField(Titel, "Z");
    EXPECT_EQ(Column(*t, Titel, Titel), "B|C|Z");
    EXPECT_EQ(first->GetInt(Seite), 9);
    // SetInt stores the number as its decimal text, here "-4".
    first->SetInt(AtomVon, -4);
    EXPECT_EQ(first->GetField(AtomVon), "-4");
    EXPECT_TRUE(t->Modified());
}

// Pages 1 to 20 with odd pages red and even pages blue, so the red filter holds 10 records.
TEST(MDBRecords, SetFieldUnderFilterKeepsFilteredSetOrderedAndRemovable)
{
    auto t = PassageTable();
    for (int i = 1; i <= 20; ++i)
        Add(*t, QByteArray::number(i) + "\tT" + QByteArray::number(i % 7) + "\t" + (i % 2 ? "rot" : "blau") + "\t\t1");
    QString error;
    ASSERT_TRUE(t->SetFilter("farbe=\"rot\"", Titel, error));
    ASSERT_EQ(t->FilterCount(), 10);
    // A record outside the filtered set can be removed as well.
    t->RemoveRecord(t->MainIndex(0)->At(1));
    EXPECT_EQ(t->Count(), 19);
    // Under the filter, row 0 in page order is page 1, the first red record; moving it to page 100
    // must also reorder the filtered set.
    Record* r = t->GetRecord(0, Seite);
    r->SetField(Seite, "100");
    EXPECT_EQ(Column(*t, Seite, Seite), "3|5|7|9|11|13|15|17|19|100");
    // Searches in the filtered set still find every record; a removal leaves
    // no reference behind (checked under AddressSanitizer).
    for (int row = t->FilterCount() - 1; row >= 0; --row)
        t->RemoveRecord(t->GetRecord(row, Titel));
    EXPECT_EQ(t->FilterCount(), 0);
    EXPECT_EQ(t->Count(), 9);
    t->SetFilter("", Seite, error);
    // Only the nine blue records, the even pages 4 to 20, are left.
    EXPECT_EQ(Column(*t, Farbe, Farbe), QByteArray("blau|blau|blau|blau|blau|blau|blau|blau|blau"));
}

// Five records share one title, so removal has to pick the record itself, not the first record
// with an equal key.
TEST(MDBRecords, RemoveRecordByIdentityAmongEqualKeys)
{
    auto t = PassageTable();
    for (int i = 0; i < 5; ++i)
        Add(*t, "1\tgleich\tx\t" + QByteArray::number(i) + "\t1");
    // Row 2 by title is one of the five equal keys, and its text tells it apart.
    Record* middle = t->GetRecord(2, Titel);
    const QByteArray text = middle->GetField(Text);
    t->RemoveRecord(middle);
    EXPECT_EQ(t->Count(), 4);
    EXPECT_FALSE(Column(*t, Titel, Text).contains(text));
    EXPECT_FALSE(Column(*t, Seite, Text).contains(text));
    // A record of another table, or none, is left alone.
    auto other = PassageTable();
    Add(*other, "1\tA\tx\t\t1");
    // Neither a record of another table nor nullptr changes anything, and the other table keeps
    // its record.
    t->RemoveRecord(other->GetRecord(0, Seite));
    t->RemoveRecord(nullptr);
    EXPECT_EQ(other->Count(), 1);
}

// Setting the same expression again fires no OnChange, and an expression that fails to parse keeps
// the previous filter, its expression and its count, and fills error.
TEST(MDBFilter, SetFilterSwitchesSetsAndKeepsOldFilterOnError)
{
    auto t = PassageTable();
    for (const char* v : {"1\tA\trot\t\t1", "2\tB\tblau\t\t1", "3\tC\trot\t\t1"})
        Add(*t, v);
    int changes = 0;
    t->OnChange = [&](MDB&) { ++changes; };
    QString error;
    EXPECT_TRUE(t->SetFilter("farbe=\"rot\"", Seite, error));
    EXPECT_TRUE(t->FilterActive());
    EXPECT_EQ(Column(*t, Titel, Titel), "A|C");
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(t->SetFilter("farbe=\"rot\"", Seite, error)); // same again: nothing happens
    EXPECT_EQ(changes, 1);
    // Without quotes rot is read as a field name, and the table has none of that name.
    EXPECT_FALSE(t->SetFilter("farbe=rot", Seite, error));
    EXPECT_EQ(error, "Fehler im Ausdruck: Der Feldname rot wurde nicht gefunden. ");
    EXPECT_EQ(t->FilterExpression(), "farbe=\"rot\"");
    EXPECT_EQ(t->FilterCount(), 2);
    EXPECT_TRUE(t->SetFilter("", Seite, error));
    EXPECT_FALSE(t->FilterActive());
    EXPECT_EQ(Column(*t, Titel, Titel), "A|B|C");
}

// Filter iteration follows the order of the given index, and a field without an index cannot drive
// it. ForEach with a bad expression visits nothing and leaves its message in LastError.
// DeleteWhere fires one OnChange for the whole deletion.
TEST(MDBFilter, IterationAndBulkOperations)
{
    auto t = PassageTable();
    for (const char* v : {"3\tC\trot\t\t1", "1\tA\trot\t\t1", "2\tB\tblau\t\t1"})
        Add(*t, v);
    QByteArrayList seen;
    for (Record* r = t->GetFirstFilterRec(Titel); r; r = t->GetNextFilterRec())
        seen.append(r->GetField(Titel));
    EXPECT_EQ(seen.join(','), "A,B,C");
    EXPECT_EQ(MessageOf([&] { t->GetFirstFilterRec(Text); }),
              "GetFirstFilterRec: <sortIndex> ist kein gültiger Schlüssel.");

    seen.clear();
    t->ForEach("farbe=\"rot\"", Titel, [&](Record& r) { seen.append(r.GetField(Titel)); });
    EXPECT_EQ(seen.join(','), "A,C");
    t->ForEach("farbe=", Titel, [&](Record&) { ADD_FAILURE(); });
    EXPECT_EQ(t->LastError(), "Fehler im Ausdruck: farbe=");

    int changes = 0;
    t->OnChange = [&](MDB&) { ++changes; };
    // Two red records go, but OnChange runs only once.
    t->DeleteWhere("farbe=\"rot\"");
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(t->LastError().isEmpty());
    EXPECT_EQ(Column(*t, Titel, Titel), "B");
}

// Between BeginUpdate and EndUpdate additions fire no OnChange. EndUpdate fires one for the batch,
// and later additions fire one each again.
TEST(MDBUpdates, BatchedChangeNotification)
{
    auto t = PassageTable();
    int changes = 0;
    t->OnChange = [&](MDB&) { ++changes; };
    t->BeginUpdate();
    Add(*t, "1\tA\tx\t\t1");
    Add(*t, "2\tB\tx\t\t1");
    EXPECT_EQ(changes, 0);
    t->EndUpdate();
    EXPECT_EQ(changes, 1);
    Add(*t, "3\tC\tx\t\t1");
    EXPECT_EQ(changes, 2);
}

// Clear drops the records and the filter together, so a record added afterwards shows without a
// new SetFilter.
TEST(MDBUpdates, ClearEndsTheFilter)
{
    auto t = PassageTable();
    Add(*t, "1\tA\trot\t\t1");
    QString error;
    t->SetFilter("farbe=\"rot\"", Seite, error);
    t->Clear();
    EXPECT_FALSE(t->FilterActive());
    EXPECT_TRUE(t->FilterExpression().isEmpty());
    EXPECT_EQ(t->Count(), 0);
    Add(*t, "2\tB\trot\t\t1");
    EXPECT_EQ(Column(*t, Titel, Titel), "B");
}

TEST(MDBUpdates, BulkAppendsNeverLeaveShortIndexes)
{
    auto t = PassageTable(true);
    Add(*t, "2\tB\tx\t\t1");
    Add(*t, "1\tA\tx\t\t1");
    EXPECT_EQ(Column(*t, Titel, Titel), "A|B");
    // After Clear the indexes are marked sorted; appends must still reach them.
    t->Clear();
    Add(*t, "5\tE\tx\t\t1");
    Add(*t, "4\tD\tx\t\t1");
    EXPECT_EQ(Column(*t, Titel, Titel), "D|E");
    Add(*t, "3\tC\tx\t\t1");
    EXPECT_EQ(Column(*t, Titel, Titel), "C|D|E");
    EXPECT_EQ(Column(*t, Seite, Titel), "C|D|E");
    // After InvalidateIndexes, reading by the colour index must still return all three records.
    t->InvalidateIndexes();
    EXPECT_EQ(Column(*t, Farbe, Titel), "C|D|E");
}

// While the page index is disabled, additions are appended unsorted, and removal and key search
// throw; EnableIndex sorts it again.
TEST(MDBUpdates, DisabledIndexes)
{
    auto t = PassageTable();
    Add(*t, "1\tA\tx\t\t1");
    t->DisableIndex(Seite);
    Add(*t, "0\tB\tx\t\t1"); // appended to the disabled main-key index
    EXPECT_EQ(MessageOf([&] { t->RemoveRecord(t->GetRecord(0, Titel)); }), "DeleteRecord bei deaktiviertem Index.");
    EXPECT_EQ(MessageOf([&] { t->FindFirst("1", Seite); }), "FindKey bei deaktiviertem Index.");
    t->EnableIndex(Seite);
    // Once enabled, page 0 (B) comes before page 1 (A), while the title index was never out of
    // order.
    EXPECT_EQ(Column(*t, Seite, Titel), "B|A");
    EXPECT_EQ(Column(*t, Titel, Titel), "A|B");

    MDB unique("u", {}, 0, 1, false);
    unique.AddField("k", "", 0, 1, "", false, true);
    unique.AddFieldDone();
    // With its only key unique and disabled, adding a record throws instead of appending.
    unique.DisableIndex(0);
    EXPECT_EQ(MessageOf([&] { Add(unique, "a"); }), "AddRecordSorted bei deaktiviertem Index und eindeutigem Schlüssel.");
}

TEST(MDBRecords, ParseLineFieldsAndMultiStrings)
{
    MDB t("t", {}, 0, 3, false);
    t.AddField("k", "", 0, 1, "", true, true);
    t.AddField("liste", "", KindMultiStrings, 0, "", true, true);
    t.AddField("flag", "", KindFlag, 0, "", true, true);
    t.AddFieldDone();
    Record r(t);
    // A line with nothing after its leading tab is rejected.
    EXPECT_FALSE(r.ParseLine("\t"));
    EXPECT_TRUE(r.ParseLine("\tx\ta\tja\trest\tmehr"));
    // A MultiStrings value is stored wrapped in semicolons.
    EXPECT_EQ(r.GetField(1), ";a;");
    // The flag text "ja" reads as 1.
    EXPECT_EQ(r.GetInt(2), 1);
    // Fields past the three declared ones stay in Data unchanged.
    EXPECT_EQ(r.Data(), "\tx\t;a;\tja\trest\tmehr");
    EXPECT_TRUE(r.ParseLine("\tx\t;"));
    // A lone ";" becomes an empty list, and the missing flag reads as empty text and as 0.
    EXPECT_EQ(r.GetField(1), "");
    EXPECT_EQ(r.GetField(2), "");
    EXPECT_EQ(r.GetInt(2), 0);
    // Reading a field number outside the declaration gives an empty value, and setting one leaves
    // Data as it was.
    EXPECT_EQ(r.GetField(-1), "");
    r.SetField(7, "ignored");
    EXPECT_EQ(r.Data(), "\tx\t\t");
    // Clone makes a copy that is not yet part of the table.
    auto copy = r.Clone(t);
    EXPECT_EQ(copy->GetField(0), "x");
    EXPECT_FALSE(copy->InDatabase());
}

}
}
