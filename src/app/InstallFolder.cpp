/*
 * Proposes, compares and checks the folder the volumes are installed into. AcceptInstallFolder
 * normalises the typed text, asks through Prompts before creating a missing folder, and proves the
 * folder writable with a temporary file. It returns nothing whenever the dialog must stay open.
 */
#include "app/InstallFolder.h"

#include "app/Lookup.h"
#include "app/Paths.h"
#include "app/Prompts.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace folianto {

QString ProposeInstallFolder(const QString& currentFolder, const QString& dataHome)
{
    // A current folder is returned as given, without a trailing slash being added.
    if (!currentFolder.isEmpty())
        return currentFolder;
    const QString home = dataHome.isEmpty()
        ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        : dataHome;
    return WithTrailingSlash(home) + QStringLiteral("Tessaro4/Bibliothek/");
}

namespace {

QString canonicalFolder(const QString& folder)
{
    // Relative paths are taken against the working directory. canonicalFilePath is empty for a
    // folder that does not exist, so in that case the cleaned spelling is compared.
    const QString cleaned = QDir::cleanPath(QDir(QDir::fromNativeSeparators(folder)).absolutePath());
    const QString canonical = QFileInfo(cleaned).canonicalFilePath();
    return canonical.isEmpty() ? cleaned : canonical;
}

}

bool SameFolder(const QString& first, const QString& second)
{
    // Two blank strings count as the same folder; a blank one against a non-blank one never does.
    if (first.trimmed().isEmpty() || second.trimmed().isEmpty())
        return first.trimmed().isEmpty() && second.trimmed().isEmpty();
    return canonicalFolder(first.trimmed()) == canonicalFolder(second.trimmed());
}

std::optional<QString> AcceptInstallFolder(const QString& text, Prompts& prompts)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // cleanPath removes doubled separators, "." and ".." parts and any trailing slash before
    // WithTrailingSlash is applied.
    const QString folder = WithTrailingSlash(QDir::cleanPath(QDir::fromNativeSeparators(trimmed)));
    if (!QFileInfo(folder).isDir()) {
        const Answer answer = prompts.Ask(Lookup("verzeichnis_anlegen",
            QStringLiteral("Das Verzeichnis existiert nicht. Soll es neu angelegt werden?")));
        if (answer != Answer::Yes)
            return std::nullopt;
        if (!QDir().mkpath(folder)) {
            prompts.ShowNote(Lookup("verzeichnis_nicht_angelegt",
                QStringLiteral("Das Verzeichnis konnte nicht angelegt werden.")));
            return std::nullopt;
        }
    }
    // The write test leaves nothing behind, whatever the folder held before.
    QTemporaryFile probe(folder + QStringLiteral("test-XXXXXX.txt"));
    // QTemporaryFile replaces XXXXXX with a unique part and removes the file when probe goes out
    // of scope.
    if (!probe.open() || probe.write("test", 4) != 4) {
        prompts.ShowNote(Lookup("verzeichnis_nicht_beschreibbar",
            QStringLiteral("Es können keine Daten in das Verzeichnis geschrieben werden.")));
        return std::nullopt;
    }
    return folder;
}

}
