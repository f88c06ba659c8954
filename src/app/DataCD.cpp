/*
 * Identifies the volume of the data disc by reading its information file, and prompts until the
 * wanted disc is present or the user gives up.
 */
#include "app/DataCD.h"

#include "app/Lookup.h"
#include "app/Prompts.h"

#include <QDir>
#include <QSettings>

#include <limits>

namespace folianto {

namespace {

// The information file is named in any letter case on discs.
QString findInfoFile(const QString& dataFolder)
{
    const QDir dir(dataFolder);
    for (const QString& name : dir.entryList(QDir::Files)) {
        // The first name in the listing's order that matches is taken.
        if (name.compare(QLatin1String("tessaro.txt"), Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    }
    return {};
}

}

int DataCDVolume(const QString& dataFolder)
{
    const QString file = findInfoFile(dataFolder);
    if (file.isEmpty())
        return std::numeric_limits<int>::max();
    QSettings info(file, QSettings::IniFormat);
    if (info.status() != QSettings::NoError)
        return std::numeric_limits<int>::max();
    bool ok = false;
    // Read as text and trimmed; a value that is not an integer also counts as volume 1.
    const int volume = info.value(QStringLiteral("Default/CDMajor"), 1).toString().trimmed().toInt(&ok);
    return ok ? volume : 1;
}

bool WaitForDataCD(Prompts& prompts, int volumeNumber, const QString& dataFolder)
{
    // The folder is read again after each answer, so a disc changed between prompts is noticed.
    while (DataCDVolume(dataFolder) != volumeNumber) {
        const Answer answer = prompts.AskWait(
            Lookup("bitte_daten_cd_einlegen", QStringLiteral("Bitte legen Sie die Daten-CD-ROM in das Laufwerk.")));
        if (answer != Answer::Ok) {
            prompts.ShowNote(Lookup("programm_wird_beendet", QStringLiteral("Das Programm wird jetzt beendet.")));
            prompts.RequestQuit();
            return false;
        }
    }
    return true;
}

}
