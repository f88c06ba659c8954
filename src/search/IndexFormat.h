#pragma once

#include <QByteArrayView>

#include <cstdint>

namespace folianto {

// The byte layout shared by the index readers and the index writer.
namespace IndexFormat {

inline constexpr std::uint32_t Magic = 0x001924CC;
// Posting files of this version and later carry the entry width code at offset 32.
inline constexpr std::int32_t WidthCodeVersion = 265;
inline constexpr std::int32_t VersionWithoutMagic = 100;
inline constexpr int PostingHeaderBlock = 32;

inline constexpr int RecordFixedBytes = 12;
inline constexpr int MaxWordLength = 83;
inline constexpr int MaxRecordBytes = 96;

inline constexpr std::int32_t MaxPages = 325000;
inline constexpr qint64 FixedTokenStart = 422408;
inline constexpr int TokenBytes = 3;

// Tokens: 23 bits of word id or marker, bit 23 the capital flag.
inline constexpr std::uint32_t CapitalBit = 0x800000;
inline constexpr std::uint32_t ValueMask = 0x7FFFFF;
inline constexpr std::uint32_t FirstMarker = 0x7FFDFF;
inline constexpr std::uint32_t PlainMarker = 0x7FFDFF;
inline constexpr std::uint32_t OpenMarker(std::uint8_t kind) { return 0x7FFFFF - kind; }
inline constexpr std::uint32_t CloseMarker(std::uint8_t kind) { return 0x7FFEFF - kind; }
inline constexpr bool IsMarker(std::uint32_t token) { return (token & ValueMask) >= FirstMarker; }
inline constexpr std::uint32_t WordIdOf(std::uint32_t token) { return token & ValueMask; }
inline constexpr bool HasCapital(std::uint32_t token) { return (token & CapitalBit) != 0; }

// The hash runs on signed 32-bit integers: byte × slot number must not
// overflow, and a word id must stay below the marker values.
inline constexpr std::int32_t MaxSlotCount = FirstMarker - 1;
static_assert(static_cast<std::int64_t>(MaxSlotCount) * 255 <= INT32_MAX);

// The slot (1..slotCount) where the probe for `word` starts.
inline std::int32_t WordHash(QByteArrayView word, std::int32_t slotCount)
{
    std::int32_t h = 1;
    for (char ch : word) {
        const std::int32_t c = static_cast<unsigned char>(ch);
        h = (((c * h) % slotCount) + 1) * c % slotCount + 1;
    }
    return h;
}

// Region file.
inline constexpr qint64 RegionHeaderBytes = 2052;
inline constexpr int RegionKinds = 255; // kinds 0..254 have entries; 255 means none
inline constexpr int RegionEntryBytes = 8;

// An index position (screen page, word number) packed into 32 bits.
struct Position
{
    std::int32_t page = 0;
    std::int32_t wordNumber = 0;
};

inline Position Unpack(std::uint32_t packed, bool wide)
{
    if (wide)
        return { static_cast<std::int32_t>(packed >> 14), static_cast<std::int32_t>(packed & 0x3FFF) };
    return { static_cast<std::int32_t>(packed >> 16), static_cast<std::int32_t>(packed & 0xFFFF) };
}

// False when the position does not fit the packing.
inline bool Pack(Position position, bool wide, std::uint32_t& packed)
{
    const auto page = static_cast<std::uint32_t>(position.page);
    const auto word = static_cast<std::uint32_t>(position.wordNumber);
    if (position.page < 0 || position.wordNumber < 0)
        return false;
    if (wide) {
        if (page >= (1u << 18) || word >= (1u << 14))
            return false;
        packed = (page << 14) | word;
    } else {
        if (page >= (1u << 16) || word >= (1u << 16))
            return false;
        packed = (page << 16) | word;
    }
    return true;
}

}

}
