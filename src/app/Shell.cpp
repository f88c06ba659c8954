/*
 * Sorts link targets by their scheme prefix and opens them through the Shell interface.
 * OpenWithShell separates web or ftp addresses, mail addresses and local files. A local file,
 * whether given as a path or a file: URL, must not count as executable and must resolve inside one
 * of the allowed folders. With askFirst it asks through AskOnce under a question name chosen by
 * the kind of target, and only after agreement calls Shell::Open.
 */
#include "app/Shell.h"

#include "app/AskOnce.h"
#include "app/Paths.h"

#include <QFileInfo>

namespace folianto {

bool IsWebAddress(const QString& text)
{
    const QString lower = text.toLower();
    return lower.startsWith(QLatin1String("http:")) || lower.startsWith(QLatin1String("https:"))
        || lower.startsWith(QLatin1String("ftp:")) || lower.startsWith(QLatin1String("mailto:"));
}

bool IsRegisterLink(const QString& text)
{
    return text.toLower().startsWith(QLatin1String("file:///reg_"));
}

bool IsStoreAddress(const QString& text)
{
    // Unlike the other checks, this one is case-sensitive.
    return text.startsWith(QLatin1String("wa://"));
}

bool IsExecutableFile(const QString& path)
{
    static const QStringList extensions = { "exe", "com", "bat", "cmd", "pif", "scr", "msi", "vbs", "js",
        "jse", "wsf", "ps1", "sh", "bash", "csh", "zsh", "py", "pl", "rb", "jar", "desktop", "appimage",
        "run", "bin", "lnk", "reg", "hta", "cpl", "dll", "so" };
    const QFileInfo info(path);
    // A listed extension is refused on its own, even for a file that does not exist. Otherwise
    // only an existing file with execute permission counts.
    if (extensions.contains(info.suffix().toLower()))
        return true;
    return info.exists() && info.isFile() && info.isExecutable();
}

namespace {

bool insideAny(const QString& path, const QStringList& folders)
{
    // The canonical path resolves links and ".." segments, and it is empty for a missing file, so
    // a missing file is never inside a folder.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        return false;
    for (const QString& folder : folders) {
        const QString root = QFileInfo(folder).canonicalFilePath();
        // The trailing slash keeps "/data/vol" from matching "/data/vol2/a.pdf".
        if (!root.isEmpty() && canonical.startsWith(WithTrailingSlash(root)))
            return true;
    }
    return false;
}

}

bool OpenWithShell(Prompts& prompts, GlobalUserData& userData, Shell& shell, bool askFirst,
    const QString& target, const QStringList& allowedFolders)
{
    const QString lower = target.toLower();
    // Web and ftp addresses go to the browser with the same question.
    const bool web = lower.startsWith(QLatin1String("http:")) || lower.startsWith(QLatin1String("https:"))
        || lower.startsWith(QLatin1String("ftp:"));
    const bool mail = lower.startsWith(QLatin1String("mailto:"));

    QUrl url;
    if (web || mail) {
        url = QUrl(target);
    } else {
        // A file: URL is turned into a path first, so it passes the same checks as a plain path.
        const QString path = target.startsWith(QLatin1String("file:")) ? QUrl(target).toLocalFile() : target;
        // With no allowed folders, every local file is refused.
        if (IsExecutableFile(path) || !insideAny(path, allowedFolders))
            return false;
        url = QUrl::fromLocalFile(path);
    }
    // An invalid URL is refused before the user is asked anything.
    if (!url.isValid())
        return false;

    if (askFirst) {
        bool agreed = false;
        if (web) {
            // Addresses on the maker's own site get a question of their own, so each question can
            // be silenced separately.
            const bool ours = lower.startsWith(MakerWebSite.toLower());
            agreed = AskOnce(prompts, userData, ours ? QStringLiteral("WebbrowserTQ") : QStringLiteral("Webbrowser"),
                target);
        } else if (mail) {
            agreed = AskOnce(prompts, userData, QStringLiteral("EMail"), target);
        } else {
            // The file's extension goes into the question text.
            const QString suffix = QStringLiteral(" \"") + QFileInfo(url.toLocalFile()).suffix()
                + QStringLiteral("\" verknüpft ist?");
            agreed = AskOnce(prompts, userData, QStringLiteral("ShellExec"), {}, suffix);
        }
        if (!agreed)
            return false;
    }
    return shell.Open(url);
}

}
