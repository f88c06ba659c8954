#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace folianto::authoring {

// Writes "Data/Text.dki": format version 1 is the old format (page count
// first, 2-byte record headers), 2 and later the new one (magic, version,
// count; records with atom and word capacities). Each page is a token text
// as PageTextBuilder makes it; the capacities are taken from our own parse of
// the page. Throws std::invalid_argument for a page longer than 65535 bytes.
QByteArray WriteTextDki(const std::vector<QByteArray>& pages, int formatVersion);

// Writes the file with QSaveFile; false on any error.
bool SaveFile(const QString& path, const QByteArray& bytes);

}
