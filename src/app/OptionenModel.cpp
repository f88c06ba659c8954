/*
 * Converts between the stored user preferences and the options dialog's values. ReadOptionen
 * copies each preference and clamps it into its control's range; WriteOptionen writes them back
 * and turns list indexes into stored values again. The interval list stores days and the trackbar
 * list stores index + 1, so both directions go through these mappings.
 */
#include "app/OptionenModel.h"

#include "app/GlobalUserData.h"

#include <algorithm>

namespace folianto {

int IntervalIndexOf(int storedDays)
{
    for (std::size_t i = 0; i < IntervalEntries.size(); ++i) {
        if (IntervalEntries[i].days == storedDays)
            return static_cast<int>(i);
    }
    // An unmatched stored value, such as 14 days, shows the first entry, "beim Programmstart".
    return 0;
}

int IntervalDaysAt(int index)
{
    // An index out of range gives the first entry's 0 days.
    if (index < 0 || index >= static_cast<int>(IntervalEntries.size()))
        return IntervalEntries.front().days;
    return IntervalEntries[static_cast<std::size_t>(index)].days;
}

int OptionenValues::storedThumbDim() const
{
    // In fast mode 100 is stored whatever the size field holds; otherwise the field is clamped, so
    // 500 becomes 400.
    return slowerBetter ? std::clamp(thumbDim, MinThumbDim, MaxThumbDim) : FastThumbDim;
}

OptionenValues ReadOptionen(GlobalUserData& user)
{
    OptionenValues values;
    values.autoImages = user.get(UserPrefs::AutoImages);
    values.showHints = user.get(UserPrefs::ShowHints);
    values.imagesNewWindow = user.get(UserPrefs::ImagesNewWindow);
    values.autoLoadMarkers = user.get(UserPrefs::AutoLoadMarkers);
    values.autoSaveMarkers = user.get(UserPrefs::AutoSaveMarkers);

    values.rightJustified = user.get(UserPrefs::PageRightJustified);
    values.originalPagination = user.get(UserPrefs::PageOriginalPagination);
    values.showGreek = user.get(UserPrefs::PageShowGreek);
    values.hardCR = user.get(UserPrefs::PageHardCR);
    values.page.fontName = user.get(UserPrefs::PageFontName);
    values.page.background = user.PageBackColor();
    for (std::size_t i = 0; i < values.page.text.size(); ++i)
        values.page.text[i] = user.PageForeColor(static_cast<int>(i));

    values.slowerBetter = user.get(UserPrefs::UseSmallImages);
    // Clamped so the dialog's controls never receive an out-of-range value from the store.
    values.thumbDim = std::clamp(user.get(UserPrefs::ThumbDim), MinThumbDim, MaxThumbDim);
    values.thumbLineCount = std::clamp(user.get(UserPrefs::ThumbLineCount), 0, MaxThumbLineCount);

    values.autoUpdate = user.AutoUpdate();
    values.intervalIndex = IntervalIndexOf(user.get(UserPrefs::Interval));
    values.autoLoad = user.AutoLoad();

    const int lastIndex = static_cast<int>(TrackbarPositionEntries.size()) - 1;
    // Clamped before the step to an index: a damaged file may hold the smallest int.
    values.trackbarIndex = std::clamp(user.get(UserPrefs::TrackbarPos), 1, lastIndex + 1) - 1;
    return values;
}

void WriteOptionen(const OptionenValues& values, GlobalUserData& user)
{
    user.set(UserPrefs::AutoImages, values.autoImages);
    user.set(UserPrefs::ShowHints, values.showHints);
    user.set(UserPrefs::ImagesNewWindow, values.imagesNewWindow);
    user.set(UserPrefs::AutoLoadMarkers, values.autoLoadMarkers);
    user.set(UserPrefs::AutoSaveMarkers, values.autoSaveMarkers);

    user.set(UserPrefs::PageRightJustified, values.rightJustified);
    user.set(UserPrefs::PageOriginalPagination, values.originalPagination);
    user.set(UserPrefs::PageShowGreek, values.showGreek);
    user.set(UserPrefs::PageHardCR, values.hardCR);
    // An empty font name leaves the stored font unchanged.
    if (!values.page.fontName.isEmpty())
        user.set(UserPrefs::PageFontName, values.page.fontName);
    user.SetPageBackColor(values.page.background);
    for (std::size_t i = 0; i < values.page.text.size(); ++i)
        user.SetPageForeColor(static_cast<int>(i), values.page.text[i]);

    user.set(UserPrefs::UseSmallImages, values.slowerBetter);
    user.set(UserPrefs::ThumbDim, values.storedThumbDim());
    // Clamped again, because the values may have been changed after ReadOptionen.
    user.set(UserPrefs::ThumbLineCount, std::clamp(values.thumbLineCount, 0, MaxThumbLineCount));

    user.SetAutoUpdate(values.autoUpdate);
    user.set(UserPrefs::Interval, IntervalDaysAt(values.intervalIndex));
    user.SetAutoLoad(values.autoLoad);

    const int lastIndex = static_cast<int>(TrackbarPositionEntries.size()) - 1;
    // The index is clamped to 0..4 before the +1, so the store always receives a value from 1 to
    // 5.
    user.set(UserPrefs::TrackbarPos, std::clamp(values.trackbarIndex, 0, lastIndex) + 1);
}

}
