/*
 * Runs the command-line tool. It picks a GUI or plain Qt application from the first raw argument,
 * sets the program folders, then hands the remaining arguments to the entry of Commands() whose
 * name equals the first one. "--help"/"-h" and "--version" are answered here and return 0. A
 * missing or unknown command prints the usage to the error stream and returns 2. Otherwise the
 * command's own return value becomes the exit code.
 */
#include "Version.h"
#include "app/ProgramFolders.h"
#include "app/RuntimeFolderWarningFilter.h"
#include "app/Util.h"
#include "cli/Command.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>

#include <memory>

using namespace folianto;
using namespace folianto::cli;

namespace {

// Built from Commands(), so each registered command shows its name, usage and summary with no
// second list to keep in step.
QString usage()
{
    QString text = QStringLiteral("Aufruf: folianto-cli BEFEHL [ARGUMENTE] [--json]\n\n"
                                  "Zugriff auf eine Bibliothek oder einen Band ohne Fenster.\n\n"
                                  "Befehle:\n");
    for (const Command& command : Commands()) {
        text += QStringLiteral("  %1 %2\n      %3\n")
                    .arg(QString::fromUtf8(command.name), QString::fromUtf8(command.usage),
                        QString::fromUtf8(command.summary));
    }
    text += QStringLiteral("  --help\n      diese Hilfe\n  --version\n      Programmversion\n");
    return text;
}

}

int main(int argc, char** argv)
{
    const RuntimeFolderWarningFilter quietStart;
    // Drawing commands need fonts, and fonts need a GUI application.
    std::unique_ptr<QCoreApplication> app;
    // Decided from raw argv because the application class must be chosen before any Qt application
    // exists to parse arguments.
    if (argc > 1 && NeedsGui(argv[1])) {
        // A QT_QPA_PLATFORM set by the caller wins; the variable has to be set before the
        // QGuiApplication constructor runs.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    // The window's names and folders: both keep word positions in one cache.
    SetProgramFolders();
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty()) {
        PrintError(usage());
        return 2;
    }
    // Removed so that the command's run() receives only its own arguments.
    const QString name = args.takeFirst();
    if (name == QLatin1String("--help") || name == QLatin1String("-h")) {
        Print(usage());
        return 0;
    }
    if (name == QLatin1String("--version")) {
        Print(QStringLiteral("folianto-cli %1\n").arg(VersionText(ProgramBuildNumber)));
        return 0;
    }
    // The match is exact and case-sensitive, and the first matching entry runs.
    for (const Command& command : Commands()) {
        if (name == QLatin1String(command.name))
            return command.run(args);
    }
    PrintError(QStringLiteral("Unbekannter Befehl: %1\n\n").arg(name) + usage());
    return 2;
}
