/*
 * Holds the application-wide user settings in the "User" section of the settings store. Typed get
 * and set read with the preference's default and write through write-if-changed. Colour defaults
 * come from tables or from the screen's colour depth at each call. Two switches are kept in
 * std::optional after their first read, and the MRU list is loaded by the constructor and written
 * back by SaveMRU, which also removes stale entries. ReadPlacement and WritePlacement turn four
 * Left/Top/Width/Height values into a rectangle and back.
 */
#include "app/GlobalUserData.h"

#include "app/TQ4Registry.h"

namespace folianto {

namespace {

const QString UserSection = QString::fromLatin1(GlobalUserData::Section);
const QString MRUPrefix = QStringLiteral("MRUList");

QString name(const char* text)
{
    return QString::fromLatin1(text);
}

}

GlobalUserData::GlobalUserData(TQ4Registry& registry, ScreenInfoProvider screen)
    : m_registry(registry)
    , m_screen(std::move(screen))
{
    // The registry must already be readable when this object is built, since the list is filled
    // here.
    LoadMRU();
}

GlobalUserData::~GlobalUserData() = default;

bool GlobalUserData::get(BoolPref pref) const
{
    return m_registry.ReadBoolDefault(UserSection, name(pref.name), pref.def);
}

int GlobalUserData::get(IntPref pref) const
{
    return m_registry.ReadIntegerDefault(UserSection, name(pref.name), pref.def);
}

QString GlobalUserData::get(StringPref pref) const
{
    return m_registry.ReadStringDefault(UserSection, name(pref.name), QString::fromLatin1(pref.def));
}

void GlobalUserData::set(BoolPref pref, bool value)
{
    m_registry.WriteBoolIfChanged(UserSection, name(pref.name), value, pref.def);
}

void GlobalUserData::set(IntPref pref, int value)
{
    m_registry.WriteIntegerIfChanged(UserSection, name(pref.name), value, pref.def);
}

void GlobalUserData::set(StringPref pref, const QString& value)
{
    m_registry.WriteStringIfChanged(UserSection, name(pref.name), value, QString::fromLatin1(pref.def));
}

WinColour GlobalUserData::PageForeColor(int index) const
{
    // An index outside 0-10 gives the first default colour without touching the store;
    // SetPageForeColor ignores such an index.
    if (index < 0 || index >= static_cast<int>(DefaultTextColours.size()))
        return DefaultTextColours[0];
    // Value names run from "PageForeColors0" to "PageForeColors10"; each colour is stored as an
    // int.
    return static_cast<WinColour>(m_registry.ReadIntegerDefault(UserSection,
        QStringLiteral("PageForeColors%1").arg(index), static_cast<int>(DefaultTextColours[index])));
}

void GlobalUserData::SetPageForeColor(int index, WinColour colour)
{
    if (index < 0 || index >= static_cast<int>(DefaultTextColours.size()))
        return;
    m_registry.WriteIntegerIfChanged(UserSection, QStringLiteral("PageForeColors%1").arg(index),
        static_cast<int>(colour), static_cast<int>(DefaultTextColours[index]));
}

WinColour GlobalUserData::PageBackColor() const
{
    // The default follows the colour depth at the time of the call: at 8 bits or fewer it is
    // SystemWindowColour.
    const WinColour def = UIColours(screen().colourDepth).volumeWithText;
    return static_cast<WinColour>(
        m_registry.ReadIntegerDefault(UserSection, QStringLiteral("PageBackColor"), static_cast<int>(def)));
}

void GlobalUserData::SetPageBackColor(WinColour colour)
{
    const WinColour def = UIColours(screen().colourDepth).volumeWithText;
    m_registry.WriteIntegerIfChanged(
        UserSection, QStringLiteral("PageBackColor"), static_cast<int>(colour), static_cast<int>(def));
}

QRect GlobalUserData::LibWindowRect() const
{
    return ReadPlacement(m_registry, UserSection, QStringLiteral("LibWindow"), screen().workArea, 50);
}

void GlobalUserData::SetLibWindowRect(const QRect& rect)
{
    WritePlacement(m_registry, UserSection, QStringLiteral("LibWindow"), screen().workArea, rect);
}

bool GlobalUserData::cachedBool(std::optional<bool>& cache, BoolPref pref)
{
    // Read from the store only on first use; after that, a change written with set() under the
    // same name is not seen here.
    if (!cache)
        cache = get(pref);
    return *cache;
}

void GlobalUserData::setCachedBool(std::optional<bool>& cache, BoolPref pref, bool value)
{
    // The cache is set before the store, so the next read returns the new value without a store
    // access.
    cache = value;
    set(pref, value);
}

bool GlobalUserData::AutoUpdate()
{
    return cachedBool(m_autoUpdate, { "AutoUpdate", false });
}

void GlobalUserData::SetAutoUpdate(bool value)
{
    setCachedBool(m_autoUpdate, { "AutoUpdate", false }, value);
}

bool GlobalUserData::AutoLoad()
{
    return cachedBool(m_autoLoad, { "AutoLoad", false });
}

void GlobalUserData::SetAutoLoad(bool value)
{
    setCachedBool(m_autoLoad, { "AutoLoad", false }, value);
}

bool GlobalUserData::MessageSuppressed(const QString& messageName) const
{
    // The value name is "MX" followed by the message name; an unset value means not suppressed.
    return m_registry.ReadBoolDefault(UserSection, QStringLiteral("MX") + messageName, false);
}

void GlobalUserData::SetMessageSuppressed(const QString& messageName, bool suppressed)
{
    m_registry.WriteBoolIfChanged(UserSection, QStringLiteral("MX") + messageName, suppressed, false);
}

void GlobalUserData::LoadMRU()
{
    m_mru.clear();
    // The settings file may have been edited: no more entries than the list keeps.
    for (int i = 0; i < m_mru.maxCount(); ++i) {
        const QString entry = m_registry.ReadStringDefault(UserSection, MRUPrefix + QString::number(i), {});
        if (entry.isEmpty())
            break;
        m_mru.append(entry);
    }
}

void GlobalUserData::SaveMRU()
{
    const QStringList& entries = m_mru.entries();
    for (int i = 0; i < entries.size(); ++i)
        m_registry.WriteStringIfChanged(UserSection, MRUPrefix + QString::number(i), entries[i], {});
    // Values beyond the count would come back at the next load once the list
    // is shorter than before; remove them.
    for (int i = static_cast<int>(entries.size());; ++i) {
        const QString valueName = MRUPrefix + QString::number(i);
        if (!m_registry.hasValue(UserSection, valueName))
            break;
        m_registry.DeleteValue(UserSection, valueName);
    }
}

QRect ReadPlacement(const TQ4Registry& registry, const QString& section, const QString& prefix,
    const QRect& workArea, int offset)
{
    // Example, work area 0,0,1920x1080 and offset 50: missing values give left 50, top 50, width
    // 1820, height 980.
    const int left = registry.ReadIntegerDefault(section, prefix + QStringLiteral("Left"), workArea.left() + offset);
    const int top = registry.ReadIntegerDefault(section, prefix + QStringLiteral("Top"), workArea.top() + offset);
    const int width
        = registry.ReadIntegerDefault(section, prefix + QStringLiteral("Width"), workArea.width() - 2 * offset);
    const int height
        = registry.ReadIntegerDefault(section, prefix + QStringLiteral("Height"), workArea.height() - 2 * offset);
    return QRect(left, top, width, height);
}

void WritePlacement(TQ4Registry& registry, const QString& section, const QString& prefix,
    const QRect& workArea, const QRect& rect)
{
    // Each value is written with the matching work-area value as its default.
    registry.WriteIntegerIfChanged(section, prefix + QStringLiteral("Left"), rect.left(), workArea.left());
    registry.WriteIntegerIfChanged(section, prefix + QStringLiteral("Top"), rect.top(), workArea.top());
    registry.WriteIntegerIfChanged(section, prefix + QStringLiteral("Width"), rect.width(), workArea.width());
    registry.WriteIntegerIfChanged(section, prefix + QStringLiteral("Height"), rect.height(), workArea.height());
}

}
