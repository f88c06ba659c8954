/*
 * Deletes a folder tree after checking that the path is not a link and that its canonical path
 * lies under the canonical root.
 */
#include "app/FolderRemoval.h"

#include "app/Paths.h"

#include <QDir>
#include <QFileInfo>

namespace folianto {

bool RemoveFolderInside(const QString& folder, const QString& root)
{
    const QFileInfo folderInfo(folder);
    if (folderInfo.isSymLink())
        return false;
    const QString canonicalFolder = folderInfo.canonicalFilePath();
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    if (canonicalFolder.isEmpty() || canonicalRoot.isEmpty() || !folderInfo.isDir())
        return false;
    // The added slash rules out the root itself and look-alikes such as /data2 beside /data.
    if (!canonicalFolder.startsWith(WithTrailingSlash(canonicalRoot)))
        return false;
    // removeRecursively deletes links themselves, never what they point to.
    return QDir(canonicalFolder).removeRecursively();
}

}
