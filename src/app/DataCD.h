#pragma once

#include <QString>

namespace folianto {

class Prompts;

// The volume number of the disc whose data folder is given: "CDMajor" of the
// section "Default" of its "tessaro.txt" (1 when absent), or the largest int32
// when the folder holds no such file.
int DataCDVolume(const QString& dataFolder);

// Asks for the data disc of `volumeNumber` until it is in the drive. When the
// user cancels, says that the program ends and asks it to quit. Returns
// whether the right disc is present: callers must not read the disc otherwise.
bool WaitForDataCD(Prompts& prompts, int volumeNumber, const QString& dataFolder);

}
