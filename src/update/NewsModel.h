#pragma once

#include "update/QuillonNews.h"

#include <QAbstractTableModel>

#include <vector>

namespace folianto {

// The rows of the news window: "Datum" (as written), "Kategorie",
// "Schlagzeile". Sorting by "Datum" follows the date value (items without a
// date count as the earliest), the other columns compare locale-aware with
// case counting; equal rows keep the order of the list.
class NewsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { DateColumn = 0, CategoryColumn = 1, HeadlineColumn = 2, ColumnCount = 3 };
    static constexpr int UrlRole = Qt::UserRole + 1;

    explicit NewsModel(std::vector<QuillonNews> news, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    const QuillonNews& item(int row) const
    {
        return m_news.at(static_cast<std::size_t>(m_order.at(static_cast<std::size_t>(row))));
    }

private:
    std::vector<QuillonNews> m_news;
    std::vector<int> m_order; // row -> index in m_news
};

}
