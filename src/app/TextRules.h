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

// Marked page lines as a full-text query for "Fundstellenliste aufbauen": the
// words as QueryFromLines finds them, stop words and repeated words left out,
// joined by "&" so that a page with all of them near each other is a hit.
// Empty when no word remains. `wordsInText` gets the number of words of the
// lines, stop words included: the passage's length in words.
QString HitListQuery(const QStringList& lines, int* wordsInText = nullptr);

// Transliterated Greek (Windows-1252) into text for the Symbol font.
QByteArray GreekFromTranscription(const QByteArray& text);

}
