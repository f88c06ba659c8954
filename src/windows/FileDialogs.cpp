/*
 * Runs the program's open and save dialogs through one QFileDialog helper, pickFile. pickFile
 * turns "|"-separated filter strings into Qt name filters with NameFiltersFrom. It first creates
 * the folder of the proposed file, and it chooses the starting folder and the preselected name
 * from the arguments.
 */
#include "windows/FileDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace folianto {

// Takes the parts two at a time as description and patterns. An odd last part is dropped:
// "Text|*.txt|Rest" gives only "Text (*.txt)". "Bilder|*.png;*.jpg" gives "Bilder (*.png *.jpg)".
QStringList NameFiltersFrom(const QString& filter)
{
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1].trimmed();
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        result << parts[i].trimmed() + QStringLiteral(" (") + patterns.simplified() + QLatin1Char(')');
    }
    // A lone description without pattern shows every file.
    if (result.isEmpty() && !filter.trimmed().isEmpty())
        result << filter.trimmed() + QStringLiteral(" (*)");
    return result;
}

// The result of mkpath is not checked, and an existing folder leaves it with nothing to do.
void EnsureFolderOf(const QString& fileName)
{
    if (fileName.isEmpty())
        return;
    const QFileInfo info(fileName);
    if (!info.isAbsolute())
        return;
    QDir().mkpath(info.absolutePath());
}

namespace {

// Save mode allows any name. Open mode only accepts an existing file. On cancel, `fileName` keeps
// its old value.
bool pickFile(bool save, const QString& title, const QString& filter, const QString& defaultExtension,
    QString& fileName, const QString& initialFolder)
{
    EnsureFolderOf(fileName);
    QFileDialog dialog(QApplication::activeWindow(), title);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QStringList filters = NameFiltersFrom(filter);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    if (!defaultExtension.isEmpty())
        dialog.setDefaultSuffix(defaultExtension.startsWith(QLatin1Char('.')) ? defaultExtension.mid(1) : defaultExtension);
    // An explicit initial folder wins. Otherwise the folder of an absolute proposed name is used,
    // and a relative name leaves Qt's default.
    QString folder = initialFolder;
    if (folder.isEmpty() && QFileInfo(fileName).isAbsolute())
        folder = QFileInfo(fileName).absolutePath();
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
    if (!fileName.isEmpty())
        dialog.selectFile(QFileInfo(fileName).isAbsolute() ? fileName : QFileInfo(fileName).fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    fileName = dialog.selectedFiles().constFirst();
    return true;
}

}

bool PickFileToOpen(const QString& title, const QString& filter, const QString& defaultExtension, QString& fileName,
    const QString& initialFolder)
{
    return pickFile(false, title, filter, defaultExtension, fileName, initialFolder);
}

bool PickFileToSave(const QString& title, const QString& filter, const QString& defaultExtension, QString& fileName,
    const QString& initialFolder)
{
    return pickFile(true, title, filter, defaultExtension, fileName, initialFolder);
}

}
