#pragma once

#include "search/ExprStruct.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QColor>

#include <functional>
#include <vector>

namespace folianto {

class Lemmata;

// The keyword list of a volume's register panel: the entries of the checked
// groups whose pages lie in the volume's selection, in register order. The
// model holds the numbers of the shown entries only, so a register of any
// size refills in one pass and type-ahead is a binary search.
class LemmataListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { KeywordColumn = 0, GroupColumn = 1, ColumnCount = 2 };

    explicit LemmataListModel(QObject* parent = nullptr);

    // `groups`: bit g set for a checked group; `pageShown` tells whether a
    // page lies in the selection (none: every page).
    void Fill(const Lemmata* reg, unsigned groups, const std::function<bool(int)>& pageShown);
    int EntryAt(int row) const;
    int PageAt(int row) const;
    // The first shown entry not below the text in register order (the last
    // row when all are below); -1 for an empty list.
    int TypeAhead(QByteArrayView text) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const Lemmata* m_register = nullptr;
    std::vector<int> m_rows;
};

// The library's merged register: the default groups of the registers of the
// volumes in scope, merged into one list in register order. Each volume's
// register is sorted already, so the merge costs n log k for k volumes.
class MergedRegister
{
public:
    struct Source
    {
        const Lemmata* reg = nullptr;
        QString title;
        bool installed = true; // drawn on the usual background
        void* volume = nullptr; // handed back when an entry is opened
    };
    struct Item
    {
        std::uint32_t source;
        std::uint32_t entry;
    };

    // `progress` gets 0..1000 and may cancel by returning false.
    bool Build(std::vector<Source> sources, const std::function<bool(int)>& progress = {});
    void Clear();

    int Count() const { return static_cast<int>(m_items.size()); }
    const Item& At(int i) const { return m_items[static_cast<size_t>(i)]; }
    const Source& SourceOf(const Item& item) const { return m_sources[item.source]; }
    QByteArrayView Keyword(int i) const;
    QByteArrayView Key(int i) const;
    int Page(int i) const;
    int Group(int i) const;
    const std::vector<Source>& Sources() const { return m_sources; }

private:
    std::vector<Source> m_sources;
    std::vector<Item> m_items;
};

// The merged register as a list with the columns "Stichwort", "Gruppe" and
// "Band", filtered by a word pattern; only the numbers of shown items are kept.
class LibRegisterModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { KeywordColumn = 0, GroupColumn = 1, VolumeColumn = 2, ColumnCount = 3 };

    explicit LibRegisterModel(QObject* parent = nullptr);

    MergedRegister& Register() { return m_register; }
    // After a build: every item shown.
    void ShowAll();
    // Shows the items whose keyword the pattern matches; returns their number.
    int Filter(const ExprStruct& pattern);
    void Clear();
    int ItemAt(int row) const;
    int TypeAhead(QByteArrayView text) const;
    void SetOtherVolumeColour(const QColor& colour) { m_otherColour = colour; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    MergedRegister m_register;
    std::vector<int> m_rows;
    QColor m_otherColour;
};

// The pattern of the library's register search: the text anywhere in the
// keyword, with tolerant spelling and case as asked. Nothing when invalid.
std::optional<ExprStruct> RegisterSearchPattern(const QString& text, bool tolerant, bool caseSensitive);

}
