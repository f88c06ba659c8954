#pragma once

#include <QStringList>
#include <QUrl>

namespace folianto {

class GlobalUserData;
class Prompts;

// Hands addresses and documents to the desktop (browser, mail program, viewer).
class Shell
{
public:
    virtual ~Shell() = default;
    virtual bool Open(const QUrl& url) = 0;
};

bool IsWebAddress(const QString& text);
bool IsRegisterLink(const QString& text);
bool IsStoreAddress(const QString& text);

// A file that must never be started from volume data or links: programs,
// scripts and desktop launchers, by permission bit or by extension.
bool IsExecutableFile(const QString& path);

// Opens a web, ftp or mail address, or a document that lies inside one of
// `allowedFolders`. With `askFirst` the user is asked first ("WebbrowserTQ",
// "Webbrowser", "EMail" or "ShellExec"), unless silenced. Executables are
// never started. Returns true when the target was handed to the desktop.
bool OpenWithShell(Prompts& prompts, GlobalUserData& userData, Shell& shell, bool askFirst,
    const QString& target, const QStringList& allowedFolders = {});

}
