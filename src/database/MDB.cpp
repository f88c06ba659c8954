/*
 * An in-memory table of Records kept in several sort orders. Fields are declared with AddField and
 * sealed with AddFieldDone, which resolves secondary-key names and picks the main key. It also
 * builds two sets of MDBIndex per indexed field: set 0 over all records and set 1 over the records
 * passing the current filter. The table owns its records through the main order of set 0 and
 * deletes them on removal, Clear or destruction. Every change bumps a counter that reaches
 * OnChange unless BeginUpdate/EndUpdate hold it back. Queries parse a BoolTree expression and test
 * the records one by one.
 */
#include "database/MDB.h"

#include "app/Cp1252.h"
#include "app/Lookup.h"
#include "database/BoolTree.h"
#include "database/DBException.h"
#include "database/FieldCompare.h"

#include <unordered_set>

namespace folianto {

// m_fields is sized up front, and AddField then fills the slots in order.
MDB::MDB(const QString& tableName, const QString& fileName, int fileMode, int fieldCount, bool bulkMode)
    : m_tableName(tableName), m_fileName(fileName), m_fileMode(fileMode), m_fieldCount(fieldCount),
      m_bulkMode(bulkMode)
{
    // Dependency masks and key-chain walks are 32-bit sets.
    if (fieldCount < 1 || fieldCount > MaxFieldCount)
        throw DBException(Lookup("mdb_feldanzahl", "TMDB.Create: Eine Tabelle hat 1 bis 32 Felder."));
    m_fields.resize(static_cast<size_t>(fieldCount));
    m_dependents.assign(static_cast<size_t>(fieldCount), 0);
}

// Each record is deleted once, through the main order of set 0. Before AddFieldDone has picked a
// main key, nothing is deleted.
MDB::~MDB()
{
    if (MDBIndex* main = m_mainKey >= 0 ? MainIndex(0) : nullptr)
        for (Record* record : main->Items())
            delete record;
}

// Fills the next undeclared slot and returns its index. Names are cut to MaxFieldNameLength bytes
// and captions to MaxFieldCaptionLength characters.
int MDB::AddField(QByteArrayView name, const QString& caption, int kind, int type, QByteArrayView secondaryKeyName,
                  bool duplicates, bool ascending)
{
    if (m_declared >= m_fieldCount)
        throw DBException(Lookup("addfield_zu_viele", "AddField: Mehr Felder als definiert."));
    FieldDef& def = m_fields[static_cast<size_t>(m_declared)];
    def.name = name.first(std::min<qsizetype>(name.size(), MaxFieldNameLength)).toByteArray();
    def.caption = caption.left(MaxFieldCaptionLength);
    def.kind = static_cast<std::uint8_t>(kind);
    def.type = static_cast<std::uint8_t>(type);
    def.secondaryKeyName = secondaryKeyName.first(std::min<qsizetype>(secondaryKeyName.size(), MaxFieldNameLength)).toByteArray();
    def.duplicates = duplicates;
    // Stored as +1 or −1. The overload below maps direction >= 0 back to ascending.
    def.direction = ascending ? 1 : -1;
    return m_declared++;
}

int MDB::AddField(const FieldDef& def)
{
    return AddField(def.name, def.caption, def.kind, def.type, def.secondaryKeyName, def.duplicates, def.direction >= 0);
}

bool MDB::IsIndexed(int field) const
{
    if (field < 0 || field >= m_fieldCount)
        return false;
    const FieldDef& def = Field(field);
    // Fields of types 0, 8 and 14 get an index only when they name a secondary key. Every other
    // field is indexed.
    return !((def.type == 0 || def.type == 8 || def.type == 14) && def.secondaryKeyName.isEmpty());
}

void MDB::AddFieldDone()
{
    // Exactly m_fieldCount AddField calls must come first.
    if (m_declared < m_fieldCount)
        throw DBException(Lookup("addfielddone_zu_wenige", "AddFieldDone: Weniger Felder angemeldet als definiert."));
    for (FieldDef& def : m_fields) {
        def.nextKey = -1;
        if (def.secondaryKeyName.isEmpty())
            continue;
        // Names are resolved only now, so a field may name a secondary key declared after it.
        def.nextKey = FieldIndex(def.secondaryKeyName);
        if (def.nextKey < 0) {
            // The text in front of the message is cut to 31 characters.
            const QString head = (QStringLiteral("AddFieldDone: <") + FromCp1252(def.secondaryKeyName)).left(31);
            throw DBException(head + Lookup("als_sekundaerschluessel_unbekannt", "> als Sekundärschlüssel unbekannt."));
        }
    }
    m_mainKey = -1;
    // The main key is the lowest-numbered indexed field.
    for (int i = 0; i < m_fieldCount && m_mainKey < 0; ++i)
        if (IsIndexed(i))
            m_mainKey = i;
    if (m_mainKey < 0)
        throw DBException(Lookup("addfielddone_kein_schluessel",
                                 "AddFieldDone: Es ist mindestens ein Schlüsselfeld notwendig."));
    // Set 0 orders all records and set 1 the filtered ones. A MultiStrings field that would need
    // an index aborts the whole build.
    for (int set = 0; set < 2; ++set) {
        m_indexes[static_cast<size_t>(set)].clear();
        m_indexes[static_cast<size_t>(set)].resize(static_cast<size_t>(m_fieldCount));
        for (int i = 0; i < m_fieldCount; ++i) {
            if (!IsIndexed(i))
                continue;
            if (Field(i).kind == KindMultiStrings)
                throw DBException(Lookup("multistrings_kein_index", "TMDB.Create: MultiStrings nicht als Index erlaubt."));
            m_indexes[static_cast<size_t>(set)][static_cast<size_t>(i)] =
                std::make_unique<MDBIndex>(*this, i, Field(i).duplicates, set, !m_bulkMode);
        }
    }
    // Which orders depend on which field: walk each key chain (stopping at a
    // field met before, since chains may form cycles). Kept for every field,
    // so that a value change re-sorts all orders it takes part in.
    std::fill(m_dependents.begin(), m_dependents.end(), 0u);
    for (int j = 0; j < m_fieldCount; ++j) {
        if (!IsIndexed(j))
            continue;
        std::uint32_t met = 0;
        // Chain 2 → 5 → 2: for j = 2 the walk marks fields 2 and 5 and then stops at 2.
        // m_dependents[5] gains bit 2, so a change to field 5 also moves the record in the order
        // of field 2.
        for (int c = j; c >= 0 && !(met & (1u << c)); c = Field(c).nextKey) {
            met |= 1u << c;
            m_dependents[static_cast<size_t>(c)] |= 1u << j;
        }
    }
    // Only the set-0 orders receive a mask.
    for (int i = 0; i < m_fieldCount; ++i)
        if (MDBIndex* index = Index(0, i))
            index->SetDependentMask(m_dependents[static_cast<size_t>(i)]);
}

int MDB::FieldIndex(QByteArrayView name) const
{
    // A linear search over the declared fields with an exact byte match.
    for (int i = 0; i < m_declared; ++i)
        if (m_fields[static_cast<size_t>(i)].name == name)
            return i;
    return -1;
}

QByteArray MDB::FieldName(int i) const
{
    return i >= 0 && i < m_fieldCount ? Field(i).name : QByteArray();
}

QString MDB::FieldCaption(int i) const
{
    return i >= 0 && i < m_fieldCount ? Field(i).caption : QString();
}

void MDB::SetFieldCaption(int i, const QString& caption)
{
    if (i >= 0 && i < m_fieldCount)
        m_fields[static_cast<size_t>(i)].caption = caption.left(MaxFieldCaptionLength);
}

MDBIndex* MDB::Index(int set, int field) const
{
    // Before AddFieldDone the index vectors are empty, so every lookup yields nullptr.
    if (set < 0 || set > 1 || field < 0 || field >= m_fieldCount || m_indexes[static_cast<size_t>(set)].empty())
        return nullptr;
    return m_indexes[static_cast<size_t>(set)][static_cast<size_t>(field)].get();
}

// Walks the key chain to the first field with a set-0 order. A display field without its own index
// thus sorts by the order of its secondary key. When the chain has none, the main key is used.
int MDB::ResolveSortIndex(int sortIndex) const
{
    std::uint32_t met = 0;
    for (int f = sortIndex; f >= 0 && f < m_fieldCount && !(met & (1u << f)); f = Field(f).nextKey) {
        if (Index(0, f))
            return f;
        met |= 1u << f;
    }
    return m_mainKey;
}

int MDB::CompareRecords(const Record& a, const Record& b, int field) const
{
    m_compareField = field;
    std::uint32_t compared = 1u << field;
    int r = CompareFieldValues(Field(field), a, b, field);
    // Ties are broken along the key chain, each field at most once, but only while b is in the
    // table. Otherwise only the requested field is compared.
    while (r == 0 && b.InDatabase()) {
        const int next = Field(field).nextKey;
        if (next < 0 || (compared & (1u << next)))
            break;
        compared |= 1u << next;
        field = next;
        r = CompareFieldValues(Field(field), a, b, field);
    }
    return r;
}

bool MDB::ReportProgress(int min, int max, int phase, int position)
{
    // Without a handler, work always continues.
    return !OnProgress || OnProgress(min, max, phase, position);
}

void MDB::Changed()
{
    ++m_changeCount;
    Notify();
}

void MDB::Notify()
{
    // The counter is reset before the handler runs, so a change made inside the handler is counted
    // afresh.
    if (m_updateLock == 0 && m_changeCount > 0) {
        m_changeCount = 0;
        if (OnChange)
            OnChange(*this);
    }
}

void MDB::BeginUpdate()
{
    ++m_updateLock;
}

void MDB::EndUpdate()
{
    // Unmatched EndUpdate calls do not drive the lock below zero. They only notify.
    if (m_updateLock > 0)
        --m_updateLock;
    Notify();
}

bool MDB::AddRecord(std::unique_ptr<Record>& record)
{
    Record* r = record.get();
    // Refuses a null record, one of another table, one already added, or any record when the table
    // has no key. On refusal the caller's unique_ptr keeps ownership.
    if (!r || &r->Owner() != this || r->m_inDatabase || m_mainKey < 0)
        return false;
    r->m_inDatabase = true;
    // Bulk mode only appends to the main order and leaves the sorting for later.
    if (m_bulkMode) {
        MainIndex(0)->Append(r);
        // The other orders are rebuilt from the main key when next used; left
        // marked sorted they would silently miss this record.
        for (const auto& index : m_indexes[0])
            if (index && !index->IsMain())
                index->Invalidate();
    } else {
        // Orders without duplicates can refuse a record, so they are brought into order before any
        // insertion is tried.
        for (const auto& index : m_indexes[0])
            if (index && !index->Duplicates() && !index->Disabled())
                index->EnsureSorted();
        for (int i = 0; i < m_fieldCount; ++i) {
            MDBIndex* index = Index(0, i);
            if (!index)
                continue;
            // Within an update, orders that allow duplicates cannot refuse the
            // record; they are sorted again once, when next used, instead of
            // searching and shifting for every record of a long batch.
            if (m_updateLock > 0 && !index->IsMain() && index->Duplicates() && !index->Disabled()) {
                index->Invalidate();
                continue;
            }
            if (index->AddRecordSorted(r))
                continue;
            // A refusal undoes the insertions into the orders with lower field numbers, so the
            // record is in no order when false is returned.
            for (int k = 0; k < i; ++k)
                if (MDBIndex* earlier = Index(0, k))
                    earlier->Remove(r);
            r->m_inDatabase = false;
            return false;
        }
    }
    // Ownership passes to the table only after every order has accepted the record.
    record.release();
    m_modified = true;
    Changed();
    return true;
}

void MDB::AppendWhileLoading(Record* record)
{
    // Used while loading: no checks and no notification, and only the main order of set 0 receives
    // the record.
    record->m_inDatabase = true;
    MainIndex(0)->Append(record);
}

void MDB::CheckRemovable() const
{
    // Throws before anything is taken out, so a refused removal leaves all orders intact.
    for (const auto& index : m_indexes[0])
        if (index && index->Disabled())
            throw DBException(Lookup("deleterecord_deaktiviert", "DeleteRecord bei deaktiviertem Index."));
}

void MDB::TakeOut(Record* record)
{
    for (int set = 0; set < 2; ++set) {
        // Each set drops the record from its other orders first and from its main order last.
        for (int i = 0; i < m_fieldCount; ++i)
            if (MDBIndex* index = Index(set, i); index && i != m_mainKey)
                index->Remove(record);
        MainIndex(set)->Remove(record);
    }
}

void MDB::RemoveRecord(Record* record)
{
    // A null, foreign or already removed record is ignored without a notification.
    if (!record || &record->Owner() != this || !record->m_inDatabase)
        return;
    CheckRemovable();
    TakeOut(record);
    delete record;
    m_modified = true;
    Changed();
}

int MDB::Count() const
{
    return m_mainKey < 0 ? 0 : MainIndex(0)->Count();
}

int MDB::FilterCount() const
{
    return m_mainKey < 0 ? 0 : MainIndex(1)->Count();
}

Record* MDB::GetRecord(int row, int sortIndex)
{
    if (m_mainKey < 0)
        return nullptr;
    // The row is checked against the main order of the active set, and the chosen order is sorted
    // lazily before reading.
    MDBIndex* index = Index(ActiveSet(), ResolveSortIndex(sortIndex));
    if (row < 0 || row >= MainIndex(ActiveSet())->Count())
        return nullptr;
    index->EnsureSorted();
    return row < index->Count() ? index->At(row) : nullptr;
}

QByteArray MDB::GetCellText(int sortIndex, int row, int field)
{
    const Record* record = GetRecord(row, sortIndex);
    return record ? record->GetField(field) : QByteArray();
}

int MDB::FindFirst(QByteArrayView value, int sortIndex)
{
    if (m_mainKey < 0)
        return 0;
    const int field = ResolveSortIndex(sortIndex);
    MDBIndex* index = Index(ActiveSet(), field);
    int position = 0;
    index->FindKey(value, position);
    // FindKey may land anywhere inside a run of equal values. Stepping back returns its first row:
    // in a, b, b, b, c a hit at 3 ends at 1.
    while (position > 0 && index->At(position - 1)->FieldView(field) == value)
        --position;
    return position;
}

void MDB::ChangeField(Record& record, int field, QByteArrayView text)
{
    // The bits mark the orders whose key chain contains this field. Only these can change the
    // record's position.
    const std::uint32_t mask = m_dependents[static_cast<size_t>(field)];
    std::vector<MDBIndex*> touched;
    if (mask) {
        for (int j = 0; j < m_fieldCount; ++j) {
            MDBIndex* index = (mask & (1u << j)) ? Index(0, j) : nullptr;
            // Disabled orders are skipped, and so are unsorted non-main orders, which are sorted
            // in full when next used.
            if (index && !index->Disabled() && (index->IsMain() || index->Sorted()))
                touched.push_back(index);
        }
        // The filtered set keeps its members, but in order: left unsorted,
        // its searches would miss records and removals would leave stale ones.
        if (m_filterActive && MainIndex(1)->PositionOf(&record) >= 0)
            for (int j = 0; j < m_fieldCount; ++j) {
                MDBIndex* index = (mask & (1u << j)) ? Index(1, j) : nullptr;
                if (index && (index->IsMain() || index->Sorted()))
                    touched.push_back(index);
            }
        // Removal has to happen before the store, while each order can still find the record under
        // its old value.
        for (MDBIndex* index : touched)
            index->Remove(&record);
    }
    record.StoreValue(field, text);
    for (MDBIndex* index : touched)
        index->InsertAlways(&record);
    m_modified = true;
    Changed();
}

bool MDB::ParseExpression(QByteArrayView expression, mdbquery::BoolTree& tree)
{
    m_lastError.clear();
    if (tree.Parse(expression, *this))
        return true;
    m_lastError = Lookup("fehler_im_ausdruck", "Fehler im Ausdruck:") + QLatin1Char(' ') + FromCp1252(expression);
    return false;
}

bool MDB::SetFilter(QByteArrayView expression, int sortIndex, QString& error)
{
    // Setting the same expression again, or any expression on a table without keys, changes
    // nothing and succeeds.
    if (expression == m_filterExpression || m_mainKey < 0)
        return true;
    if (expression.isEmpty()) {
        for (const auto& index : m_indexes[1])
            if (index)
                index->Clear(false);
        m_filterActive = false;
        m_filterExpression.clear();
        Changed();
        return true;
    }
    mdbquery::BoolTree tree;
    // A parse error keeps the previous filter and its set-1 contents in force.
    if (!tree.Parse(expression, *this)) {
        error = Lookup("fehler_im_ausdruck", "Fehler im Ausdruck:") + QLatin1Char(' ') + tree.ErrorText();
        Changed();
        return false;
    }
    for (const auto& index : m_indexes[1])
        if (index)
            index->Clear(false);
    // The matches are collected in the resolved order, so Index(1, field) can take them in that
    // order together with the source's sorted flag.
    const int field = ResolveSortIndex(sortIndex);
    MDBIndex* source = Index(0, field);
    source->EnsureSorted();
    std::vector<Record*> matches;
    for (Record* record : source->Items())
        if (tree.Matches(*record))
            matches.push_back(record);
    if (field != m_mainKey) {
        // Sorted once instead of one insertion per match: same order, far faster.
        MDBIndex* main = MainIndex(1);
        main->Assign(matches, false);
        main->EnsureSorted();
    }
    Index(1, field)->Assign(std::move(matches), source->Sorted());
    m_filterActive = true;
    m_filterExpression = expression.toByteArray();
    Changed();
    return true;
}

void MDB::ForEach(QByteArrayView expression, int sortIndex, const std::function<void(Record&)>& procedure)
{
    mdbquery::BoolTree tree;
    if (!ParseExpression(expression, tree) || m_mainKey < 0)
        return;
    MDBIndex* index = Index(0, ResolveSortIndex(sortIndex));
    index->EnsureSorted();
    // The matches are taken first: the procedure may change values and with
    // them the order being walked.
    std::vector<Record*> matches;
    for (Record* record : index->Items())
        if (tree.Matches(*record))
            matches.push_back(record);
    for (Record* record : matches)
        procedure(*record);
}

void MDB::DeleteWhere(QByteArrayView expression)
{
    mdbquery::BoolTree tree;
    if (!ParseExpression(expression, tree) || m_mainKey < 0)
        return;
    std::vector<Record*> matches;
    // The walk uses the main order of set 0, so every record is tested once.
    for (Record* record : MainIndex(0)->Items())
        if (tree.Matches(*record))
            matches.push_back(record);
    RemoveRecords(matches);
}

void MDB::RemoveRecords(const std::vector<Record*>& records)
{
    if (m_mainKey < 0)
        return;
    // The set drops null, foreign, removed and repeated records, so each record is deleted once.
    std::unordered_set<const Record*> doomed;
    for (const Record* record : records)
        if (record && &record->Owner() == this && record->m_inDatabase)
            doomed.insert(record);
    if (doomed.empty())
        return;
    CheckRemovable();
    // The lock holds back notifications, and OnChange fires once at EndUpdate after the counter
    // has grown by one per deleted record.
    BeginUpdate();
    // One pass over each index instead of one search per record.
    for (auto& set : m_indexes)
        for (const auto& index : set)
            if (index) {
                std::vector<Record*> kept;
                kept.reserve(index->Items().size());
                for (Record* record : index->Items())
                    if (!doomed.count(record))
                        kept.push_back(record);
                // Filtering keeps the relative order, so an order that was sorted stays sorted.
                index->Assign(std::move(kept), index->Sorted());
            }
    for (const Record* record : doomed) {
        delete record;
        ++m_changeCount;
    }
    m_modified = true;
    EndUpdate();
}

Record* MDB::GetFirstFilterRec(int sortIndex)
{
    // sortIndex is used as a field directly, without ResolveSortIndex. m_iterField and
    // m_iterPosition carry the walk on to GetNextFilterRec.
    MDBIndex* index = Index(ActiveSet(), sortIndex);
    if (!index)
        throw DBException(Lookup("getfirstfilterrec_kein_schluessel",
                                 "GetFirstFilterRec: <sortIndex> ist kein gültiger Schlüssel."));
    m_iterField = sortIndex;
    m_iterPosition = 0;
    index->EnsureSorted();
    return index->Count() > 0 ? index->At(0) : nullptr;
}

Record* MDB::GetNextFilterRec()
{
    MDBIndex* index = Index(ActiveSet(), m_iterField);
    if (!index)
        return nullptr;
    ++m_iterPosition;
    // Reads the same order as GetFirstFilterRec from the next position on, and returns nullptr
    // past the end.
    return m_iterPosition < index->Count() ? index->At(m_iterPosition) : nullptr;
}

void MDB::Clear()
{
    if (m_mainKey >= 0) {
        // Records are deleted before the orders forget them.
        for (Record* record : MainIndex(0)->Items())
            delete record;
        for (int set = 0; set < 2; ++set)
            for (const auto& index : m_indexes[static_cast<size_t>(set)])
                if (index)
                    index->Clear(set == 0);
    }
    // The filtered set is empty now, so no filter can be in force.
    m_filterActive = false;
    m_filterExpression.clear();
    m_modified = true;
    Changed();
}

void MDB::SetCapacity(int n)
{
    // Only the set-0 orders reserve room.
    for (const auto& index : m_indexes[0])
        if (index)
            index->Reserve(n);
}

void MDB::DisableIndex(int field)
{
    // A disabled order is skipped by ChangeField, and while any order is disabled, removals throw.
    if (MDBIndex* index = Index(0, field))
        index->SetDisabled(true);
}

void MDB::EnableIndex(int field)
{
    MDBIndex* index = Index(0, field);
    if (!index)
        return;
    index->SetDisabled(false);
    // The main order and unsorted orders are invalidated and sorted anew. A still-sorted secondary
    // order goes through Resort.
    if (index->IsMain() || !index->Sorted()) {
        index->Invalidate();
        index->EnsureSorted();
    } else {
        index->Resort();
    }
}

void MDB::InvalidateIndexes()
{
    if (m_mainKey < 0)
        return;
    for (auto& set : m_indexes)
        for (const auto& index : set)
            if (index)
                index->Invalidate();
    // Only the main order of set 0 is sorted now. The others are sorted when next used.
    MainIndex(0)->EnsureSorted();
}

}
