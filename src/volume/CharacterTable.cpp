/*
 * Builds the escape character table once per process by running BuildCharEntry over every index
 * 1..Size, hands out entries by one-based index, and writes the whole table as fixed 25-byte
 * records in entry order.
 */
#include "volume/CharacterTable.h"

#include <memory>

namespace folianto {

namespace {

std::unique_ptr<CharacterTable> generate()
{
    std::array<CharEntry, CharacterTable::Size> entries;
    for (int k = 1; k <= CharacterTable::Size; ++k)
        entries[static_cast<std::size_t>(k - 1)] = BuildCharEntry(k);
    return std::make_unique<CharacterTable>(entries);
}

}

const CharacterTable& CharacterTable::instance()
{
    // A function-local static, so the table is generated on the first call only and later calls
    // return the same one.
    static const std::unique_ptr<CharacterTable> table = generate();
    return *table;
}

const CharEntry& CharacterTable::entry(int k) const
{
    static const CharEntry empty;
    // Indexes outside 1..Size, including 0, return one shared default entry with no forms and
    // subrange 255.
    if (k < 1 || k > Size)
        return empty;
    return m_entries[static_cast<std::size_t>(k - 1)];
}

QByteArray CharacterTable::serialise() const
{
    QByteArray bytes;
    // Each record is 2 fallback bytes, 3 UTF-16 units low byte first (6), 4 parts of 4 bytes (16)
    // and the subrange byte: 2+6+16+1 = 25.
    bytes.reserve(Size * EntryBytes);
    for (const CharEntry& entry : m_entries) {
        for (std::uint8_t b : entry.fallback)
            bytes.append(static_cast<char>(b));
        for (char16_t unit : entry.unicode) {
            bytes.append(static_cast<char>(unit & 0xFF));
            bytes.append(static_cast<char>(unit >> 8));
        }
        for (const CompositePart& part : entry.composite) {
            bytes.append(static_cast<char>(part.character));
            bytes.append(static_cast<char>(part.fontAndSize));
            bytes.append(static_cast<char>(part.xOffset));
            bytes.append(static_cast<char>(part.yOffset));
        }
        bytes.append(static_cast<char>(entry.subrangeBit));
    }
    return bytes;
}

}
