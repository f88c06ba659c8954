#pragma once

#include <QString>

namespace folianto {

// Folder strings end with "/" throughout the program.
QString WithTrailingSlash(const QString& folder);

}
