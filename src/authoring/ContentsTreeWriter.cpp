/*
 * Turns a volume title and a list of headings into the bytes of the contents files "Tree.dki" and
 * "Tree.dka", and writes them into a data folder. BuildContentsTree checks each heading against
 * the level and page of the one before it. It appends one indented line per heading to the text
 * and collects the start pages. Only a positive last page adds the binary page table.
 * WriteContentsTree calls it first and touches no file when it fails; it then saves the text and
 * either saves the table or removes an old one.
 */
#include "authoring/ContentsTreeWriter.h"

#include "authoring/TextDkiWriter.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <cstdint>
#include <vector>

namespace folianto::authoring {

namespace {

// The reader decides the count width of "Tree.dka" from the carriage returns
// of "Tree.dki"; every line we write ends in exactly one.
constexpr qsizetype WideCountLines = 65535;

void appendLe32(QByteArray& bytes, std::int32_t value)
{
    char raw[4];
    qToLittleEndian(value, raw);
    bytes.append(raw, 4);
}

// Writes the low `width` bytes of the little-endian count, so width 2 holds counts up to 65535;
// 300 becomes 0x2C 0x01.
void appendCount(QByteArray& bytes, std::uint32_t count, int width)
{
    char raw[4];
    qToLittleEndian(count, raw);
    bytes.append(raw, width);
}

// Stores the message only when the caller passed a place for it, and always returns false so
// callers can return its result directly.
bool fail(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

bool holdsLineEnd(const QByteArray& text)
{
    return text.contains('\r') || text.contains('\n');
}

}

std::optional<ContentsTreeFiles> BuildContentsTree(const QByteArray& volumeTitle,
    std::span<const ContentsEntry> entries, int lastPage, QString* error)
{
    // A leading blank would make the title line an entry of its own.
    if (holdsLineEnd(volumeTitle) || volumeTitle.startsWith(' ')) {
        fail(error, QStringLiteral("Der Bandtitel darf weder mit einem Leerzeichen beginnen noch einen Zeilenwechsel enthalten."));
        return std::nullopt;
    }
    if (lastPage < 0) {
        fail(error, QStringLiteral("Die letzte Seite darf nicht negativ sein."));
        return std::nullopt;
    }
    const bool withPages = lastPage > 0;
    ContentsTreeFiles files;
    files.dki.reserve(volumeTitle.size() + 2 + static_cast<qsizetype>(entries.size()) * 24);
    files.dki += volumeTitle + "\r\n";
    std::vector<std::int32_t> starts;
    starts.reserve(entries.size() + 1);
    // Starting at level 0 forces the first entry to level 1. After that a level may rise by one
    // but drop by any amount, so 1, 2, 3, 1 passes and 1, 3 fails.
    int previousLevel = 0;
    // With page numbers, the first page must be at least 1 and each later page at least the one
    // before it: 1, 3, 3 passes, while 3 followed by 2 fails.
    int previousPage = 1;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ContentsEntry& entry = entries[i];
        const auto where = [i] { return QStringLiteral("Eintrag %1: ").arg(i + 1); };
        if (entry.level < 1 || entry.level > previousLevel + 1) {
            fail(error, where() + QStringLiteral("Ebene %1 folgt nicht auf Ebene %2.").arg(entry.level).arg(previousLevel));
            return std::nullopt;
        }
        if (holdsLineEnd(entry.title) || entry.title.startsWith(' ')) {
            fail(error, where() + QStringLiteral("Der Titel darf weder mit einem Leerzeichen beginnen noch einen Zeilenwechsel enthalten."));
            return std::nullopt;
        }
        if (withPages && (entry.page < previousPage || entry.page > lastPage)) {
            fail(error, where() + QStringLiteral("Seite %1 liegt nicht zwischen %2 und %3.")
                                      .arg(entry.page).arg(previousPage).arg(lastPage));
            return std::nullopt;
        }
        // The level becomes that many leading blanks, which is why titles may not start with a
        // blank themselves.
        files.dki += QByteArray(entry.level, ' ') + entry.title + "\r\n";
        starts.push_back(entry.page);
        previousLevel = entry.level;
        previousPage = entry.page;
    }
    if (!withPages)
        return files;

    // Line k (k >= 1) starts at starts[k - 1]; after the last line comes one
    // past the last page, so a table of N + 1 values for N + 1 lines.
    starts.push_back(lastPage + 1);
    // The count is the number of entries, one less than the values that follow. Pages 1, 3, 3 with
    // last page 10 give starts 1, 3, 3, 11 and a count of 3.
    const auto count = static_cast<std::uint32_t>(starts.size() - 1);
    // starts.size() equals the number of lines in "Tree.dki" (the title plus the entries), so
    // 65535 or more lines switch every count to four bytes.
    const int width = static_cast<qsizetype>(starts.size()) >= WideCountLines ? 4 : 2;
    files.dka.reserve(4 * (width + 4 * qsizetype(starts.size())));
    // The first three blocks are read past, never used: same shape, zeros.
    const QByteArray zeros(4 * qsizetype(starts.size()), '\0');
    for (int block = 0; block < 3; ++block) {
        appendCount(files.dka, count, width);
        files.dka += zeros;
    }
    appendCount(files.dka, count, width);
    for (const std::int32_t page : starts)
        appendLe32(files.dka, page);
    return files;
}

bool WriteContentsTree(const QString& dataFolder, const QByteArray& volumeTitle,
    std::span<const ContentsEntry> entries, int lastPage, QString* error)
{
    const std::optional<ContentsTreeFiles> files = BuildContentsTree(volumeTitle, entries, lastPage, error);
    if (!files)
        return false;
    const QDir folder(dataFolder);
    const QString dki = folder.filePath(QStringLiteral("Tree.dki"));
    const QString dka = folder.filePath(QStringLiteral("Tree.dka"));
    // Tree.dki is written first, so a failure on Tree.dka still leaves the new Tree.dki in place.
    if (!SaveFile(dki, files->dki))
        return fail(error, QStringLiteral("Die Datei %1 konnte nicht geschrieben werden.").arg(dki));
    if (files->dka.isEmpty()) {
        if (QFile::exists(dka) && !QFile::remove(dka))
            return fail(error, QStringLiteral("Die Datei %1 konnte nicht entfernt werden.").arg(dka));
        return true;
    }
    if (!SaveFile(dka, files->dka))
        return fail(error, QStringLiteral("Die Datei %1 konnte nicht geschrieben werden.").arg(dka));
    return true;
}

}
