/*
 * Builds passage tables filled with pseudo-random word-like rows for the benchmarks. PassageTable
 * declares the twelve fields. Word and PassageLine take their values from a std::mt19937 and lay
 * out one tab-separated row with its columns in that field order. FilledTable joins the two into a
 * bulk table of count records. The rows depend only on the generator's state, so a fixed seed
 * gives the same table on every run.
 */
#pragma once
// Passage-like tables of random rows, shared by the database and grid benchmarks.
#include "database/MDB.h"
#include "database/Record.h"

#include <QByteArrayList>
#include <memory>
#include <random>

namespace folianto::bench {

// The passage table's twelve fields and their orders.
inline std::unique_ptr<MDB> PassageTable(const QString& fileName, bool bulk)
{
    auto t = std::make_unique<MDB>("mark", fileName, 0, 12, bulk);
    // The fields are declared in the column order of PassageLine: 0 seite, 4 konk, 8 text, 10
    // atomvon, 11 atombis. The database benchmarks index fields and split columns by these
    // positions.
    t->AddField("seite", "Seite", KindInteger, 10, "atomvon", true, true);
    t->AddField("spalte1", "Autor", KindText, 3, "seite", true, true);
    t->AddField("spalte2", "Buch", KindText, 3, "seite", true, true);
    t->AddField("spalte3", "Abschnitt", KindText, 3, "seite", true, true);
    t->AddField("konk", "Konkordanz", KindText, 15, "seite", true, true);
    t->AddField("farbe", "Farbe", KindText, 3, "seite", true, true);
    t->AddField("kommentar", "Kommentar", KindText, 3, "", true, true);
    t->AddField("pretext", "Pre-Text", KindText, 0, "", true, true);
    t->AddField("text", "Text", KindText, 3, "seite", true, true);
    t->AddField("posttext", "Post-Text", KindText, 0, "", true, true);
    t->AddField("atomvon", "Pos. von", KindInteger, 10, "", true, true);
    t->AddField("atombis", "Pos. bis", KindInteger, 0, "", true, true);
    t->AddFieldDone();
    return t;
}

// Joins 2 to 4 syllables, since n = 2 + rng() % 3. Some syllables hold single non-ASCII bytes, so
// the result is a byte string, not UTF-8.
inline QByteArray Word(std::mt19937& rng)
{
    static const char* const syllables[] = {"ber", "gen", "wal", "d\xE4", "mor", "sch\xF6", "ta", "li", "\xFC" "ber",
                                            "haus", "stra\xDF", "en", "kel", "ro", "mann", "feld"};
    QByteArray w;
    const int n = 2 + static_cast<int>(rng() % 3);
    for (int i = 0; i < n; ++i)
        w += syllables[rng() % std::size(syllables)];
    // Subtracts 32 only from an ASCII lowercase first byte: "ber" + "gen" gives "Bergen". A word
    // that starts with the non-ASCII syllable keeps that byte unchanged.
    w[0] = static_cast<char>(w[0] >= 'a' && w[0] <= 'z' ? w[0] - 32 : w[0]);
    return w;
}

inline QByteArray PassageLine(std::mt19937& rng, int page)
{
    static const char* const colours[] = {"rot", "blau", "gr\xFCn", "gelb"};
    // atomvon lies in 0..399, and atombis is always 30 higher.
    const int atom = static_cast<int>(rng() % 400);
    QByteArrayList f;
    // The seventh column (kommentar) is filled in about one row in ten and is empty otherwise.
    f << QByteArray::number(page) << Word(rng) + " " + Word(rng) << Word(rng) << Word(rng) + " " + Word(rng)
      << "S. " + QByteArray::number(page / 2) + ", " + QByteArray::number(rng() % 40) << colours[rng() % 4]
      << (rng() % 10 == 0 ? Word(rng) : QByteArray()) << Word(rng) + " " + Word(rng) + " " + Word(rng)
      << Word(rng) + " " + Word(rng) + " " + Word(rng) + " " + Word(rng) << Word(rng) + " " + Word(rng)
      << QByteArray::number(atom) << QByteArray::number(atom + 30);
    // The trailing tab means every row ends with a separator after its last field.
    return f.join('\t') + '\t';
}

inline std::unique_ptr<MDB> FilledTable(int count)
{
    // The table has no file name and is built in bulk mode.
    auto table = PassageTable(QString(), true);
    std::mt19937 rng(7);
    for (int i = 0; i < count; ++i) {
        auto record = std::make_unique<Record>(*table);
        // The page is drawn from 0..49999, so pages repeat and the rows arrive unsorted. The row
        // gets a leading tab before its columns.
        record->ParseLine("\t" + PassageLine(rng, static_cast<int>(rng() % 50000)));
        table->AddRecord(record);
    }
    return table;
}

}
