// The volume window's marked-passage file: loaded on opening, saved on closing.
#include "windows/BandForm.h"

#include "annotations/MarkerFile.h"
#include "annotations/Stellen.h"
#include "app/BandUserData.h"
#include "app/GlobalUserData.h"
#include "app/Globals.h"
#include "app/Lookup.h"
#include "app/Prompts.h"
#include "volume/Band.h"

namespace folianto {

void BandForm::loadMarks()
{
    m_markerFile.reset();
    if (!m_band || !m_band->IsOpen() || !m_band->UserState() || !m_band->Passages(Stellen::MarkKind))
        return;
    m_markerFile = std::make_unique<MarkerFile>(m_band->UserState()->LastMarkerFilename());
    if (m_globals.UserData().get(UserPrefs::AutoLoadMarkers))
        m_markerFile->AutoLoad(*m_band->Passages(Stellen::MarkKind), *m_band->MarkerState(), m_prompts);
}

bool BandForm::saveMarks()
{
    Stellen* table = m_band && m_band->IsOpen() ? m_band->Passages(Stellen::MarkKind) : nullptr;
    if (!table || !m_markerFile || !table->Modified())
        return true;
    if (!m_globals.UserData().get(UserPrefs::AutoSaveMarkers)) {
        const Answer answer = m_prompts.Ask(LookupFormat("markierungen_speichern_frage",
            QStringLiteral("Die Markierungen wurden geändert. Sollen sie in der Datei %1 gespeichert werden?"),
            m_markerFile->FileName()));
        if (answer == Answer::Cancel)
            return false;
        if (answer == Answer::No)
            return true;
    }
    switch (m_markerFile->AutoSave(*table, m_prompts)) {
    case MarkerFile::Saved::Failed:
        // The marks exist only in this window now: closing is the user's choice.
        return m_prompts.Ask(Lookup("markierungen_nicht_gespeichert_schliessen",
                   QStringLiteral("Die Markierungen sind nicht gespeichert. Soll das Fenster trotzdem geschlossen "
                                  "werden?")))
            == Answer::Yes;
    case MarkerFile::Saved::SavedElsewhere:
        if (BandUserData* user = m_band->UserState())
            user->SetLastMarkerFilename(m_markerFile->FileName());
        return true;
    default:
        return true;
    }
}

}
