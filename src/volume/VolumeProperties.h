#pragma once

#include <QString>

namespace folianto {

class Band;

// What the properties dialog of a volume shows, worked out without a window.
struct VolumeFacts
{
    QString title;
    QString coverFile;      // empty when there is no readable cover
    QString code;           // "Bandnummer"
    QString internalNumber; // "Interne Nummer": "12.3", "M12.3" for negative numbers
    QString status;         // "Alle Daten vorhanden." / "Index vorhanden." / "Keine Daten vorhanden"
    QString dataVersion;    // "Datenstand", for installed volumes only
    QString infoAddress;    // the volume's page on the maker's web site, or empty
    bool installed = false; // kind 2: "Band entfernen" instead of "Band hinzufügen"
};

QString InternalNumberText(int major, int minor);
VolumeFacts PropertiesOf(Band& band, const QString& webSite);

}
