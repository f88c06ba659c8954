/*
 * Builds the token text of a screen page in one growing byte array. AnyToken is the one writer
 * that checks a token against the size and length tables of the token definitions. The named
 * helpers code their QString arguments with Unicode::FromDisplayText, pack their numbers
 * little-endian with le16 and le32, and pass the fixed bytes and the text on to AnyToken. Token165
 * and Raw skip that table check and write their bytes as given. Every method returns the builder,
 * so calls chain, and text() holds everything written so far.
 */
#include "authoring/PageTextBuilder.h"

#include "volume/PageTokens.h"
#include "volume/Unicode.h"

#include <QtEndian>

#include <stdexcept>

namespace folianto::authoring {

namespace {

// Low byte first: 300 (0x012C) becomes the bytes 0x2C 0x01.
QByteArray le16(std::uint16_t value)
{
    QByteArray bytes(2, Qt::Uninitialized);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// Four bytes, low byte first, for screen page numbers and other 32-bit fields.
QByteArray le32(std::int32_t value)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

}

PageTextBuilder& PageTextBuilder::AnyToken(std::uint8_t code, QByteArrayView fixed, QByteArrayView text)
{
    // The table size counts the code byte, so `fixed` must hold exactly size - 1 bytes. A size of
    // 0 marks a code the table does not know. Code 165 is refused here because it carries its own
    // length byte; Token165 writes it.
    const int size = TokenFixedSize(code);
    if (size == 0 || code == 165 || fixed.size() != size - 1)
        throw std::invalid_argument("token does not fit its code");
    const int lengthOffset = TokenLengthOffset(code);
    // The top bit of a word's length byte is the space-after flag, so word text is limited to 127
    // bytes. Other tokens may use the whole byte.
    const int maxLength = (code == Token::Word || code == Token::HiddenWord) ? 127 : 255;
    // Text given to a token that has no length byte is refused, not silently dropped.
    if ((lengthOffset < 0 && !text.isEmpty()) || text.size() > maxLength)
        throw std::invalid_argument("token text does not fit its code");
    m_text.append(static_cast<char>(code));
    m_text.append(fixed);
    // The length byte is written straight after the fixed bytes, and the text follows it.
    if (lengthOffset >= 0) {
        m_text.append(static_cast<char>(text.size()));
        m_text.append(text);
    }
    return *this;
}

PageTextBuilder& PageTextBuilder::wordToken(std::uint8_t code, QByteArrayView coded, bool spaceAfter)
{
    AnyToken(code, {}, coded);
    // AnyToken has just written the length byte right before the text, at size - coded.size() - 1.
    // OR-ing the flag into it keeps the length readable, because that length is at most 127. For
    // example, "Haus" is coded as 4 bytes, and its length byte becomes 4 | SpaceAfterFlag.
    if (spaceAfter)
        m_text[m_text.size() - coded.size() - 1] = static_cast<char>(coded.size() | Token::SpaceAfterFlag);
    return *this;
}

PageTextBuilder& PageTextBuilder::Word(const QString& text, bool spaceAfter)
{
    return wordToken(Token::Word, Unicode::FromDisplayText(text), spaceAfter);
}

PageTextBuilder& PageTextBuilder::CodedWord(QByteArrayView coded, bool spaceAfter)
{
    return wordToken(Token::Word, coded, spaceAfter);
}

PageTextBuilder& PageTextBuilder::HiddenWord(const QString& text, bool spaceAfter)
{
    return wordToken(Token::HiddenWord, Unicode::FromDisplayText(text), spaceAfter);
}

PageTextBuilder& PageTextBuilder::IndexWord(const QString& text)
{
    return AnyToken(Token::IndexWord, {}, Unicode::FromDisplayText(text));
}

PageTextBuilder& PageTextBuilder::SkipNextWord(const QString& text)
{
    return AnyToken(Token::SkipNextWord, {}, Unicode::FromDisplayText(text));
}

PageTextBuilder& PageTextBuilder::Blanks(int count)
{
    // The count is stored as the token's single fixed byte.
    return CodeByte(Token::Blanks, static_cast<std::uint8_t>(count));
}

PageTextBuilder& PageTextBuilder::Code(std::uint8_t code)
{
    return AnyToken(code);
}

PageTextBuilder& PageTextBuilder::CodeByte(std::uint8_t code, std::uint8_t value)
{
    const char byte = static_cast<char>(value);
    return AnyToken(code, QByteArrayView(&byte, 1));
}

PageTextBuilder& PageTextBuilder::CodeWord16(std::uint8_t code, std::uint16_t value)
{
    return AnyToken(code, le16(value));
}

PageTextBuilder& PageTextBuilder::CodeInt32(std::uint8_t code, std::int32_t value)
{
    return AnyToken(code, le32(value));
}

PageTextBuilder& PageTextBuilder::CodeText(std::uint8_t code, const QString& text)
{
    return AnyToken(code, {}, Unicode::FromDisplayText(text));
}

PageTextBuilder& PageTextBuilder::Picture(bool inLine, std::uint16_t width, std::uint16_t height, const QString& name)
{
    // The fixed bytes are the width and then the height, two bytes each, followed by the length
    // byte and the coded name.
    return AnyToken(inLine ? Token::InlinePicture : Token::Picture, le16(width) + le16(height),
        Unicode::FromDisplayText(name));
}

PageTextBuilder& PageTextBuilder::LinkToPage(std::int32_t page, const QString& target)
{
    return AnyToken(Token::LinkToPage, le32(page), Unicode::FromDisplayText(target));
}

PageTextBuilder& PageTextBuilder::RuleStart(std::uint8_t lineStyle, std::int8_t x)
{
    // The x position is stored as one signed byte, and the cast keeps its bit pattern.
    const char bytes[2] = { static_cast<char>(lineStyle), static_cast<char>(x) };
    return AnyToken(Token::RuleStart, QByteArrayView(bytes, 2));
}

PageTextBuilder& PageTextBuilder::BookPageReference(std::uint16_t value, std::uint16_t bookPage, std::int32_t page)
{
    // Eight fixed bytes in order: the value and the book page (two bytes each), then the screen
    // page (four bytes).
    return AnyToken(Token::BookPageReference, le16(value) + le16(bookPage) + le32(page));
}

PageTextBuilder& PageTextBuilder::Token165(QByteArrayView fiveBytes, QByteArrayView payload)
{
    // The 254-byte limit keeps payload.size() + 1 within the single length byte.
    if (fiveBytes.size() != 5 || payload.size() > 254)
        throw std::invalid_argument("token 165 does not fit");
    m_text.append(static_cast<char>(165));
    m_text.append(fiveBytes);
    // The token is 6 bytes plus the value of its byte at offset 6, which is part of it.
    m_text.append(static_cast<char>(payload.size() + 1));
    m_text.append(payload);
    return *this;
}

// Nothing is checked here: the bytes must already form whole tokens.
PageTextBuilder& PageTextBuilder::Raw(QByteArrayView bytes)
{
    m_text.append(bytes);
    return *this;
}

// The end-of-page token closes the page; it is written through the table check like any other
// one-byte token.
PageTextBuilder& PageTextBuilder::EndOfPage()
{
    return Code(Token::EndOfPage);
}

}
