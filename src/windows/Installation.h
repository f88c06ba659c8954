#pragma once

namespace folianto {

class Baende;
class Globals;
class LibForm;
class Prompts;

// The library window's installation dialogs: the wizard of "Band hinzufügen"
// and "Datenpaket hinzufügen", the properties dialog and the choice among
// several discs for "Von CD starten".
void ConnectInstallation(LibForm& library, Globals& globals, Baende& baende, Prompts& prompts);

}
