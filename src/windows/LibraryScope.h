#pragma once

#include "windows/SuchbereichFrame.h"

#include <functional>

class QWidget;

namespace folianto {

class Band;
class Baende;
class Globals;
class Prompts;

// What a click on a scope of the library's search panels does first:
// "Alle Bände" shows its notice (until silenced), "Auswahl" opens the volume
// selection dialog and takes the scope only when the dialog is confirmed.
// `openVolumeAt` serves the dialog's double click on a volume.
SuchbereichFrame::ScopeGate LibraryScopeGate(Baende& baende, Globals& globals, Prompts& prompts, QWidget* parent,
    std::function<void(Band* band, int page)> openVolumeAt);

}
