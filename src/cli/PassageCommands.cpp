// folianto-cli passages and mark: a passage file loaded into a volume's
// marked-passage table as the volume window loads it, and one marking added
// to such a file as the marker pens add it.
#include "annotations/ConvPos.h"
#include "annotations/Marker.h"
#include "annotations/Marking.h"
#include "annotations/PassageVolume.h"
#include "annotations/Stellen.h"
#include "app/Cp1252.h"
#include "app/Util.h"
#include "cli/CliPrompts.h"
#include "cli/Command.h"
#include "cli/OpenVolume.h"
#include "database/MDBFile.h"
#include "database/Record.h"
#include "volume/Band.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include <optional>

namespace folianto::cli {

namespace {

constexpr const char* PassagesUsage = "Aufruf: folianto-cli passages BANDORDNER DATEI [--convert] [--filter AUSDRUCK] [--json]\n";
constexpr const char* MarkUsage
    = "Aufruf: folianto-cli mark BANDORDNER SEITE ERSTES LETZTES FARBE DATEI [--comment TEXT]\n"
      "FARBE: rot, blau, grün oder gelb\n";

// A missing option is not an error and leaves value unset. An option with no value after it fails,
// and a found option is removed together with its value. Only the first occurrence is taken.
bool takeOption(QStringList& args, const QString& name, std::optional<QString>& value)
{
    const qsizetype at = args.indexOf(name);
    if (at < 0)
        return true;
    if (at + 1 >= args.size())
        return false;
    value = args.at(at + 1);
    args.remove(at, 2);
    return true;
}

// A passage file also counts as present when only its backup exists.
bool fileThere(const QString& path)
{
    return QFileInfo::exists(path) || QFileInfo::exists(MDBFile::BackupName(path));
}

QString text(const Record& passage, int field)
{
    return FromCp1252(passage.FieldView(field));
}

QJsonObject passageJson(const Record& p)
{
    return QJsonObject {
        { QStringLiteral("seite"), p.GetInt(Stellen::FSeite) },
        { QStringLiteral("spalte1"), text(p, Stellen::FSpalte1) },
        { QStringLiteral("spalte2"), text(p, Stellen::FSpalte2) },
        { QStringLiteral("spalte3"), text(p, Stellen::FSpalte3) },
        { QStringLiteral("konk"), text(p, Stellen::FKonk) },
        { QStringLiteral("farbe"), text(p, Stellen::FFarbe) },
        { QStringLiteral("kommentar"), text(p, Stellen::FKommentar) },
        { QStringLiteral("pretext"), text(p, Stellen::FPretext) },
        { QStringLiteral("text"), text(p, Stellen::FText) },
        { QStringLiteral("posttext"), text(p, Stellen::FPosttext) },
        { QStringLiteral("atomvon"), p.GetInt(Stellen::FAtomvon) },
        { QStringLiteral("atombis"), p.GetInt(Stellen::FAtombis) },
    };
}

// Tab-separated fields: page, first atom, last atom, colour, the three columns, concordance and
// text. The string fields are filled in one multi-argument call, so a '%' in the text is never
// taken as a placeholder.
QString passageLine(const Record& p)
{
    return QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t%7\t%8\t%9\n")
        .arg(p.GetInt(Stellen::FSeite))
        .arg(p.GetInt(Stellen::FAtomvon))
        .arg(p.GetInt(Stellen::FAtombis))
        .arg(text(p, Stellen::FFarbe), text(p, Stellen::FSpalte1), text(p, Stellen::FSpalte2),
            text(p, Stellen::FSpalte3), text(p, Stellen::FKonk), text(p, Stellen::FText));
}

// Loads a passage file into the volume's marked-passage table; false (with
// the reason on standard error) unless it was loaded. A damaged file that was
// read only in part counts as loaded only when `acceptPart` is set.
bool loadInto(Stellen& table, const QString& file, bool convert, CliPrompts& prompts, bool acceptPart = false)
{
    if (!fileThere(file)) {
        PrintError(QStringLiteral("Die Stellendatei %1 gibt es nicht.\n").arg(file));
        return false;
    }
    const PassageLoadResult result = table.LoadPassages(file, convert, prompts);
    // Statuses other than Loaded, and Incomplete when it is not accepted, return false without any
    // message printed here.
    if (result.status != PassageLoad::Loaded && !(acceptPart && result.status == PassageLoad::Incomplete))
        return false;
    // When the file was converted and an alternate copy kept, the counts and the copy's path are
    // reported; the load still counts as successful.
    if (!result.altCopy.isEmpty())
        PrintError(QStringLiteral("%1 von %2 Stellen konvertiert; die Datei, wie sie war: %3\n")
                       .arg(result.converted)
                       .arg(result.passages)
                       .arg(result.altCopy));
    return true;
}

int runPassages(QStringList args)
{
    const bool json = TakeFlag(args, QStringLiteral("--json"));
    const bool convert = TakeFlag(args, QStringLiteral("--convert"));
    std::optional<QString> filter;
    // After the two flags and the filter option are removed, exactly the volume folder and the
    // file must remain.
    if (!takeOption(args, QStringLiteral("--filter"), filter) || args.size() != 2) {
        PrintError(QString::fromUtf8(PassagesUsage));
        return 2;
    }
    const std::unique_ptr<Band> band = OpenVolumeFolder(args[0]);
    if (!band)
        return 1;
    Stellen& table = *band->Passages(Stellen::MarkKind);
    CliPrompts prompts;
    // The passages before a damage are listed, but the run still fails: the
    // list is not the whole file.
    if (!loadInto(table, args[1], convert, prompts, true))
        return 1;
    // A non-negative stop position means the load ended early; it is remembered so the exit code
    // can report it after the listing.
    const bool readInPart = table.LoadStoppedAt() >= 0;
    if (filter) {
        QString error;
        // An invalid filter expression prints the reason from SetFilter and ends with exit code 1
        // before anything is listed.
        if (!table.SetFilter(ToCp1252(*filter), Stellen::FSeite, error)) {
            PrintError(error + QLatin1Char('\n'));
            return 1;
        }
    }
    QJsonArray passages;
    QString lines;
    for (const Record* p = table.GetFirstFilterRec(Stellen::FSeite); p; p = table.GetNextFilterRec()) {
        if (json)
            passages.append(passageJson(*p));
        else
            lines += passageLine(*p);
    }
    // The JSON object also carries the table's volume number and the volume's data build.
    if (json)
        PrintJsonLine(QJsonObject { { QStringLiteral("band"), table.VolumeNumber() },
            { QStringLiteral("build"), band->GetDataBuild() }, { QStringLiteral("passages"), passages } });
    else
        Print(lines);
    return readInPart ? 1 : 0;
}

// Marks atoms of one page with a pen colour and saves the passage file. Arguments are checked
// first, then the page and atom range, and only then is the file loaded, marked and saved.
int runMark(QStringList args)
{
    std::optional<QString> comment;
    if (!takeOption(args, QStringLiteral("--comment"), comment) || args.size() != 6) {
        PrintError(QString::fromUtf8(MarkUsage));
        return 2;
    }
    bool okPage = false, okFirst = false, okLast = false;
    const int page = args[1].toInt(&okPage);
    const int first = args[2].toInt(&okFirst);
    const int last = args[3].toInt(&okLast);
    const QString& colour = args[4];
    // The colour must survive a round trip through PenIndex and PenName unchanged, so only a pen
    // name spelled exactly as PenName returns it is accepted.
    if (!okPage || !okFirst || !okLast || PenName(PenIndex(colour)) != colour) {
        PrintError(QString::fromUtf8(MarkUsage));
        return 2;
    }
    const QString& file = args[5];
    const std::unique_ptr<Band> band = OpenVolumeFolder(args[0]);
    if (!band)
        return 1;
    PassageVolume& volume = *band->PassageSource();
    // The place is checked before the file is touched in any way.
    if (page < 1 || page > volume.PageCount()) {
        PrintError(QStringLiteral("Keine Seite %1 in diesem Band (1 bis %2).\n").arg(page).arg(volume.PageCount()));
        return 1;
    }
    // The first and last atom may be given in either order, but both must lie between 1 and the
    // page's atom count. On a page of 40 atoms, "30 12" is accepted and later printed as 12 and
    // 30.
    const int atomCount = volume.Page(page).AtomCount();
    if (std::min(first, last) < 1 || std::max(first, last) > atomCount) {
        PrintError(QStringLiteral("Die Atome %1 bis %2 liegen nicht auf Seite %3 (1 bis %4).\n")
                       .arg(first)
                       .arg(last)
                       .arg(page)
                       .arg(atomCount));
        return 1;
    }
    Stellen& table = *band->Passages(Stellen::MarkKind);
    Marker& marker = *band->MarkerState();
    CliPrompts prompts;
    // An existing file is loaded with conversion on and without accepting a partial load, so a
    // damaged file is never saved over with only its readable part. The marks are rebuilt from the
    // table before the new range is added.
    if (fileThere(file)) {
        if (!loadInto(table, file, true, prompts))
            return 1;
        RebuildMarks(marker, table);
    }
    // Pen indices are offset by the first coloured mark value to give the stored colour.
    const int pen = PenIndex(colour) + MarkColour::FirstColoured;
    const QByteArray stored = comment ? Stellen::EncodeComment(ToCp1252(*comment)) : QByteArray();
    const MarkResult result = MarkRange(volume, *band->PositionConverter(), table, marker, page, first, last, pen, stored);
    // Every result other than Added is reported as a full passage list.
    if (result != MarkResult::Added) {
        PrintError(QStringLiteral("Die Stellenliste ist voll (%1 Stellen).\n").arg(Stellen::MaxPassages));
        return 1;
    }
    // The file is saved only after the marking was added to the table.
    if (!table.SavePassages(file)) {
        PrintError(QStringLiteral("Die Datei %1 konnte nicht gespeichert werden.\n").arg(file));
        return 1;
    }
    // The printed range is ordered from lower to higher atom, whatever order was given.
    Print(QStringLiteral("%1\t%2\t%3\t%4\n").arg(page).arg(std::min(first, last)).arg(std::max(first, last)).arg(colour));
    return 0;
}

const CommandRegistration passagesCommand({ "passages", "BANDORDNER DATEI [--convert] [--filter AUSDRUCK] [--json]",
    "Stellendatei in die Markierungen eines Bandes laden und auflisten", runPassages });
const CommandRegistration markCommand({ "mark", "BANDORDNER SEITE ERSTES LETZTES FARBE DATEI [--comment TEXT]",
    "Atome einer Seite mit einem Markierstift markieren und in der Stellendatei speichern", runMark });

}

}
