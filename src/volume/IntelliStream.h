#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace folianto {

// A read-only stream over a volume file (or bytes in memory) with the integer
// and string reads the volume readers need. Every read reports failure instead
// of reading past the end.
class IntelliStream
{
public:
    // Opens the file for reading; other processes may go on reading and writing it.
    static std::unique_ptr<IntelliStream> OpenFile(const QString& path);
    static std::unique_ptr<IntelliStream> FromBytes(QByteArray bytes);

    explicit IntelliStream(std::unique_ptr<QIODevice> device);
    ~IntelliStream();

    qint64 size() const;
    qint64 pos() const;
    bool seek(qint64 position);

    std::optional<std::int32_t> ReadInteger();
    std::optional<std::uint16_t> ReadWord();
    // One length byte followed by that many bytes.
    std::optional<QByteArray> ReadString();
    std::optional<std::int32_t> ReadIntegerAt(qint64 position);
    // Exactly `count` bytes into `target` (resized), or false.
    bool ReadBytes(qint64 count, QByteArray& target);

private:
    std::unique_ptr<QIODevice> m_device;
    qint64 m_size = 0; // the file's size when opened; reads never go past it
};

}
