/*
 * Provides the Qt table models behind the keyword registers. LemmataListModel shows the entries of
 * one register, filtered by a group bitmask and an optional page test. MergedRegister merges the
 * registers of several volumes into one key-ordered list of (source, entry) pairs and forwards
 * every lookup to the source register. LibRegisterModel shows that merged list, either all of it
 * or the entries whose keyword matches a compiled pattern. Both models find a row for typed text
 * by binary search over their keys. RegisterSearchPattern builds the filter pattern from what the
 * user typed.
 */
#include "search/RegisterModels.h"

#include "app/Cp1252.h"
#include "search/CharClasses.h"
#include "search/FoldCase.h"
#include "search/Lemmata.h"
#include "search/Phonetic.h"
#include "volume/Unicode.h"

#include <queue>

namespace folianto {

namespace {

// First row whose key is not below `key`, by binary search over rows whose
// keys ascend; `keyOf` gives a row's key.
template <typename KeyOf>
int LowerBoundRow(int count, const QByteArray& key, KeyOf keyOf)
{
    int low = 0, high = count;
    while (low < high) {
        // Written this way, the midpoint never overflows int.
        const int mid = low + (high - low) / 2;
        if (keyOf(mid) < QByteArrayView(key))
            low = mid + 1;
        else
            high = mid;
    }
    // Returns `count` when every key is below `key`.
    return low;
}

}

LemmataListModel::LemmataListModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

// The reset brackets the whole refill, so views never read half-built rows. Bit g of `groups`
// admits group g; for example, 0b101 shows groups 0 and 2. A null pageShown admits every page, and
// a null reg leaves the list empty.
void LemmataListModel::Fill(const Lemmata* reg, unsigned groups, const std::function<bool(int)>& pageShown)
{
    beginResetModel();
    m_register = reg;
    m_rows.clear();
    if (reg) {
        m_rows.reserve(static_cast<size_t>(reg->Count()));
        for (int i = 0; i < reg->Count(); ++i)
            if ((groups & (1u << reg->Group(i))) && (!pageShown || pageShown(reg->Page(i))))
                m_rows.push_back(i);
    }
    endResetModel();
}

int LemmataListModel::EntryAt(int row) const
{
    // Any row outside the list gives -1.
    return row >= 0 && row < static_cast<int>(m_rows.size()) ? m_rows[static_cast<size_t>(row)] : -1;
}

int LemmataListModel::PageAt(int row) const
{
    const int entry = EntryAt(row);
    // An invalid row gives page 0.
    return entry >= 0 ? m_register->Page(entry) : 0;
}

int LemmataListModel::TypeAhead(QByteArrayView text) const
{
    if (m_rows.empty())
        return -1;
    // The binary search needs the shown rows' keys to ascend; Fill keeps entries in index order,
    // so this holds as long as the register's keys ascend by index. The typed text goes through
    // RegisterKey before it is compared with the stored keys.
    const int row = LowerBoundRow(static_cast<int>(m_rows.size()), RegisterKey(text),
        [this](int r) { return m_register->Key(m_rows[static_cast<size_t>(r)]); });
    // When every key is below the text, the last row is chosen instead of one past the end.
    return std::min(row, static_cast<int>(m_rows.size()) - 1);
}

int LemmataListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int LemmataListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant LemmataListModel::data(const QModelIndex& index, int role) const
{
    const int entry = EntryAt(index.row());
    // Only display text is given; every other role, and any invalid row, gets an empty value.
    if (role != Qt::DisplayRole || entry < 0)
        return {};
    if (index.column() == KeywordColumn)
        return Unicode::ToDisplayText(m_register->Keyword(entry));
    // Any column other than the keyword shows the group name.
    return m_register->GroupName(m_register->Group(entry));
}

QVariant LemmataListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == KeywordColumn ? QStringLiteral("Stichwort") : QStringLiteral("Gruppe");
}

// A k-way merge: a heap holds the next default-group entry of each source, and the smallest is
// taken each time.
bool MergedRegister::Build(std::vector<Source> sources, const std::function<bool(int)>& progress)
{
    Clear();
    m_sources = std::move(sources);
    size_t total = 0;
    for (const Source& source : m_sources)
        if (source.reg)
            total += static_cast<size_t>(source.reg->Count());
    // Reserves room for every entry, including ones a non-default group will skip; shrink_to_fit
    // at the end gives back the excess.
    m_items.reserve(total);
    // Each register is in register order: merge them, keeping the default
    // groups only. Ties go to the earlier volume, so the list is stable.
    struct Head
    {
        QByteArrayView key;
        std::uint32_t source;
        std::uint32_t entry;
    };
    // priority_queue puts the largest item by its comparator on top, so this reversed order puts
    // the smallest key on top, and for equal keys the lowest source.
    const auto later = [](const Head& a, const Head& b) {
        if (a.key != b.key)
            return b.key < a.key;
        return a.source > b.source;
    };
    std::priority_queue<Head, std::vector<Head>, decltype(later)> heads(later);
    // Pushes the first entry of `source` at or after `from` that lies in a default group; a source
    // with none left pushes nothing and so drops out of the merge.
    const auto push = [this, &heads](std::uint32_t source, std::uint32_t from) {
        // Only sources with a non-null reg are ever pushed, so this dereference is covered by the
        // check below.
        const Lemmata& reg = *m_sources[source].reg;
        for (auto e = from; e < static_cast<std::uint32_t>(reg.Count()); ++e)
            if (Lemmata::InDefaultGroups(reg.Group(static_cast<int>(e)))) {
                heads.push({ reg.Key(static_cast<int>(e)), source, e });
                return;
            }
    };
    for (std::uint32_t s = 0; s < m_sources.size(); ++s)
        if (m_sources[s].reg)
            push(s, 0);
    size_t done = 0;
    while (!heads.empty()) {
        const Head head = heads.top();
        heads.pop();
        m_items.push_back({ head.source, head.entry });
        push(head.source, head.entry + 1);
        // Progress is reported every 65536 items on a scale from 200 to 1000; for example, 131072
        // of 262144 items gives 200 + 800 * 131072 / 262144 = 600. A false reply clears everything
        // and returns false.
        if (progress && (++done & 0xFFFF) == 0 && total > 0
            && !progress(static_cast<int>(200 + 800 * done / total))) {
            Clear();
            return false;
        }
    }
    m_items.shrink_to_fit();
    // The final report's reply is ignored, since the merge is already complete.
    if (progress)
        progress(1000);
    return true;
}

void MergedRegister::Clear()
{
    m_items.clear();
    // clear alone would keep the capacity; shrink_to_fit gives the memory back.
    m_items.shrink_to_fit();
    m_sources.clear();
}

QByteArrayView MergedRegister::Keyword(int i) const
{
    // Each accessor maps a merged position to its source register and entry number there.
    const Item& item = At(i);
    return m_sources[item.source].reg->Keyword(static_cast<int>(item.entry));
}

QByteArrayView MergedRegister::Key(int i) const
{
    const Item& item = At(i);
    return m_sources[item.source].reg->Key(static_cast<int>(item.entry));
}

int MergedRegister::Page(int i) const
{
    const Item& item = At(i);
    return m_sources[item.source].reg->Page(static_cast<int>(item.entry));
}

int MergedRegister::Group(int i) const
{
    const Item& item = At(i);
    return m_sources[item.source].reg->Group(static_cast<int>(item.entry));
}

LibRegisterModel::LibRegisterModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void LibRegisterModel::ShowAll()
{
    beginResetModel();
    // Shows every merged item in merged order.
    m_rows.resize(static_cast<size_t>(m_register.Count()));
    for (int i = 0; i < m_register.Count(); ++i)
        m_rows[static_cast<size_t>(i)] = i;
    endResetModel();
}

int LibRegisterModel::Filter(const ExprStruct& pattern)
{
    beginResetModel();
    m_rows.clear();
    // Filtering keeps the merged order, so the keys of the shown rows still ascend for TypeAhead.
    // Returns the number of matches.
    for (int i = 0; i < m_register.Count(); ++i)
        if (pattern.Matches(m_register.Keyword(i)))
            m_rows.push_back(i);
    endResetModel();
    return static_cast<int>(m_rows.size());
}

void LibRegisterModel::Clear()
{
    beginResetModel();
    m_rows.clear();
    m_rows.shrink_to_fit();
    // The register is emptied while the reset is in progress, so no view reads entries that are
    // gone.
    m_register.Clear();
    endResetModel();
}

int LibRegisterModel::ItemAt(int row) const
{
    return row >= 0 && row < static_cast<int>(m_rows.size()) ? m_rows[static_cast<size_t>(row)] : -1;
}

int LibRegisterModel::TypeAhead(QByteArrayView text) const
{
    if (m_rows.empty())
        return -1;
    // The merged list is ordered by key, so the binary search is valid both for all rows and for a
    // filtered subset.
    const int row = LowerBoundRow(static_cast<int>(m_rows.size()), RegisterKey(text),
        [this](int r) { return m_register.Key(m_rows[static_cast<size_t>(r)]); });
    return std::min(row, static_cast<int>(m_rows.size()) - 1);
}

int LibRegisterModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int LibRegisterModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant LibRegisterModel::data(const QModelIndex& index, int role) const
{
    const int item = ItemAt(index.row());
    if (item < 0)
        return {};
    const MergedRegister::Source& source = m_register.SourceOf(m_register.At(item));
    // Rows from volumes that are not installed get m_otherColour, but only when that colour is
    // valid; all others keep the default background.
    if (role == Qt::BackgroundRole)
        return source.installed || !m_otherColour.isValid() ? QVariant() : QVariant(m_otherColour);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case KeywordColumn: return Unicode::ToDisplayText(m_register.Keyword(item));
    case GroupColumn: return source.reg->GroupName(m_register.Group(item));
    // The third column shows the source's title.
    default: return source.title;
    }
}

QVariant LibRegisterModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case KeywordColumn: return QStringLiteral("Stichwort");
    case GroupColumn: return QStringLiteral("Gruppe");
    default: return QStringLiteral("Band");
    }
}

std::optional<ExprStruct> RegisterSearchPattern(const QString& text, bool tolerant, bool caseSensitive)
{
    // The stars let a keyword match when the text appears anywhere in it; example: " müller "
    // becomes "*müller*" in Cp1252.
    QByteArray pattern = '*' + ToCp1252(text.trimmed()) + '*';
    // Lower case comes first because the spelling rules copy letters they do not name, upper case
    // among them.
    if (tolerant)
        pattern = PhoneticPattern(Cp1252Lower(pattern));
    if (!caseSensitive)
        pattern = FoldCase(pattern);
    // PhoneticPattern returns empty for a word it cannot convert; that gives no pattern at all.
    if (pattern.isEmpty())
        return std::nullopt;
    return ExprStruct::Compile(pattern, WordLetters());
}

}
