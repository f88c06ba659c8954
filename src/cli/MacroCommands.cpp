// folianto-cli macros: a search expression with the macros of a macro file
// expanded, as the search panels expand it before a search.
#include "annotations/Makros.h"
#include "cli/Command.h"

namespace folianto::cli {

namespace {

    constexpr const char* MacrosUsage = "Aufruf: folianto-cli macros MAKRODATEI AUSDRUCK\n";

    // Loads the macro file and expands the expression. Only an unreadable file stops the command
    // before expansion. Each expansion problem goes to standard error on its own line, and when
    // there are any problems the expanded text is not printed.
    int runMacros(const QStringList& args)
    {
        if (args.size() != 2) {
            PrintError(QString::fromUtf8(MacrosUsage));
            return 2;
        }
        Makros macros(args.at(0));
        macros.LoadMacros();
        if (macros.State() == Makros::LoadState::Unreadable) {
            PrintError(QStringLiteral("Die Makrodatei %1 konnte nicht gelesen werden.\n").arg(args.at(0)));
            return 1;
        }
        const MacroExpansion expansion = macros.Expand(args.at(1));
        for (const QString& problem : expansion.problems)
            PrintError(problem + QLatin1Char('\n'));
        if (!expansion.problems.isEmpty())
            return 1;
        Print(expansion.text + QLatin1Char('\n'));
        return 0;
    }

    const CommandRegistration macrosCommand({ "macros", "MAKRODATEI AUSDRUCK",
        "der Suchausdruck mit allen Makros der Makrodatei aufgelöst", runMacros });

}

}
