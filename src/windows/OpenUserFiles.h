#pragma once

#include <QStringList>

namespace folianto {

class Baende;
class LibForm;
class Prompts;

// Opens files handed to the program from outside (the command line, the file
// manager, a second start): a passage file opens its volume with the file in
// the marks panel, a selection file opens its volume with the selection in
// force. Files that cannot be opened are named in a problem box; nothing is
// opened twice when the same volume comes again.
void OpenUserFiles(LibForm& library, Baende& baende, Prompts& prompts, const QStringList& paths);

}
