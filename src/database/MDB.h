#pragma once

#include "database/FieldDef.h"
#include "database/MDBIndex.h"
#include "database/Record.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace folianto {

namespace mdbquery {
class BoolTree;
}

// A small in-memory table of text records with sorted indexes, a filtered set
// and a line-file format (see MDBFile). Set 0 holds every record; set 1 the
// records that passed the current filter.
class MDB {
public:
    // (min, max, phase, position) -> go on. Phases: 0 load, 1 save, 2 sort.
    using ProgressHandler = std::function<bool(int, int, int, int)>;
    using HeaderHandler = std::function<bool(MDB&, QByteArrayList&)>;
    using ChangeHandler = std::function<void(MDB&)>;

    MDB(const QString& tableName, const QString& fileName, int fileMode, int fieldCount, bool bulkMode);
    virtual ~MDB();
    MDB(const MDB&) = delete;
    MDB& operator=(const MDB&) = delete;

    int AddField(QByteArrayView name, const QString& caption, int kind, int type,
                 QByteArrayView secondaryKeyName, bool duplicates, bool ascending);
    // The same from a definition record (tables declared from constant lists).
    int AddField(const FieldDef& def);
    void AddFieldDone();

    int FieldCount() const { return m_fieldCount; }
    int FieldIndex(QByteArrayView name) const;
    QByteArray FieldName(int i) const;
    QString FieldCaption(int i) const;
    void SetFieldCaption(int i, const QString& caption);
    const FieldDef& Field(int i) const { return m_fields[static_cast<size_t>(i)]; }
    bool IsIndexed(int field) const;

    // Adds the file's records to those in the table; false when nothing was read.
    bool LoadFromFile();
    // After LoadFromFile: the byte offset at which the last load had to stop
    // although the file went on (a NUL byte inside it), or -1. A table loaded
    // from such a file must not be saved over it unasked.
    qsizetype LoadStoppedAt() const { return m_loadStoppedAt; }
    // False when cancelled or not written completely; the previous file then
    // stays as it was and `Modified` stays set.
    bool SaveToFile(bool sorted);

    // Takes ownership on success (the pointer is released); false, with the
    // record left with the caller, when a unique key already exists.
    bool AddRecord(std::unique_ptr<Record>& record);
    // Removes and frees a record of this table; anything else is ignored.
    void RemoveRecord(Record* record);

    int Count() const;
    int FilterCount() const;
    Record* GetRecord(int row, int sortIndex);
    QByteArray GetCellText(int sortIndex, int row, int field);
    int FindFirst(QByteArrayView value, int sortIndex);

    bool SetFilter(QByteArrayView expression, int sortIndex, QString& error);
    // Calls `procedure` for each record matching `expression`, in the order of
    // `sortIndex`. The procedure may change values but must not remove records.
    void ForEach(QByteArrayView expression, int sortIndex, const std::function<void(Record&)>& procedure);
    void DeleteWhere(QByteArrayView expression);
    // Removes and frees the records given (records of other tables and ones
    // given twice are ignored); one pass over each index however many they are.
    void RemoveRecords(const std::vector<Record*>& records);

    Record* GetFirstFilterRec(int sortIndex);
    Record* GetNextFilterRec();

    void BeginUpdate();
    void EndUpdate();
    void Clear();
    void SetCapacity(int n);
    void DisableIndex(int field);
    void EnableIndex(int field);
    void InvalidateIndexes();

    // Compares two records starting at `field` and following the key chain.
    int CompareRecords(const Record& a, const Record& b, int field) const;
    int CompareField() const { return m_compareField; }

    MDBIndex* Index(int set, int field) const;
    MDBIndex* MainIndex(int set) const { return Index(set, m_mainKey); }
    // The field whose index gives the order asked for: the field itself when
    // indexed, else along its secondary keys, else the main key.
    int ResolveSortIndex(int sortIndex) const;

    const QString& TableName() const { return m_tableName; }
    const QString& FileName() const { return m_fileName; }
    void SetFileName(const QString& name) { m_fileName = name; }
    int FileMode() const { return m_fileMode; }
    bool BulkMode() const { return m_bulkMode; }
    int MainKey() const { return m_mainKey; }
    bool FilterActive() const { return m_filterActive; }
    const QByteArray& FilterExpression() const { return m_filterExpression; }
    bool Modified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }
    const QString& LastError() const { return m_lastError; }
    const QByteArrayList& Header() const { return m_header; }
    void SetHeader(const QByteArrayList& header) { m_header = header; }

    ProgressHandler OnProgress;
    HeaderHandler OnHeader;
    ChangeHandler OnChange;

private:
    friend class Record;
    friend class MDBIndex;

    void ChangeField(Record& record, int field, QByteArrayView text);
    void Changed();
    void Notify();
    int ActiveSet() const { return m_filterActive ? 1 : 0; }
    bool ReportProgress(int min, int max, int phase, int position);
    void CheckRemovable() const;
    void TakeOut(Record* record);
    void AppendWhileLoading(Record* record);
    bool ParseExpression(QByteArrayView expression, mdbquery::BoolTree& tree);

    QString m_tableName;
    QString m_fileName;
    int m_fileMode;
    int m_fieldCount;
    bool m_bulkMode;
    std::vector<FieldDef> m_fields;
    int m_declared = 0;
    int m_mainKey = -1;
    std::vector<std::uint32_t> m_dependents; // per field: bit j = field j's order depends on it
    std::array<std::vector<std::unique_ptr<MDBIndex>>, 2> m_indexes;
    bool m_filterActive = false;
    QByteArray m_filterExpression;
    mutable int m_compareField = 0;
    int m_iterField = -1;
    int m_iterPosition = 0;
    int m_updateLock = 0;
    int m_changeCount = 0;
    bool m_modified = false;
    qsizetype m_loadStoppedAt = -1;
    // The backup of an interrupted save that the last load read because the
    // file itself was missing; a complete save of the file makes it obsolete.
    QString m_backupRead;
    QString m_lastError;
    QByteArrayList m_header;
};

}
