/*
 * Holds the process-wide settings kept in the registry's "Global" section: folder paths are read
 * on first use, cached, and written back together with the cache when set. The constructor fills
 * empty environment fields with desktop defaults, creates the user preferences and registers
 * itself as the static instance; the destructor saves the recent-entry lists first. CD mount
 * points are detected from the mounts file once and then reused. The registry passed in must
 * outlive the object, since the getters, setters and destructor all go through it.
 */
#include "app/Globals.h"

#include "app/CDRoots.h"
#include "app/Paths.h"
#include "app/TQ4Registry.h"

#include <QDir>
#include <QStandardPaths>

#include <cassert>

namespace folianto {

namespace {

// Set by each constructor, and cleared only by the destructor of the object it still points to.
Globals* s_instance = nullptr;
const QString GlobalSection = QString::fromLatin1(Globals::Section);

}

Globals::Globals(TQ4Registry& registry, GlobalsEnvironment environment)
    : m_registry(registry)
    , m_environment(std::move(environment))
{
    // Defaults are settled before the user data is created, because the user data is handed the
    // screen provider.
    if (m_environment.documentsFolder.isEmpty())
        m_environment.documentsFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!m_environment.screen)
        m_environment.screen = PrimaryScreenInfo;
    m_userData = std::make_unique<GlobalUserData>(m_registry, m_environment.screen);
    s_instance = this;
}

Globals::~Globals()
{
    // Saved while the registry is still reachable; the user data is released before the instance
    // is unregistered.
    m_userData->SaveMRU();
    m_userData.reset();
    if (s_instance == this)
        s_instance = nullptr;
}

Globals& Globals::instance()
{
    assert(s_instance);
    return *s_instance;
}

bool Globals::exists()
{
    return s_instance != nullptr;
}

QString Globals::GetHDPath()
{
    // The registry is read only while the cache is empty; SetHDPath replaces the cache and the
    // stored value together.
    if (m_hdPath.isEmpty())
        m_hdPath = WithTrailingSlash(m_registry.ReadStringDefault(GlobalSection, QStringLiteral("HDPath"), {}));
    return m_hdPath;
}

void Globals::SetHDPath(const QString& path)
{
    m_hdPath = WithTrailingSlash(path);
    m_registry.WriteString(GlobalSection, QStringLiteral("HDPath"), m_hdPath);
}

QString Globals::UserFolder() const
{
    return WithTrailingSlash(m_environment.documentsFolder) + QStringLiteral("Tessaro4/");
}

QString Globals::resolveFolder(QString& field, const char* valueName, const char* defaultSubfolder)
{
    if (field.isEmpty()) {
        // The default applies only to the registry read: documents "/home/u/Documents" gives
        // "/home/u/Documents/Tessaro4/Notizen/" for the notes.
        const QString def = UserFolder() + QString::fromLatin1(defaultSubfolder);
        field = WithTrailingSlash(m_registry.ReadStringDefault(GlobalSection, QString::fromLatin1(valueName), def));
    }
    return field;
}

void Globals::storeFolder(QString& field, const char* valueName, const QString& path)
{
    field = WithTrailingSlash(path);
    m_registry.WriteString(GlobalSection, QString::fromLatin1(valueName), field);
}

QString Globals::GetNotesPath()
{
    return resolveFolder(m_notesPath, "NotesPath", "Notizen/");
}

void Globals::SetNotesPath(const QString& path)
{
    storeFolder(m_notesPath, "NotesPath", path);
}

QString Globals::GetMarkerPath()
{
    return resolveFolder(m_markerPath, "MarkerPath", "Stellen/");
}

void Globals::SetMarkerPath(const QString& path)
{
    storeFolder(m_markerPath, "MarkerPath", path);
}

QString Globals::GetThemesPath()
{
    return resolveFolder(m_themesPath, "ThemesPath", "Themen/");
}

void Globals::SetThemesPath(const QString& path)
{
    storeFolder(m_themesPath, "ThemesPath", path);
}

QString Globals::GetAuswahlPath()
{
    return resolveFolder(m_auswahlPath, "AuswahlPath", "Auswahlen/");
}

void Globals::SetAuswahlPath(const QString& path)
{
    storeFolder(m_auswahlPath, "AuswahlPath", path);
}

void Globals::CreateUserFolders()
{
    // Each getter resolves and caches its folder; the result of mkpath is ignored.
    for (const QString& folder : { GetNotesPath(), GetMarkerPath(), GetThemesPath(), GetAuswahlPath() })
        QDir().mkpath(folder);
}

QStringList Globals::GetCDDrives()
{
    // The optional tells "not yet detected" apart from "no drives found", so an empty result is
    // cached too and detection runs once.
    if (!m_cdDrives)
        m_cdDrives = DetectCDRoots(m_environment.mountsFile);
    return *m_cdDrives;
}

bool Globals::IsOnCD(const QString& path)
{
    return IsInsideCDRoot(path, GetCDDrives());
}

int Globals::ReadGlobalInteger(const QString& name, int def) const
{
    return m_registry.ReadIntegerDefault(GlobalSection, name, def);
}

void Globals::WriteGlobalInteger(const QString& name, int value)
{
    m_registry.WriteInteger(GlobalSection, name, value);
}

}
