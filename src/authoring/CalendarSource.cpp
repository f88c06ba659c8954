/*
 * Turns the calendar text files found in one folder into a markup source and side tables for a
 * sample volume. readCalendar parses each file into dated entries split into head, year and tail.
 * personEvent recognises German and English birth, baptism and death lines and cleans the name and
 * place. ConvertCalendar gathers these into persons keyed by the sort key of the name and folds a
 * surname-only person into the single full name with that surname. It then numbers the persons in
 * listed-name order and writes person pages, a day-by-day calendar, three TSV tables and twelve
 * month tables. These are linked through the "p" person targets and the "t" day targets.
 */
#include "authoring/SampleSources.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <array>
#include <map>
#include <optional>
#include <vector>

namespace folianto::authoring {

namespace {

// Indexed by month minus one; readCalendar keeps only months 1 to 12.
const std::array<const char*, 12> MonthNames = { "Januar", "Februar", "März", "April", "Mai", "Juni", "Juli",
    "August", "September", "Oktober", "November", "Dezember" };

// One line of a calendar file: a day, the text and, where given, the year.
struct CalendarEntry
{
    int month = 0;
    int day = 0;
    int year = 0;          // 0: none given
    bool beforeChrist = false;
    bool uncertain = false; // "1757?"
    QString head;          // the text before the year
    QString tail;          // what follows the year (a description)
    QString original;      // the whole text as the file has it
    QString kurz;          // what the file's subject says of its persons
};

// A baptism goes into the birth slot and is printed as "Getauft" instead of "Geboren".
enum class Happening { Birth, Baptism, Death };

struct PersonEvent
{
    CalendarEntry entry;
    Happening what = Happening::Birth;
    QString place;
};

struct Person
{
    QString name;   // "Johann Wolfgang von Goethe"
    QString listed; // "Goethe, Johann Wolfgang von"
    // Sort key of the surname-first form; it orders persons and gives the initial headings, while
    // the map in ConvertCalendar is keyed by the sort key of the plain name.
    QString key;
    QString kurz;
    std::optional<PersonEvent> birth;
    std::optional<PersonEvent> death;
    QStringList lines; // the calendar lines about the person
    // Set from 1 in listed order after sorting; personTarget makes "p<id>" of it.
    int id = 0;
};

// Files of the package, with what their persons are when nothing else is said.
struct CalendarFile
{
    const char* path;
    bool german;
    // The default description of this file's persons; a "Pop" section in a file switches it to
    // "Musiker".
    const char* kurz;
};
const CalendarFile Files[] = {
    { "de_DE/calendar.literatur", true, "Schriftsteller" },
    { "de_DE/calendar.musik", true, "Komponist" },
    { "de_DE/calendar.wissenschaft", true, "Wissenschaftler" },
    { "de_DE/calendar.geschichte", true, "" },
    { "calendar.birthday", false, "" },
    { "calendar.music", false, "Musiker" },
    { "calendar.history", false, "" },
};

QString monthName(int month)
{
    // Takes months 1 to 12, e.g. 3 gives "März".
    return QString::fromUtf8(MonthNames[static_cast<std::size_t>(month - 1)]);
}

QString targetOfDay(int month, int day)
{
    // Zero-padded month and day, e.g. month 8, day 28 gives "t0828", the target each calendar day
    // carries and links point to.
    return QStringLiteral("t%1%2").arg(month, 2, 10, QLatin1Char('0')).arg(day, 2, 10, QLatin1Char('0'));
}

// Lines "MM/DD<blank>text", continued on lines that begin with a blank;
// comments and preprocessor lines left out. Section comments of the German
// music file ("/* Pop */") change what its persons are.
std::vector<CalendarEntry> readCalendar(const QString& path, const CalendarFile& file)
{
    std::vector<CalendarEntry> entries;
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return entries;
    // Two-digit month and day, an optional "*", then blanks and the text, which is captured from
    // its first non-blank.
    static const QRegularExpression dayLine(QStringLiteral("^(\\d{2})/(\\d{2})\\*?\\s+(\\S.*)$"));
    static const QRegularExpression section(QStringLiteral("^/\\*\\s*(\\w+)\\s*\\*/"));
    QString kurz = QString::fromUtf8(file.kurz);
    bool inComment = false;
    const QStringList lines = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (inComment) {
            inComment = !line.contains(QLatin1String("*/"));
            continue;
        }
        if (const QRegularExpressionMatch m = section.match(line); m.hasMatch()) {
            if (m.captured(1) == QLatin1String("Pop"))
                kurz = QStringLiteral("Musiker");
            continue;
        }
        // Other comments are skipped; only one not closed on its own line switches inComment on.
        if (line.trimmed().startsWith(QLatin1String("/*"))) {
            inComment = !line.contains(QLatin1String("*/"));
            continue;
        }
        if (line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1String("LANG=")))
            continue;
        // A non-empty line starting with a tab or blank continues the last entry; before the first
        // entry it falls through and fails the day pattern.
        if ((line.startsWith(QLatin1Char('\t')) || line.startsWith(QLatin1Char(' '))) && !entries.empty()
            && !line.trimmed().isEmpty()) {
            entries.back().original += QLatin1Char(' ') + line.trimmed();
            continue;
        }
        const QRegularExpressionMatch m = dayLine.match(line);
        if (!m.hasMatch())
            continue;
        CalendarEntry entry;
        entry.month = m.captured(1).toInt();
        entry.day = m.captured(2).toInt();
        entry.original = m.captured(3).trimmed();
        entry.kurz = kurz;
        // Days are checked only against 1 to 31, not per month, so "02/30" is kept.
        if (entry.month < 1 || entry.month > 12 || entry.day < 1 || entry.day > 31)
            continue;
        entries.push_back(std::move(entry));
    }
    // The year: the last ", 1749" (with "BC" or "?" after it), then a description.
    static const QRegularExpression yearPart(QStringLiteral(",\\s*(\\d{1,4})\\s*(BC|B\\.C\\.)?\\s*(\\?)?\\s*(?:[,;.]\\s*(.*))?$"));
    // Years are split off only after all lines are read, because continuation lines can extend an
    // entry after it was pushed.
    for (CalendarEntry& entry : entries) {
        entry.original = entry.original.simplified();
        // Each match runs to the end of the text, so the one kept is the leftmost comma and number
        // followed only by "BC", "?", punctuation and a description; e.g. "Goethe geboren, 1749,
        // Frankfurt" gives year 1749 and tail "Frankfurt".
        QRegularExpressionMatchIterator it = yearPart.globalMatch(entry.original);
        QRegularExpressionMatch last;
        while (it.hasNext())
            last = it.next();
        entry.head = entry.original;
        if (last.hasMatch()) {
            const int year = last.captured(1).toInt();
            // Numbers outside 1 to 2100 are not years; the entry keeps year 0 and its whole text
            // as head.
            if (year >= 1 && year <= 2100) {
                entry.year = year;
                entry.beforeChrist = !last.captured(2).isEmpty();
                entry.uncertain = !last.captured(3).isEmpty();
                entry.head = entry.original.left(last.capturedStart()).trimmed();
                entry.tail = last.captured(4).trimmed();
            }
        }
        // Trailing separators are stripped whether a year was found or not.
        while (entry.head.endsWith(QLatin1Char(',')) || entry.head.endsWith(QLatin1Char(';')))
            entry.head.chop(1);
    }
    return entries;
}

// "Jazz great Charlie Mingus" -> "Charlie Mingus": a person's name is the run
// of capitalised words (and name particles) at the end.
std::optional<QString> cleanName(QString name)
{
    static const QStringList particles { QStringLiteral("von"), QStringLiteral("van"), QStringLiteral("de"),
        QStringLiteral("der"), QStringLiteral("da"), QStringLiteral("di"), QStringLiteral("du"), QStringLiteral("la"),
        QStringLiteral("le"), QStringLiteral("del"), QStringLiteral("y"), QStringLiteral("zu") };
    // Bracketed remarks go first, so "(Sänger)" or "[1]" cannot end the run of capitalised words.
    static const QRegularExpression brackets(QStringLiteral("\\s*(\\([^)]*\\)|\\[[^\\]]*\\])"));
    name.remove(brackets);
    const qsizetype comma = name.indexOf(QLatin1Char(','));
    // Only the text before the first comma counts.
    if (comma > 0)
        name = name.left(comma);
    QStringList words = name.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Scanning from the end, the first lower-case word that is not a particle ends the name, e.g.
    // "Jazz great Charlie Mingus" stops at "great".
    for (qsizetype i = words.size() - 1; i >= 0; --i) {
        const QString& word = words[i];
        if (word[0].isLower() && !particles.contains(word)) {
            words = words.mid(i + 1);
            break;
        }
    }
    // Leading particles are dropped, so "von Goethe" alone becomes "Goethe".
    while (!words.isEmpty() && particles.contains(words.front()))
        words.removeFirst();
    // Rejects an empty result, more than six words, a first word without a capital, and, below,
    // any word containing a digit.
    if (words.isEmpty() || words.size() > 6 || !words.front()[0].isUpper())
        return std::nullopt;
    for (const QString& word : words) {
        for (QChar c : word) {
            if (c.isDigit())
                return std::nullopt;
        }
    }
    return words.join(QLatin1Char(' '));
}

// "Lafayette, Indiana, en route to a festival" -> "Lafayette, Indiana".
QString cleanPlace(const QString& place)
{
    QStringList kept;
    for (const QString& part : place.split(QLatin1Char(','))) {
        const QString p = part.trimmed();
        // Keeps parts up to the first one that is empty or starts in lower case, e.g. "en route"
        // ends the place.
        if (p.isEmpty() || !p[0].isUpper())
            break;
        kept.append(p);
    }
    return kept.join(QStringLiteral(", "));
}

std::optional<std::pair<QString, PersonEvent>> personEvent(const CalendarEntry& entry, bool german)
{
    // Only entries with a year can describe a person's life event.
    if (entry.year == 0)
        return std::nullopt;
    // German: name, an optional "in" place, the verb, and an optional "in" place after it; the
    // name part is lazy, so it is the shortest name that lets the whole line match.
    static const QRegularExpression de(QStringLiteral(
        "^(.+?)\\s+(?:in\\s+(.+?)\\s+)?(geboren|gestorben|getauft)(?:\\s+in\\s+(.+))?$"));
    // English: an optional "is" or "was", the verb, an optional "at <age>" and a place after "in",
    // "near" or "at"; "died", "dies" and "killed" all count as death.
    static const QRegularExpression en(QStringLiteral(
        "^(.+?)\\s+(?:is\\s+|was\\s+)?(born|died|dies|killed)(?:\\s+at\\s+\\d+)?(?:\\s+(?:in|near|at)\\s+(.+))?$"));
    const QRegularExpressionMatch m = (german ? de : en).match(entry.head);
    if (!m.hasMatch())
        return std::nullopt;
    const std::optional<QString> name = cleanName(m.captured(1));
    if (!name)
        return std::nullopt;
    PersonEvent event;
    event.entry = entry;
    const QString verb = german ? m.captured(3) : m.captured(2);
    event.what = verb == QLatin1String("geboren") || verb == QLatin1String("born") ? Happening::Birth
        : verb == QLatin1String("getauft")                                         ? Happening::Baptism
                                                                                   : Happening::Death;
    // For German lines, a place before the verb wins over one after it.
    event.place = cleanPlace(german ? (m.captured(2).isEmpty() ? m.captured(4) : m.captured(2)) : m.captured(3));
    return std::pair { *name, event };
}

// "28.8.1749", "7.3.322 v. Chr.", "getauft 17.12.1770", "11.1.1757 (?)".
QString dateText(const PersonEvent& event)
{
    const CalendarEntry& e = event.entry;
    // Day and month are not padded, e.g. 28, 8, 1749 gives "28.8.1749".
    QString text = QStringLiteral("%1.%2.%3").arg(e.day).arg(e.month).arg(e.year);
    if (e.beforeChrist)
        text += QStringLiteral(" v. Chr.");
    if (e.uncertain)
        text += QStringLiteral(" (?)");
    if (event.what == Happening::Baptism)
        text = QStringLiteral("getauft ") + text;
    return text;
}

QString yearText(const CalendarEntry& e)
{
    return QString::number(e.year) + (e.beforeChrist ? QStringLiteral(" v. Chr.") : QString())
        + (e.uncertain ? QStringLiteral(" (?)") : QString());
}

// "am \link{t0828}{28. August} 1749 in Frankfurt am Main"
QString eventPhrase(const PersonEvent& event)
{
    const CalendarEntry& e = event.entry;
    QString text = QStringLiteral("am \\link{%1}{%2. %3} %4")
                       .arg(targetOfDay(e.month, e.day))
                       .arg(e.day)
                       .arg(monthName(e.month), MarkupEscaped(yearText(e)));
    if (!event.place.isEmpty())
        text += QStringLiteral(" in ") + MarkupEscaped(event.place);
    return text;
}

QString tsvLine(const QStringList& values)
{
    QStringList clean;
    // Taken by value so that replace changes a copy; tabs in values become blanks so the columns
    // stay in step with the header.
    for (QString value : values)
        clean.append(value.replace(QLatin1Char('\t'), QLatin1Char(' ')));
    return clean.join(QLatin1Char('\t')) + QLatin1Char('\n');
}

void mergeEvent(std::optional<PersonEvent>& slot, const PersonEvent& event)
{
    // The first event for a slot is kept whole; a later one only fills a missing place, and only
    // when the year agrees.
    if (!slot) {
        slot = event;
        return;
    }
    // The first source names the date; a later one may add the place.
    if (slot->place.isEmpty() && slot->entry.year == event.entry.year)
        slot->place = event.place;
}

}

bool ConvertCalendar(const QString& calendarFolder, const QString& sourceFile, QString* error)
{
    const QDir folder(calendarFolder);
    // Keyed by the sort key of the name as written, so the same name from several files meets in
    // one Person.
    std::map<QString, Person> persons; // by sort key of the name
    struct DayEvent
    {
        CalendarEntry entry;
        QString personKey; // empty for other events
        Happening what = Happening::Birth;
        QString place;
    };
    std::vector<DayEvent> days;
    int filesRead = 0;
    // Files are read in table order, which decides whose date, place and description a person
    // keeps.
    for (const CalendarFile& file : Files) {
        const QString path = folder.filePath(QString::fromLatin1(file.path));
        if (!QFileInfo(path).isFile())
            continue;
        ++filesRead;
        for (const CalendarEntry& entry : readCalendar(path, file)) {
            // Every entry becomes a calendar day, whether or not it names a person.
            DayEvent day { entry, {}, Happening::Birth, {} };
            if (const auto found = personEvent(entry, file.german)) {
                const auto& [name, event] = *found;
                const QString key = SampleSortKey(name);
                Person& person = persons[key];
                // The first entry naming a person fixes its spellings; listed and key use the
                // surname-first form.
                if (person.name.isEmpty()) {
                    person.name = name;
                    person.key = SampleSortKey(SurnameFirst(name));
                    person.listed = SurnameFirst(name);
                }
                if (person.kurz.isEmpty())
                    person.kurz = entry.tail.isEmpty() ? entry.kurz : entry.tail;
                // Births and baptisms share the birth slot, so whichever comes first in file order
                // is kept.
                mergeEvent(event.what == Happening::Death ? person.death : person.birth, event);
                person.lines.append(entry.original);
                day.personKey = key;
                day.what = event.what;
                day.place = event.place;
            }
            days.push_back(std::move(day));
        }
    }
    // Fails only when none of the files exists; existing files without entries still give a
    // volume.
    if (filesRead == 0) {
        if (error)
            *error = QStringLiteral("Keine Kalenderdateien in %1").arg(calendarFolder);
        return false;
    }
    // "Kant" of one line is "Immanuel Kant" of another when only one person
    // has that surname.
    std::map<QString, QStringList> bySurname;
    // Groups person keys by the sort key of the name's last word.
    for (const auto& [key, person] : persons)
        bySurname[SampleSortKey(person.name.section(QLatin1Char(' '), -1))].append(key);
    for (auto it = persons.begin(); it != persons.end();) {
        const QString& key = it->first;
        Person& single = it->second;
        // A one-word person's key is also its surname key, so this list holds every person whose
        // name ends in that word.
        const QStringList& same = bySurname[key];
        QStringList others = same;
        others.removeAll(key);
        // Only a one-word name with exactly one other person of that surname is merged; with
        // several candidates it stays a person of its own.
        if (single.name.contains(QLatin1Char(' ')) || others.size() != 1) {
            ++it;
            continue;
        }
        // The full person's own events stay; the single one's events only fill gaps.
        Person& full = persons[others.front()];
        if (single.birth)
            mergeEvent(full.birth, *single.birth);
        if (single.death)
            mergeEvent(full.death, *single.death);
        full.lines += single.lines;
        // Calendar days pointing at the merged key are redirected, so they link to the full
        // person's page.
        for (DayEvent& day : days) {
            if (day.personKey == key)
                day.personKey = others.front();
        }
        // erase returns the next element, which keeps the loop going while entries are removed.
        it = persons.erase(it);
    }

    // Persons in the order of their listed names.
    std::vector<Person*> ordered;
    for (auto& [key, person] : persons)
        ordered.push_back(&person);
    // The pointers stay valid because the map gains and loses no entries after this point.
    std::sort(ordered.begin(), ordered.end(), [](const Person* a, const Person* b) { return a->key < b->key; });
    for (std::size_t i = 0; i < ordered.size(); ++i)
        ordered[i]->id = static_cast<int>(i) + 1;
    const auto personTarget = [](const Person& p) { return QStringLiteral("p%1").arg(p.id); };

    const QFileInfo sourceInfo(sourceFile);
    const QDir out = sourceInfo.absoluteDir();
    // Side files go next to the source and are named after its base name, e.g. "kalender.txt"
    // gives "kalender-personen.tsv".
    const QString stem = sourceInfo.completeBaseName();

    QString text;
    text += QStringLiteral("volume: 106\nedition: 1\ntitle: Personen und Gedenktage\nbreak-level: 2\n"
                           "mark1: Teil\nmark2: Abschnitt\nmark3: Eintrag\ngroup: Personen\ncover-colour: #6b3e26\n");
    // These header lines tie each table file written below to its name inside the volume.
    text += QStringLiteral("record-table: tabelle0.tab | %1-personen.tsv\n").arg(stem);
    text += QStringLiteral("record-table: tabelle1.tab | %1-chronik.tsv\n").arg(stem);
    text += QStringLiteral("record-table: tabelle2.tab | %1-orte.tsv\n").arg(stem);
    for (int m = 1; m <= 12; ++m)
        text += QStringLiteral("table-file: Monat%1.txt | %2-monat%1.txt\n").arg(m, 2, 10, QLatin1Char('0')).arg(stem);
    text += QStringLiteral("---\n");
    text += QStringLiteral("= Über diesen Band\n\n"
                           "Dieser Band verbindet die Gedenktage der Kalenderdateien des Debian-Pakets \\i{calendar} "
                           "(der deutschen Dateien zu Literatur, Musik, Wissenschaft und Geschichte und der englischen "
                           "zu Geburtstagen, Musik und Geschichte) zu kurzen Lebensdaten von %1 Personen und einem "
                           "Kalender der Tage des Jahres.\n\n"
                           "Die Tabellen \\i{Personen}, \\i{Chronik} und \\i{Orte} im Fenster des Bandes führen zu den "
                           "Seiten; die Personen erscheinen auch in der Personensuche der Bibliothek.\n\n")
                .arg(ordered.size());

    // The persons, by the initial of the surname.
    text += QStringLiteral("= Personen\n\n");
    QString initial;
    QString personsTsv = tsvLine({ QStringLiteral("name"), QStringLiteral("kurz"), QStringLiteral("gebdat"),
        QStringLiteral("gebdat1"), QStringLiteral("gebort"), QStringLiteral("sterbdat"), QStringLiteral("sterbdat1"),
        QStringLiteral("sterbort"), QStringLiteral("seite") });
    QString placesTsv = tsvLine({ QStringLiteral("ort"), QStringLiteral("name"), QStringLiteral("art"),
        QStringLiteral("datum"), QStringLiteral("datum1"), QStringLiteral("seite") });
    for (const Person* person : ordered) {
        // A "==" heading starts whenever the initial changes, which gives one heading per letter
        // because ordered is sorted by the same key.
        const QString first = InitialOfKey(person->key);
        if (first != initial) {
            initial = first;
            text += QStringLiteral("== %1\n\n").arg(initial);
        }
        text += QStringLiteral("=== %1\n\\target{%2}\\entry{%1}\n").arg(MarkupEscaped(person->listed), personTarget(*person));
        text += QStringLiteral("\\b{%1}").arg(MarkupEscaped(person->name));
        if (!person->kurz.isEmpty())
            text += QStringLiteral(", %1").arg(MarkupEscaped(person->kurz));
        text += QStringLiteral(".\n\n");
        QStringList life;
        // The death clause is capitalised only when no birth clause precedes it, so the two read
        // as one sentence.
        if (person->birth)
            life.append((person->birth->what == Happening::Baptism ? QStringLiteral("Getauft ") : QStringLiteral("Geboren "))
                + eventPhrase(*person->birth));
        if (person->death)
            life.append((life.isEmpty() ? QStringLiteral("Gestorben ") : QStringLiteral("gestorben "))
                + eventPhrase(*person->death));
        if (!life.isEmpty())
            text += life.join(QStringLiteral(", ")) + QStringLiteral(".\n\n");
        text += QStringLiteral("\\i{Kalendereinträge:}");
        for (const QString& line : person->lines)
            text += QStringLiteral(" \\br %1").arg(MarkupEscaped(line));
        text += QStringLiteral("\n\n");

        // Columns follow the header above; the second date columns stay empty and the page column
        // is the person's anchor.
        personsTsv += tsvLine({ person->listed, person->kurz, person->birth ? dateText(*person->birth) : QString(),
            QString(), person->birth ? person->birth->place : QString(),
            person->death ? dateText(*person->death) : QString(), QString(),
            person->death ? person->death->place : QString(), QLatin1Char('#') + personTarget(*person) });
        // One places row for each birth or death that has a place; a baptism counts as "geboren".
        for (const auto* event : { &person->birth, &person->death }) {
            if (*event && !(*event)->place.isEmpty())
                placesTsv += tsvLine({ (*event)->place, person->listed,
                    event == &person->death ? QStringLiteral("gestorben") : QStringLiteral("geboren"),
                    dateText(**event), QString(), QLatin1Char('#') + personTarget(*person) });
        }
    }

    // The calendar: every day of the year that has something, by month.
    std::stable_sort(days.begin(), days.end(), [](const DayEvent& a, const DayEvent& b) {
        if (a.entry.month != b.entry.month)
            return a.entry.month < b.entry.month;
        if (a.entry.day != b.entry.day)
            return a.entry.day < b.entry.day;
        // Years before Christ sort as negative, so 322 BC comes before 1749 on the same day;
        // entries without a year count as 0, and stable_sort keeps file order among equals.
        const int ya = a.entry.beforeChrist ? -a.entry.year : a.entry.year;
        const int yb = b.entry.beforeChrist ? -b.entry.year : b.entry.year;
        return ya < yb;
    });
    text += QStringLiteral("= Kalender\n\n");
    QString chronikTsv = tsvLine({ QStringLiteral("datum"), QStringLiteral("datum1"), QStringLiteral("ereignis"),
        QStringLiteral("ort"), QStringLiteral("art"), QStringLiteral("seite") });
    std::array<QString, 12> monthTables;
    int month = 0;
    int day = 0;
    for (const DayEvent& event : days) {
        const CalendarEntry& e = event.entry;
        // Days are sorted by month, so each month's heading and table header is written once, at
        // its first entry.
        if (e.month != month) {
            month = e.month;
            day = 0;
            text += QStringLiteral("== %1\n\n\\ref{Monat%2.txt}{Die Gedenktage im %1 als Tabelle}\n\n")
                        .arg(monthName(month))
                        .arg(month, 2, 10, QLatin1Char('0'));
            // Months without entries keep an empty table and get the "(keine)" placeholder when
            // written.
            monthTables[static_cast<std::size_t>(month - 1)]
                = QStringLiteral("{Titel}Gedenktage im %1\nTag    Jahr          Ereignis\n%2\n")
                      .arg(monthName(month), QString(60, QLatin1Char('-')));
        }
        // The day's target stands in its first line, so that it lands on the
        // page where the day's text begins.
        QString target;
        // Only the day's first entry carries its heading and target; later entries of the same day
        // get an empty target.
        if (e.day != day) {
            day = e.day;
            text += QStringLiteral("=== %1. %2\n").arg(day).arg(monthName(month));
            target = QStringLiteral("\\target{%1}").arg(targetOfDay(month, day));
        }
        text += target;
        const QString year = e.year ? yearText(e) : QString();
        const auto found = persons.find(event.personKey);
        // With a year, the text before the year follows the bold year; without one, the full
        // original text is used.
        const QString line = MarkupEscaped(e.year ? e.head : e.original);
        // A person's entry links its head text to that person's page.
        if (found != persons.end())
            text += QStringLiteral("%1\\link{%2}{%3}\n\n")
                        .arg(year.isEmpty() ? QString() : QStringLiteral("\\b{%1} – ").arg(MarkupEscaped(year)),
                            personTarget(found->second), MarkupEscaped(e.head));
        else
            text += (year.isEmpty() ? QString() : QStringLiteral("\\b{%1} – ").arg(MarkupEscaped(year))) + line + QStringLiteral("\n\n");
        // Negative widths left-align the date in 5 characters and the year in 12, keeping the
        // month table's columns.
        monthTables[static_cast<std::size_t>(month - 1)] += QStringLiteral("%1  %2  %3\n")
                                                                 .arg(QStringLiteral("%1.%2.").arg(day).arg(month), -5)
                                                                 .arg(year, -12)
                                                                 .arg(e.year ? e.head : e.original);
        // Entries without a year appear in the calendar and month tables but not in the chronicle.
        if (e.year == 0)
            continue;
        const QString kind = found == persons.end() ? QStringLiteral("Ereignis")
            : event.what == Happening::Death        ? QStringLiteral("Tod")
            : event.what == Happening::Baptism      ? QStringLiteral("Taufe")
                                                    : QStringLiteral("Geburt");
        QString date = QStringLiteral("%1.%2.%3").arg(day).arg(month).arg(e.year);
        if (e.beforeChrist)
            date += QStringLiteral(" v. Chr.");
        // Chronicle rows link to the day's target, whatever their kind.
        chronikTsv += tsvLine({ date, QString(), e.head, event.place, kind, QLatin1Char('#') + targetOfDay(month, day) });
    }

    const auto write = [&](const QString& name, const QString& content) {
        return WriteSampleText(out.filePath(name), content, error);
    };
    // The side tables are written before the source; the first failed write returns false with the
    // error passed on to WriteSampleText, and the source is not written.
    if (!write(stem + QStringLiteral("-personen.tsv"), personsTsv) || !write(stem + QStringLiteral("-chronik.tsv"), chronikTsv)
        || !write(stem + QStringLiteral("-orte.tsv"), placesTsv))
        return false;
    for (int m = 1; m <= 12; ++m) {
        QString table = monthTables[static_cast<std::size_t>(m - 1)];
        if (table.isEmpty())
            table = QStringLiteral("{Titel}Gedenktage im %1\n(keine)\n").arg(monthName(m));
        if (!write(QStringLiteral("%1-monat%2.txt").arg(stem).arg(m, 2, 10, QLatin1Char('0')), table))
            return false;
    }
    return WriteSampleText(sourceFile, text, error);
}

}
