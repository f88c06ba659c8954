// folianto-cli commands of the record database: how typed dates are read.

#include "app/Cp1252.h"
#include "cli/Command.h"
#include "database/DateParser.h"

namespace folianto::cli {

namespace {

// One line per text: its date key, or "-" when the text is no date.
int runDate(const QStringList& args)
{
    if (args.isEmpty()) {
        PrintError(QStringLiteral("Aufruf: folianto-cli date TEXT [TEXT ...]\n"));
        return 2;
    }
    for (const QString& text : args) {
        QByteArray key;
        Print((ParseDate(ToCp1252(text), key) ? FromCp1252(key) : QStringLiteral("-")) + QLatin1Char('\n'));
    }
    return 0;
}

const CommandRegistration dateCommand({ "date", "TEXT [TEXT ...]", "Datumsschlüssel freier Datumsangaben", runDate });

}

}
