#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <span>

namespace folianto::authoring {

// One heading of the table of contents.
struct ContentsEntry
{
    int level = 1;    // 1 for the first level below the volume; may grow by one from entry to entry
    QByteArray title; // the volume's 8-bit text (Windows-1252 with the character table's escapes)
    int page = 0;     // first screen page
};

struct ContentsTreeFiles
{
    QByteArray dki; // "Tree.dki": the volume title line, then one indented line per entry
    QByteArray dka; // "Tree.dka": the start pages; empty for contents without page numbers
};

// The bytes of both files. `lastPage` is the volume's last screen page; 0
// gives contents without page numbers (no "Tree.dka", the entries' pages are
// not used). With page numbers every start page must lie in 1..lastPage and
// the pages must not fall from one entry to the next. Nothing, with a German
// message in `error`, for entries the reader would take differently: a first
// level other than 1, a step down of more than one level, a title that starts
// with a blank or holds a line end.
std::optional<ContentsTreeFiles> BuildContentsTree(const QByteArray& volumeTitle,
    std::span<const ContentsEntry> entries, int lastPage, QString* error = nullptr);

// Writes "Tree.dki" and, with page numbers, "Tree.dka" into the volume's data
// folder (created when missing); a "Tree.dka" left from an earlier build is
// removed when the new contents have no page numbers.
bool WriteContentsTree(const QString& dataFolder, const QByteArray& volumeTitle,
    std::span<const ContentsEntry> entries, int lastPage, QString* error = nullptr);

}
