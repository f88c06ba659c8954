/*
 * Backs the news table view with a fixed list of items and a separate row order. The items never
 * move. m_order maps each view row to an item index, and data() and item() read through it. sort()
 * only rebuilds that mapping, and it carries the view's persistent indexes along so that
 * selections and the current row follow their items.
 */
#include "update/NewsModel.h"

#include <QFont>

#include <algorithm>
#include <limits>
#include <numeric>

namespace folianto {

NewsModel::NewsModel(std::vector<QuillonNews> news, QObject* parent)
    : QAbstractTableModel(parent)
    , m_news(std::move(news))
    , m_order(m_news.size())
{
    // Starts with the identity order, so row i shows item i in the order of the list.
    std::iota(m_order.begin(), m_order.end(), 0);
}

int NewsModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: only the invisible root has rows.
    return parent.isValid() ? 0 : static_cast<int>(m_order.size());
}

int NewsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant NewsModel::data(const QModelIndex& index, int role) const
{
    // Rows past the end give an empty value instead of reaching item(), whose at() would throw.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const QuillonNews& news = item(index.row());
    switch (role) {
    case Qt::DisplayRole:
    // The tooltip repeats the cell text, so a headline cut off by the column can be read in full.
    case Qt::ToolTipRole:
        switch (index.column()) {
        case DateColumn:
            return news.dateText;
        case CategoryColumn:
            return news.category;
        case HeadlineColumn:
            return news.headline;
        default:
            return {};
        }
    case Qt::FontRole:
        // Brand-new items are bold in every column; the others get no font, so they keep the
        // view's font.
        if (news.brandNew) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    // UrlRole gives the item's url for any column of its row.
    case UrlRole:
        return news.url;
    default:
        return {};
    }
}

QVariant NewsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    // Tells the view to sort ascending on the first click of a header.
    if (role == Qt::InitialSortOrderRole)
        return static_cast<int>(Qt::AscendingOrder);
    if (role != Qt::DisplayRole)
        return {};
    switch (section) {
    case DateColumn:
        return QStringLiteral("Datum");
    case CategoryColumn:
        return QStringLiteral("Kategorie");
    case HeadlineColumn:
        return QStringLiteral("Schlagzeile");
    default:
        return {};
    }
}

void NewsModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= ColumnCount)
        return;
    // compare works on item indexes, not rows, and returns a three-way result, so it does not
    // depend on m_order while m_order is being rewritten.
    const auto compare = [this, column](int a, int b) {
        const QuillonNews& left = m_news[static_cast<std::size_t>(a)];
        const QuillonNews& right = m_news[static_cast<std::size_t>(b)];
        switch (column) {
        case DateColumn: {
            // A missing date is the zero date, before every real one.
            const qint64 l = left.date.isValid() ? left.date.toJulianDay() : std::numeric_limits<qint64>::min();
            const qint64 r = right.date.isValid() ? right.date.toJulianDay() : std::numeric_limits<qint64>::min();
            // Example: with two dated items and one undated item, the undated one gets the minimum
            // value, so it comes first ascending and last descending.
            return l < r ? -1 : (l > r ? 1 : 0);
        }
        case CategoryColumn:
            return QString::localeAwareCompare(left.category, right.category);
        default:
            return QString::localeAwareCompare(left.headline, right.headline);
        }
    };
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The persistent indexes and the old order must be captured before m_order changes, because
    // their rows refer to the old order.
    const QModelIndexList before = persistentIndexList();
    std::vector<int> oldOrder = m_order;
    // Equal rows keep the order of the list, in both directions.
    std::iota(m_order.begin(), m_order.end(), 0);
    std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) {
        const int result = compare(a, b);
        return order == Qt::AscendingOrder ? result < 0 : result > 0;
    });
    // rowOf inverts the new order, from item index to new row. Example: new order {2,0,1} gives
    // rowOf {1,2,0}, so an index on old row 0 that showed item 0 moves to row 1.
    std::vector<int> rowOf(m_order.size());
    for (std::size_t row = 0; row < m_order.size(); ++row)
        rowOf[static_cast<std::size_t>(m_order[row])] = static_cast<int>(row);
    QModelIndexList after;
    for (const QModelIndex& index : before) {
        const int item = oldOrder[static_cast<std::size_t>(index.row())];
        after << this->index(rowOf[static_cast<std::size_t>(item)], index.column());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

}
