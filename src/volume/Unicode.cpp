/*
 * Converts between the volume's coded text and plain or Unicode text. Coded text is a byte string
 * in which a byte 1..31 opens a two-byte escape naming a character-table index. walk() splits the
 * text into plain bytes and escape indices, and each conversion supplies its own handling for
 * both. Indices map to code points through three fixed ranges, EscapeIndex and EscapeFor turn
 * indices into byte pairs and back, and byte 127 stands for a line break.
 */
#include "volume/Unicode.h"

#include "app/Cp1252.h"
#include "volume/CharacterTable.h"

#include <algorithm>

namespace folianto {

namespace {

// Indices up to 1792 map to code points by subtracting 1. Those up to 4352 are moved up by 5888,
// so index 1793 becomes U+1E00. Higher ones are moved up by 52992, so index 4353 becomes U+E000.
constexpr int FirstRangeEnd = 1792;
constexpr int SecondRangeEnd = 4352;
constexpr int SecondRangeShift = 5888;
constexpr int ThirdRangeShift = 52992;

bool isEscapeByte(unsigned char byte)
{
    return byte >= 1 && byte <= 31;
}

// Calls onByte(byte) for each plain byte and onEscape(index) for each escape
// (index 0 when invalid); a trailing escape byte is dropped.
template<typename OnByte, typename OnEscape>
void walk(QByteArrayView coded, OnByte onByte, OnEscape onEscape)
{
    const qsizetype n = coded.size();
    for (qsizetype i = 0; i < n; ++i) {
        const auto byte = static_cast<unsigned char>(coded[i]);
        if (!isEscapeByte(byte)) {
            onByte(byte);
            continue;
        }
        // The second byte is taken as it is, even when it lies in 1..31, since EscapeFor can
        // produce such a byte.
        if (i + 1 >= n)
            return;
        onEscape(Unicode::EscapeIndex(byte, static_cast<unsigned char>(coded[i + 1])));
        ++i;
    }
}

}

char16_t Unicode::IndexToCodePoint(int index)
{
    if (index < 1 || index > CharacterTable::Size)
        return 0;
    if (index <= FirstRangeEnd)
        return static_cast<char16_t>(index - 1);
    if (index <= SecondRangeEnd)
        return static_cast<char16_t>(index - 1 + SecondRangeShift);
    return static_cast<char16_t>(index - 1 + ThirdRangeShift);
}

int Unicode::CodePointToIndex(char32_t cp)
{
    if (cp <= 0x06FF)
        return static_cast<int>(cp) + 1;
    if (cp >= 0x1E00 && cp <= 0x27FF)
        return static_cast<int>(cp) + 1 - SecondRangeShift;
    if (cp >= 0xE000 && cp <= 0xE0FF)
        return static_cast<int>(cp) + 1 - ThirdRangeShift;
    return 0;
}

int Unicode::EscapeIndex(unsigned char b1, unsigned char b2)
{
    // The arithmetic runs in int and is then cut to 16 bits, so b1 = 1 with b2 = 0 gives -1,
    // stored as 65535 and rejected. Example: bytes 2 and 46 give 255 + 45 = 300.
    const auto k = static_cast<std::uint16_t>((b1 - 1) * 255 + b2 - 1);
    return (k >= 1 && k <= CharacterTable::Size) ? k : 0;
}

QByteArray Unicode::EscapeFor(int index)
{
    if (index < 1 || index > CharacterTable::Size)
        return {};
    QByteArray bytes(2, Qt::Uninitialized);
    // These are base-255 digits shifted by one, so neither byte is 0. Index 300 gives 2 and 46,
    // which EscapeIndex maps back to 300.
    bytes[0] = static_cast<char>(index / 255 + 1);
    bytes[1] = static_cast<char>(index % 255 + 1);
    return bytes;
}

QByteArray Unicode::PlainText(QByteArrayView coded)
{
    // Most words hold neither an escape nor a line end: they are their own plain text.
    if (std::none_of(coded.begin(), coded.end(), [](char c) {
            const auto byte = static_cast<unsigned char>(c);
            return isEscapeByte(byte) || byte == 127;
        }))
        return coded.toByteArray();
    const CharacterTable& table = CharacterTable::instance();
    QByteArray plain;
    plain.reserve(coded.size());
    walk(
        coded,
        [&](unsigned char byte) {
            if (byte == 127)
                plain.append("\r\n", 2);
            else
                plain.append(static_cast<char>(byte));
        },
        [&](int index) {
            const CharEntry& entry = table.entry(index);
            for (int i = 0; i < entry.fallbackLength(); ++i)
                plain.append(static_cast<char>(entry.fallback[static_cast<std::size_t>(i)]));
        });
    return plain;
}

bool Unicode::IsCyrillicWord(QByteArrayView coded)
{
    // The flag starts true, so an empty word, or one of only punctuation and bytes 128..191,
    // counts as Cyrillic. One rejecting byte or escape turns it false for good.
    bool cyrillic = true;
    walk(
        coded,
        [&](unsigned char byte) {
            // Bytes 192..255 are Latin letters in Windows-1252, so they reject the word just as
            // ASCII letters and digits do.
            if ((byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z')
                || byte >= 192)
                cyrillic = false;
        },
        [&](int index) {
            const char16_t cp = IndexToCodePoint(index);
            if (index == 0 || cp < 0x0400 || cp > 0x04FF)
                cyrillic = false;
        });
    return cyrillic;
}

QString Unicode::ToDisplayText(QByteArrayView coded)
{
    const CharacterTable& table = CharacterTable::instance();
    QString text;
    text.reserve(coded.size());
    walk(
        coded,
        [&](unsigned char byte) {
            if (byte == 127)
                text.append(QStringLiteral("\r\n"));
            else
                text.append(QChar(Cp1252ToUnicode(byte)));
        },
        [&](int index) {
            const CharEntry& entry = table.entry(index);
            // The Unicode form is preferred. Fallback bytes are Windows-1252 and go through the
            // same mapping as plain bytes.
            if (entry.hasUnicode()) {
                for (int i = 0; i < entry.unicodeLength(); ++i)
                    text.append(QChar(entry.unicode[static_cast<std::size_t>(i)]));
                return;
            }
            for (int i = 0; i < entry.fallbackLength(); ++i)
                text.append(QChar(Cp1252ToUnicode(entry.fallback[static_cast<std::size_t>(i)])));
        });
    return text;
}

QByteArray Unicode::FromDisplayText(const QString& text)
{
    QByteArray coded;
    coded.reserve(text.size());
    for (QChar ch : text) {
        unsigned char byte = 0;
        const char16_t u = ch.unicode();
        // Characters below 32 cannot be written as single bytes, since bytes 1..31 open escapes,
        // and 0x80..0x9F are kept off the direct path too. Both go through the table instead: a
        // tab (U+0009) becomes index 10, which is the bytes 1 and 11.
        const bool holeOrControl = u < 32 || (u >= 0x80 && u <= 0x9F);
        if (!holeOrControl && UnicodeToCp1252(u, byte)) {
            coded.append(static_cast<char>(byte));
            continue;
        }
        const int index = CodePointToIndex(u);
        if (index != 0)
            coded.append(EscapeFor(index));
        else
            coded.append('?');
    }
    return coded;
}

}
