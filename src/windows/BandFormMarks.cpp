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
#include "windows/StellenFrame.h"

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

StellenFrame* BandForm::MarksFrame() const
{
    return m_marksFrame;
}

void BandForm::SetMarksFrame(StellenFrame* frame)
{
    m_marksFrame = frame;
    // After "Laden" or "Speichern" the marks belong to the chosen file: the
    // automatic save must not write them into the file loaded at opening.
    if (frame)
        connect(frame, &StellenFrame::markerFileChosen, this, [this](const QString& fileName) {
            if (m_markerFile)
                m_markerFile->Adopt(fileName);
            else
                m_markerFile = std::make_unique<MarkerFile>(fileName);
            m_markerFile->Adopt(fileName);
        });
    if (frame)
        connect(frame, &StellenFrame::markerFileReadInPart, this, [this](const QString& fileName) {
            // Not loaded: the automatic save writes beside the file, never over it.
            m_markerFile = std::make_unique<MarkerFile>(fileName);
        });
}

bool BandForm::saveMarks()
{
    Stellen* table = m_band && m_band->IsOpen() ? m_band->Passages(Stellen::MarkKind) : nullptr;
    if (!table || !table->Modified())
        return true;
    const bool automatic = m_globals.UserData().get(UserPrefs::AutoSaveMarkers);
    const auto save = [this, table, automatic]() -> bool {
        if (automatic && m_markerFile) {
            const MarkerFile::Saved saved = m_markerFile->AutoSave(*table, m_prompts);
            if (saved == MarkerFile::Saved::SavedElsewhere)
                if (BandUserData* user = m_band->UserState())
                    user->SetLastMarkerFilename(m_markerFile->FileName());
            return saved != MarkerFile::Saved::Failed;
        }
        if (m_marksFrame)
            return m_marksFrame->SavePassageFileAs();
        // Without a marks list: the marks go to the file they came from.
        if (!m_markerFile)
            return false;
        const MarkerFile::Saved saved = m_markerFile->AutoSave(*table, m_prompts);
        if (saved == MarkerFile::Saved::SavedElsewhere)
            if (BandUserData* user = m_band->UserState())
                user->SetLastMarkerFilename(m_markerFile->FileName());
        return saved != MarkerFile::Saved::Failed;
    };
    // A failed or cancelled save never loses the marks silently: the user
    // saves again, discards them, or keeps the window open.
    for (bool saved = save(); !saved; saved = save()) {
        const Answer answer = m_prompts.Ask(Lookup("markierungen_nicht_gespeichert_frage",
            QStringLiteral("Die Markierungen sind nicht gespeichert.\n\nJa: erneut speichern\nNein: die Markierungen "
                           "verwerfen\nAbbrechen: das Fenster offen lassen")));
        if (answer == Answer::No)
            return true;
        if (answer != Answer::Yes)
            return false;
    }
    return true;
}

}
