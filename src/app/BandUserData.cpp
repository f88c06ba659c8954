/*
 * Reads and writes one volume's settings in the settings store, with the volume's folder name as
 * the section. Each getter reads with the preference's default and each setter uses
 * write-if-changed with that same default, so no value is held here. Window and compact placements
 * are measured against the screen's work area, and the marker file default comes from the volume
 * number.
 */
#include "app/BandUserData.h"

#include "app/GlobalUserData.h"
#include "app/Globals.h"
#include "app/TQ4Registry.h"

#include <cstdlib>

namespace folianto {

BandUserData::BandUserData(Globals& globals, QString folderName, int volumeNumber)
    : m_globals(globals)
    , m_folderName(std::move(folderName))
    , m_volumeNumber(volumeNumber)
{
}

// Points the object at another volume; since no value is kept here, the next read already comes
// from the new section.
void BandUserData::setIdentity(const QString& folderName, int volumeNumber)
{
    m_folderName = folderName;
    m_volumeNumber = volumeNumber;
}

bool BandUserData::get(BoolPref pref) const
{
    return m_globals.Registry().ReadBoolDefault(m_folderName, QString::fromLatin1(pref.name), pref.def);
}

int BandUserData::get(IntPref pref) const
{
    return m_globals.Registry().ReadIntegerDefault(m_folderName, QString::fromLatin1(pref.name), pref.def);
}

QString BandUserData::get(StringPref pref) const
{
    return m_globals.Registry().ReadStringDefault(
        m_folderName, QString::fromLatin1(pref.name), QString::fromLatin1(pref.def));
}

void BandUserData::set(BoolPref pref, bool value)
{
    m_globals.Registry().WriteBoolIfChanged(m_folderName, QString::fromLatin1(pref.name), value, pref.def);
}

void BandUserData::set(IntPref pref, int value)
{
    m_globals.Registry().WriteIntegerIfChanged(m_folderName, QString::fromLatin1(pref.name), value, pref.def);
}

void BandUserData::set(StringPref pref, const QString& value)
{
    m_globals.Registry().WriteStringIfChanged(
        m_folderName, QString::fromLatin1(pref.name), value, QString::fromLatin1(pref.def));
}

QRect BandUserData::WindowRect() const
{
    // With a work area of 0,0,1920x1080, missing values give left 50, top 50, width 1820, height
    // 980.
    return ReadPlacement(m_globals.Registry(), m_folderName, QStringLiteral("Window"), m_globals.Screen().workArea, 50);
}

void BandUserData::SetWindowRect(const QRect& rect)
{
    WritePlacement(m_globals.Registry(), m_folderName, QStringLiteral("Window"), m_globals.Screen().workArea, rect);
}

QRect BandUserData::CompactRect() const
{
    // Offset 100 here: the same work area gives 100,100,1720x880 by default.
    return ReadPlacement(
        m_globals.Registry(), m_folderName, QStringLiteral("Compact"), m_globals.Screen().workArea, 100);
}

void BandUserData::SetCompactRect(const QRect& rect)
{
    WritePlacement(m_globals.Registry(), m_folderName, QStringLiteral("Compact"), m_globals.Screen().workArea, rect);
}

QString DefaultMarkerFileName(int volumeNumber)
{
    // At least two digits, zero-padded and without sign: 7 gives "07", -12 gives "12", 123 gives
    // "123".
    const QString number = QStringLiteral("%1").arg(std::abs(static_cast<long long>(volumeNumber)), 2, 10, QLatin1Char('0'));
    const QString extension = (volumeNumber < 0 ? QStringLiteral("tqx") : QStringLiteral("tq")) + number;
    // Only five characters of the extension are kept: -123 gives "tqx123", cut to "tqx12"; 123
    // gives "Stellen.tq123".
    return QStringLiteral("Stellen.") + extension.left(5);
}

QString BandUserData::LastMarkerFilename() const
{
    // The default follows the current marker path, and the write below compares against the same
    // default.
    return m_globals.Registry().ReadStringDefault(m_folderName, QStringLiteral("LastMarkerFilename"),
        m_globals.GetMarkerPath() + DefaultMarkerFileName(m_volumeNumber));
}

void BandUserData::SetLastMarkerFilename(const QString& fileName)
{
    m_globals.Registry().WriteStringIfChanged(m_folderName, QStringLiteral("LastMarkerFilename"), fileName,
        m_globals.GetMarkerPath() + DefaultMarkerFileName(m_volumeNumber));
}

QString BandUserData::TabVisibleColumns(const QString& tableName) const
{
    // One value per table, such as "TabVisibleColumns_" + "Lemmata"; an empty string when none was
    // stored.
    return m_globals.Registry().ReadStringDefault(m_folderName, QStringLiteral("TabVisibleColumns_") + tableName, {});
}

void BandUserData::SetTabVisibleColumns(const QString& tableName, const QString& columns)
{
    m_globals.Registry().WriteStringIfChanged(
        m_folderName, QStringLiteral("TabVisibleColumns_") + tableName, columns, {});
}

}
