#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>

namespace folianto {

// One glyph of a composite character: a Windows-1252 character (1-8 stand for
// that many blanks), the font and size byte (bits 0-1 font 0-3, bits 2-7 half
// the size in percent of the current font height) and offsets in percent.
struct CompositePart
{
    std::uint8_t character = 0;
    std::uint8_t fontAndSize = 0;
    std::int8_t xOffset = 0;
    std::int8_t yOffset = 0;
};

// One character of the table of two-byte escapes in volume text.
struct CharEntry
{
    static constexpr std::uint8_t NoSubrange = 255;

    std::array<std::uint8_t, 2> fallback {};  // Windows-1252, 0-padded
    std::array<char16_t, 3> unicode {};       // UTF-16, 0-padded; unicode[0] == 0: none
    std::array<CompositePart, 4> composite {}; // composite[0].character == 0: none
    std::uint8_t subrangeBit = NoSubrange;    // OpenType Unicode-range bit of the code point

    bool hasUnicode() const { return unicode[0] != 0; }
    bool hasComposite() const { return composite[0].character != 0; }
    int fallbackLength() const { return fallback[0] == 0 ? 0 : (fallback[1] == 0 ? 1 : 2); }
    int unicodeLength() const;
};

// Font-and-size byte of a composite part.
constexpr std::uint8_t FontAndSize(int font, int sizePercent)
{
    return static_cast<std::uint8_t>(((sizePercent / 2) << 2) | (font & 3));
}

// The 4608 characters that volume text reaches through escapes. The table is
// generated once per process from the column rules in CharacterTableRules.cpp,
// so that every entry follows from a rule that a test can check.
class CharacterTable
{
public:
    static constexpr int Size = 4608;
    static constexpr int EntryBytes = 25;

    static const CharacterTable& instance();

    // k in 1..Size; other values give an empty entry.
    const CharEntry& entry(int k) const;

    // The table in its stored form: Size entries of 25 bytes.
    QByteArray serialise() const;

    explicit CharacterTable(const std::array<CharEntry, Size>& entries) : m_entries(entries) { }

private:
    std::array<CharEntry, Size> m_entries;
};

// The generator: applies the column rules to every index.
CharEntry BuildCharEntry(int k);

}
