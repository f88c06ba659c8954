/*
 * Keeps one view's check state and visibility for each node of a shared contents tree, and turns
 * them into page sets. Both vectors are sized from the node count at construction. When that count
 * differs from the contents' count, FillSelection yields an empty set and Restrict changes
 * nothing, so the marks must be rebuilt after a reload. Both walks start at the title node and
 * descend only through mixed nodes, so a checked or unchecked node settles its whole subtree.
 */
#include "volume/InhaltMarks.h"

#include "search/Fundstellen.h"
#include "volume/Inhalt.h"

#include <algorithm>

namespace folianto {

InhaltMarks::InhaltMarks(const Inhalt& contents)
    : m_states(static_cast<std::size_t>(contents.NodeCount()), Checked)
    , m_visible(static_cast<std::size_t>(contents.NodeCount()), true)
{
}

InhaltMarks::CheckState InhaltMarks::State(int node) const
{
    return node >= 0 && node < NodeCount() ? m_states[static_cast<std::size_t>(node)] : Unchecked;
}

void InhaltMarks::SetState(int node, CheckState state)
{
    if (node >= 0 && node < NodeCount())
        m_states[static_cast<std::size_t>(node)] = state;
}

bool InhaltMarks::Visible(int node) const
{
    return node >= 0 && node < NodeCount() && m_visible[static_cast<std::size_t>(node)];
}

namespace {

// Pages are clamped to 1..Fundstellen::MaxPage, so damaged start pages stay inside the program's
// range; a first page beyond the last adds nothing.
void addPages(Fundstellen& set, std::int64_t first, std::int64_t last)
{
    first = std::max<std::int64_t>(first, 1);
    last = std::min<std::int64_t>(last, Fundstellen::MaxPage);
    for (std::int64_t page = first; page <= last; ++page)
        set.Add(static_cast<int>(page));
}

}

void InhaltMarks::FillSelection(const Inhalt& contents, Fundstellen& selection) const
{
    selection.Clear();
    if (NodeCount() != contents.NodeCount() || NodeCount() == 0)
        return;
    // Walked with a list of pending nodes: a tree may be as deep as it is long.
    std::vector<int> pending{ Inhalt::TitleNode };
    while (!pending.empty()) {
        const int node = pending.back();
        pending.pop_back();
        const CheckState state = State(node);
        const std::int64_t start = contents.node(node).page;
        if (IsChecked(state)) {
            // The title node spans 1..LastPage. Without page numbers the count is 0, so nothing is
            // added. For example, a start of 10 with 5 pages adds pages 10 to 14.
            addPages(selection, start, start + contents.EntryPageCount(node) - 1);
        } else if (IsMixed(state)) {
            const int child = contents.node(node).firstChild;
            if (child != Inhalt::NoNode) {
                // For example, a start of 10 with the first child on page 12 adds pages 10 and 11.
                // A mixed node without children adds nothing.
                addPages(selection, start, std::int64_t(contents.node(child).page) - 1);
                std::vector<int> children;
                for (int c = child; c != Inhalt::NoNode; c = contents.node(c).nextSibling)
                    children.push_back(c);
                // The children are pushed in reverse so that the stack pops them in file order.
                pending.insert(pending.end(), children.rbegin(), children.rend());
            }
        }
    }
}

void InhaltMarks::Restrict(const Inhalt& contents)
{
    if (NodeCount() != contents.NodeCount())
        return;
    std::vector<int> pending{ Inhalt::TitleNode };
    while (!pending.empty()) {
        const int node = pending.back();
        pending.pop_back();
        const CheckState state = State(node);
        // Children of checked or unchecked nodes are not visited and keep the visibility they had.
        m_visible[static_cast<std::size_t>(node)] = IsMixed(state) || IsChecked(state);
        if (IsMixed(state)) {
            for (int c = contents.node(node).firstChild; c != Inhalt::NoNode; c = contents.node(c).nextSibling)
                pending.push_back(c);
        }
    }
}

void InhaltMarks::ShowAll()
{
    std::fill(m_visible.begin(), m_visible.end(), true);
}

QByteArray InhaltMarks::StateDigits() const
{
    QByteArray digits(NodeCount(), '0');
    // Each digit is '0' plus the state, so Mixed is written as '4'.
    for (int i = 0; i < NodeCount(); ++i)
        digits[i] = static_cast<char>('0' + m_states[static_cast<std::size_t>(i)]);
    return digits;
}

bool InhaltMarks::SetStateDigits(QByteArrayView digits)
{
    if (digits.size() != NodeCount())
        return false;
    // A digit beyond the six states would leave a node in no state at all.
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '5'; }))
        return false;
    // Every digit was checked before this loop, so a rejected string leaves every state as it was.
    for (int i = 0; i < NodeCount(); ++i)
        m_states[static_cast<std::size_t>(i)] = static_cast<CheckState>(digits[i] - '0');
    return true;
}

}
