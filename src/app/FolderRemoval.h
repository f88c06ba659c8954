#pragma once

#include <QString>

namespace folianto {

// Deletes a folder with everything in it, but only when its real path lies
// strictly inside `root` (never the root itself, never a place a link leads
// to). False when it was refused or not everything could be deleted.
bool RemoveFolderInside(const QString& folder, const QString& root);

}
