#include "authoring/SyntheticVolume.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

const char* Usage = "Aufruf: folianto-build QUELLE ZIELORDNER\n"
                    "       folianto-build --synthetic SEITEN WOERTER ZIELORDNER\n"
                    "\n"
                    "Baut einen Band aus einer Quellbeschreibung, oder einen synthetischen Band\n"
                    "aus der deutschen Wortliste (Paket wngerman).\n";

int synthetic(const QStringList& args)
{
    bool pagesOk = false;
    bool wordsOk = false;
    folianto::authoring::SyntheticOptions options;
    if (args.size() == 4) {
        options.pages = args[1].toInt(&pagesOk);
        options.words = args[2].toLongLong(&wordsOk);
        options.outDir = args[3];
    }
    if (!pagesOk || !wordsOk) {
        std::fputs(Usage, stderr);
        return 2;
    }
    QString error;
    if (!folianto::authoring::WriteSyntheticVolume(options, {}, &error)) {
        std::fprintf(stderr, "%s\n", error.toUtf8().constData());
        return 1;
    }
    return 0;
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        std::fputs(Usage, stdout);
        return args.isEmpty() ? 2 : 0;
    }
    if (args.first() == QLatin1String("--synthetic"))
        return synthetic(args);
    std::fprintf(stderr, "Noch nicht verfügbar.\n\n%s", Usage);
    return 2;
}
