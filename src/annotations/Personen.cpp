/*
 * Builds one persons table out of the persons files of all volumes. SourcesFor runs first, on the
 * GUI thread, and collects for each known volume its code, the steps of its line rule and the
 * persons files that exist. LoadPersons then reads those files and turns each one into record
 * lines through PersonLines. It parses the lines into records of this table and sorts it,
 * reporting progress and stopping when the callback says so. The field layout is fixed once, in
 * the constructor, from the Fields table.
 */
#include "annotations/Personen.h"

#include "app/BandUserData.h"
#include "app/Lookup.h"
#include "app/RegularFile.h"
#include "app/Rounding.h"
#include "database/MDBFile.h"
#include "volume/Baende.h"
#include "volume/Band.h"
#include "volume/LibInhaltModel.h"

#include <QFile>

#include <memory>

namespace folianto {

namespace {

// One field as handed to AddField. A null captionKey gives the field no caption, as for the two
// date key fields. The rows of Fields must follow the order of the Field enum, because the array
// is sized by FieldTotal and read by position. Example of the tie chain: ties on name go to
// gebdat1, then to sterbdat1, whose own tie-breaker, gebdat1, closes the circle.
struct FieldRow
{
    const char* name;
    const char* captionKey;
    const char* caption;
    int type;
    const char* secondaryKey;
};

// Names sort by their first letter or digit; dates by their keys, which name
// each other as tie-breakers (the key chain stops where it comes round).
const FieldRow Fields[Personen::FieldTotal] = {
    { "name", "name", "Name", 4, "gebdat1" },
    { "kurz", "kurzbeschreibung", "Kurzbeschreibung", 4, "name" },
    { "gebdat", "geburtsdatum", "Geburtsdatum", 8, "gebdat1" },
    { "gebdat1", nullptr, "", 9, "sterbdat1" },
    { "gebort", "geburtsort", "Geburtsort", 4, "gebdat1" },
    { "sterbdat", "sterbedatum", "Sterbedatum", 8, "sterbdat1" },
    { "sterbdat1", nullptr, "", 9, "gebdat1" },
    { "sterbort", "sterbeort", "Sterbeort", 4, "sterbdat1" },
    { "seite", "seite", "Seite", 0, "" },
    { "band", "band", "Band", 0, "" },
};

// Gives ok as false and an empty array when OpenRegularFile refuses the path, so the caller can
// tell an empty file from one it could not open.
QByteArray readWhole(const QString& path, bool& ok)
{
    QFile file(path);
    ok = OpenRegularFile(file);
    return ok ? file.readAll() : QByteArray();
}

}

Personen::Personen()
    : MDB(QString(), QString(), FileModeTabsScrambled, FieldTotal, true)
{
    // Fields are added in the order of the Field enum, so the enum values serve as field indexes;
    // AddFieldDone follows the last AddField.
    for (const FieldRow& row : Fields) {
        // Captions go through Lookup with the German text as fallback; the key fields without a
        // captionKey get an empty caption.
        const QString caption = row.captionKey ? Lookup(row.captionKey, QString::fromUtf8(row.caption)) : QString();
        AddField(row.name, caption, KindText, row.type, row.secondaryKey, true, true);
    }
    AddFieldDone();
}

std::vector<Personen::Source> Personen::SourcesFor(Baende& baende, int scope)
{
    std::vector<Source> sources;
    // One Source is pushed for every position, even when At gives null or the volume is outside
    // the scope, so the result keeps the library's order and count.
    for (int i = 0; i < baende.Count(); ++i) {
        Source source;
        Band* band = baende.At(i);
        if (band) {
            source.identifier = baende.CodeAt(i);
            // A volume counts as marked only when it has user state and that state has InSelection
            // set; this is what scope 3 looks at.
            const bool marked = band->UserState() && band->UserState()->get(BandPrefs::InSelection);
            // Outside the scope no rule is fetched, and the source keeps only its identifier, with
            // no files and no steps.
            const PersonsRule* rule = VolumeInScope(scope, band->Kind(), marked) ? band->PersonsTableRule() : nullptr;
            if (rule) {
                source.steps = rule->steps;
                // Files follow the order of the rule's numbers; a number with no matching file is
                // skipped.
                for (int number : rule->files) {
                    // Found without regard to case inside the volume's folder.
                    if (const auto path = band->Folder().find(QStringLiteral("Data/tabelle%1.tab").arg(number)))
                        source.files.append(*path);
                }
            }
        }
        sources.push_back(std::move(source));
    }
    return sources;
}

QByteArrayList Personen::PersonLines(QByteArrayView file, const std::vector<LineStep>& steps, QByteArrayView identifier)
{
    // Everything from the first NUL byte on is ignored.
    const qsizetype end = file.indexOf('\0');
    if (end >= 0)
        file = file.first(end);
    QByteArrayList lines;
    bool first = true;
    qsizetype pos = 0;
    // Each pass takes the bytes up to the next CR or LF and then skips the whole run of line-end
    // bytes, so CRLF, LFCR and blank lines all count as one break.
    while (pos < file.size()) {
        qsizetype stop = pos;
        while (stop < file.size() && file[stop] != '\r' && file[stop] != '\n')
            ++stop;
        const QByteArrayView raw = file.sliced(pos, stop - pos);
        pos = stop;
        while (pos < file.size() && (file[pos] == '\r' || file[pos] == '\n'))
            ++pos;
        if (first) {
            first = false;
            continue;
        }
        if (raw.isEmpty())
            continue;
        QByteArray line = raw.toByteArray();
        MDBFile::Scramble(line);
        QByteArray text;
        // Only a size hint: ApplyLineRule may return more or fewer bytes than the scrambled line.
        text.reserve(line.size() + identifier.size() + 4);
        // Example: identifier "B05" and a rule result "Goethe\t..." give "\tGoethe\t...\tB05\t".
        text += '\t';
        text += ApplyLineRule(line, steps, PersonLineFields);
        text += '\t';
        text += identifier;
        text += '\t';
        lines.append(std::move(text));
    }
    return lines;
}

int Personen::PageOf(const Record& record)
{
    bool ok = false;
    // Trimmed before conversion, so " 12 " gives 12; an empty field or one that is not a number
    // gives page 1.
    const int page = record.FieldView(Seite).toByteArray().trimmed().toInt(&ok);
    return ok ? page : 1;
}

bool Personen::LoadPersons(const std::vector<Source>& sources, const Progress& progress)
{
    const int n = static_cast<int>(sources.size());
    // Scale: n steps for reading the sources, n for adding their files, 19 for the closing
    // reports. With n = 4 the maximum is 27.
    const int maximum = 2 * n + 19;
    // With no callback, report always returns true and the load runs to the end.
    const auto report = [&](const QString& text, int position) { return !progress || progress(text, maximum, position); };
    bool goOn = report(Lookup("laden", QStringLiteral("Laden ...")), 0);

    std::vector<QByteArrayList> files;
    std::size_t total = 0;
    // All files are read and converted first, so the total line count is known before any record
    // is added.
    for (int i = 0; i < n && goOn; ++i) {
        const Source& source = sources[static_cast<std::size_t>(i)];
        const QByteArray identifier = source.identifier.toLatin1();
        for (const QString& path : source.files) {
            bool ok = false;
            const QByteArray bytes = readWhole(path, ok);
            if (!ok)
                continue; // an unreadable file is left out
            files.push_back(PersonLines(bytes, source.steps, identifier));
            total += static_cast<std::size_t>(files.back().size());
        }
        // Position i is reported after source i is read, whatever files it had.
        goOn = report({}, i);
    }

    // Room for the existing records plus every line read, reserved once before the bulk update.
    SetCapacity(Count() + static_cast<int>(total));
    BeginUpdate();
    const int fileCount = static_cast<int>(files.size());
    for (int f = 0; f < fileCount && goOn; ++f) {
        // The same record is tried again on the next line when ParseLine rejects a line or
        // AddRecord refuses it. A fresh one is made only when AddRecord took the previous one.
        auto record = std::make_unique<Record>(*this);
        for (const QByteArray& line : files[static_cast<std::size_t>(f)]) {
            if (!record->ParseLine(line))
                continue;
            if (AddRecord(record))
                record = std::make_unique<Record>(*this);
        }
        // Each file's lines are dropped once added, so the converted text is not held twice.
        files[static_cast<std::size_t>(f)].clear();
        // Example: n = 4 and 3 files give positions 5, 7 and 8. The last file always reaches 2n.
        const int position = n + static_cast<int>(RoundHalfEven(double(n) * (f + 1) / fileCount));
        goOn = report(Lookup("hinzufuegen", QStringLiteral("Hinzufügen ...")), position);
    }
    // Sorted even after a cancel, so that what was added can be shown.
    report(Lookup("sortieren", QStringLiteral("Sortieren ...")), maximum - 20);
    // Sorted before the change is told, so that a grid shown on the table
    // reads it in order at once.
    InvalidateIndexes();
    // Closes the update opened by BeginUpdate; it is reached after a cancel too.
    EndUpdate();
    report({}, maximum - 1);
    report(Lookup("bereit", QStringLiteral("Bereit.")), maximum);
    // False when any report in the two loops returned false, even though the table was sorted and
    // updated afterwards.
    return goOn;
}

}
