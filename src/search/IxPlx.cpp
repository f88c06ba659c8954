/*
 * Opens the posting file and reads its page lists. CustomIxFile::Open takes the version from
 * offset 4 only when offset 0 holds the magic. IxPlx::Open adds the width code at offset 32 for
 * versions from WidthCodeVersion on. DataStart, ListFits and entry turn an offset and a count into
 * entries of one to four bytes, which ReadPages filters by a Fundstellen's range and Pages returns
 * whole.
 */
#include "search/IxPlx.h"

#include "search/Fundstellen.h"
#include "search/IndexFormat.h"

#include <algorithm>

namespace folianto {

CustomIxFile::CustomIxFile(QString fileName)
    : m_fileName(std::move(fileName))
{
}

bool CustomIxFile::Open()
{
    // Reopening drops the previous mapping first, so a failed reopen leaves the file closed.
    Close();
    m_file = MappedFile::Open(m_fileName);
    if (!m_file)
        return false;
    const std::optional<std::uint32_t> magic = m_file->u32At(0);
    m_hasMagic = magic == IndexFormat::Magic;
    // A file without the magic, or with it but too short for a version, is read as
    // VersionWithoutMagic.
    if (m_hasMagic && m_file->covers(4, 4))
        m_version = static_cast<std::int32_t>(m_file->u32(4));
    else
        m_version = IndexFormat::VersionWithoutMagic;
    return true;
}

bool IxPlx::Open()
{
    if (!CustomIxFile::Open())
        return false;
    // Files without a width code hold 4-byte entries.
    m_entryWidth = 3;
    if (hasMagic() && Version() >= IndexFormat::WidthCodeVersion) {
        // Both header blocks must be there; a width code above 3 has no entry size.
        if (!file().covers(0, 2 * IndexFormat::PostingHeaderBlock) || file().u8(IndexFormat::PostingHeaderBlock) > 3) {
            Close();
            return false;
        }
        m_entryWidth = file().u8(IndexFormat::PostingHeaderBlock);
    }
    return true;
}

qint64 IxPlx::DataStart() const
{
    if (!hasMagic())
        return 0;
    // 64 header bytes with a width code, 32 for an older file with magic, none without magic;
    // ListFits rejects lists starting inside them.
    return Version() >= IndexFormat::WidthCodeVersion ? 2 * IndexFormat::PostingHeaderBlock
                                                      : IndexFormat::PostingHeaderBlock;
}

bool IxPlx::ListFits(std::uint32_t offset, std::uint32_t count) const
{
    if (!IsOpen())
        return false;
    // Computed in 64 bits: 2^32 - 1 entries of 4 bytes would overflow 32.
    const qint64 length = static_cast<qint64>(count) * EntryBytes();
    return offset >= DataStart() && file().covers(offset, length);
}

std::uint32_t IxPlx::entry(qint64 position) const
{
    switch (m_entryWidth) {
    case 0:
        return file().u8(position);
    case 1:
        return file().u16(position);
    case 2:
        return file().u24(position);
    default:
        return file().u32(position);
    }
}

void IxPlx::ReadPages(std::uint32_t offset, std::uint32_t count, Fundstellen& pages) const
{
    if (!ListFits(offset, count))
        return;
    const int width = EntryBytes();
    // Negative bounds clamp to 0 before the unsigned comparison.
    const auto first = static_cast<std::uint32_t>(std::max(pages.First(), 0));
    const auto last = static_cast<std::uint32_t>(std::max(pages.Last(), 0));
    qint64 position = offset;
    for (std::uint32_t i = 0; i < count; ++i, position += width) {
        const std::uint32_t page = entry(position);
        // Lists are ascending, so the first page past the range ends the read.
        if (page > last)
            return;
        if (page >= first)
            pages.Add(static_cast<int>(page));
    }
}

std::vector<std::int32_t> IxPlx::Pages(std::uint32_t offset, std::uint32_t count) const
{
    std::vector<std::int32_t> result;
    if (!ListFits(offset, count))
        return result;
    result.reserve(count);
    const int width = EntryBytes();
    qint64 position = offset;
    for (std::uint32_t i = 0; i < count; ++i, position += width)
        result.push_back(static_cast<std::int32_t>(entry(position)));
    return result;
}

}
