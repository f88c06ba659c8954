/*
 * Presents a shared contents tree to Qt item views, with the title node as the only row under the
 * invisible root and two columns. Each QModelIndex carries its node number as its internal id.
 * InhaltRows precomputes each node's children and its row among its siblings, so index, parent and
 * rowCount need no list walks. Check marks live in the model's own InhaltMarks: setNodeChecked
 * changes a subtree, recomputes its ancestors and announces the changed rows. Rebuild resets both
 * the marks and the rows after the contents reload.
 */
#include "volume/InhaltModel.h"

#include "volume/Inhalt.h"
#include "volume/InhaltNavigation.h"

#include <QFont>

namespace folianto {

Qt::CheckState ToQtCheckState(InhaltMarks::CheckState state)
{
    // Pressed variants count as their plain state, so the six states map onto Qt's three.
    if (InhaltMarks::IsChecked(state))
        return Qt::Checked;
    if (InhaltMarks::IsMixed(state))
        return Qt::PartiallyChecked;
    return Qt::Unchecked;
}

InhaltModel::InhaltModel(const Inhalt& contents, QObject* parent)
    : QAbstractItemModel(parent)
    , m_contents(contents)
{
    Rebuild();
}

InhaltRows::InhaltRows(const Inhalt& contents)
{
    const int count = contents.NodeCount();
    // The children of all nodes are stored one after another. m_childStart is one longer than the
    // node count so that the last node's run also has an end. For example, if node 0 has children
    // 1 and 4 and node 1 has child 2, m_children is [1, 4, 2], m_childStart begins 0, 2, 3, and
    // m_row[4] is 1.
    m_childStart.assign(static_cast<std::size_t>(count) + 1, 0);
    m_children.reserve(static_cast<std::size_t>(count));
    // The title node has no siblings and keeps row 0.
    m_row.assign(static_cast<std::size_t>(count), 0);
    for (int node = 0; node < count; ++node) {
        m_childStart[static_cast<std::size_t>(node)] = static_cast<int>(m_children.size());
        int row = 0;
        for (int child = contents.node(node).firstChild; child != Inhalt::NoNode;
             child = contents.node(child).nextSibling) {
            m_children.push_back(child);
            m_row[static_cast<std::size_t>(child)] = row++;
        }
    }
    m_childStart[static_cast<std::size_t>(count)] = static_cast<int>(m_children.size());
}

int InhaltRows::childCount(int node) const
{
    if (node < 0 || static_cast<std::size_t>(node) >= m_row.size())
        return 0;
    return m_childStart[static_cast<std::size_t>(node) + 1] - m_childStart[static_cast<std::size_t>(node)];
}

int InhaltRows::childAt(int node, int row) const
{
    if (row < 0 || row >= childCount(node))
        return Inhalt::NoNode;
    return m_children[static_cast<std::size_t>(m_childStart[static_cast<std::size_t>(node)] + row)];
}

int InhaltRows::rowOf(int node) const
{
    return node >= 0 && static_cast<std::size_t>(node) < m_row.size() ? m_row[static_cast<std::size_t>(node)] : 0;
}

void InhaltModel::Rebuild()
{
    // The reset makes views drop every index they hold, since node numbers and rows may differ
    // after a reload; the marks go back to all checked.
    beginResetModel();
    m_marks = InhaltMarks(m_contents);
    m_rows = InhaltRows(m_contents);
    endResetModel();
}

int InhaltModel::childCount(int node) const
{
    // The invisible root has the title node as its single row, or no row when the tree is empty.
    if (node == Inhalt::NoNode)
        return m_contents.NodeCount() > 0 ? 1 : 0;
    return m_rows.childCount(node);
}

int InhaltModel::childAt(int node, int row) const
{
    if (node == Inhalt::NoNode)
        return row == 0 && m_contents.NodeCount() > 0 ? Inhalt::TitleNode : Inhalt::NoNode;
    return m_rows.childAt(node, row);
}

int InhaltModel::nodeOf(const QModelIndex& index)
{
    // The internal id is the node number that index() and indexOfNode() pass to createIndex.
    return index.isValid() ? static_cast<int>(index.internalId()) : Inhalt::NoNode;
}

QModelIndex InhaltModel::indexOfNode(int node, int column) const
{
    if (node < 0 || node >= m_contents.NodeCount())
        return {};
    return createIndex(node == Inhalt::TitleNode ? 0 : m_rows.rowOf(node), column,
        static_cast<quintptr>(node));
}

QModelIndex InhaltModel::index(int row, int column, const QModelIndex& parent) const
{
    // Only first-column indexes have children, as Qt tree views expect.
    if (column < 0 || column >= ColumnCount || parent.column() > 0)
        return {};
    const int node = childAt(nodeOf(parent), row);
    return node == Inhalt::NoNode ? QModelIndex() : createIndex(row, column, static_cast<quintptr>(node));
}

QModelIndex InhaltModel::parent(const QModelIndex& child) const
{
    const int node = nodeOf(child);
    // The title node hangs under the invisible root, which has no index.
    if (node <= Inhalt::TitleNode || node >= m_contents.NodeCount())
        return {};
    // The parent index uses the title column, since Qt expects a parent in column 0.
    return indexOfNode(m_contents.node(node).parent);
}

int InhaltModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    return childCount(nodeOf(parent));
}

int InhaltModel::columnCount(const QModelIndex&) const
{
    return ColumnCount;
}

bool InhaltModel::hasChildren(const QModelIndex& parent) const
{
    return rowCount(parent) > 0;
}

QVariant InhaltModel::data(const QModelIndex& index, int role) const
{
    const int node = nodeOf(index);
    if (node < 0 || node >= m_contents.NodeCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return index.column() == TitleColumn ? m_contents.DisplayTitle(node) : PageCountText(m_contents, node);
    case Qt::TextAlignmentRole:
        if (index.column() == PagesColumn)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case Qt::CheckStateRole:
        if (index.column() == TitleColumn && m_checkBoxesShown)
            return ToQtCheckState(m_marks.State(node));
        return {};
    default:
        return {};
    }
}

bool InhaltModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const int node = nodeOf(index);
    if (role != Qt::CheckStateRole || !m_checkBoxesShown || node < 0)
        return false;
    // Any value other than Qt::Checked, PartiallyChecked included, unchecks the node;
    // setNodeChecked checks the upper bound of the node.
    setNodeChecked(node, static_cast<Qt::CheckState>(value.toInt()) == Qt::Checked);
    return true;
}

Qt::ItemFlags InhaltModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_checkBoxesShown && index.column() == TitleColumn)
        flags |= Qt::ItemIsUserCheckable;
    // Leaves tell the view that it need not ask for their children.
    if (childCount(nodeOf(index)) == 0)
        flags |= Qt::ItemNeverHasChildren;
    return flags;
}

QVariant InhaltModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return section == TitleColumn ? QStringLiteral("Inhalt") : QStringLiteral("Seiten");
    if (role == Qt::TextAlignmentRole && section == PagesColumn)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

void InhaltModel::setCheckBoxesShown(bool shown)
{
    if (m_checkBoxesShown == shown)
        return;
    m_checkBoxesShown = shown;
    // Every node's check box appears or vanishes, so the whole tree is announced.
    announceSubtree(Inhalt::TitleNode, m_contents.NodeCount());
}

// Tells the views that the nodes [first, end) (a subtree in tree order) changed.
void InhaltModel::announceSubtree(int first, int end)
{
    if (first < 0 || first >= end)
        return;
    // The first node is announced on its own. Every other node of a subtree run is a child of an
    // earlier node of the run, so announcing each node's child rows covers them all. Only the
    // title column is named, because only it shows check marks.
    const QModelIndex top = indexOfNode(first);
    emit dataChanged(top, top);
    for (int node = first; node < end; ++node) {
        const int children = childCount(node);
        if (children == 0)
            continue;
        const QModelIndex parent = indexOfNode(node);
        emit dataChanged(index(0, TitleColumn, parent), index(children - 1, TitleColumn, parent));
    }
}

void InhaltModel::setNodeChecked(int node, bool checked)
{
    if (node < 0 || node >= m_contents.NodeCount())
        return;
    const InhaltMarks::CheckState state = checked ? InhaltMarks::Checked : InhaltMarks::Unchecked;
    // In tree order a subtree is one run of nodes.
    const int following = node == Inhalt::TitleNode ? Inhalt::NoNode : m_contents.FollowingNode(node);
    // The title node has no following node, so its run is the whole tree. For example, node 3
    // followed by node 7 sets nodes 3 to 6.
    const int end = following == Inhalt::NoNode ? m_contents.NodeCount() : following;
    for (int n = node; n < end; ++n)
        m_marks.SetState(n, state);
    announceSubtree(node, end);

    // Ancestors are recomputed from the changed node up to the title node, whose parent is NoNode,
    // so each one sees its children's new states.
    for (int parent = m_contents.node(node).parent; parent != Inhalt::NoNode;
         parent = m_contents.node(parent).parent) {
        bool anyChecked = false;
        bool allChecked = true;
        for (int child = m_contents.node(parent).firstChild; child != Inhalt::NoNode;
             child = m_contents.node(child).nextSibling) {
            const InhaltMarks::CheckState childState = m_marks.State(child);
            anyChecked = anyChecked || InhaltMarks::IsChecked(childState) || InhaltMarks::IsMixed(childState);
            allChecked = allChecked && InhaltMarks::IsChecked(childState);
        }
        // All children checked gives Checked, any checked or mixed child gives Mixed, and
        // otherwise the result is Unchecked. For example, children that are Checked and Unchecked
        // make the parent Mixed.
        m_marks.SetState(parent,
            allChecked ? InhaltMarks::Checked : (anyChecked ? InhaltMarks::Mixed : InhaltMarks::Unchecked));
        const QModelIndex index = indexOfNode(parent);
        emit dataChanged(index, index);
    }
    emit checksChanged();
}

void InhaltModel::checkAll()
{
    // Unlike setNodeChecked, this emits no checksChanged.
    for (int node = 0; node < m_marks.NodeCount(); ++node)
        m_marks.SetState(node, InhaltMarks::Checked);
    announceSubtree(Inhalt::TitleNode, m_contents.NodeCount());
}

void InhaltModel::marksReset()
{
    // Only repaints; the marks are neither read nor changed.
    announceSubtree(Inhalt::TitleNode, m_contents.NodeCount());
}

}
