#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace folianto {

class InhaltMarks;

// The selection file ("Folianto Auswahldatei"): the check marks of a volume's
// contents, tied to the volume by its major and minor number.
namespace SelectionFile {

// "aus05" for volume 5, "aux-45" for volume -45.
QString Extension(int major);
// The dialog filter, "Auswahldatei|*.aus05".
QString DialogFilter(int major);

QByteArray Format(int major, int minor, const InhaltMarks& marks);
// Sets the marks from the file's bytes; false, with the marks unchanged, when
// the file is not exactly four lines, names another volume or its digits do
// not fit the tree.
bool Parse(QByteArrayView bytes, int major, int minor, InhaltMarks& marks);

// Written whole or not at all.
bool Save(const QString& path, int major, int minor, const InhaltMarks& marks);
bool Load(const QString& path, int major, int minor, InhaltMarks& marks);

QString LoadFailedMessage(const QString& path);
QString SaveFailedMessage(const QString& path);

}

}
