#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace folianto::authoring {

// The content of a volume information file "Data/Tessaro.txt".
struct VolumeInfoSource
{
    int cdMajor = 1;
    int cdMinor = 1;
    std::optional<int> softwareBuild;  // "CDSoftwareBuild" as stored (below 1000: in thousands)
    std::optional<bool> abbildungen;
    std::array<QString, 5> markCaptions; // "Mark1".."Mark4", "Mark2a"; empty ones are left out
    QStringList tags;          // blanks are stored as "#"
    QStringList sourceLabels;  // stored scrambled
    QString title;             // "Titel", for volumes outside the catalogue
    QStringList registerGroups; // "Stichwoerter" "Gruppe1", ...: the keyword groups of the register
};

// The file in Windows-1252 with CR LF line ends.
QByteArray WriteVolumeInfo(const VolumeInfoSource& source);

}
