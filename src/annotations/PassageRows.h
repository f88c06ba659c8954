#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace folianto {

class MDB;
class Record;

// A copy of a passage for another passage table: each field is taken from the
// field of the same name, so rows of the topic list (score in place of the
// concordance) land in the right columns of the marks or search list. Fields
// the source lacks stay empty.
std::unique_ptr<Record> ClonePassageByName(const Record& passage, MDB& target);

// Before a file the user made is replaced by an automatic save, its last state
// is kept beside it as "<name>.bak" (one generation). False when the copy
// could not be made; a missing file needs none (true).
bool KeepBackupCopy(const QString& fileName);
QString BackupCopyName(const QString& fileName);

// Passages for other programs: UTF-8 CSV (RFC 4180, a header row, CR LF) and a
// Markdown list. Each row: page, the three titles, colour, comment (line ends
// kept) and the text with its citation (concordance) where the table has them.
QByteArray PassagesAsCsv(const MDB& table, const std::vector<const Record*>& passages);
QByteArray PassagesAsMarkdown(const MDB& table, const std::vector<const Record*>& passages);

}
