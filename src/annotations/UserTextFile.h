#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace folianto {

// Plain text files the user keeps beside a volume (notes, topic definitions,
// the macro list). Older files are Windows-1252; text that Windows-1252 cannot
// hold (Greek, Cyrillic, ...) would be lost in it, so such text is written as
// UTF-8 with a byte-order mark. A file without the mark is read as UTF-8 when
// it holds non-ASCII bytes that are valid UTF-8 (as an ordinary editor on
// this system writes it), else as Windows-1252.
enum class TextCoding { Cp1252, Utf8WithBom, Utf8 };

// The coding a file of these bytes is read in.
TextCoding DetectTextCoding(const QByteArray& bytes);
QString DecodeUserText(const QByteArray& bytes);
// Windows-1252 when every character survives and the bytes cannot be
// mistaken for UTF-8 when read back, else UTF-8 with the mark.
QByteArray EncodeUserText(const QString& text);

// All lines of the file, or nothing when it cannot be read as a whole: a
// caller never gets part of a file. Lines end at CR LF, LF or CR; a final
// line end does not start another line.
std::optional<QStringList> ReadUserTextLines(const QString& fileName);
// The lines, each ended by CR LF, written so that the old file stays whole
// until the new one is complete (QSaveFile). False on any error.
bool WriteUserTextLines(const QString& fileName, const QStringList& lines);

}
