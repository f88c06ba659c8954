#include "annotations/UserTextFile.h"

#include "app/Cp1252.h"
#include "app/RegularFile.h"
#include "app/SafeFileWriter.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>

namespace folianto {

namespace {

    const QByteArray Utf8Bom("\xEF\xBB\xBF", 3);

    // Notes are small; a file far beyond this is not a notes file and would
    // only tie up the editor.
    constexpr qint64 MaxUserTextBytes = 64LL * 1024 * 1024;

}

TextCoding DetectTextCoding(const QByteArray& bytes)
{
    if (bytes.startsWith(Utf8Bom))
        return TextCoding::Utf8WithBom;
    const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii)
        return TextCoding::Cp1252;
    QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = strict(bytes);
    return strict.hasError() ? TextCoding::Cp1252 : TextCoding::Utf8;
}

QString DecodeUserText(const QByteArray& bytes)
{
    if (DetectTextCoding(bytes) == TextCoding::Utf8WithBom) {
        // The mark of the coding is gone; a second one is the text's own
        // character, which the plain decoder would drop as well.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        return decoder(QByteArrayView(bytes).sliced(Utf8Bom.size()));
    }
    if (DetectTextCoding(bytes) == TextCoding::Utf8)
        return QString::fromUtf8(bytes);
    return FromCp1252(bytes);
}

QByteArray EncodeUserText(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar ch : text) {
        unsigned char byte = 0;
        if (!UnicodeToCp1252(ch.unicode(), byte))
            return Utf8Bom + text.toUtf8();
        bytes.append(static_cast<char>(byte));
    }
    // Windows-1252 text that starts like the mark, or whose bytes happen to
    // be valid UTF-8 ("Ã¼"), would read back as UTF-8.
    if (DetectTextCoding(bytes) != TextCoding::Cp1252)
        return Utf8Bom + text.toUtf8();
    return bytes;
}

std::optional<QStringList> ReadUserTextLines(const QString& fileName)
{
    QFile file(fileName);
    if (!OpenRegularFile(file))
        return std::nullopt;
    if (file.size() > MaxUserTextBytes)
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError || bytes.size() != file.size())
        return std::nullopt;
    // A file marked as UTF-8 that is not valid UTF-8 would come back with
    // replacement characters and be written so at the next save: the bytes
    // that were there would be gone. It is refused like an unreadable file.
    if (DetectTextCoding(bytes) == TextCoding::Utf8WithBom) {
        QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = strict(QByteArrayView(bytes).sliced(Utf8Bom.size()));
        if (strict.hasError())
            return std::nullopt;
    }
    QString text = DecodeUserText(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    if (text.isEmpty())
        return QStringList();
    return text.split(QLatin1Char('\n'));
}

bool WriteUserTextLines(const QString& fileName, const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return SaveFileSafely(fileName, EncodeUserText(text));
}

}
