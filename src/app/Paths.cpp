/*
 * Appends a slash to a folder string unless it is empty or already ends in one.
 */
#include "app/Paths.h"

namespace folianto {

QString WithTrailingSlash(const QString& folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

}
