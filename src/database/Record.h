#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>
#include <memory>
#include <vector>

namespace folianto {

class MDB;
class MDBFile;

// One row of a table: all values in one text, a TAB before each value. Text
// read from a file behind the last declared field (and its TAB) stays there
// and is written back unchanged.
class Record {
public:
    explicit Record(MDB& table);
    virtual ~Record() = default;
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;

    MDB& Owner() const { return *m_owner; }
    int FieldCount() const { return static_cast<int>(m_ints.size()); }
    bool InDatabase() const { return m_inDatabase; }

    // Empty for a field number out of range.
    QByteArray GetField(int i) const;
    QByteArrayView FieldView(int i) const;
    // Ignored for a field number out of range. On a record of its table, the
    // table's indexes follow the change.
    void SetField(int i, QByteArrayView text);
    std::int32_t GetInt(int i) const;
    void SetInt(int i, std::int32_t value);

    std::unique_ptr<Record> Clone(MDB& table) const;

    // `line` begins with a TAB; a lone TAB is the end marker (false).
    bool ParseLine(QByteArrayView line);
    virtual void WriteTo(MDBFile& file) const;
    virtual bool ReadFrom(MDBFile& file);

    // The stored text with its leading TAB.
    const QByteArray& Data() const { return m_data; }

private:
    friend class MDB;
    friend class MDBIndex;
    void StoreValue(int i, QByteArrayView text); // no index upkeep
    void UpdateInt(int i);

    MDB* m_owner;
    QByteArray m_data;
    std::vector<int> m_offsets; // position of the TAB before each field, then the end of the last field
    std::vector<std::int32_t> m_ints;
    bool m_inDatabase = false;
};

}
