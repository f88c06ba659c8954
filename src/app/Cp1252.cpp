/*
 * Converts Windows-1252 bytes to and from UTF-16 text and changes letter case byte by byte. Only
 * bytes 0x80-0x9F need the table: every other byte equals its code point, and the reverse
 * direction searches the same table.
 */
#include "app/Cp1252.h"

#include <array>

namespace folianto {

namespace {

// Bytes 0x80-0x9F; the five holes of the code page map to themselves (as C1 controls).
constexpr std::array<char16_t, 32> High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}

char16_t Cp1252ToUnicode(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return High[byte - 0x80];
    return byte;
}

QString FromCp1252(QByteArrayView bytes)
{
    // One QChar per byte, so the text has exactly as many characters as there are bytes; the loop
    // fills every slot.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = QChar(Cp1252ToUnicode(static_cast<unsigned char>(bytes[i])));
    return text;
}

bool UnicodeToCp1252(char16_t ch, unsigned char& byte)
{
    // Below 0x80 and from 0xA0 to 0xFF the byte is the code point itself; anything else needs a
    // linear search of the 32 table entries.
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) {
        byte = static_cast<unsigned char>(ch);
        return true;
    }
    for (std::size_t i = 0; i < High.size(); ++i) {
        if (High[i] == ch) {
            byte = static_cast<unsigned char>(0x80 + i);
            return true;
        }
    }
    return false;
}

QByteArray ToCp1252(QStringView text, char replacement)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    // A character beyond 16 bits is stored as two surrogate units, so it becomes two replacement
    // bytes.
    for (QChar ch : text) {
        unsigned char byte = 0;
        bytes.append(UnicodeToCp1252(ch.unicode(), byte) ? static_cast<char>(byte) : replacement);
    }
    return bytes;
}

unsigned char Cp1252Lower(unsigned char byte)
{
    // Adding 32 gives the lower form of A-Z and 0xC0-0xDE, such as 0xC4 to 0xE4; 0xD7 in that
    // range stays as it is.
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7))
        return byte + 32;
    switch (byte) {
    case 0x8A: return 0x9A; // Š
    case 0x8C: return 0x9C; // Œ
    case 0x8E: return 0x9E; // Ž
    case 0x9F: return 0xFF; // Ÿ
    default: return byte;
    }
}

unsigned char Cp1252Upper(unsigned char byte)
{
    // The mirror of Cp1252Lower: 0xE0-0xFE except 0xF7, and the four pairs below reversed, so 0xFF
    // becomes 0x9F.
    if ((byte >= 'a' && byte <= 'z') || (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7))
        return byte - 32;
    switch (byte) {
    case 0x9A: return 0x8A;
    case 0x9C: return 0x8C;
    case 0x9E: return 0x8E;
    case 0xFF: return 0x9F;
    default: return byte;
    }
}

QByteArray Cp1252Lower(QByteArrayView bytes)
{
    QByteArray out(bytes.data(), bytes.size());
    for (char& c : out)
        c = static_cast<char>(Cp1252Lower(static_cast<unsigned char>(c)));
    return out;
}

}
