#include "windows/Startup.h"

#include "app/Globals.h"
#include "windows/Cursors.h"
#include "windows/LibForm.h"
#include "windows/PathSelectionForm.h"
#include "windows/WidgetPrompts.h"

#include <QApplication>

namespace folianto {

QString ChooseInstallationFolder()
{
    WidgetPrompts prompts;
    return PathSelectionForm::PickInstallFolder(QString(), prompts);
}

std::unique_ptr<LibForm> RunStartup(Globals& globals, const InstallFolderChooser& chooser)
{
    RegisterCursors();

    if (globals.GetHDPath().isEmpty()) {
        const QString folder = chooser ? chooser() : QString();
        if (!folder.isEmpty())
            globals.SetHDPath(folder);
        if (globals.GetHDPath().isEmpty())
            return nullptr;
    }

    globals.CreateUserFolders();
    QApplication::setApplicationDisplayName(QStringLiteral("Folianto"));
    return std::make_unique<LibForm>(globals);
}

}
