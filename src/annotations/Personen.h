#pragma once

#include "database/MDB.h"
#include "volume/VolumeTables.h"

#include <QByteArrayList>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace folianto {

class Baende;

// The library's persons table: the persons lists of the volumes in a scope
// ("tabelle0.tab", "tabelle1.tab", scrambled), merged into one table sorted
// by name. Each volume's lines are brought into one layout by its line rule;
// the volume's code is added as the last field, so a person listed by two
// volumes gives two rows.
//
// The table is filled in one go and then only read: bulk mode, no file. A
// load may run on a worker thread, on a table no one else touches meanwhile.
class Personen : public MDB
{
public:
    enum Field { Name = 0, Kurz, GebDat, GebDat1, GebOrt, SterbDat, SterbDat1, SterbOrt, Seite, BandCode, FieldTotal };

    // One known volume as the load sees it; files are empty for a volume
    // outside the scope or without persons.
    struct Source
    {
        QString identifier;   // the volume code, stored in "band"
        QStringList files;    // existing persons files, in order
        std::vector<LineStep> steps;
    };
    // (text, maximum, position) -> go on.
    using Progress = std::function<bool(const QString& text, int maximum, int position)>;

    Personen();

    // Every volume the library knows, in order, with the persons files of
    // those in `scope` (1 "Meine Bände", 2 "Alle Bände", 3 the user's
    // selection). Reads the volumes' information; for the GUI thread.
    static std::vector<Source> SourcesFor(Baende& baende, int scope);

    // Adds the persons of the sources. False when cancelled through the
    // progress callback; the table then holds what was read up to then,
    // sorted. Unreadable files are skipped.
    bool LoadPersons(const std::vector<Source>& sources, const Progress& progress = {});

    // The record lines of one persons file: lines split at CR and LF (the
    // line ends are not scrambled), the first line and empty lines dropped,
    // each line unscrambled and brought into the persons layout, then
    // TAB + line + TAB + identifier + TAB. The data end at a NUL byte.
    static QByteArrayList PersonLines(QByteArrayView file, const std::vector<LineStep>& steps,
        QByteArrayView identifier);

    // The screen page of a record: "seite" as a number, 1 when it is none.
    static int PageOf(const Record& record);
};

}
