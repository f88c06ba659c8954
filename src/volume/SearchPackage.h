#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QIODevice;

namespace folianto {

// One file or folder of a search-information package (".tqz", a zip archive
// whose entries are encrypted with the traditional PKWARE password).
struct PackageEntry
{
    std::uint64_t index = 0;
    // Relative, "/"-separated, checked by SafeEntryPath; never leaves the folder
    // it is unpacked into.
    QString path;
    qint64 size = 0;
    QDateTime modified;
    bool isFolder = false;
};

enum class PackageError {
    None,
    CannotOpen,    // missing or unreadable file
    Damaged,       // not a zip archive, or its data does not check out
    WrongPassword,
    UnsafeEntry,   // an entry would land outside the folder it is unpacked into
    WriteFailed,
    NoSpace,
    Unusable,      // an entry's place in the library is taken by a folder, a link out of it, ...
    Cancelled,
};

// The German message for a failure, naming the package file.
QString PackageErrorText(PackageError error, const QString& packageFile);

// Turns an archive entry name into a path relative to the folder the archive is
// unpacked into. Backslashes count as separators. Refused (nothing returned):
// empty names, absolute paths, drive letters and any other ":", "." and ".."
// components, empty components and control characters. A trailing separator
// (a folder entry) is dropped.
std::optional<QString> SafeEntryPath(const QString& name);

// A package opened for reading. Opening checks every entry's name, kind and
// password before anything is unpacked, so a package that cannot be applied as
// a whole is refused as a whole.
class SearchPackage
{
public:
    SearchPackage();
    ~SearchPackage();
    SearchPackage(const SearchPackage&) = delete;
    SearchPackage& operator=(const SearchPackage&) = delete;

    PackageError Open(const QString& fileName, const QByteArray& password);
    const QString& FileName() const { return m_fileName; }
    const std::vector<PackageEntry>& Entries() const { return m_entries; }

    // Writes the entry's data to `out` in blocks of 64 KiB; `block` is told the
    // bytes of each block and may return false to cancel. The data's checksum is
    // verified at the end: Damaged when it does not match.
    PackageError Extract(const PackageEntry& entry, QIODevice& out, const std::function<bool(qint64 bytes)>& block);

private:
    struct Archive;
    std::unique_ptr<Archive> m_archive;
    QString m_fileName;
    std::vector<PackageEntry> m_entries;
};

}
