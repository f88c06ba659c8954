#include "app/AppCore.h"
#include "app/SingleInstance.h"
#include "app/TQ4Registry.h"
#include "windows/LibForm.h"
#include "windows/Startup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>

#include <cstdio>

using namespace folianto;

namespace {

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

}

int main(int argc, char** argv)
{
    const QString settingsFile = TQ4Registry::DefaultFilePath();
    SingleInstance instance(settingsFile);
    if (!instance.TryLock())
        return refuseSecondInstance(argc, argv);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Folianto"));
    QApplication::setOrganizationName(QStringLiteral("Quillon"));
    // The program speaks German; Qt's own dialogs (file chooser, buttons) should too.
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    AppCore core(settingsFile);
    StartedLibrary library = RunStartup(core.globals(), ChooseInstallationFolder);
    if (!library.window)
        return 0;
    library.window->show();
    return app.exec();
}
