#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>

namespace folianto::authoring {

// Assembles the token text of one screen page. Texts given as QString are
// coded as volume text (Windows-1252, escapes for the characters of the
// character table). Every token can be written: the named helpers cover the
// tokens with meaning, Token() any token by its layout.
class PageTextBuilder
{
public:
    // A visible word (code 1); `spaceAfter` sets the flag for one following blank.
    PageTextBuilder& Word(const QString& text, bool spaceAfter = false);
    PageTextBuilder& CodedWord(QByteArrayView coded, bool spaceAfter = false);
    PageTextBuilder& HiddenWord(const QString& text, bool spaceAfter = false); // 170
    PageTextBuilder& IndexWord(const QString& text);                          // 135
    PageTextBuilder& SkipNextWord(const QString& text = {});                  // 171
    PageTextBuilder& Blanks(int count);                                       // 0
    PageTextBuilder& Code(std::uint8_t code);                                 // tokens of one byte
    PageTextBuilder& CodeByte(std::uint8_t code, std::uint8_t value);         // tokens of two bytes
    PageTextBuilder& CodeWord16(std::uint8_t code, std::uint16_t value);      // 15, 148, 178
    PageTextBuilder& CodeInt32(std::uint8_t code, std::int32_t value);        // 138, 158
    PageTextBuilder& CodeText(std::uint8_t code, const QString& text);        // 11, 14, 19, 20, 150, 162
    PageTextBuilder& Picture(bool inLine, std::uint16_t width, std::uint16_t height, const QString& name);
    PageTextBuilder& LinkToPage(std::int32_t page, const QString& target);    // 128
    PageTextBuilder& RuleStart(std::uint8_t lineStyle, std::int8_t x);        // 28
    PageTextBuilder& BookPageReference(std::uint16_t value, std::uint16_t bookPage, std::int32_t page); // 149
    // Code 165: five bytes and a payload, sized by the byte at offset 6.
    PageTextBuilder& Token165(QByteArrayView fiveBytes, QByteArrayView payload);
    // Any token: the fixed bytes after the code (table size - 1 of them) and,
    // for tokens with text, the text after its length byte.
    PageTextBuilder& AnyToken(std::uint8_t code, QByteArrayView fixed = {}, QByteArrayView text = {});
    PageTextBuilder& Raw(QByteArrayView bytes);
    PageTextBuilder& EndOfPage();

    const QByteArray& text() const { return m_text; }

private:
    PageTextBuilder& wordToken(std::uint8_t code, QByteArrayView coded, bool spaceAfter);

    QByteArray m_text;
};

}
