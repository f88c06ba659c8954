#pragma once

#include <QString>
#include <QStringList>

namespace folianto {

// The program's open and save dialogs. Filters are written as pairs of
// description and pattern separated by "|" ("Textdateien|*.txt|Alle Dateien|*.*");
// `defaultExtension` (without dot) is appended to a chosen name without one.
// Before the dialog shows, the folder of the proposed file is created when it
// is missing (failures are left to the file operation that follows). On
// confirmation `fileName` holds the chosen file and the result is true.
bool PickFileToOpen(const QString& title, const QString& filter, const QString& defaultExtension, QString& fileName,
    const QString& initialFolder);
bool PickFileToSave(const QString& title, const QString& filter, const QString& defaultExtension, QString& fileName,
    const QString& initialFolder);

// "Textdateien|*.txt|Alle Dateien|*.*" -> "Textdateien (*.txt)", "Alle Dateien (*.*)".
// Several patterns of one entry are separated by ";" and become blanks.
QStringList NameFiltersFrom(const QString& filter);

// Creates the folder of an absolute file name with its parents; a relative
// name or an empty one is left alone.
void EnsureFolderOf(const QString& fileName);

}
