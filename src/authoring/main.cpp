#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

const char* Usage = "Aufruf: folianto-build QUELLE ZIELORDNER\n"
                    "\n"
                    "Baut einen Band aus einer Quellbeschreibung.\n";

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        std::fputs(Usage, stdout);
        return args.isEmpty() ? 2 : 0;
    }
    std::fprintf(stderr, "Noch nicht verfügbar.\n\n%s", Usage);
    return 2;
}
