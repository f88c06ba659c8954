// Loading and saving a table through its line file.
#include "database/MDB.h"

#include "app/Lookup.h"
#include "database/MDBFile.h"

#include <QFile>

namespace folianto {

bool MDB::LoadFromFile()
{
    if (!ReportProgress(0, -1, 0, 0) || m_mainKey < 0)
        return false;
    int count = 0;
    bool read = false;
    BeginUpdate();
    MDBFile file;
    m_loadStoppedAt = -1;
    m_backupRead.clear();
    if (file.OpenRead(m_fileName, m_fileMode)) {
        read = true;
        m_loadStoppedAt = file.CutAtNul();
        if (file.ReadFromBackup())
            m_backupRead = MDBFile::BackupName(m_fileName);
        if (file.StaleBackupFound())
            m_lastError = Lookup("sicherung_nicht_verwendet",
                                 "Neben der Datei %1 liegt eine Sicherungskopie (\".Temp\") eines unterbrochenen "
                                 "Speicherns. Sie wurde nicht verwendet und bleibt erhalten.")
                              .arg(m_fileName);
        m_header = file.Header();
        if (!OnHeader || OnHeader(*this, file.Header())) {
            // Without unique keys nothing can be refused, so the records are
            // only appended and ordered once at the end instead of being
            // inserted one by one into every index.
            bool appendOnly = true;
            for (const auto& index : m_indexes[0])
                if (index && !index->Duplicates())
                    appendOnly = m_bulkMode;
            if (appendOnly)
                for (const auto& index : m_indexes[0])
                    if (index && !index->IsMain())
                        index->Invalidate();
            auto record = std::make_unique<Record>(*this);
            while (record->ReadFrom(file)) {
                bool added = false;
                if (appendOnly) {
                    AppendWhileLoading(record.release());
                    ++m_changeCount;
                    added = true;
                } else {
                    added = AddRecord(record);
                }
                if (!added)
                    continue; // the record object is used again for the next line
                record = std::make_unique<Record>(*this);
                ++count;
                if (count % 256 == 0 && !ReportProgress(0, -1, 0, count))
                    break;
            }
            // A file that says it is in main-key order is trusted once checked:
            // a linear pass instead of a sort.
            MDBIndex* main = MainIndex(0);
            if (!main->Sorted() && MDBFile::HeaderValue(file.Header(), "sort") == "_main" && main->CheckOrder())
                main->Assign(main->Items(), true);
            if (!m_bulkMode)
                main->EnsureSorted();
        }
        file.Close();
    }
    EndUpdate();
    ReportProgress(0, count, 0, count);
    m_modified = false;
    return read;
}

bool MDB::SaveToFile(bool sorted)
{
    if (!ReportProgress(0, Count(), 1, 0) || m_mainKey < 0)
        return false;
    MDBIndex* main = MainIndex(0);
    if (sorted)
        main->EnsureSorted();
    MDBFile file;
    file.Header() = m_header;
    if (sorted)
        MDBFile::SetHeaderValue(file.Header(), "sort", "_main");
    else
        MDBFile::RemoveHeaderValue(file.Header(), "sort");
    if (!file.OpenWrite(m_fileName, m_fileMode))
        return false;
    bool ok = true;
    const std::vector<Record*> records = main->Items();
    for (size_t i = 0; i < records.size() && ok; ++i) {
        if (i % 256 == 0 && !ReportProgress(0, -1, 1, static_cast<int>(i))) {
            ok = false;
            break;
        }
        records[i]->WriteTo(file);
    }
    if (ok)
        ok = file.Close();
    else
        file.Cancel();
    ReportProgress(0, Count() - 1, 1, Count() - 1);
    // Only a complete save makes the table unmodified: after a failed one the
    // user's changes are still only in memory.
    if (ok) {
        m_modified = false;
        if (!m_backupRead.isEmpty() && m_backupRead == MDBFile::BackupName(m_fileName)) {
            QFile::remove(m_backupRead);
            m_backupRead.clear();
        }
    }
    return ok;
}

}
