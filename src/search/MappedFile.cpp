/*
 * Maps a whole regular file read-only and reads little-endian integers from it. Open keeps the
 * QFile that owns the mapping inside the result, so the bytes stay valid for as long as the
 * MappedFile lives. The readers build each value byte by byte, so neither alignment nor the host's
 * byte order matters.
 */
#include "search/MappedFile.h"

#include "app/RegularFile.h"

#include <QFileInfo>

namespace folianto {

std::optional<MappedFile> MappedFile::Open(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return std::nullopt;
    auto file = std::make_unique<QFile>(path);
    if (!OpenRegularFile(*file))
        return std::nullopt;
    MappedFile mapped;
    const qint64 size = file->size();
    // An empty file is never mapped; its view stays empty, and Open still succeeds.
    if (size > 0) {
        uchar* data = file->map(0, size);
        if (!data)
            return std::nullopt;
        mapped.m_bytes = QByteArrayView(reinterpret_cast<const char*>(data), size);
    }
    // The QFile is moved in only after mapping succeeds. Because it sits behind a unique_ptr, it
    // stays at the same address when the MappedFile is moved.
    mapped.m_file = std::move(file);
    return mapped;
}

std::uint32_t MappedFile::u32(qint64 offset) const
{
    const auto* p = reinterpret_cast<const unsigned char*>(m_bytes.data() + offset);
    // Example: the bytes 01 02 03 04 give 0x04030201.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8)
        | (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint32_t MappedFile::u24(qint64 offset) const
{
    const auto* p = reinterpret_cast<const unsigned char*>(m_bytes.data() + offset);
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8)
        | (static_cast<std::uint32_t>(p[2]) << 16);
}

std::uint16_t MappedFile::u16(qint64 offset) const
{
    const auto* p = reinterpret_cast<const unsigned char*>(m_bytes.data() + offset);
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

}
