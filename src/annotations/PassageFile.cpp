// Loading and saving passage files.
#include "annotations/PassageConversion.h"
#include "annotations/PassageVolume.h"
#include "annotations/Stellen.h"
#include "app/Lookup.h"
#include "app/Prompts.h"
#include "database/MDBFile.h"
#include "database/Record.h"

#include <QFile>
#include <QFileInfo>

#include <exception>
#include <utility>
#include <limits>
#include <unordered_set>

namespace folianto {

namespace {

int headerNumber(const QByteArrayList& header, QByteArrayView name, int missing)
{
    bool ok = false;
    const int value = MDBFile::HeaderValue(header, name).trimmed().toInt(&ok);
    return ok ? value : missing;
}

}

bool Stellen::checkHeader(const QByteArrayList& header)
{
    if (headerNumber(header, "band", std::numeric_limits<int>::max()) != m_volumeNumber) {
        m_headerVerdict = PassageLoad::WrongVolume;
        return false;
    }
    m_needsConversion = m_volume && headerNumber(header, "build", -1) != m_volume->DataBuild();
    if (m_needsConversion && !m_allowConversion) {
        m_needsConversion = false;
        m_headerVerdict = PassageLoad::NeedsConversion;
        return false;
    }
    return true;
}

PassageLoadResult Stellen::LoadPassages(const QString& fileName, bool allowConversion, Prompts& prompts)
{
    m_needsConversion = false;
    m_allowConversion = allowConversion;
    SetFileName(fileName);
    PassageLoadResult result = loadPassages(fileName, prompts);
    m_needsConversion = false;
    return result;
}

PassageLoadResult Stellen::loadPassages(const QString& fileName, Prompts& prompts)
{
    PassageLoadResult result;
    if (!QFileInfo::exists(fileName) && !QFileInfo::exists(MDBFile::BackupName(fileName))) {
        result.status = PassageLoad::Missing;
        return result;
    }
    const bool wasModified = Modified();
    const int countBefore = Count();
    std::unordered_set<const Record*> before;
    if (countBefore > 0)
        before.insert(MainIndex(0)->Items().begin(), MainIndex(0)->Items().end());
    // Whatever goes wrong, the table returns to what it held before the load:
    // a half-loaded or half-converted table must never reach the next save.
    auto added = [&] {
        std::vector<Record*> records;
        for (Record* record : MainIndex(0)->Items())
            if (!before.count(record))
                records.push_back(record);
        return records;
    };
    auto rollBack = [&] {
        RemoveRecords(added());
        SetModified(wasModified);
    };

    m_headerVerdict = PassageLoad::Loaded;
    bool read = false;
    try {
        read = LoadFromFile();
    } catch (const std::exception&) {
        EndUpdate(); // the load stopped inside its update bracket
        read = false;
    }
    if (!read) {
        rollBack();
        result.status = PassageLoad::Unreadable;
        prompts.ShowProblem(LookupFormat("stellendatei_nicht_lesbar",
            QStringLiteral("Die Stellendatei %1 konnte nicht gelesen werden."), fileName));
        return result;
    }
    if (m_headerVerdict == PassageLoad::WrongVolume) {
        result.status = PassageLoad::WrongVolume;
        prompts.ShowProblem(Lookup("stellendatei_ungueltig", QStringLiteral("Die Stellendatei ist ungültig.")));
        SetModified(wasModified);
        return result;
    }
    if (m_headerVerdict == PassageLoad::NeedsConversion) {
        result.status = PassageLoad::NeedsConversion;
        prompts.ShowNote(Lookup("stellendatei_muss_konvertiert_werden",
            QStringLiteral("Die Stellendatei muß konvertiert werden und wird deshalb nicht automatisch geladen. "
                           "Bitte laden Sie die Datei nach der Initialisierung des Bandes mit \"Markierungen\" -> "
                           "\"Laden\".")));
        SetModified(wasModified);
        return result;
    }

    const std::vector<Record*> loaded = added();
    result.passages = static_cast<int>(loaded.size());
    if (m_needsConversion && m_volume) {
        // The copy of the file as it was comes first: without it the file
        // would later be overwritten with the converted passages only.
        const QString alt = FreeAltName(fileName);
        if (alt.isEmpty() || !QFile::copy(fileName, alt)) {
            rollBack();
            result.status = PassageLoad::ConversionFailed;
            prompts.ShowProblem(LookupFormat("alt_kopie_fehlgeschlagen",
                QStringLiteral("Von der Stellendatei %1 konnte keine Sicherungskopie angelegt werden. Sie wird "
                               "deshalb nicht konvertiert."), fileName));
            return result;
        }
        const ConversionOutcome outcome = ConvertPassages(*m_volume, *this, loaded, prompts);
        if (!outcome.completed) {
            rollBack();
            QFile::remove(alt); // the file itself was not touched
            result.status = outcome.cancelled ? PassageLoad::ConversionCancelled : PassageLoad::ConversionFailed;
            result.passages = 0;
            return result;
        }
        result.converted = outcome.converted;
        result.altCopy = alt;
        // The table now differs from every file: it must be saved.
        SetModified(true);
    } else {
        // Passages added to ones already there make a table no file holds.
        SetModified(wasModified || countBefore > 0);
    }
    result.status = PassageLoad::Loaded;
    if (LoadStoppedAt() >= 0) {
        // What could be read stays in the table for the user to see, but the
        // file holds more than that: saving the table over it unasked would
        // throw the rest away.
        result.status = PassageLoad::Incomplete;
        prompts.ShowProblem(LookupFormat("stellendatei_beschaedigt",
            QStringLiteral("Die Stellendatei %1 ist beschädigt: Ab Byte %2 konnte sie nicht gelesen werden. "
                           "Geladen wurden nur die %3 Stellen davor. Die Datei wird nicht automatisch "
                           "überschrieben."),
            fileName, QString::number(LoadStoppedAt()), QString::number(result.passages)));
    }
    return result;
}

bool Stellen::SaveCopy(const QString& fileName)
{
    const QString name = FileName();
    const QByteArrayList header = Header();
    const bool modified = Modified();
    // A copy is made in the background: it shows no progress.
    const ProgressHandler progress = std::exchange(OnProgress, nullptr);
    const bool saved = SavePassages(fileName, -1);
    OnProgress = progress;
    SetFileName(name);
    SetHeader(header);
    SetModified(modified);
    return saved;
}

bool Stellen::SavePassages(const QString& fileName, int build)
{
    SetFileName(fileName);
    if (build == -1)
        build = m_volume ? m_volume->DataBuild() : -1;
    QByteArrayList header;
    MDBFile::SetHeaderValue(header, "band", QByteArray::number(m_volumeNumber));
    MDBFile::SetHeaderValue(header, "build", QByteArray::number(build));
    SetHeader(header);
    try {
        return SaveToFile(true);
    } catch (const std::exception&) {
        return false;
    }
}

}
