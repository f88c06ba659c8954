// The settings file, edited by hand or by other programs: every preference of
// the options dialog read with its range checks, the page colours, the window
// placement, the recent-files list and the silenced questions; what the dialog
// shows written back unchanged must read back the same.
#include "app/GlobalUserData.h"
#include "app/OptionenModel.h"
#include "app/TQ4Registry.h"

#include "FuzzSupport.h"

#include <cstdlib>

using namespace folianto;

namespace {

void checkRanges(const OptionenValues& values)
{
    if (values.thumbDim < MinThumbDim || values.thumbDim > MaxThumbDim || values.thumbLineCount < 0
        || values.thumbLineCount > MaxThumbLineCount || values.intervalIndex < 0
        || values.intervalIndex >= static_cast<int>(IntervalEntries.size()) || values.trackbarIndex < 0
        || values.trackbarIndex >= static_cast<int>(TrackbarPositionEntries.size()))
        std::abort();
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::EnsureCoreApplication();
    static const QString path = fuzz::ScratchFile(QStringLiteral("Tessaro4.conf"));
    fuzz::Overwrite(path, fuzz::Bytes(data, size));
    TQ4Registry registry(path);
    const ScreenInfoProvider screen = [] { return ScreenInfo { QRect(0, 0, 1024, 768), 32 }; };
    const OptionenValues shown = [&] {
        GlobalUserData user(registry, screen);
        const OptionenValues values = ReadOptionen(user);
        checkRanges(values);
        user.LoadMRU();
        user.LibWindowRect();
        user.MessageSuppressed(QStringLiteral("Frage"));
        user.SaveMRU();
        WriteOptionen(values, user);
        return values;
    }();
    GlobalUserData again(registry, screen);
    OptionenValues reread = ReadOptionen(again);
    OptionenValues expected = shown;
    // Without "Langsamer, besser" the fast size is stored, whatever the field showed.
    if (!shown.slowerBetter)
        reread.thumbDim = expected.thumbDim = 0;
    if (reread != expected)
        std::abort();
    registry.Flush();
    return 0;
}
