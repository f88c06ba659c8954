#pragma once

#include <QByteArrayView>

#include <cstdint>

namespace folianto {

// Codes of the page text tokens that the reader and the writers name.
namespace Token {
inline constexpr std::uint8_t Blanks = 0;
inline constexpr std::uint8_t Word = 1;
inline constexpr std::uint8_t HardBreak = 2;
inline constexpr std::uint8_t EndOfPage = 3;
inline constexpr std::uint8_t ItalicOn = 4;
inline constexpr std::uint8_t ItalicOff = 5;
inline constexpr std::uint8_t BoldOn = 6;
inline constexpr std::uint8_t BoldOff = 7;
inline constexpr std::uint8_t SizeLevel = 8;
inline constexpr std::uint8_t Picture = 10;
inline constexpr std::uint8_t LinkTarget = 11;
inline constexpr std::uint8_t LinkEnd = 12;
inline constexpr std::uint8_t Font = 13;
inline constexpr std::uint8_t BookPage = 15;
inline constexpr std::uint8_t SmallTopOn = 17;
inline constexpr std::uint8_t SmallTopOff = 18;
inline constexpr std::uint8_t Siglum = 19;
inline constexpr std::uint8_t Hyphen = 21;
inline constexpr std::uint8_t UnderlineOn = 22;
inline constexpr std::uint8_t UnderlineOff = 23;
inline constexpr std::uint8_t NoteOn = 24;
inline constexpr std::uint8_t NoteOff = 25;
inline constexpr std::uint8_t Blank = 27;
inline constexpr std::uint8_t RuleStart = 28;
inline constexpr std::uint8_t RuleEnd = 29;
inline constexpr std::uint8_t LinkToPage = 128;
inline constexpr std::uint8_t CountedWordA = 129;
inline constexpr std::uint8_t CountedWordB = 130;
inline constexpr std::uint8_t SmallBaseOn = 131;
inline constexpr std::uint8_t SmallBaseOff = 132;
inline constexpr std::uint8_t Colour = 133;
inline constexpr std::uint8_t InlinePicture = 134;
inline constexpr std::uint8_t IndexWord = 135;
inline constexpr std::uint8_t SizeScale = 136;
inline constexpr std::uint8_t SourceLabel = 137;
inline constexpr std::uint8_t PageLink = 138;
inline constexpr std::uint8_t SoftBreak = 139;
inline constexpr std::uint8_t Joiner = 140;
inline constexpr std::uint8_t SpacingOn = 141;
inline constexpr std::uint8_t SpacingOff = 142;
inline constexpr std::uint8_t HalfLine = 143;
inline constexpr std::uint8_t Tab = 148;
inline constexpr std::uint8_t BookPageReference = 149;
inline constexpr std::uint8_t LinkText = 150;
inline constexpr std::uint8_t RestrictColours = 151;
inline constexpr std::uint8_t CentreOn = 152;
inline constexpr std::uint8_t CentreOff = 153;
inline constexpr std::uint8_t RightOn = 154;
inline constexpr std::uint8_t RightOff = 155;
inline constexpr std::uint8_t BibliographicNote = 158;
inline constexpr std::uint8_t ExternalLink = 162;
inline constexpr std::uint8_t ExternalLinkEnd = 163;
inline constexpr std::uint8_t AnchorNext = 164;
inline constexpr std::uint8_t Unjustified = 166;
inline constexpr std::uint8_t UnjustifiedOn = 167;
inline constexpr std::uint8_t UnjustifiedOff = 168;
inline constexpr std::uint8_t FixedBlank = 169;
inline constexpr std::uint8_t HiddenWord = 170;
inline constexpr std::uint8_t SkipNextWord = 171;
inline constexpr std::uint8_t HyphenCk = 172;
inline constexpr std::uint8_t StrikeOn = 176;
inline constexpr std::uint8_t StrikeOff = 177;
inline constexpr std::uint8_t AbsoluteY = 178;
inline constexpr std::uint8_t HighestCode = 180;

// The top bit of a word's length byte: the word is followed by one blank.
inline constexpr std::uint8_t SpaceAfterFlag = 0x80;
}

// The fixed size of a token of this code (code byte included), 0 for codes
// above 180.
int TokenFixedSize(std::uint8_t code);

// Where the length byte of a token with text lies, -1 for tokens without.
int TokenLengthOffset(std::uint8_t code);

// The whole size of the token at `pos` of `text`, 0 when the code is unknown
// or the token (or the byte that gives its length) runs past the end.
int TokenSize(QByteArrayView text, qsizetype pos);

// The text of a token with text (words, links, sigla, ...); empty otherwise.
// Assumes TokenSize(text, pos) > 0.
QByteArrayView TokenText(QByteArrayView text, qsizetype pos);

}
