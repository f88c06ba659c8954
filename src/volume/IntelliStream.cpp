/*
 * Wraps a QIODevice, either an unbuffered file or an in-memory buffer, as a read-only source of
 * little-endian integers, length-prefixed byte strings and raw byte runs. The device size is taken
 * once, at construction. Each read compares the bytes left after the current position against that
 * size before it touches the device. A read that would run past the size fails with an empty
 * optional or false.
 */
#include "volume/IntelliStream.h"

#include "app/RegularFile.h"

#include <QBuffer>
#include <QFile>
#include <QtEndian>

namespace folianto {

std::unique_ptr<IntelliStream> IntelliStream::OpenFile(const QString& path)
{
    auto file = std::make_unique<QFile>(path);
    // Pages are read at random places: Qt's read-ahead buffer would only copy more.
    if (!OpenRegularFile(*file, QIODevice::Unbuffered))
        return nullptr;
    return std::make_unique<IntelliStream>(std::move(file));
}

std::unique_ptr<IntelliStream> IntelliStream::FromBytes(QByteArray bytes)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    if (!buffer->open(QIODevice::ReadOnly))
        return nullptr;
    return std::make_unique<IntelliStream>(std::move(buffer));
}

IntelliStream::IntelliStream(std::unique_ptr<QIODevice> device)
    : m_device(std::move(device))
    , m_size(m_device->size())
{
}

IntelliStream::~IntelliStream() = default;

qint64 IntelliStream::size() const
{
    return m_size;
}

qint64 IntelliStream::pos() const
{
    return m_device->pos();
}

bool IntelliStream::seek(qint64 position)
{
    // A position equal to the size is accepted: it stands at the end, where any later read of one
    // or more bytes fails.
    return position >= 0 && position <= m_size && m_device->seek(position);
}

bool IntelliStream::ReadBytes(qint64 count, QByteArray& target)
{
    if (count < 0 || count > m_size - m_device->pos())
        return false;
    target.resize(count);
    // A zero count succeeds without reading from the device and leaves target empty.
    return count == 0 || m_device->read(target.data(), count) == count;
}

std::optional<std::int32_t> IntelliStream::ReadInteger()
{
    char bytes[4];
    if (m_size - m_device->pos() < 4 || m_device->read(bytes, 4) != 4)
        return std::nullopt;
    // Example: the bytes 0x01, 0x00, 0x00, 0x00 give 1.
    return qFromLittleEndian<std::int32_t>(bytes);
}

std::optional<std::uint16_t> IntelliStream::ReadWord()
{
    char bytes[2];
    if (m_size - m_device->pos() < 2 || m_device->read(bytes, 2) != 2)
        return std::nullopt;
    return qFromLittleEndian<std::uint16_t>(bytes);
}

std::optional<QByteArray> IntelliStream::ReadString()
{
    char length = 0;
    if (!m_device->getChar(&length))
        return std::nullopt;
    QByteArray text;
    // The length byte is read as unsigned, so a string holds 0 to 255 bytes. If ReadBytes then
    // refuses the length, the length byte has already been consumed.
    if (!ReadBytes(static_cast<unsigned char>(length), text))
        return std::nullopt;
    return text;
}

std::optional<std::int32_t> IntelliStream::ReadIntegerAt(qint64 position)
{
    if (!seek(position))
        return std::nullopt;
    return ReadInteger();
}

}
