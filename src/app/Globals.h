#pragma once

#include "app/GlobalUserData.h"
#include "app/ScreenInfo.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace folianto {

class TQ4Registry;

// Where the process finds the user's documents, the mounted discs and the screen.
// Tests replace each of them.
struct GlobalsEnvironment
{
    QString documentsFolder; // empty: the desktop's documents folder
    QString mountsFile = QStringLiteral("/proc/self/mounts");
    ScreenInfoProvider screen = PrimaryScreenInfo;
};

// The one settings object of the process: installation folder, user folders,
// CD roots and the generic integers of the section "Global". It owns the user
// preferences, which it loads when created and saves when destroyed.
class Globals
{
public:
    static constexpr const char* Section = "Global";

    Globals(TQ4Registry& registry, GlobalsEnvironment environment = {});
    ~Globals();
    Globals(const Globals&) = delete;
    Globals& operator=(const Globals&) = delete;

    // The most recently created instance that still exists.
    static Globals& instance();
    static bool exists();

    QString GetHDPath();
    void SetHDPath(const QString& path);

    // Documents folder + "Tessaro4/".
    QString UserFolder() const;
    QString GetNotesPath();
    void SetNotesPath(const QString& path);
    QString GetMarkerPath();
    void SetMarkerPath(const QString& path);
    QString GetThemesPath();
    void SetThemesPath(const QString& path);
    QString GetAuswahlPath();
    void SetAuswahlPath(const QString& path);

    // Creates the four user folders with their parents; failures are left to the
    // file operations that later use them.
    void CreateUserFolders();

    // Mount points standing for the CD-ROM drives, determined once per process.
    QStringList GetCDDrives();
    bool IsOnCD(const QString& path);

    int ReadGlobalInteger(const QString& name, int def) const;
    void WriteGlobalInteger(const QString& name, int value);

    GlobalUserData& UserData() { return *m_userData; }
    TQ4Registry& Registry() const { return m_registry; }
    ScreenInfo Screen() const { return m_environment.screen(); }

private:
    QString resolveFolder(QString& field, const char* valueName, const char* defaultSubfolder);
    void storeFolder(QString& field, const char* valueName, const QString& path);

    TQ4Registry& m_registry;
    GlobalsEnvironment m_environment;
    QString m_hdPath;
    std::optional<QStringList> m_cdDrives;
    QString m_notesPath;
    QString m_markerPath;
    QString m_themesPath;
    QString m_auswahlPath;
    std::unique_ptr<GlobalUserData> m_userData;
};

}
