#pragma once

#include <QByteArrayView>
#include <QStringList>

namespace folianto {

// CD roots are the mount points of optical media: they stand for the CD-ROM
// drive letters of the original platform.
inline constexpr int MaxCDRoots = 3;

// The first three iso9660/udf mount points of a mounts table (the format of
// /proc/self/mounts, with its octal escapes for blanks and the like).
QStringList ParseCDRoots(QByteArrayView mountsTable);

// FOLIANTO_CD_ROOTS (colon-separated folders) when set, else the optical
// media mounted now. Each folder ends with "/".
QStringList DetectCDRoots(const QString& mountsFile = QStringLiteral("/proc/self/mounts"));

// True when `path` is one of the roots or lies inside one.
bool IsInsideCDRoot(const QString& path, const QStringList& cdRoots);

}
