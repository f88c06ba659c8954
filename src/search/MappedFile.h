#pragma once

#include <QByteArrayView>
#include <QFile>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace folianto {

// A read-only file mapped into memory. Index files are read at random places
// many times per search; a mapping makes those reads plain memory accesses and
// leaves the caching to the system. Every read is bounded by the file size.
class MappedFile
{
public:
    MappedFile() = default;
    MappedFile(MappedFile&&) noexcept = default;
    MappedFile& operator=(MappedFile&&) noexcept = default;

    // Nothing when the file is missing or cannot be mapped. An empty file maps
    // to no bytes.
    static std::optional<MappedFile> Open(const QString& path);

    QByteArrayView bytes() const { return m_bytes; }
    qint64 size() const { return m_bytes.size(); }
    bool covers(qint64 offset, qint64 length) const
    {
        return offset >= 0 && length >= 0 && offset <= size() && length <= size() - offset;
    }
    // Little-endian reads; the caller has checked covers().
    std::uint32_t u32(qint64 offset) const;
    std::uint32_t u24(qint64 offset) const;
    std::uint16_t u16(qint64 offset) const;
    std::uint8_t u8(qint64 offset) const { return static_cast<std::uint8_t>(m_bytes[offset]); }
    // Nothing when the 4 bytes are not all inside the file.
    std::optional<std::uint32_t> u32At(qint64 offset) const
    {
        if (!covers(offset, 4))
            return std::nullopt;
        return u32(offset);
    }

private:
    std::unique_ptr<QFile> m_file;
    QByteArrayView m_bytes;
};

}
