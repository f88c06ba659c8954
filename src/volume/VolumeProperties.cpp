/*
 * Assembles the facts shown in a volume's properties dialog from a Band, whose information is
 * loaded first, and formats the internal number.
 */
#include "volume/VolumeProperties.h"

#include "app/Lookup.h"
#include "app/Util.h"
#include "volume/Band.h"

#include <QFileInfo>

#include <cstdlib>

namespace folianto {

QString InternalNumberText(int major, int minor)
{
    const QString number = major < 0 ? QStringLiteral("M") + QString::number(std::abs(major)) : QString::number(major);
    return number + QLatin1Char('.') + QString::number(minor);
}

VolumeFacts PropertiesOf(Band& band, const QString& webSite)
{
    VolumeFacts properties;
    // The information is loaded before any of the getters below is read.
    band.LoadInfo();
    properties.title = band.GetTitle();
    properties.code = band.GetFolderName();
    const int kind = band.Kind();
    properties.installed = kind == Band::KindText;
    properties.internalNumber = InternalNumberText(band.GetVolumeNumber(), band.GetCDMinor());
    // Kinds other than text and index-only, including unknown ones, all get "Keine Daten
    // vorhanden".
    properties.status = kind == Band::KindText
        ? Lookup("alle_daten", QStringLiteral("Alle Daten vorhanden."))
        : kind == Band::KindIndexOnly ? Lookup("index_vorhanden", QStringLiteral("Index vorhanden."))
                                      : Lookup("keine_daten", QStringLiteral("Keine Daten vorhanden"));
    if (properties.installed)
        properties.dataVersion = VersionText(band.GetDataBuild());
    const QString cover = band.CoverFileName();
    // isFile() is false both for a missing path and for a folder, so coverFile stays empty in both
    // cases.
    if (QFileInfo(cover).isFile())
        properties.coverFile = cover;
    if (!band.InfoPage().isEmpty())
        properties.infoAddress = webSite + QLatin1Char('/') + band.InfoPage() + QStringLiteral(".htm");
    return properties;
}

}
