#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace folianto {

// Conversions of coded volume text: Windows-1252 bytes, where a byte 1..31
// followed by a second byte is one character of the character table.
class Unicode
{
public:
    // Index 1..4608 <-> code point in U+0000..U+06FF, U+1E00..U+27FF,
    // U+E000..U+E0FF; 0 outside.
    static char16_t IndexToCodePoint(int index);
    static int CodePointToIndex(char32_t codePoint);

    // The table index of the escape b1 b2, computed in 16 bits as the stored
    // data expects; 0 when it is no character.
    static int EscapeIndex(unsigned char b1, unsigned char b2);
    // The two escape bytes of a table index 1..4608.
    static QByteArray EscapeFor(int index);

    // 8-bit text for searching and copying: escapes become their fallback
    // characters, byte 127 a line break (CR LF).
    static QByteArray PlainText(QByteArrayView coded);

    // True when the text holds no Latin letter, digit or byte 192-255 and every
    // escaped character is Cyrillic.
    static bool IsCyrillicWord(QByteArrayView coded);

    // Text for showing outside a page (listings, clipboard): escapes become
    // their Unicode form (their fallback when they have none), bytes 128-159
    // always their Windows-1252 character.
    static QString ToDisplayText(QByteArrayView coded);

    // Unicode text back into coded text: Windows-1252 where possible, an
    // escape for characters of the table, "?" for the rest.
    static QByteArray FromDisplayText(const QString& text);
};

}
