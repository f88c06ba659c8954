#include "windows/Startup.h"

#include "app/Globals.h"
#include "windows/Cursors.h"
#include "windows/LibForm.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

namespace folianto {

QString ChooseInstallationFolder()
{
    QFileDialog dialog(nullptr, InstallFolderCaption, QDir::homePath());
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setObjectName(QStringLiteral("PathSelectionForm"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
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
