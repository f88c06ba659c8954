#pragma once

// Page text files assembled byte by byte from the format tables, without our
// writer, so that reader and writer cannot share one misreading.

#include <QByteArray>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace folianto::testing {

inline QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int v : values)
        bytes.append(static_cast<char>(v));
    return bytes;
}

inline QByteArray Le16(int value)
{
    return Bytes({ value & 0xFF, (value >> 8) & 0xFF });
}

inline QByteArray Le32(std::int64_t value)
{
    const auto v = static_cast<std::uint32_t>(value);
    return Bytes({ static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>((v >> 16) & 0xFF),
        static_cast<int>(v >> 24) });
}

// A word token (code 1) with plain ASCII text; `flag` sets the top bit of the length byte.
inline QByteArray WordToken(const QByteArray& text, bool flag = false, int code = 1)
{
    return Bytes({ code, static_cast<int>(text.size()) | (flag ? 0x80 : 0) }) + text;
}

// New format: magic 1647820 (CC 24 19 00), version, count, offsets; records of
// u16 length, u16 atom capacity, u16 word capacity and the text.
inline QByteArray NewFormatFile(int version, const std::vector<QByteArray>& texts, int atomCap = 50, int wordCap = 20)
{
    QByteArray file = Bytes({ 0xCC, 0x24, 0x19, 0x00 }) + Le32(version) + Le32(static_cast<int>(texts.size()));
    int offset = 12 + 4 * static_cast<int>(texts.size());
    QByteArray records;
    for (const QByteArray& text : texts) {
        file += Le32(offset);
        const QByteArray record = Le16(static_cast<int>(text.size())) + Le16(atomCap) + Le16(wordCap) + text;
        records += record;
        offset += static_cast<int>(record.size());
    }
    return file + records;
}

// Old format: count, offsets; records of u16 length and the text.
inline QByteArray OldFormatFile(const std::vector<QByteArray>& texts)
{
    QByteArray file = Le32(static_cast<int>(texts.size()));
    int offset = 4 + 4 * static_cast<int>(texts.size());
    QByteArray records;
    for (const QByteArray& text : texts) {
        file += Le32(offset);
        const QByteArray record = Le16(static_cast<int>(text.size())) + text;
        records += record;
        offset += static_cast<int>(record.size());
    }
    return file + records;
}

}
