#pragma once

#include <QString>

#include <optional>

namespace folianto {

// The kinds of the user's own files that the program opens when they are
// handed to it (a double click in the file manager, the command line, a
// second start): the marked passages of a volume, the contents selection of a
// volume, and search-information packages.
enum class UserFileKind { Unknown, Passages, Selection, SearchPackage };

struct UserFile
{
    UserFileKind kind = UserFileKind::Unknown;
    // The volume the file belongs to; none for packages and unknown files.
    std::optional<int> volumeNumber;
};

// Tells a file's kind and volume. A selection file is known by its first
// line wherever it lies; the other kinds by their extension (".tq05",
// ".tqx03", ".aus05", ".aux-45", ".tqz"). The volume comes from the file's own
// header where it has one ("band=" of a passage file, "CDMajor=" of a
// selection file): a name cut to five characters (".tqx12" for volume -123)
// cannot tell it. Reads only the first few kilobytes, so any file given may be
// asked about.
UserFile ClassifyUserFile(const QString& path);

}
