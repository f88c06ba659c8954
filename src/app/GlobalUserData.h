#pragma once

#include "app/Colours.h"
#include "app/MRUList.h"
#include "app/Preference.h"
#include "app/ScreenInfo.h"

#include <QRect>
#include <QString>

#include <optional>

namespace folianto {

class TQ4Registry;

// Preferences of the section "User" that have a fixed default. Values whose
// default depends on the screen have their own accessors.
namespace UserPrefs {
inline constexpr BoolPref AutoImages { "AutoImages", true };
inline constexpr BoolPref AutoLoadMarkers { "AutoLoadMarkers", true };
inline constexpr BoolPref AutoSaveMarkers { "AutoSaveMarkers", true };
inline constexpr BoolPref ImagesNewWindow { "ImagesNewWindow", false };
inline constexpr StringPref PageFontName { "PageFontName", "Times New Roman" };
inline constexpr BoolPref PageHardCR { "PageHardCR", false };
inline constexpr BoolPref PageRightJustified { "PageRightJustified", true };
inline constexpr BoolPref PageShowGreek { "PageShowGreek", true };
inline constexpr BoolPref PageOriginalPagination { "PageOriginalPagination", false };
inline constexpr BoolPref ShowHints { "ShowHints", true };
inline constexpr IntPref TrackbarPos { "TrackbarPos", 2 };
inline constexpr StringPref ImageEditor { "ImageEditor", "" };
inline constexpr IntPref ThumbDim { "ThumbDim", 100 };
inline constexpr BoolPref UseSmallImages { "UseSmallImages", false };
inline constexpr IntPref ThumbLineCount { "ThumbLineCount", 2 };
inline constexpr IntPref Interval { "Interval", 0 };
inline constexpr IntPref LastDateChecked { "LastDateChecked", 0 };
inline constexpr IntPref LastVersion { "LastVersion", 0 };
inline constexpr BoolPref LibWindowMaximized { "LibWindowMaximized", false };
inline constexpr BoolPref GindexInstalled { "GindexInstalled", false };
}

// The user's preferences (section "User"). Every value is read from the store
// on each access, so a change made anywhere is seen by the next read; only the
// MRU list and the two update switches are kept in memory.
class GlobalUserData
{
public:
    static constexpr const char* Section = "User";

    GlobalUserData(TQ4Registry& registry, ScreenInfoProvider screen);
    ~GlobalUserData();
    GlobalUserData(const GlobalUserData&) = delete;
    GlobalUserData& operator=(const GlobalUserData&) = delete;

    bool get(BoolPref pref) const;
    int get(IntPref pref) const;
    QString get(StringPref pref) const;
    void set(BoolPref pref, bool value);
    void set(IntPref pref, int value);
    void set(StringPref pref, const QString& value);

    // Text colours 0-10 of the page painter.
    WinColour PageForeColor(int index) const;
    void SetPageForeColor(int index, WinColour colour);
    // Cream, or the system window colour on screens with 256 colours or fewer.
    WinColour PageBackColor() const;
    void SetPageBackColor(WinColour colour);

    QRect LibWindowRect() const;
    void SetLibWindowRect(const QRect& rect);

    // "AutoUpdate" and "AutoLoad" are read once and then kept.
    bool AutoUpdate();
    void SetAutoUpdate(bool value);
    bool AutoLoad();
    void SetAutoLoad(bool value);

    // The "MX" + message name switch of questions the user silenced for good.
    bool MessageSuppressed(const QString& messageName) const;
    void SetMessageSuppressed(const QString& messageName, bool suppressed);

    MRUList& MRU() { return m_mru; }
    void LoadMRU();
    // Writes the list and removes older "MRUList" values beyond its count.
    void SaveMRU();

    TQ4Registry& registry() const { return m_registry; }
    ScreenInfo screen() const { return m_screen(); }

private:
    bool cachedBool(std::optional<bool>& cache, BoolPref pref);
    void setCachedBool(std::optional<bool>& cache, BoolPref pref, bool value);

    TQ4Registry& m_registry;
    ScreenInfoProvider m_screen;
    MRUList m_mru;
    std::optional<bool> m_autoUpdate;
    std::optional<bool> m_autoLoad;
};

// Window placement values "<prefix>Left/Top/Width/Height": read with the work
// area moved in by `offset` and shrunk by twice that, written against the bare
// work area (so storing the bare area into an empty store writes nothing).
QRect ReadPlacement(const TQ4Registry& registry, const QString& section, const QString& prefix,
    const QRect& workArea, int offset);
void WritePlacement(TQ4Registry& registry, const QString& section, const QString& prefix,
    const QRect& workArea, const QRect& rect);

}
