#include "Version.h"
#include "app/Util.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

const char* Usage = "Aufruf: folianto-cli BEFEHL [ARGUMENTE] [--json]\n"
                    "\n"
                    "Zugriff auf eine Bibliothek oder einen Band ohne Fenster.\n"
                    "\n"
                    "Befehle:\n"
                    "  --help      diese Hilfe\n"
                    "  --version   Programmversion\n";

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        std::fputs(Usage, stdout);
        return args.isEmpty() ? 2 : 0;
    }
    if (args.first() == QLatin1String("--version")) {
        std::printf("folianto-cli %s\n", qPrintable(folianto::VersionText(folianto::ProgramBuildNumber)));
        return 0;
    }
    std::fprintf(stderr, "Unbekannter Befehl: %s\n\n%s", qPrintable(args.first()), Usage);
    return 2;
}
