/*
 * Builds the text of the volume information file as INI-style sections with "key=value" lines
 * ending in CR LF. [Default] holds the volume and edition numbers, then the build, picture flag,
 * mark captions and title where present; [Tags], [Index] and [Stichwoerter] appear only when their
 * lists are non-empty. The whole text is converted to Windows-1252 at the end.
 */
#include "authoring/VolumeInfoWriter.h"

#include "app/Cp1252.h"
#include "volume/VolumeInfo.h"

namespace folianto::authoring {

QByteArray WriteVolumeInfo(const VolumeInfoSource& source)
{
    QString text;
    const auto line = [&text](const QString& key, const QString& value) {
        text += key + QLatin1Char('=') + value + QStringLiteral("\r\n");
    };
    text += QStringLiteral("[Default]\r\n");
    line(QStringLiteral("CDMajor"), QString::number(source.cdMajor));
    line(QStringLiteral("CDMinor"), QString::number(source.cdMinor));
    if (source.softwareBuild)
        line(QStringLiteral("CDSoftwareBuild"), QString::number(*source.softwareBuild));
    if (source.abbildungen)
        line(QStringLiteral("Abbildungen"), *source.abbildungen ? QStringLiteral("1") : QStringLiteral("0"));
    // The key order matches the indices of markCaptions; the fifth caption is stored under
    // "Mark2a".
    const char* markKeys[5] = { "Mark1", "Mark2", "Mark3", "Mark4", "Mark2a" };
    for (std::size_t i = 0; i < 5; ++i) {
        if (!source.markCaptions[i].isEmpty())
            line(QString::fromLatin1(markKeys[i]), source.markCaptions[i]);
    }
    if (!source.title.isEmpty())
        line(QStringLiteral("Titel"), source.title);
    if (!source.tags.isEmpty()) {
        text += QStringLiteral("[Tags]\r\n");
        for (qsizetype i = 0; i < source.tags.size(); ++i)
            line(QStringLiteral("t%1").arg(i), QString(source.tags.at(i)).replace(u' ', u'#'));
    }
    if (!source.sourceLabels.isEmpty()) {
        text += QStringLiteral("[Index]\r\n");
        for (qsizetype i = 0; i < source.sourceLabels.size(); ++i)
            line(QStringLiteral("I%1").arg(i), ScrambleSourceLabel(source.sourceLabels.at(i)));
    }
    if (!source.registerGroups.isEmpty()) {
        text += QStringLiteral("[Stichwoerter]\r\n");
        for (qsizetype i = 0; i < source.registerGroups.size(); ++i)
            line(QStringLiteral("Gruppe%1").arg(i + 1), source.registerGroups.at(i));
    }
    return ToCp1252(text);
}

}
