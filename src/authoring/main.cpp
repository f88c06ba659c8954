/*
 * Reads the command line of folianto-build and dispatches on its first argument: help and version
 * are answered at once, --synthetic, --cd, --paket and the four conversion options each go to a
 * handler of their own, and anything else goes to build. Every handler gets the arguments with the
 * option still at index 0, except build, which gets source and target only. Each returns 2 after
 * printing the usage on wrong arguments, 1 after printing an error on failure, and 0 on success. A
 * GUI application on the offscreen platform is started before any handler runs.
 */
#include "Version.h"
#include "app/RuntimeFolderWarningFilter.h"
#include "app/Util.h"
#include "authoring/CDLayout.h"
#include "authoring/SampleSources.h"
#include "authoring/SyntheticVolume.h"
#include "authoring/VolumeBuilder.h"
#include "volume/Catalogue.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStringList>

#include <cstdio>

namespace {

const char* Usage = "Aufruf: folianto-build QUELLE ZIELORDNER\n"
                    "       folianto-build --zitate FORTUNEDATEI QUELLE\n"
                    "       folianto-build --woerterbuch WOERTERBUCHDATEI QUELLE\n"
                    "       folianto-build --kalender KALENDERORDNER QUELLE\n"
                    "       folianto-build --hintergruende BILDLISTENORDNER QUELLE\n"
                    "       folianto-build --synthetic SEITEN WOERTER ZIELORDNER\n"
                    "       folianto-build --cd BANDORDNER CDORDNER [--tq BANDORDNER]... [--tqz BANDORDNER]...\n"
                    "       folianto-build --paket PAKETDATEI [--mit-text] BANDORDNER...\n"
                    "       folianto-build --help | --version\n"
                    "\n"
                    "Baut einen Band aus einer Quelldatei, wandelt die Debian-Quellen der\n"
                    "Beispielbibliothek in Quelldateien um, oder baut einen synthetischen Band\n"
                    "aus der deutschen Wortliste (Paket wngerman).\n"
                    "--cd legt einen gebauten Band als CD-ROM (Ordner) an, mit den Suchinformationen\n"
                    "weiterer Bände lose (--tq) oder gepackt (--tqz) im Ordner Tq; --paket schreibt\n"
                    "ein Suchinformationspaket (.tqz) mit dem Kennwort des Katalogs.\n";

// Where the description of the source format lies: installed beside the
// program's documentation, or, for a program run from its build folder, in
// the sources.
QString sourceFormatDescription()
{
    // The installed path is the program's folder plus a documentation offset fixed at compile
    // time; cleanPath folds its ".." parts, so both the isFile check and the printed path are
    // plain.
    const QString installed = QDir::cleanPath(QCoreApplication::applicationDirPath()
        + QStringLiteral("/" FOLIANTO_DOCDIR_FROM_BINDIR "/volume-source.md"));
    if (QFileInfo(installed).isFile())
        return installed;
    // The fallback is a phrase rather than a path, so the usage text always names somewhere to
    // look.
    return QStringLiteral("docs/volume-source.md in den Quellen des Programms");
}

void printUsage(std::FILE* stream)
{
    std::fputs(Usage, stream);
    std::fprintf(stream, "\nDas Format der Quelldateien beschreibt %s.\n",
        sourceFormatDescription().toUtf8().constData());
}

void printError(const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
}

// Expects exactly four entries: the option, the page count, the word count and the target folder.
// With any other count both flags stay false, so one usage branch covers wrong counts and
// non-numbers alike; for example "--synthetic 10 abc out" leaves wordsOk false and exits with 2.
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
        printUsage(stderr);
        return 2;
    }
    QString error;
    if (!folianto::authoring::WriteSyntheticVolume(options, {}, &error)) {
        printError(error);
        return 1;
    }
    return 0;
}

int convert(const QStringList& args)
{
    if (args.size() != 3) {
        printUsage(stderr);
        return 2;
    }
    QString error;
    // Any option other than --zitate, --kalender and --hintergruende falls to the dictionary
    // conversion; main only calls this with the four known options, so that case is --woerterbuch.
    // args[1] is the input and args[2] the source file to write.
    const bool ok = args[0] == QLatin1String("--zitate") ? folianto::authoring::ConvertQuotations(args[1], args[2], &error)
        : args[0] == QLatin1String("--kalender")          ? folianto::authoring::ConvertCalendar(args[1], args[2], &error)
        : args[0] == QLatin1String("--hintergruende")     ? folianto::authoring::ConvertBackgrounds(args[1], args[2], &error)
                                                          : folianto::authoring::ConvertDictionary(args[1], args[2], &error);
    if (!ok) {
        printError(error);
        return 1;
    }
    return 0;
}

int cdLayout(const QStringList& args)
{
    // After --cd, the volume folder and the CD folder, only option and folder pairs may follow.
    // With 5 arguments there is one pair; with 6 the count is odd, so an option without its folder
    // exits with 2.
    if (args.size() < 3 || (args.size() - 3) % 2 != 0) {
        printUsage(stderr);
        return 2;
    }
    folianto::authoring::CDExtras extras;
    extras.password = folianto::Catalogue::Builtin().packagePassword();
    for (qsizetype i = 3; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--tq"))
            extras.looseSearchData << args[i + 1];
        else if (args[i] == QLatin1String("--tqz"))
            extras.packedSearchData << args[i + 1];
        else {
            // An unknown word in an option position rejects the whole call before anything is
            // written.
            printUsage(stderr);
            return 2;
        }
    }
    QString error;
    if (!folianto::authoring::WriteCDLayout(args[1], args[2], extras, &error)) {
        printError(error);
        return 1;
    }
    return 0;
}

int package(QStringList args)
{
    // --mit-text may stand anywhere and is removed before counting, so what remains is --paket,
    // the package file and at least one volume folder.
    const bool withText = args.removeAll(QStringLiteral("--mit-text")) > 0;
    if (args.size() < 3) {
        printUsage(stderr);
        return 2;
    }
    std::vector<folianto::authoring::PackageFile> files;
    for (qsizetype i = 2; i < args.size(); ++i) {
        const int number = folianto::authoring::BuiltVolumeNumber(args[i]);
        const folianto::Edition* edition = folianto::Catalogue::Builtin().byMajor(number);
        // A volume whose number the built-in catalogue lacks stops the run before the package is
        // written, so no partial package results.
        if (!edition) {
            printError(QStringLiteral("%1: Bandnummer %2 fehlt im Katalog").arg(args[i]).arg(number));
            return 1;
        }
        for (auto& file : folianto::authoring::SearchDataFiles(args[i], edition->code, withText))
            files.push_back(std::move(file));
    }
    QString error;
    if (!folianto::authoring::WritePackage(args[1], files, folianto::Catalogue::Builtin().packagePassword(), &error)) {
        printError(error);
        return 1;
    }
    return 0;
}

int build(const QStringList& args)
{
    if (args.size() != 2) {
        printUsage(stderr);
        return 2;
    }
    QElapsedTimer clock;
    clock.start();
    // Each progress line carries the program name and the seconds since start, with one decimal:
    // after 2345 ms it ends in "(2.3 s)".
    const auto progress = [&clock](const QString& text) {
        printError(QStringLiteral("folianto-build: %1 (%2 s)").arg(text).arg(clock.elapsed() / 1000.0, 0, 'f', 1));
    };
    const folianto::authoring::BuildResult result = folianto::authoring::BuildVolume(args[0], args[1], progress);
    // Warnings are printed even when the build fails, and before its error.
    for (const QString& warning : result.warnings)
        printError(QStringLiteral("Warnung: %1").arg(warning));
    if (!result.ok) {
        printError(result.error);
        return 1;
    }
    progress(QStringLiteral("%1 Seiten geschrieben nach %2").arg(result.pages).arg(args[1]));
    return 0;
}

}

int main(int argc, char** argv)
{
    const folianto::RuntimeFolderWarningFilter quietStart;
    // Pagination measures text and the cover is drawn: both need fonts, which need a GUI application.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // mid(1) drops the program path, so args.first() is the option or, for a build, the source
    // file.
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        printUsage(stdout);
        // A bare call is treated as misuse (exit 2) even though the usage goes to standard output;
        // an explicit --help exits with 0.
        return args.isEmpty() ? 2 : 0;
    }
    if (args.first() == QLatin1String("--version")) {
        std::printf("folianto-build %s\n", folianto::VersionText(folianto::ProgramBuildNumber).toUtf8().constData());
        return 0;
    }
    if (args.first() == QLatin1String("--synthetic"))
        return synthetic(args);
    if (args.first() == QLatin1String("--cd"))
        return cdLayout(args);
    if (args.first() == QLatin1String("--paket"))
        return package(args);
    if (args.first() == QLatin1String("--zitate") || args.first() == QLatin1String("--woerterbuch")
        || args.first() == QLatin1String("--kalender") || args.first() == QLatin1String("--hintergruende"))
        return convert(args);
    return build(args);
}
