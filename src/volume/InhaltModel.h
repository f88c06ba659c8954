#pragma once

#include "volume/InhaltMarks.h"

#include <QAbstractItemModel>

#include <vector>

namespace folianto {

class Inhalt;

// The rows of a contents tree for item models: each node's children in
// order and each node's row among its siblings.
class InhaltRows
{
public:
    InhaltRows() = default;
    explicit InhaltRows(const Inhalt& contents);

    int childCount(int node) const;
    // NoNode outside.
    int childAt(int node, int row) const;
    int rowOf(int node) const;

private:
    // Children of node i: m_children[m_childStart[i] .. m_childStart[i + 1]).
    std::vector<int> m_childStart;
    std::vector<int> m_children;
    std::vector<int> m_row;
};

// A volume's contents for a tree view: the title node as the only top row,
// the entries below it, the columns "Inhalt" and "Seiten". The contents are
// shared, not copied: several windows may show one volume's tree, each model
// with check marks of its own. The contents must stay loaded and unchanged
// while the model shows them; Rebuild() after they (re)load.
class InhaltModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum Column { TitleColumn = 0, PagesColumn = 1, ColumnCount = 2 };

    explicit InhaltModel(const Inhalt& contents, QObject* parent = nullptr);

    const Inhalt& contents() const { return m_contents; }
    InhaltMarks& marks() { return m_marks; }
    const InhaltMarks& marks() const { return m_marks; }

    // Takes the contents' structure anew; every node checked.
    void Rebuild();

    // The node of an index, NoNode for the invisible root.
    static int nodeOf(const QModelIndex& index);
    QModelIndex indexOfNode(int node, int column = TitleColumn) const;

    bool checkBoxesShown() const { return m_checkBoxesShown; }
    void setCheckBoxesShown(bool shown);
    // The user's tick: the node and its subtree take the state, and each
    // ancestor becomes checked, unchecked or mixed after its children.
    void setNodeChecked(int node, bool checked);
    // Every node back to checked.
    void checkAll();
    // Marks were set from outside (a selection file): repaint them.
    void marksReset();

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // The user changed a check mark.
    void checksChanged();

private:
    int childCount(int node) const;
    int childAt(int node, int row) const;
    void announceSubtree(int first, int end);

    const Inhalt& m_contents;
    InhaltMarks m_marks;
    InhaltRows m_rows;
    bool m_checkBoxesShown = false;
};

// Qt's check states for the six states of a tree's marks.
Qt::CheckState ToQtCheckState(InhaltMarks::CheckState state);

}
