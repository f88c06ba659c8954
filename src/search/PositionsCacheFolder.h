#pragma once

#include <QString>

namespace folianto {

// The folder of word-position cache files ("positions-*.pos", one per
// index), kept within a size: the files used longest ago go first. A file's
// time of change is its last use (set when it is written or read), so the
// order survives a restart and is shared by every window and tool.
class PositionsCacheFolder
{
public:
    // What the reader keeps when nothing else is said: several large volumes.
    static constexpr qint64 DefaultLimit = qint64 { 1024 } * 1024 * 1024;

    // Marks the cache file as used now.
    static void MarkUsed(const QString& file);
    // Removes the cache files of `folder` used longest ago until the rest
    // take at most `limit` bytes. `keep` (the file just written or read)
    // stays even when it alone is larger. Files of other names are left alone.
    static void Trim(const QString& folder, qint64 limit, const QString& keep);
};

}
