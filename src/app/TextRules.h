#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace folianto {

// Word characters of page text (Windows-1252): digits, ASCII letters, Š Œ š œ
// and the bytes 192-255.
bool IsWordByte(unsigned char byte);
bool IsWordChar(QChar ch);

// The 161 function words that keyword queries and passage contexts leave out,
// each between vertical bars ("|aber|alle|...|").
const QString& StopWords();
bool IsStopWord(const QString& lowerCaseWord);

// A lower-case page word reduced to the stem used for a keyword query: empty
// for a stop word, else common German endings removed ("wohnungen" -> "wohn").
QString StemKeyword(const QString& word);

// Selected page lines as a search query: word characters kept, everything else
// one blank, a "-" at a line end joins the lines; at most 128 characters.
QString QueryFromLines(const QStringList& lines);

// Transliterated Greek (Windows-1252) into text for the Symbol font.
QByteArray GreekFromTranscription(const QByteArray& text);

}
