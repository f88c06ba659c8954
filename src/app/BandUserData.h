#pragma once

#include "app/Preference.h"

#include <QRect>
#include <QString>

namespace folianto {

class Globals;

namespace BandPrefs {
inline constexpr StringPref LemmataGroupsChecked { "LemmataGroupsChecked", "" };
inline constexpr BoolPref WindowMaximized { "WindowMaximized", false };
inline constexpr BoolPref InSelection { "InSelection", false };
inline constexpr IntPref PageCount { "PageCount", 0 };
inline constexpr IntPref Bookmark { "Bookmark", 1 };
}

// The state of one volume, kept in the section named after its folder. Never
// cached: every access goes to the store.
class BandUserData
{
public:
    BandUserData(Globals& globals, QString folderName, int volumeNumber);

    void setIdentity(const QString& folderName, int volumeNumber);
    const QString& section() const { return m_folderName; }

    bool get(BoolPref pref) const;
    int get(IntPref pref) const;
    QString get(StringPref pref) const;
    void set(BoolPref pref, bool value);
    void set(IntPref pref, int value);
    void set(StringPref pref, const QString& value);

    QRect WindowRect() const;
    void SetWindowRect(const QRect& rect);
    QRect CompactRect() const;
    void SetCompactRect(const QRect& rect);

    // The last passage file of the volume; by default "Stellen.tq07" (volume 7)
    // or "Stellen.tqx12" (volume -12) in the passage folder.
    QString LastMarkerFilename() const;
    void SetLastMarkerFilename(const QString& fileName);

    QString TabVisibleColumns(const QString& tableName) const;
    void SetTabVisibleColumns(const QString& tableName, const QString& columns);

private:
    Globals& m_globals;
    QString m_folderName;
    int m_volumeNumber;
};

// The passage file name a volume gets when none was used before.
QString DefaultMarkerFileName(int volumeNumber);

}
