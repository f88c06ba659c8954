#pragma once

namespace folianto {

class Band;
class BandForm;
class Globals;
class NotizenFrame;
class Prompts;
class ThemenFrame;

// Puts the notes panel into the window and binds the "&Notizen" menu and the
// editor's context menu to it. The window asks before unsaved notes go.
NotizenFrame* AddNotesPanel(BandForm& window, Globals& globals, Prompts& prompts);
// Puts the topics panel into the window (for volumes with a topic table) and
// binds the "T&hemen" menu; the best section found is shown in the window.
ThemenFrame* AddTopicsPanel(BandForm& window, Band& band, Globals& globals, Prompts& prompts);
// "Makros": the macro manager; the macro picked goes into the search field
// of the window's search panel as "<name>".
void BindMacroAction(BandForm& window, Prompts& prompts);

}
