/*
 * Keeps one list of record pointers per field and set, searched by binary search through
 * MDB::CompareRecords after the owner's m_compareField is set to this field. A secondary index may
 * be left unsorted and empty; EnsureSorted then copies its set's main-key list and sorts it, so
 * searches, inserts and position lookups first bring the list into order. A disabled index only
 * appends (main) or empties itself (secondary), and a search on it throws DBException.
 */
#include "database/MDBIndex.h"

#include "app/Lookup.h"
#include "database/DBException.h"
#include "database/MDB.h"

#include <algorithm>

namespace folianto {

MDBIndex::MDBIndex(MDB& owner, int fieldNo, bool duplicates, int setNo, bool sorted)
    : m_owner(owner), m_fieldNo(fieldNo), m_duplicates(duplicates), m_setNo(setNo), m_sorted(sorted),
      m_searchRecord(std::make_unique<Record>(owner))
{
}

MDBIndex::~MDBIndex() = default;

bool MDBIndex::IsMain() const
{
    return m_fieldNo == m_owner.MainKey();
}

// Returns the index of an equal item, or, with found false, the place where the record would go:
// for keys 10, 20, 30 and a search for 25 the loop ends with lo at 2.
int MDBIndex::BinarySearch(const Record& record, bool& found) const
{
    int lo = 0, hi = Count() - 1;
    found = false;
    while (lo <= hi) {
        const int middle = lo + (hi - lo) / 2;
        const int c = m_owner.CompareRecords(*m_items[static_cast<size_t>(middle)], record, m_fieldNo);
        if (c < 0)
            lo = middle + 1;
        else if (c > 0)
            hi = middle - 1;
        else {
            found = true;
            return middle;
        }
    }
    return lo;
}

bool MDBIndex::FindRecord(const Record& record, bool exact, int& position)
{
    if (m_disabled)
        throw DBException(Lookup("findrecord_deaktiviert", "FindRecord bei deaktiviertem Index."));
    EnsureSorted();
    m_owner.m_compareField = m_fieldNo;
    bool found = false;
    int mid = BinarySearch(record, found);
    if (!found) {
        position = mid;
        return false;
    }
    // Binary search can land on any of several equal keys; without `exact` the run is walked back
    // to its first member, so FindKey yields the first match in index order.
    auto equal = [&](int i) { return m_owner.CompareRecords(*m_items[static_cast<size_t>(i)], record, m_fieldNo) == 0; };
    if (m_duplicates) {
        if (!exact) {
            while (mid > 0 && equal(mid - 1))
                --mid;
            position = mid;
            return true;
        }
        // With `exact`, the very same record object is looked for among the equal keys on both
        // sides of the hit; if it is not there, an exception is thrown.
        for (int i = mid; i >= 0 && equal(i); --i)
            if (m_items[static_cast<size_t>(i)] == &record) {
                position = i;
                return true;
            }
        for (int i = mid + 1; i < Count() && equal(i); ++i)
            if (m_items[static_cast<size_t>(i)] == &record) {
                position = i;
                return true;
            }
        throw DBException(Lookup("findrecord_duplicates",
                                 "FindRecord/Duplicates findet keinen genau gleichen Datensatz."));
    }
    // In a unique index an equal key is a single item, so an exact search only checks whether it
    // is this object.
    if (exact && m_items[static_cast<size_t>(mid)] != &record)
        throw DBException(Lookup("findrecord_ungleich", "FindRecord findet keinen genau gleichen Datensatz."));
    position = mid;
    return true;
}

bool MDBIndex::FindKey(QByteArrayView value, int& position)
{
    if (m_disabled)
        throw DBException(Lookup("findkey_deaktiviert", "FindKey bei deaktiviertem Index."));
    m_searchRecord->StoreValue(m_fieldNo, value);
    return FindRecord(*m_searchRecord, false, position);
}

bool MDBIndex::AddRecordSorted(Record* record)
{
    // A disabled index keeps no order: the main one collects records to be sorted later and a
    // secondary one is emptied for a later rebuild. Unique keys cannot be checked without order,
    // hence the exception.
    if (m_disabled) {
        if (!m_duplicates)
            throw DBException(Lookup("addrecordsorted_deaktiviert",
                                     "AddRecordSorted bei deaktiviertem Index und eindeutigem Schlüssel."));
        if (IsMain())
            Append(record);
        else
            Invalidate();
        return true;
    }
    if (!IsMain() && !m_sorted)
        return true; // built from the main-key index when first used
    int position = 0;
    // A unique index refuses an equal key. A duplicate is inserted before the first equal record,
    // because FindRecord without exact returns the start of the run.
    if (FindRecord(*record, false, position) && !m_duplicates)
        return false;
    m_items.insert(m_items.begin() + position, record);
    return true;
}

void MDBIndex::InsertAlways(Record* record)
{
    if (!IsMain() && !m_sorted)
        return;
    EnsureSorted();
    m_owner.m_compareField = m_fieldNo;
    bool found = false;
    // The found flag is ignored: the record goes where the search stopped, beside an equal key if
    // one exists.
    const int position = BinarySearch(*record, found);
    m_items.insert(m_items.begin() + position, record);
}

void MDBIndex::DeleteRecord(Record* record)
{
    if (m_disabled)
        throw DBException(Lookup("deleterecord_deaktiviert", "DeleteRecord bei deaktiviertem Index."));
    Remove(record);
}

int MDBIndex::PositionOf(const Record* record)
{
    if (!IsMain() && !m_sorted)
        return -1;
    // For a disabled index, whose entries may have changed value since they were placed, binary
    // search is skipped in favour of the scan below. The scan also runs when the search finds no
    // equal run holding this record.
    if (!m_disabled) {
        EnsureSorted();
        m_owner.m_compareField = m_fieldNo;
        bool found = false;
        const int mid = BinarySearch(*record, found);
        if (found) {
            auto equal = [&](int i) {
                return m_owner.CompareRecords(*m_items[static_cast<size_t>(i)], *record, m_fieldNo) == 0;
            };
            for (int i = mid; i >= 0 && equal(i); --i)
                if (m_items[static_cast<size_t>(i)] == record)
                    return i;
            for (int i = mid + 1; i < Count() && equal(i); ++i)
                if (m_items[static_cast<size_t>(i)] == record)
                    return i;
        }
    }
    const auto it = std::find(m_items.begin(), m_items.end(), record);
    return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
}

void MDBIndex::Remove(const Record* record)
{
    const int position = PositionOf(record);
    if (position >= 0)
        m_items.erase(m_items.begin() + position);
}

void MDBIndex::EnsureSorted()
{
    if (m_sorted)
        return;
    m_owner.ReportProgress(0, -1, 2, 0);
    // The main-key index is sorted first and its whole list copied, so a secondary index always
    // starts from the set's current records before Resort orders them by this field.
    if (!IsMain()) {
        MDBIndex* main = m_owner.MainIndex(m_setNo);
        main->EnsureSorted();
        m_items = main->m_items;
    }
    Resort();
    m_owner.ReportProgress(0, 1, 2, 1);
    m_sorted = true;
}

void MDBIndex::Resort()
{
    m_owner.m_compareField = m_fieldNo;
    // A merge sort cannot run past the list even if a comparison misbehaves.
    std::stable_sort(m_items.begin(), m_items.end(), [this](const Record* a, const Record* b) {
        return m_owner.CompareRecords(*a, *b, m_fieldNo) < 0;
    });
}

void MDBIndex::Append(Record* record)
{
    m_items.push_back(record);
    m_sorted = false;
}

void MDBIndex::Invalidate()
{
    // The main index keeps its records, since secondary indexes are rebuilt from it; only its
    // order is marked stale.
    if (!IsMain())
        m_items.clear();
    m_sorted = false;
}

void MDBIndex::Clear(bool sorted)
{
    m_items.clear();
    m_sorted = sorted;
}

void MDBIndex::Assign(std::vector<Record*> items, bool sorted)
{
    m_items = std::move(items);
    m_sorted = sorted;
}

bool MDBIndex::CheckOrder() const
{
    // Equal neighbours pass; only a strictly greater predecessor breaks the order.
    for (size_t i = 1; i < m_items.size(); ++i)
        if (m_owner.CompareRecords(*m_items[i - 1], *m_items[i], m_fieldNo) > 0)
            return false;
    return true;
}

}
