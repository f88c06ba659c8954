/*
 * Reads the volume information file, an INI text, into a VolumeInfo, and converts source labels
 * between their stored scrambled hexadecimal form and text. Scrambling XORs each Windows-1252 byte
 * with the previous plain byte, starting from SourceLabelSeed. The reader and the writer must
 * therefore walk the bytes in the same order.
 */
#include "volume/VolumeInfo.h"

#include "app/Cp1252.h"
#include "volume/IniFile.h"

#include <algorithm>
#include <limits>

namespace folianto {

namespace {

int hexDigit(QChar ch)
{
    const char16_t u = ch.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    // A character that is not a hexadecimal digit counts as 0 rather than failing the label.
    return 0;
}

// Keys "<prefix>0", "<prefix>1", ... until the first missing or empty one.
QStringList readNumberedKeys(const IniFile& ini, const QString& section, const QString& prefix)
{
    QStringList values;
    // Numbering starts at 0 and the first gap ends the list, so "t0" and "t2" without "t1" yield
    // only t0.
    for (int i = 0;; ++i) {
        const QString value = ini.ReadString(section, prefix + QString::number(i), {});
        if (value.isEmpty())
            return values;
        values << value;
    }
}

}

QString UnscrambleSourceLabel(QStringView stored)
{
    QByteArray plain;
    std::uint8_t running = SourceLabelSeed;
    // An odd final digit is ignored. Example: "E603" gives 0xE6 XOR 0xA7 = 0x41 ("A"), then 0x03
    // XOR 0x41 = 0x42 ("B").
    for (qsizetype i = 0; i + 1 < stored.size(); i += 2) {
        const auto byte = static_cast<std::uint8_t>(hexDigit(stored[i]) * 16 + hexDigit(stored[i + 1]));
        running = byte ^ running;
        plain.append(static_cast<char>(running));
    }
    return FromCp1252(plain);
}

QString ScrambleSourceLabel(const QString& label)
{
    const QByteArray plain = ToCp1252(label);
    QString stored;
    std::uint8_t running = SourceLabelSeed;
    for (char ch : plain) {
        const auto byte = static_cast<std::uint8_t>(ch);
        stored += QStringLiteral("%1").arg(static_cast<std::uint8_t>(byte ^ running), 2, 16, QLatin1Char('0')).toUpper();
        // The next byte is masked with this plain byte, not with the stored one.
        running = byte;
    }
    return stored;
}

VolumeInfo VolumeInfo::Parse(QByteArrayView bytes, const std::function<bool(int)>& imagePreviewDefault)
{
    const IniFile ini(bytes);
    const QString section = QStringLiteral("Default");
    VolumeInfo info;
    info.volumeNumber = ini.ReadInteger(section, QStringLiteral("CDMajor"), DefaultMajor);
    info.cdMinor = ini.ReadInteger(section, QStringLiteral("CDMinor"), 1);
    const int build = ini.ReadInteger(section, QStringLiteral("CDSoftwareBuild"), 0);
    // Old files give the build in thousands. A (senseless) large negative value must not overflow.
    const qint64 scaled = build < 1000 ? static_cast<qint64>(build) * 1000 : build;
    info.softwareBuild = static_cast<int>(std::max<qint64>(scaled, std::numeric_limits<int>::min()));
    info.hasImagePreview = ini.ReadBool(section, QStringLiteral("Abbildungen"),
        imagePreviewDefault ? imagePreviewDefault(info.volumeNumber) : true);
    const char* markKeys[5] = { "Mark1", "Mark2", "Mark3", "Mark4", "Mark2a" };
    for (std::size_t i = 0; i < 5; ++i)
        info.markCaptions[i] = ini.ReadString(section, QString::fromLatin1(markKeys[i]), {});
    for (QString tag : readNumberedKeys(ini, QStringLiteral("Tags"), QStringLiteral("t")))
        info.tags << tag.replace(u'#', u' ');
    for (const QString& label : readNumberedKeys(ini, QStringLiteral("Index"), QStringLiteral("I")))
        info.sourceLabels << UnscrambleSourceLabel(label);
    info.title = ini.ReadString(section, QStringLiteral("Titel"), {});
    // Unlike the numbered keys above, groups count from "Gruppe1".
    for (int i = 1;; ++i) {
        const QString group = ini.ReadString(QStringLiteral("Stichwoerter"), QStringLiteral("Gruppe%1").arg(i), {});
        if (group.isEmpty())
            break;
        info.registerGroups << group;
    }
    return info;
}

}
