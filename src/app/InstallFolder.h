#pragma once

#include <QString>

#include <optional>

namespace folianto {

class Prompts;

inline const QString InstallFolderText = QStringLiteral(
    "Legen Sie hier das Verzeichnis fest, in welches die Bände der Folianto bei der Festplatteninstallation "
    "kopiert werden sollen. Wählen Sie gegebenenfalls die Festplatte mit der größten freien Speicherkapazität aus.");

// The folder the installation-folder dialog shows first: the current one, or a
// "Tessaro4/Bibliothek" folder below the user's data folder.
QString ProposeInstallFolder(const QString& currentFolder, const QString& dataHome = {});

// The checks of the dialog's OK button: a missing folder is created after asking,
// and the folder must take a file. Returns the folder (ending with "/") when it
// is fit, nothing when the dialog must stay open.
// Whether two folder strings name the same folder. Folder names are
// case-sensitive here, so only the spelling of the path may differ: separators,
// a trailing "/", "." and ".." parts, and links (for folders that exist).
bool SameFolder(const QString& first, const QString& second);

std::optional<QString> AcceptInstallFolder(const QString& text, Prompts& prompts);

}
