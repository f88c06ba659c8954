// folianto-cli persons: the library's persons table of the volumes below a
// library folder, searched as the persons panel does.
#include "annotations/Personen.h"
#include "annotations/PersonenQuery.h"
#include "app/Cp1252.h"
#include "cli/Command.h"
#include "volume/Baende.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace folianto::cli {

namespace {

constexpr const char* Usage = "Aufruf: folianto-cli persons BIBLIOTHEKSORDNER [--name T] [--kurz T] [--gebort T] "
                              "[--sterbort T] [--geb-von D] [--geb-bis D] [--sterb-von D] [--sterb-bis D] "
                              "[--alle] [--json]\n";

// Returns true when the option is absent, leaving value as it was. Returns false when no value
// follows the option. Otherwise it stores the value and removes both tokens.
bool takeValue(QStringList& args, const QString& option, QString& value)
{
    const qsizetype at = args.indexOf(option);
    if (at < 0)
        return true;
    if (at + 1 >= args.size())
        return false;
    value = args[at + 1];
    args.remove(at, 2);
    return true;
}

int runPersons(const QStringList& arguments)
{
    // The arguments are copied because the options are removed from the list as they are taken.
    QStringList args = arguments;
    const bool json = TakeFlag(args, QStringLiteral("--json"));
    const bool all = TakeFlag(args, QStringLiteral("--alle"));
    PersonsQuery query;
    // Each option name is paired with the query field it fills. Options are taken in this order,
    // and any option without a value is a usage error.
    const std::pair<const char*, QString*> options[] = { { "--name", &query.name }, { "--kurz", &query.kurz },
        { "--gebort", &query.gebOrt }, { "--sterbort", &query.sterbOrt }, { "--geb-von", &query.gebVon },
        { "--geb-bis", &query.gebBis }, { "--sterb-von", &query.sterbVon }, { "--sterb-bis", &query.sterbBis } };
    for (const auto& [option, value] : options) {
        if (!takeValue(args, QString::fromLatin1(option), *value)) {
            PrintError(QString::fromLatin1(Usage));
            return 2;
        }
    }
    if (args.size() != 1) {
        PrintError(QString::fromLatin1(Usage));
        return 2;
    }
    // The search is built with today's date. When it reports an error, nothing is loaded and the
    // command ends with exit code 1.
    const PersonsSearch search = BuildPersonsSearch(query, QDate::currentDate());
    if (!search.error.isEmpty()) {
        PrintError(search.error);
        return 1;
    }
    Baende baende(nullptr, Catalogue::Builtin(), args.front());
    Personen table;
    // --alle passes 2 instead of 1 to SourcesFor when choosing which volumes supply persons.
    table.LoadPersons(Personen::SourcesFor(baende, all ? 2 : 1));
    QString error;
    if (!table.SetFilter(search.expression, Personen::Name, error)) {
        PrintError(error);
        return 1;
    }
    // With an active filter only the filtered rows are shown; otherwise every row of the table is
    // shown.
    const int count = table.FilterActive() ? table.FilterCount() : table.Count();
    QJsonArray persons;
    // Fields and names are parallel arrays: the entry at each index of one matches the same index
    // of the other, so both must be changed together.
    const int fields[] = { Personen::Name, Personen::Kurz, Personen::GebDat, Personen::GebOrt, Personen::SterbDat,
        Personen::SterbOrt, Personen::BandCode, Personen::Seite };
    const char* names[] = { "name", "kurz", "gebdat", "gebort", "sterbdat", "sterbort", "band", "seite" };
    for (int row = 0; row < count; ++row) {
        QStringList values;
        QJsonObject person;
        for (std::size_t f = 0; f < std::size(fields); ++f) {
            // Cells are read through the Name key, the same key the filter was set on.
            const QString value = FromCp1252(table.GetCellText(Personen::Name, row, fields[f]));
            values.append(value);
            person.insert(QLatin1String(names[f]), value);
        }
        // Text rows are printed one at a time as they are read; JSON rows are collected and
        // printed once after the loop.
        if (json)
            persons.append(person);
        else
            Print(values.join(QLatin1Char('\t')) + QLatin1Char('\n'));
    }
    if (json) {
        // The JSON gives the shown count, the table total and the expression that was built,
        // converted from CP1252.
        const QJsonObject out { { QStringLiteral("count"), count }, { QStringLiteral("total"), table.Count() },
            { QStringLiteral("expression"), FromCp1252(search.expression) }, { QStringLiteral("persons"), persons } };
        Print(QString::fromUtf8(QJsonDocument(out).toJson(QJsonDocument::Compact)) + QLatin1Char('\n'));
    }
    return 0;
}

const CommandRegistration personsCommand({ "persons",
    "BIBLIOTHEKSORDNER [--name T] [--kurz T] [--gebort T] [--sterbort T] [--geb-von D] [--geb-bis D] "
    "[--sterb-von D] [--sterb-bis D] [--alle] [--json]",
    "Personen der Bände einer Bibliothek, gesucht wie in der Personensuche", runPersons });

}

}
