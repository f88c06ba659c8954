#pragma once

#include "volume/Band.h"

#include <QJsonObject>
#include <QString>

#include <memory>

namespace folianto::cli {

// The volume in `folder`, opened with all its readers; nothing (and a German
// message on standard error) when the folder does not exist.
std::unique_ptr<Band> OpenVolumeFolder(const QString& folder);

// One line of compact JSON on standard output.
void PrintJsonLine(const QJsonObject& object);

}
