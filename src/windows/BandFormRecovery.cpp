// The volume window's part in keeping unsaved work safe against a crash: what
// it has not saved, and how work kept from an earlier session comes back.
#include "windows/BandForm.h"

#include "annotations/MarkerFile.h"
#include "annotations/Marking.h"
#include "database/Record.h"
#include "annotations/Stellen.h"
#include "app/BandUserData.h"
#include "volume/Band.h"
#include "windows/NotizenFrame.h"
#include "windows/StellenFrame.h"
#include "windows/ThemenFrame.h"

#include <QPlainTextEdit>

namespace folianto {

// Gathers what would be lost: the marks are written to a copy file in the store, while notes and
// topic are taken as plain text; a volume that is not open yields empty work.
UnsavedWork BandForm::CollectUnsavedWork(RecoveryStore& store)
{
    UnsavedWork work;
    if (!m_band || !m_band->IsOpen())
        return work;
    work.volumeFolder = m_band->RootPath();
    Stellen* marks = m_band->Passages(Stellen::MarkKind);
    // Only changed, non-empty marks are kept, and a failed copy leaves every marks field empty.
    if (marks && marks->Modified() && marks->Count() > 0) {
        const QString copy = store.MarksCopyPath(work.volumeFolder);
        if (marks->SaveCopy(copy)) {
            work.marksCopy = copy;
            // The marker file is taken from the window's MarkerFile, else from the table's own
            // file name, else from the volume's last marker file name.
            work.markerFile = m_markerFile ? m_markerFile->FileName() : marks->FileName();
            if (work.markerFile.isEmpty() && m_band->UserState())
                work.markerFile = m_band->UserState()->LastMarkerFilename();
            // Records whether that file may be overwritten, so restoring can adopt it again.
            work.markerFileLoaded = m_markerFile && m_markerFile->MayOverwrite();
        }
    }
    if (auto* notes = qobject_cast<NotizenFrame*>(LeftPanelWidget(NotizenPanel)); notes && notes->IsModified()) {
        work.hasNotes = true;
        work.notesFile = notes->NotesFileName();
        work.notesText = notes->editor()->toPlainText();
    }
    if (auto* topic = qobject_cast<ThemenFrame*>(LeftPanelWidget(ThemenPanel)); topic && topic->IsModified()) {
        work.hasTopic = true;
        work.topicFile = topic->TopicFile();
        work.topicText = topic->editor()->toPlainText();
    }
    return work;
}

void BandForm::RestoreUnsavedWork(const UnsavedWork& work)
{
    if (!m_band || !m_band->IsOpen())
        return;
    Stellen* marks = m_band->Passages(Stellen::MarkKind);
    // An empty marksCopy means no marks were kept.
    if (marks && !work.marksCopy.isEmpty()) {
        // The kept marks replace what the window loaded at opening: they are
        // that file's marks with the changes made since.
        Stellen restored(Stellen::MarkKind);
        restored.SetBand(m_band->PassageSource());
        // Loading into a separate table first leaves the current marks untouched when the load
        // fails.
        const PassageLoadResult result = restored.LoadPassages(work.marksCopy, false, m_prompts);
        if (result.status == PassageLoad::Loaded) {
            marks->Clear();
            marks->BeginUpdate();
            // Every record that passes the page filter is cloned into the live table, between
            // BeginUpdate and EndUpdate.
            for (Record* record = restored.GetFirstFilterRec(Stellen::FSeite); record;
                 record = restored.GetNextFilterRec()) {
                std::unique_ptr<Record> copy = record->Clone(*marks);
                marks->AddRecord(copy);
            }
            marks->EndUpdate();
            // The restored marks take the original file name and stay modified, so closing still
            // asks to save them.
            marks->SetFileName(work.markerFile);
            marks->SetModified(true);
            // A fresh MarkerFile adopts the file only when it had been loaded, so a file that
            // could not be overwritten before still cannot be.
            m_markerFile = std::make_unique<MarkerFile>(work.markerFile);
            if (work.markerFileLoaded)
                m_markerFile->Adopt(work.markerFile);
            // The marks are shown again through the marks list, or, when there is no list, by
            // rebuilding the markers directly.
            if (m_marksFrame)
                m_marksFrame->ShowTableAgain();
            else if (Marker* marker = m_band->MarkerState())
                RebuildMarks(*marker, *marks);
        }
    }
    // Notes and topic text are restored only into panels that exist.
    if (auto* notes = qobject_cast<NotizenFrame*>(LeftPanelWidget(NotizenPanel)); notes && work.hasNotes)
        notes->RestoreUnsaved(work.notesFile, work.notesText);
    if (auto* topic = qobject_cast<ThemenFrame*>(LeftPanelWidget(ThemenPanel)); topic && work.hasTopic)
        topic->RestoreUnsaved(work.topicFile, work.topicText);
}

}
