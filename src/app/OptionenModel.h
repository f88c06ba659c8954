#pragma once

#include "app/PageScheme.h"

#include <QString>

#include <array>

namespace folianto {

class GlobalUserData;

// One entry of the update interval list: its text and the days stored for it.
struct IntervalEntry
{
    const char* text;
    int days;
};

inline constexpr std::array<IntervalEntry, 6> IntervalEntries = { {
    { "beim Programmstart", 0 },
    { "jeden Tag", 1 },
    { "alle 2 Tage", 2 },
    { "alle 3 Tage", 3 },
    { "jede Woche", 7 },
    { "jeden Monat", 30 },
} };

// The list entry showing a stored interval; a value that is none of the
// entries' shows the first one.
int IntervalIndexOf(int storedDays);
// The days stored for a list entry (an index out of range counts as the first).
int IntervalDaysAt(int index);

// Choices of "Position des Schiebereglers", in list order; the stored value is
// the list index + 1.
inline constexpr std::array<const char*, 5> TrackbarPositionEntries = { "links", "rechts", "oben", "unten",
    "verborgen" };

// What the thumbnails are, when "Schnell, 100 Pixel" is chosen.
inline constexpr int FastThumbDim = 100;
inline constexpr int MinThumbDim = 10;
inline constexpr int MaxThumbDim = 400;
inline constexpr int MaxThumbLineCount = 20;

// Everything "Bandübergreifende Optionen" edits, as the dialog's controls hold
// it. Reading it from the preferences and writing it back is all the dialog's
// OK and Cancel amount to, so both live here and are tested without a window.
struct OptionenValues
{
    // "Programm"
    bool autoImages = true;
    bool showHints = true;
    bool imagesNewWindow = false;
    bool autoLoadMarkers = true;
    bool autoSaveMarkers = true;
    // "Seite"
    bool rightJustified = true;
    bool originalPagination = false;
    bool showGreek = true;
    bool hardCR = false;
    PageScheme page; // the working copy of font and colours
    // "Bildvorschau": "Langsamer, besser" stands for "UseSmallImages" true.
    bool slowerBetter = false;
    int thumbDim = FastThumbDim; // the size field
    int thumbLineCount = 2;
    // "Updates"
    bool autoUpdate = false;
    int intervalIndex = 0;
    bool autoLoad = false;
    // "Diverses"
    int trackbarIndex = 1;

    bool operator==(const OptionenValues&) const = default;

    // The size field and its label are usable only with "Langsamer, besser".
    bool thumbSizeEnabled() const { return slowerBetter; }
    // The interval list and "AutoLoad" are usable only with the automatic check.
    bool updateDetailsEnabled() const { return autoUpdate; }
    // The thumbnail size stored on OK.
    int storedThumbDim() const;
};

// The controls as the preferences set them when the dialog opens. Values out
// of a control's range are brought into it.
OptionenValues ReadOptionen(GlobalUserData& user);

// OK: every preference the dialog shows is written (each under the store's
// rule, so values equal to their default are not added). "AutoUpdate" and
// "AutoLoad" go through their cached accessors, so that an update run started
// later in this session sees the new switches.
void WriteOptionen(const OptionenValues& values, GlobalUserData& user);

}
