#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace folianto {

class Baende;
class Globals;
class LibForm;
class Prompts;

// What the start-up sequence builds: the library's volume list and the main
// window. The window is destroyed first.
struct StartedLibrary
{
    StartedLibrary();
    StartedLibrary(StartedLibrary&&) noexcept;
    StartedLibrary& operator=(StartedLibrary&&) noexcept;
    ~StartedLibrary();

    std::unique_ptr<Baende> baende;
    std::unique_ptr<Prompts> prompts;
    std::unique_ptr<LibForm> window;
};

// Asks for the installation folder; empty when the user closed the dialog.
using InstallFolderChooser = std::function<QString()>;

inline const QString InstallFolderCaption = QStringLiteral("Installationsverzeichnis festlegen");

// The installation-folder dialog for the first start.
QString ChooseInstallationFolder();

// The start-up sequence after the process-wide objects exist: makes sure an
// installation folder is set (asking at first start), creates the user folders
// the library's volume list and the library window. Returns no window when the
// user gave no folder: the program then ends without showing anything.
StartedLibrary RunStartup(Globals& globals, const InstallFolderChooser& chooser);

}
