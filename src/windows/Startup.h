#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace folianto {

class Globals;
class LibForm;

// Asks for the installation folder; empty when the user closed the dialog.
using InstallFolderChooser = std::function<QString()>;

inline const QString InstallFolderCaption = QStringLiteral("Installationsverzeichnis festlegen");

// The installation-folder dialog for the first start.
QString ChooseInstallationFolder();

// The start-up sequence after the process-wide objects exist: makes sure an
// installation folder is set (asking at first start), creates the user folders
// and the library window. Returns no window when the user gave no folder: the
// program then ends without showing anything.
std::unique_ptr<LibForm> RunStartup(Globals& globals, const InstallFolderChooser& chooser);

}
