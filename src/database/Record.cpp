/*
 * Holds a record's fields in one buffer, m_data, each preceded by a TAB. m_offsets[i] is the
 * position of the TAB before field i and m_offsets[n] the end of the last field. Integer and flag
 * fields also keep a parsed value in m_ints, refreshed by UpdateInt on every store. Changes to a
 * record already in a table go through MDB::ChangeField so its indexes can follow; otherwise
 * StoreValue edits the buffer directly.
 */
#include "database/Record.h"

#include "database/FieldCompare.h"
#include "database/MDB.h"
#include "database/MDBFile.h"

namespace folianto {

Record::Record(MDB& table)
    : m_owner(&table), m_ints(static_cast<size_t>(table.FieldCount()), 0)
{
    const int n = table.FieldCount();
    // A new record of n fields is n TABs with empty fields: for n = 3 the data is three TABs and
    // the offsets are 0, 1, 2, 3.
    m_data = QByteArray(std::max(n, 1), '\t');
    m_offsets.resize(static_cast<size_t>(n) + 1);
    for (int i = 0; i <= n; ++i)
        m_offsets[static_cast<size_t>(i)] = i;
    if (n == 0)
        m_offsets[0] = 1;
}

QByteArrayView Record::FieldView(int i) const
{
    if (i < 0 || i >= FieldCount())
        return {};
    // A field runs from just after its TAB to the next offset: for "\ta\tbc" with offsets 0, 2, 5,
    // field 1 starts at 3 with length 2.
    const int start = m_offsets[static_cast<size_t>(i)] + 1;
    return QByteArrayView(m_data).sliced(start, m_offsets[static_cast<size_t>(i) + 1] - start);
}

QByteArray Record::GetField(int i) const
{
    return FieldView(i).toByteArray();
}

void Record::SetField(int i, QByteArrayView text)
{
    // Setting an equal text does nothing, so an unchanged value never reaches the table.
    if (i < 0 || i >= FieldCount() || FieldView(i) == text)
        return;
    if (m_inDatabase)
        m_owner->ChangeField(*this, i, text);
    else
        StoreValue(i, text);
}

std::int32_t Record::GetInt(int i) const
{
    return i >= 0 && i < FieldCount() ? m_ints[static_cast<size_t>(i)] : 0;
}

void Record::SetInt(int i, std::int32_t value)
{
    SetField(i, QByteArray::number(value));
}

std::unique_ptr<Record> Record::Clone(MDB& table) const
{
    auto copy = std::make_unique<Record>(table);
    const int n = std::min(FieldCount(), copy->FieldCount());
    for (int i = 0; i < n; ++i)
        copy->StoreValue(i, FieldView(i));
    return copy;
}

void Record::StoreValue(int i, QByteArrayView text)
{
    const auto index = static_cast<size_t>(i);
    const int start = m_offsets[index] + 1;
    const int oldLength = m_offsets[index + 1] - start;
    const QByteArray copy = text.toByteArray(); // text may point into m_data
    m_data.replace(start, oldLength, copy);
    // Every later offset moves by the change in length: replacing "a" with "xyz" shifts them all
    // by 2.
    const int shift = static_cast<int>(copy.size()) - oldLength;
    for (size_t k = index + 1; k < m_offsets.size(); ++k)
        m_offsets[k] += shift;
    UpdateInt(i);
}

void Record::UpdateInt(int i)
{
    const FieldDef& def = m_owner->Field(i);
    std::int32_t value = 0;
    // Only integer and flag fields get a parsed value; every other field's slot is 0.
    if (def.kind == KindInteger || def.type == 10)
        value = ParseDecimal(FieldView(i));
    else if (def.kind == KindFlag || def.type == 12)
        value = FieldView(i).isEmpty() ? 0 : 1;
    m_ints[static_cast<size_t>(i)] = value;
}

bool Record::ParseLine(QByteArrayView line)
{
    if (line == QByteArrayView("\t"))
        return false;
    const int n = FieldCount();
    m_data = line.toByteArray();
    if (!m_data.startsWith('\t'))
        m_data.prepend('\t');
    // The TABs before each field; missing ones are added so that every field exists.
    int found = 0;
    qsizetype pos = 0;
    // The loop stops after n TABs, so any further TABs stay in the data outside every field.
    while (found < n && pos >= 0) {
        pos = m_data.indexOf('\t', pos);
        if (pos >= 0)
            m_offsets[static_cast<size_t>(found++)] = static_cast<int>(pos++);
    }
    while (found < n) {
        m_data.append('\t');
        m_offsets[static_cast<size_t>(found++)] = static_cast<int>(m_data.size() - 1);
    }
    // The last field ends at the next TAB, or at the end of the line when the
    // line has no closing TAB: that way a line is written back as it was read.
    const qsizetype end = m_data.indexOf('\t', m_offsets[static_cast<size_t>(n > 0 ? n - 1 : 0)] + 1);
    m_offsets[static_cast<size_t>(n)] = n == 0 ? 1 : static_cast<int>(end < 0 ? m_data.size() : end);
    for (int i = 0; i < n; ++i) {
        UpdateInt(i);
        const QByteArrayView value = FieldView(i);
        // Multi-string fields are normalised to a ';'-enclosed list: "a;b" becomes ";a;b;", while
        // a lone ";" becomes empty.
        if (m_owner->Field(i).kind != KindMultiStrings || value.isEmpty())
            continue;
        QByteArray list = value.toByteArray();
        if (!list.startsWith(';'))
            list.prepend(';');
        if (!list.endsWith(';') || list.size() == 1)
            list.append(';');
        if (list.size() <= 2)
            list.clear();
        if (list != value)
            SetField(i, list);
    }
    return true;
}

void Record::WriteTo(MDBFile& file) const
{
    // The buffer's leading TAB is left out, so the line is written as the file held it.
    file.WriteLine(QByteArrayView(m_data).sliced(1));
}

bool Record::ReadFrom(MDBFile& file)
{
    return ParseLine(file.ReadLine());
}

}
