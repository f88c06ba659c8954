/*
 * Decides where a volume window's marks are read from and written to. m_loaded records whether the
 * current file's contents were actually loaded. AutoLoad sets that flag from the load result and
 * rebuilds the marks from the table. AutoSave writes to the file only when MayOverwrite allows it,
 * and otherwise to a file name from Stellen::FreeFileName. It makes a backup copy before writing,
 * and once a write succeeds, the written file counts as the loaded one.
 */
#include "annotations/MarkerFile.h"

#include "annotations/Marker.h"
#include "annotations/Marking.h"
#include "annotations/PassageRows.h"
#include "app/Lookup.h"
#include "app/Prompts.h"
#include "database/MDBFile.h"

#include <QDir>
#include <QFileInfo>

namespace folianto {

MarkerFile::MarkerFile(QString fileName)
    : m_fileName(std::move(fileName))
{
}

bool MarkerFile::MayOverwrite() const
{
    // A file that was not loaded may be written only if no file or symbolic link by that name
    // exists, and no backup by its backup name either. A dangling link counts as present.
    return m_loaded
        || (!QFileInfo::exists(m_fileName) && !QFileInfo(m_fileName).isSymLink()
            && !QFileInfo::exists(MDBFile::BackupName(m_fileName)));
}

PassageLoad MarkerFile::AutoLoad(Stellen& table, Marker& marker, Prompts& prompts)
{
    if (m_fileName.isEmpty())
        return PassageLoad::Missing;
    const PassageLoadResult result = table.LoadPassages(m_fileName, false, prompts);
    // The marks are rebuilt even when the load fails, so the marker always matches whatever the
    // table now holds.
    m_loaded = result.status == PassageLoad::Loaded;
    RebuildMarks(marker, table);
    return result.status;
}

MarkerFile::Saved MarkerFile::AutoSave(Stellen& table, Prompts& prompts)
{
    if (!table.Modified())
        return Saved::Nothing;
    QString target = m_fileName;
    // FreeFileName may give an empty name. backedUp is then true, but nothing is saved, and the
    // failure message names m_fileName.
    if (target.isEmpty() || !MayOverwrite())
        target = Stellen::FreeFileName(m_fileName);
    // The marker folder may have gone while the window was open.
    if (!target.isEmpty())
        QDir().mkpath(QFileInfo(target).absolutePath());
    // The file's last state stays beside it: an automatic save happens without
    // the user choosing the file, so a mistake must be recoverable.
    const bool backedUp = target.isEmpty() || KeepBackupCopy(target);
    // Nothing is written unless the backup step succeeded. After a write, m_fileName becomes the
    // written file, so the next AutoSave writes there without the note.
    if (!target.isEmpty() && backedUp && table.SavePassages(target, -1)) {
        const bool elsewhere = target != m_fileName;
        if (elsewhere)
            prompts.ShowNote(LookupFormat("markierungen_anderswo_gespeichert",
                QStringLiteral("Die Markierungen wurden in der Datei %1 gespeichert. Die Datei %2 wurde nicht "
                               "geladen und wird deshalb nicht überschrieben."),
                target, m_fileName));
        m_fileName = target;
        m_loaded = true;
        return elsewhere ? Saved::SavedElsewhere : Saved::Saved;
    }
    prompts.ShowProblem(LookupFormat("datei_nicht_gespeichert",
        QStringLiteral("Die Datei %1 konnte nicht gespeichert werden."), target.isEmpty() ? m_fileName : target));
    return Saved::Failed;
}

}
