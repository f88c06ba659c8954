/*
 * Helpers for news items of the control file: they parse the server's date text, check an item's
 * address before it is opened, and decode the file's values as UTF-8 or Windows-1252.
 */
#include "update/QuillonNews.h"

#include "app/Cp1252.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>

namespace folianto {

QDate ParseNewsDate(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})\\s*$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return {};
    // QDate rejects an impossible day or month, such as day 31 with month 2, so such text also
    // yields an invalid, and thus no, date.
    return QDate(match.captured(3).toInt(), match.captured(2).toInt(), match.captured(1).toInt());
}

bool IsOpenableNewsAddress(const QString& address)
{
    const QUrl url(address.trimmed());
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    // A mailto address has no host, so it needs a non-empty path instead.
    if (scheme == QLatin1String("mailto"))
        return !url.path().isEmpty();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

bool IsValidUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoded text is discarded; only whether decoding met an error matters.
    const QString ignored = decoder(bytes);
    return !decoder.hasError();
}

QString DecodeControlText(QByteArrayView bytes, bool utf8)
{
    return utf8 ? QString::fromUtf8(bytes) : FromCp1252(bytes);
}

}
