#pragma once

#include <QByteArrayView>
#include <cstdint>
#include <memory>
#include <vector>

namespace folianto {

class MDB;
class Record;

// The records of one set of a table in the order of one field (and its key
// chain). Holds references only; the table owns the records.
//
// A secondary index (not the main key) that is not `Sorted` is kept empty: it
// is rebuilt as a sorted copy of its set's main-key index when first used, so
// it never holds a reference to a record that has since been freed.
class MDBIndex {
public:
    MDBIndex(MDB& owner, int fieldNo, bool duplicates, int setNo, bool sorted);
    ~MDBIndex();

    int FieldNo() const { return m_fieldNo; }
    int SetNo() const { return m_setNo; }
    bool Duplicates() const { return m_duplicates; }
    bool Sorted() const { return m_sorted; }
    bool Disabled() const { return m_disabled; }
    std::uint32_t DependentMask() const { return m_dependentMask; }
    void SetDependentMask(std::uint32_t mask) { m_dependentMask = mask; }
    bool IsMain() const;

    int Count() const { return static_cast<int>(m_items.size()); }
    Record* At(int i) const { return m_items[static_cast<size_t>(i)]; }
    const std::vector<Record*>& Items() const { return m_items; }

    // False when a unique index already holds an equal key.
    bool AddRecordSorted(Record* record);
    bool FindKey(QByteArrayView value, int& position);
    bool FindRecord(const Record& record, bool exact, int& position);
    void DeleteRecord(Record* record);
    void EnsureSorted();
    void Append(Record* record);
    void Resort();

    // Position of this very record, or -1; never throws. Falls back to a scan
    // when the order has gone stale (a value changed under a disabled index).
    int PositionOf(const Record* record);
    // Takes the record out if present.
    void Remove(const Record* record);
    // Inserts at its sorted place even when an equal unique key exists, so a
    // record whose value changed is never dropped from an index.
    void InsertAlways(Record* record);
    // Empties the index and marks it unsorted (secondary) or just unsorted (main).
    void Invalidate();
    void Clear(bool sorted);
    void SetDisabled(bool disabled) { m_disabled = disabled; }
    void Reserve(int n) { m_items.reserve(static_cast<size_t>(n)); }
    // Replaces the content with records already in this index's order.
    void Assign(std::vector<Record*> items, bool sorted);
    // True when the items stand in order (used to trust a file's "sort" note).
    bool CheckOrder() const;

private:
    int BinarySearch(const Record& record, bool& found) const;

    MDB& m_owner;
    int m_fieldNo;
    bool m_duplicates;
    int m_setNo;
    bool m_sorted;
    bool m_disabled = false;
    std::uint32_t m_dependentMask = 0;
    std::vector<Record*> m_items;
    std::unique_ptr<Record> m_searchRecord;
};

}
