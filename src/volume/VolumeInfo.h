#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>

namespace folianto {

// The start of the running byte with which source labels are scrambled in the
// volume information file; reader and writer share it.
inline constexpr std::uint8_t SourceLabelSeed = 0xA7;

QString UnscrambleSourceLabel(QStringView stored);
// The stored form of a label (upper-case hexadecimal digit pairs); characters
// outside Windows-1252 become "?".
QString ScrambleSourceLabel(const QString& label);

// What "Data/Tessaro.txt" says about a volume.
struct VolumeInfo
{
    static constexpr int DefaultMajor = 1;

    int volumeNumber = DefaultMajor;
    int cdMinor = 1;
    int softwareBuild = 0; // scaled: values below 1000 were multiplied by 1000
    bool hasImagePreview = true;
    std::array<QString, 5> markCaptions; // "Mark1".."Mark4", "Mark2a"
    QStringList tags;
    QStringList sourceLabels;
    QString title; // "Titel", for volumes the catalogue lacks
    QStringList registerGroups; // "Stichwoerter"/"Gruppe1".. as written

    // `imagePreviewDefault` gives the edition's default of "Abbildungen" for a volume number.
    static VolumeInfo Parse(QByteArrayView bytes, const std::function<bool(int)>& imagePreviewDefault);
};

}
