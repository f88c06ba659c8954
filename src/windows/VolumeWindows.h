#pragma once

namespace folianto {

class Band;
class BandForm;
class Globals;
class LibForm;
class Prompts;

// A volume window for the volume, with its contents panel in the left pane:
// choosing an entry shows its page, the tree follows the pages shown, and the
// window's selection commands act on the panel's check boxes.
// A volume read straight from CD (`fromCD`) gets the window's CD handling.
BandForm* MakeVolumeWindow(Globals& globals, Prompts& prompts, Band& band, bool fromCD = false);

// The library opens such windows, for installed volumes and from CD, and asks
// them for pages.
void ConnectVolumeWindows(LibForm& library, Globals& globals, Prompts& prompts);

}
