#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

namespace folianto::authoring {

// One file of a search-information package.
struct PackageFile
{
    QString name;       // the name in the archive, "\"-separated ("Lexikon\Data\index.htx")
    QByteArray data;
    QDateTime modified; // invalid: now
};

// Writes a ".tqz" package: a zip archive whose files are encrypted with the
// traditional PKWARE password. The file is replaced only when complete.
bool WritePackage(const QString& packageFile, const std::vector<PackageFile>& files, const QByteArray& password,
    QString* error = nullptr);

// The search data of a built volume as package files below the folder name
// `code`: contents, register, first table and index files; with `withText`
// the whole "Data" folder (the volume then counts as installed once unpacked).
std::vector<PackageFile> SearchDataFiles(const QString& volumeFolder, const QString& code, bool withText = false);

// The volume number a built volume's information file gives, or -78.
int BuiltVolumeNumber(const QString& volumeFolder);

// What a disc carries besides its own volume.
struct CDExtras
{
    QStringList looseSearchData;  // volume folders whose search data lie loose in "Tq/<number>/"
    QStringList packedSearchData; // volume folders whose search data go into "Tq/<code>.tqz"
    QByteArray password;
};

// Lays a built volume out as a disc (a folder, or the contents of an image):
// the volume's files at the root and, in "Tq", the search data of others.
bool WriteCDLayout(const QString& volumeFolder, const QString& cdFolder, const CDExtras& extras,
    QString* error = nullptr);

}
