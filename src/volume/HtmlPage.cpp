/*
 * Turns what an HTML page of a volume refers to into what the program looks up: register links
 * become Windows-1252 words, picture references become image-library names, and page bytes become
 * text. Each function stands alone and keeps no state, and the prefixes they test match in any
 * case.
 */
#include "volume/HtmlPage.h"

#include "app/Cp1252.h"

#include <QStringDecoder>

#include <algorithm>

namespace folianto {

namespace {

// The value of one hexadecimal digit, or -1 for any other character; the percent decoder turns a
// -1 into a blank.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

const QLatin1String RegisterPrefix("file:///reg_");
const QLatin1String PicturePrefix("/wiki_de/images/");

}

QByteArray DecodeRegisterLink(const QString& link)
{
    if (!link.startsWith(RegisterPrefix, Qt::CaseInsensitive))
        return {};
    // Lower case first, as the links were always read: an encoded capital stays one.
    const QByteArray encoded = link.mid(RegisterPrefix.size()).toLower().toUtf8();
    QByteArray bytes;
    bytes.reserve(encoded.size());
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        if (encoded[i] != '%') {
            bytes += encoded[i];
            continue;
        }
        // Fewer than two characters after a "%" ends decoding, so "ab%4" yields "ab".
        if (encoded.size() - i - 1 < 2)
            break;
        const int high = hexValue(encoded[i + 1]);
        const int low = hexValue(encoded[i + 2]);
        // For "%c3%a4" the bytes C3 A4 are collected here and decoded below as UTF-8 to "ä", which
        // becomes one Windows-1252 byte; "%zz" gives a blank.
        bytes += high < 0 || low < 0 ? ' ' : static_cast<char>(high * 16 + low);
        i += 2;
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8.decode(bytes);
    QByteArray word = ToCp1252(decoded);
    word.replace('_', ' ');
    return word;
}

std::optional<QByteArray> HtmlPictureName(const QString& reference)
{
    if (!reference.startsWith(PicturePrefix, Qt::CaseInsensitive))
        return std::nullopt;
    return ToCp1252(reference.mid(PicturePrefix.size()));
}

QString DecodeHtmlText(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.sliced(3));
    // The declaration stands in the head; a page that names no character set is Windows-1252.
    const QByteArray head = bytes.first(std::min<qsizetype>(bytes.size(), 2048)).toByteArray().toLower();
    // Only the first 2048 bytes, lowered, are searched, so a declaration further down is not seen.
    const qsizetype charset = head.indexOf("charset=");
    if (charset >= 0) {
        // At most eight characters after "charset=" are examined, and leading quotes and blanks
        // are stripped from them: charset="utf-8" gives "\"utf-8\"" and then "utf-8".
        QByteArray name = head.mid(charset + 8, 8);
        while (name.startsWith('"') || name.startsWith('\'') || name.startsWith(' '))
            name.remove(0, 1);
        if (name.startsWith("utf-8") || name.startsWith("utf8"))
            return QString::fromUtf8(bytes);
    }
    return FromCp1252(bytes);
}

}
