/*
 * Runs the start-up sequence and offers the installation-folder prompt for the first start. It
 * asks for a folder, then builds the volume list, the prompt helper and the library window, and
 * wires the window to the volume and installation handlers. StartedLibrary owns these three
 * objects. The window is made last because it is given references to the other two.
 */
#include "windows/Startup.h"

#include "app/Globals.h"
#include "volume/Baende.h"
#include "volume/LibraryStaging.h"
#include "windows/Cursors.h"
#include "windows/Installation.h"
#include "windows/LibForm.h"
#include "windows/PathSelectionForm.h"
#include "windows/VolumeWindows.h"
#include "windows/WidgetPrompts.h"

#include <QApplication>

namespace folianto {

QString ChooseInstallationFolder()
{
    WidgetPrompts prompts;
    return PathSelectionForm::PickInstallFolder(QString(), prompts);
}

StartedLibrary::StartedLibrary() = default;
StartedLibrary::StartedLibrary(StartedLibrary&&) noexcept = default;
StartedLibrary& StartedLibrary::operator=(StartedLibrary&&) noexcept = default;
// The window holds references to the prompts and the volume list, so it is reset first, in the
// reverse of the order RunStartup creates them.
StartedLibrary::~StartedLibrary()
{
    window.reset();
    prompts.reset();
    baende.reset();
}

StartedLibrary RunStartup(Globals& globals, const InstallFolderChooser& chooser)
{
    RegisterCursors();

    if (globals.GetHDPath().isEmpty()) {
        // An empty chooser counts as a closed dialog.
        const QString folder = chooser ? chooser() : QString();
        if (!folder.isEmpty())
            globals.SetHDPath(folder);
        if (globals.GetHDPath().isEmpty())
            return {};
    }

    globals.CreateUserFolders();
    // An install that a kill or a power cut interrupted is completed or undone
    // before the library is listed.
    RecoverLibrary(globals.GetHDPath());
    StartedLibrary library;
    library.baende = std::make_unique<Baende>(&globals);
    QApplication::setApplicationDisplayName(QStringLiteral("Folianto"));
    library.prompts = std::make_unique<WidgetPrompts>(&globals.UserData());
    library.window = std::make_unique<LibForm>(globals, *library.baende, *library.prompts);
    ConnectVolumeWindows(*library.window, globals, *library.prompts);
    ConnectInstallation(*library.window, globals, *library.baende, *library.prompts);
    return library;
}

}
