/*
 * Sets the application and organisation names before asking Qt for the cache location, because
 * that location is built from them. It then hands the positions folder inside it to
 * IndexFileSource.
 */
#include "app/ProgramFolders.h"

#include "search/IndexFileSource.h"

#include <QCoreApplication>
#include <QStandardPaths>

namespace folianto {

void SetProgramFolders()
{
    QCoreApplication::setApplicationName(QStringLiteral("Folianto"));
    QCoreApplication::setOrganizationName(QStringLiteral("Quillon"));
    // Without a cache folder (no home) nothing is kept.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    IndexFileSource::SetPositionsCacheFolder(cache.isEmpty() ? QString() : cache + QStringLiteral("/positions"));
}

}
