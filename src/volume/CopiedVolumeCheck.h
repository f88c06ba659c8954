#pragma once

#include <QString>

namespace folianto {

// Opens a freshly copied volume folder once, the way the reader will, before
// it may take the place of an installed one: its information file names the
// expected volume, its page text has pages and every page record lies within
// the file, and each full-text index it carries opens. Returns what is wrong
// in German, or nothing when the volume opens.
QString CheckCopiedVolume(const QString& folder, int expectedVolumeNumber);

}

namespace folianto {

// What keeps a file of a disc from being copied, in German, or nothing: it
// must be a regular file, or a link to one that stays inside `discRoot`.
QString DiscFileProblem(const QString& path, const QString& discRoot);

}
