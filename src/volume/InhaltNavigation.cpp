/*
 * Helpers over a volume's contents tree for its window: a page-to-node index built once from the
 * tree, the page range of an ancestor for the slider, the set of nodes to expand when showing
 * levels, one step of the title search, and the clipboard text of the shown entries. Every
 * function addresses nodes by their index, and the walks over all nodes go in index order, which
 * the search and the index treat as tree order.
 */
#include "volume/InhaltNavigation.h"

#include "app/Cp1252.h"
#include "app/Util.h"
#include "search/Fundstellen.h"

#include <algorithm>
#include <numeric>

namespace folianto {

// Node indices are sorted by start page into m_pages, and m_lastNode keeps a running maximum of
// the indices seen so far, so NodeAtPage needs one binary search and one lookup. For example, with
// nodes 0, 1 and 2 starting on pages 1, 5 and 3, the order is 0, 2, 1 and m_pages becomes 1, 3, 5.
InhaltPageIndex::InhaltPageIndex(const Inhalt& contents)
{
    const int count = contents.NodeCount();
    std::vector<int> order(static_cast<std::size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    // Start pages usually rise in tree order already; a stable sort keeps
    // that cheap and leaves equal pages in tree order.
    std::stable_sort(order.begin(), order.end(),
        [&contents](int a, int b) { return contents.node(a).page < contents.node(b).page; });
    m_pages.reserve(order.size());
    m_lastNode.reserve(order.size());
    // The running maximum starts at the title node, so no entry of m_lastNode lies below it.
    int highest = Inhalt::TitleNode;
    for (int node : order) {
        highest = std::max(highest, node);
        m_pages.push_back(contents.node(node).page);
        m_lastNode.push_back(highest);
    }
}

// In the example above, page 4 gives upper_bound at position 2, so entry 1 of m_lastNode is read:
// the highest of nodes 0 and 2, not node 1, which starts later.
int InhaltPageIndex::NodeAtPage(std::int32_t page) const
{
    // Of all nodes starting at or before the page, the one latest in tree order.
    const auto end = std::upper_bound(m_pages.begin(), m_pages.end(), page);
    // A page before every start page, such as 0 when the first entry starts on page 1, has no
    // entry before it.
    if (end == m_pages.begin())
        return Inhalt::TitleNode;
    return m_lastNode[static_cast<std::size_t>(end - m_pages.begin() - 1)];
}

// The ancestor is found by climbing parent links (depth minus level) times. For example, a node on
// level 3 with level 1 climbs two steps. Its range ends one page before the start of the node that
// FollowingNode returns, or at pageCount when there is none.
AncestorRange AncestorPageRange(const Inhalt& contents, int node, int level, std::int32_t pageCount)
{
    if (node < 0 || node >= contents.NodeCount() || level < 0)
        return {};
    const int depth = contents.node(node).level;
    if (depth < level)
        return {};
    int ancestor = node;
    for (int up = depth - level; up > 0; --up)
        ancestor = contents.node(ancestor).parent;
    // The title node spans the whole volume.
    if (ancestor == Inhalt::TitleNode)
        return { 1, pageCount, true };
    const int following = contents.FollowingNode(ancestor);
    const std::int32_t last = following == Inhalt::NoNode ? pageCount : contents.node(following).page - 1;
    return { contents.node(ancestor).page, last, true };
}

// With n = 2, nodes on levels 0 and 1 are expanded and those on level 2 are not. Nodes on level 3
// and deeper keep what wasExpanded says; an empty function leaves them collapsed.
std::vector<int> ShowLevelExpanded(const Inhalt& contents, int n, const std::function<bool(int)>& wasExpanded)
{
    std::vector<int> expanded;
    // Depth counts from the view's root: the title node has depth 1, so a
    // node of level L has depth L + 1 and is expanded when L + 1 <= n.
    for (int node = 0; node < contents.NodeCount(); ++node) {
        const Inhalt::Entry& entry = contents.node(node);
        // Leaves are never expanded.
        if (entry.firstChild == Inhalt::NoNode)
            continue;
        if (entry.level + 1 <= n || (entry.level > n && wasExpanded && wasExpanded(node)))
            expanded.push_back(node);
    }
    return expanded;
}

// The search goes linearly in index order and returns the first match, so the caller repeats it
// with the returned node to reach the next one.
int FindNextTitle(const Inhalt& contents, int from, const WordPatternList& patterns, WordListMode mode,
    const Fundstellen* restriction)
{
    // Any negative `from` starts at index 0.
    const int start = from < 0 ? 0 : from + 1;
    for (int node = start; node < contents.NodeCount(); ++node) {
        // The restriction is tested on the start page before the title is matched.
        if (restriction && !restriction->Contains(contents.node(node).page))
            continue;
        if (MatchWordList(contents.Title(node), patterns, mode))
            return node;
    }
    return Inhalt::NoNode;
}

// Blanks at either end are trimmed before the keywords are converted to Windows-1252 and compiled.
std::optional<WordPatternList> CompileTitlePatterns(const QString& keywords, bool caseSensitive, bool tolerant)
{
    return CompileWordList(ToCp1252(keywords.trimmed()), caseSensitive, tolerant, true);
}

QString PageCountText(const Inhalt& contents, int node)
{
    return ThousandsDots(QString::number(contents.EntryPageCount(node)));
}

QString ContentsText(const Inhalt& contents, const std::vector<int>& shownNodes)
{
    QString text;
    for (int node : shownNodes) {
        // Indices outside the tree are skipped without leaving a line.
        if (node < 0 || node >= contents.NodeCount())
            continue;
        // Level 0 gets no indentation.
        text += QString(contents.node(node).level, QLatin1Char('\t'));
        text += contents.DisplayTitle(node);
        text += QLatin1Char('\t');
        text += PageCountText(contents, node);
        text += QLatin1String("\r\n");
    }
    return text;
}

}
