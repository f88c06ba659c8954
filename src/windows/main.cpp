#include "Version.h"
#include "annotations/RecoveryStore.h"
#include "app/AppCore.h"
#include "app/InstanceChannel.h"
#include "app/ProgramFolders.h"
#include "app/SingleInstance.h"
#include "app/TQ4Registry.h"
#include "app/Util.h"
#include "search/IndexFileSource.h"
#include "windows/LibForm.h"
#include "windows/OpenUserFiles.h"
#include "windows/RecoveryKeeper.h"
#include "windows/Startup.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>

#include <cstdio>
#include <cstring>
#include <utility>

using namespace folianto;

namespace {

const char* const Usage = "Aufruf: folianto [DATEI ...]\n"
                          "\n"
                          "Folianto Reader, das Leseprogramm der Folianto-Bände.\n"
                          "\n"
                          "Eine Stellendatei (.tq05 ...) öffnet ihren Band mit den Stellen in den\n"
                          "Markierungen, eine Auswahldatei (.aus05 ...) ihren Band mit der Auswahl.\n"
                          "Läuft das Programm schon, übernimmt es die Dateien.\n"
                          "\n"
                          "  --help      diese Hilfe\n"
                          "  --version   Programmversion\n"
                          "\n"
                          "Umgebung: FOLIANTO_CONFIG nennt eine eigene Einstellungsdatei,\n"
                          "FOLIANTO_CD_ROOTS (durch \":\" getrennt) Ordner, die als CD-ROM gelten.\n";

// How often unsaved work is copied aside; FOLIANTO_RECOVERY_MS shortens it
// for the tests that kill the program.
const int RecoveryIntervalMs = [] {
    bool ok = false;
    const int configured = qEnvironmentVariableIntValue("FOLIANTO_RECOVERY_MS", &ok);
    return ok && configured > 0 ? configured : 30000;
}();

bool hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

bool platformShowsWindows()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

int refuseSecondInstance(int argc, char** argv)
{
    std::fprintf(stderr, "%s\n", AlreadyRunningMessage.toLocal8Bit().constData());
    if (!hasDisplay())
        return 1;
    QApplication app(argc, argv);
    if (platformShowsWindows())
        QMessageBox::warning(nullptr, QStringLiteral("Problem"), AlreadyRunningMessage);
    return 1;
}

// The files named on the command line: every argument but the options,
// Qt's own among them (-platform xcb, -style fusion ...) with their values.
QStringList commandLineFiles(const QStringList& arguments)
{
    static const QStringList optionsWithValue = { "-platform", "-platformpluginpath", "-platformtheme", "-plugin",
        "-qwindowgeometry", "-qwindowicon", "-qwindowtitle", "-display", "-geometry", "-title", "-style",
        "-stylesheet", "-session", "-name", "-graphicssystem", "-qmljsdebugger" };
    QStringList files;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument.startsWith(QLatin1Char('-'))) {
            if (optionsWithValue.contains(argument))
                ++i;
            continue;
        }
        files.append(QFileInfo(argument).absoluteFilePath());
    }
    return files;
}

QStringList rawArguments(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

}

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("folianto %s\n", VersionText(ProgramBuildNumber).toUtf8().constData());
            return 0;
        }
    }

    const QString settingsFile = TQ4Registry::DefaultFilePath();
    SingleInstance instance(settingsFile);
    if (!instance.TryLock()) {
        // Files go to the program that runs already; it opens them. Only a
        // start with nothing to hand over (or no one listening) is refused.
        const QStringList files = commandLineFiles(rawArguments(argc, argv));
        if (!files.isEmpty()) {
            QCoreApplication sender(argc, argv);
            if (InstanceChannel::Send(instance.channelPath(), files))
                return 0;
        }
        return refuseSecondInstance(argc, argv);
    }

    QApplication app(argc, argv);
    // Word positions built for fast phrase and proximity searches are kept
    // between runs; they are checked against the index files before use.
    SetProgramFolders();
    // Volumes stay open here: one searched in an earlier session reads its
    // kept positions on the first search, for the searches after it.
    IndexFileSource::SetReadKeptPositionsEarly(true);
    QApplication::setApplicationVersion(VersionText(ProgramBuildNumber));
    // The window manager finds the icon and the menu entry by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("de.quillon.folianto"));
    // The icon theme's icon where the desktop has one, else our own drawing.
    Q_INIT_RESOURCE(programicon);
    QIcon ownIcon;
    for (const int size : { 16, 32, 48, 64, 128, 256 })
        ownIcon.addFile(QStringLiteral(":/icons/folianto-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("de.quillon.folianto"), ownIcon));
    // The program speaks German; Qt's own dialogs (file chooser, buttons) should too.
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    // Listening starts before the first window: a second start during the
    // first-start dialog still hands its files over; they wait for the library.
    InstanceChannel channel(instance.channelPath());
    QStringList waitingFiles = commandLineFiles(QApplication::arguments());
    StartedLibrary* started = nullptr;
    QObject::connect(&channel, &InstanceChannel::filesReceived, [&](const QStringList& files) {
        if (started && started->window)
            OpenUserFiles(*started->window, *started->baende, *started->prompts, files);
        else
            waitingFiles += files;
    });
    if (!channel.Listen())
        std::fprintf(stderr, "folianto: Dateien eines zweiten Programmstarts können nicht übernommen werden.\n");

    AppCore core(settingsFile);
    StartedLibrary library = RunStartup(core.globals(), ChooseInstallationFolder);
    if (!library.window)
        return 0;
    library.window->show();
    // Unsaved marks, notes and topics are copied aside every half minute; a
    // start that finds copies follows a session that did not end normally.
    RecoveryStore recovery(RecoveryStore::DefaultFolder(settingsFile));
    OfferRecovery(*library.window, *library.baende, recovery, AskRestoreInBox(library.window.get()));
    RecoveryKeeper keeper(recovery, RecoveryIntervalMs);
    keeper.Tick();
    started = &library;
    if (!waitingFiles.isEmpty())
        OpenUserFiles(*library.window, *library.baende, *library.prompts, std::exchange(waitingFiles, {}));
    const int result = app.exec();
    started = nullptr;
    // A normal end: every window asked about its unsaved work before it closed.
    recovery.RemoveAll();
    return result;
}
