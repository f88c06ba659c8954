// folianto-cli toc and pagepath: the table of contents of a volume and the
// place of a screen page in it, as the page header and citations see them.
#include "cli/Command.h"
#include "cli/OpenVolume.h"
#include "volume/Inhalt.h"
#include "volume/Unicode.h"

#include <QJsonArray>

namespace folianto::cli {

namespace {

// The contents of the open volume, or nothing with a message.
const Inhalt* loadedContents(const Band& band)
{
    // When the volume has no loaded contents, the message is printed here, and callers only need
    // to return 1.
    const Inhalt& contents = band.Contents();
    if (!contents.IsLoaded()) {
        PrintError(QStringLiteral("Der Band hat kein Inhaltsverzeichnis.\n"));
        return nullptr;
    }
    return &contents;
}

int runToc(QStringList args)
{
    // --json is removed wherever it stands, leaving exactly the volume folder.
    const bool json = TakeFlag(args, QStringLiteral("--json"));
    if (args.size() != 1) {
        PrintError(QStringLiteral("Aufruf: folianto-cli toc BANDORDNER [--json]\n"));
        return 2;
    }
    const std::unique_ptr<Band> band = OpenVolumeFolder(args.first());
    if (!band)
        return 1;
    const Inhalt* contents = loadedContents(*band);
    if (!contents)
        return 1;

    const bool pages = contents->HasPageNumbers();
    if (json) {
        QJsonArray entries;
        // Entries start at node 1; node 0 is never listed.
        for (int i = 1; i < contents->NodeCount(); ++i) {
            QJsonObject entry;
            entry.insert(QStringLiteral("level"), contents->node(i).level);
            entry.insert(QStringLiteral("title"), contents->DisplayTitle(i));
            // Without page numbers, the page keys are left out of the JSON entries, and the text
            // output drops its bracket.
            if (pages) {
                entry.insert(QStringLiteral("firstPage"), contents->node(i).page);
                entry.insert(QStringLiteral("pageCount"), contents->EntryPageCount(i));
            }
            entries.append(entry);
        }
        QJsonObject object;
        object.insert(QStringLiteral("hasPageNumbers"), pages);
        object.insert(QStringLiteral("lastPage"), contents->LastPage());
        object.insert(QStringLiteral("entries"), entries);
        // The JSON object holds both the entries read so far and the load error, so one line shows
        // how far the tree got.
        if (!contents->LoadError().isEmpty())
            object.insert(QStringLiteral("error"), contents->LoadError());
        PrintJsonLine(object);
    } else {
        QString text;
        for (int i = 1; i < contents->NodeCount(); ++i) {
            // Two spaces per level below level 1: a level 3 entry is indented by four spaces.
            text += QString(2 * (contents->node(i).level - 1), QLatin1Char(' ')) + contents->DisplayTitle(i);
            if (pages) {
                text += QStringLiteral("  (Seite %1, %2 Seiten)")
                            .arg(contents->node(i).page)
                            .arg(contents->EntryPageCount(i));
            }
            text += QLatin1Char('\n');
        }
        Print(text);
    }
    // A damaged tree shows the entries before the damage, but is no success.
    if (!contents->LoadError().isEmpty()) {
        PrintError(contents->LoadError() + QLatin1Char('\n'));
        return 1;
    }
    return 0;
}

int runPagePath(QStringList args)
{
    const bool json = TakeFlag(args, QStringLiteral("--json"));
    bool ok = false;
    // The number is parsed only when exactly two arguments remain; otherwise ok stays false and
    // the call exits with 2. "0" parses, but the range check below rejects it with exit 1.
    const int page = args.size() == 2 ? args.at(1).toInt(&ok) : 0;
    if (!ok) {
        PrintError(QStringLiteral("Aufruf: folianto-cli pagepath BANDORDNER SEITE [--json]\n"));
        return 2;
    }
    const std::unique_ptr<Band> band = OpenVolumeFolder(args.first());
    if (!band)
        return 1;
    const Inhalt* contents = loadedContents(*band);
    if (!contents)
        return 1;
    const int last = band->PageCount();
    // The range is checked against the volume's page count, not against the contents' last page.
    if (page < 1 || page > last) {
        PrintError(QStringLiteral("Seite %1 liegt nicht im Band (1 bis %2).\n").arg(page).arg(last));
        return 1;
    }
    // The five titles are ordered like the labels below: levels 1 to 4, then the deepest title.
    const std::array<QByteArray, 5> path = contents->PagePath(page);
    const int entry = contents->EntryOfPage(page);
    if (json) {
        QJsonArray titles;
        for (const QByteArray& title : path)
            titles.append(Unicode::ToDisplayText(title));
        QJsonObject object;
        object.insert(QStringLiteral("page"), page);
        object.insert(QStringLiteral("entry"), entry);
        object.insert(QStringLiteral("path"), titles);
        PrintJsonLine(object);
        // Only the JSON output carries the entry number.
        return 0;
    }
    static const char* const labels[5] = { "Ebene 1", "Ebene 2", "Ebene 3", "Ebene 4", "Tiefster Titel" };
    QString text;
    for (std::size_t i = 0; i < path.size(); ++i)
        text += QStringLiteral("%1: %2\n").arg(QLatin1String(labels[i]), Unicode::ToDisplayText(path[i]));
    Print(text);
    return 0;
}

// These objects are built during static initialisation and put both commands into the registry
// before main runs.
const CommandRegistration tocCommand({ "toc", "BANDORDNER [--json]",
    "Inhaltsverzeichnis eines Bandes: Ebene, Titel, erste Seite und Seitenzahl jedes Eintrags", runToc });
const CommandRegistration pagePathCommand({ "pagepath", "BANDORDNER SEITE [--json]",
    "Die Titel über einer Bildschirmseite (Ebenen 1 bis 4 und der tiefste Titel)", runPagePath });

}

}
