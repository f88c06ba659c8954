/*
 * Serialises page token texts into the page file. The optional magic and version come first, then
 * the page count and a table of 4-byte little-endian record offsets that is filled in as each
 * record is appended. Each record holds a 2-byte length; in the new format two 16-bit capacities
 * taken from a parse of the page follow, and then the text. SaveFile creates the parent folder and
 * writes through QSaveFile, so the target is replaced only on commit.
 */
#include "authoring/TextDkiWriter.h"

#include "volume/PageModel.h"
#include "volume/SeitenStream.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <stdexcept>

namespace folianto::authoring {

namespace {

void appendLe32(QByteArray& bytes, std::int32_t value)
{
    char raw[4];
    qToLittleEndian(value, raw);
    bytes.append(raw, 4);
}

void appendLe16(QByteArray& bytes, std::uint16_t value)
{
    char raw[2];
    qToLittleEndian(value, raw);
    bytes.append(raw, 2);
}

// Clamps a count into the 16-bit range the record header can hold, e.g. 70000 becomes 65535 and -3
// becomes 0.
std::uint16_t capacity(int count)
{
    return static_cast<std::uint16_t>(std::clamp(count, 0, 0xFFFF));
}

}

QByteArray WriteTextDki(const std::vector<QByteArray>& pages, int formatVersion)
{
    const bool oldFormat = formatVersion <= 1;
    const auto count = static_cast<std::int32_t>(pages.size());
    QByteArray file;
    if (!oldFormat) {
        appendLe32(file, SeitenStream::Magic);
        appendLe32(file, formatVersion);
    }
    appendLe32(file, count);
    const qsizetype tableStart = file.size();
    // The offset table is reserved as zeros and patched for each page below, because a record's
    // start is only known once all earlier records are appended.
    file.append(QByteArray(4 * count, '\0'));
    for (std::int32_t i = 0; i < count; ++i) {
        const QByteArray& text = pages[static_cast<std::size_t>(i)];
        if (text.size() > 0xFFFF)
            throw std::invalid_argument("page text longer than 65535 bytes");
        // Offsets count from the start of the file, header included: in the old format with two
        // pages, the first record starts at 4 + 8 = 12; in the new format at 20.
        qToLittleEndian(static_cast<std::int32_t>(file.size()), file.data() + tableStart + 4 * i);
        appendLe16(file, static_cast<std::uint16_t>(text.size()));
        if (!oldFormat) {
            PageRecord record;
            record.length = static_cast<std::uint16_t>(text.size());
            record.text = text;
            // The page is parsed as the given format version only to count its atoms and words for
            // the two capacity fields.
            const PageModel model = PageModel::Parse(record, { formatVersion, false });
            appendLe16(file, capacity(model.AtomCount()));
            appendLe16(file, capacity(model.WordCount()));
        }
        file.append(text);
    }
    return file;
}

bool SaveFile(const QString& path, const QByteArray& bytes)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size())
        return false;
    // A failed open or short write returns before commit, so the existing file at `path` is left
    // as it was.
    return file.commit();
}

}
