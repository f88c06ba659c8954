#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace folianto {

class Baende;
class Band;
class Globals;
class Prompts;

// The roots among `cdRoots` that hold a volume with its text, read afresh
// (a disc may have been changed).
QStringList FindCDVolumeRoots(const QStringList& cdRoots, Globals* globals);

// The user's pick among several discs: cancel, a root, or read the drives again.
struct CDChoice
{
    enum Kind { Cancel, Root, Rescan } kind = Cancel;
    QString root;
};
using CDChooser = std::function<CDChoice(const QStringList& roots)>;

// Where the volume to start from CD lies: the only CD with a volume, or the
// one the user picks among several; with none, the user is asked to insert
// one and the drives are read again until they cancel. Empty when there is
// no CD drive at all or the user cancelled.
QString PickCDVolume(const QStringList& cdRoots, Globals* globals, Prompts& prompts, const CDChooser& choose);

// What "Von CD starten" does with the volume found on CD.
enum class CDStartOutcome {
    NoVolume,          // no volume with its text on the disc
    AlreadyInstalled,  // its twin is installed: start that one instead
    AlreadyOpenFromCD, // a window from CD shows it already
    NewerSoftware,     // the disc needs a newer program
    Open,
};

struct CDStartDecision
{
    CDStartOutcome outcome = CDStartOutcome::NoVolume;
    QString message; // the message box text; empty for Open
};

// `openFromCD` holds the major numbers shown by the windows opened from CD.
CDStartDecision DecideStartFromCD(Band& cdVolume, Baende& baende, const std::vector<int>& openFromCD,
    int programBuild);

}
