#pragma once

#include "search/WordList.h"
#include "volume/Inhalt.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace folianto {

class Fundstellen;

// The entries of a volume's contents sorted by start page, for following the
// page shown in a volume window: the entry of a page is found by binary
// search instead of a walk over the whole tree.
class InhaltPageIndex
{
public:
    InhaltPageIndex() = default;
    explicit InhaltPageIndex(const Inhalt& contents);

    // The last node in tree order whose entry starts at or before the page;
    // the title node when none does.
    int NodeAtPage(std::int32_t page) const;

private:
    std::vector<std::int32_t> m_pages; // ascending
    std::vector<int> m_lastNode;       // the highest node index among m_pages[0..i]
};

// The page range of the focused node's ancestor on `level` (the title node is
// level 0), for the slider of a volume window. Not found when the node lies
// above that level.
struct AncestorRange
{
    std::int32_t first = 1;
    std::int32_t last = 1;
    bool found = false;
    bool operator==(const AncestorRange&) const = default;
};
AncestorRange AncestorPageRange(const Inhalt& contents, int node, int level, std::int32_t pageCount);

// "Ebene anzeigen n": the nodes with children that are to be expanded so that
// entries of levels 1..n are visible. Nodes of levels below n are expanded,
// those on level n collapsed; deeper nodes keep their state (`wasExpanded`),
// although their collapsed ancestors hide them.
std::vector<int> ShowLevelExpanded(const Inhalt& contents, int n, const std::function<bool(int)>& wasExpanded);

// One step of the title search: the first node after `from` (from the title
// node when `from` is NoNode), expanded or not, whose title matches the
// patterns. While `restriction` is given, nodes whose start page lies outside
// it are passed over. NoNode when nothing further matches.
int FindNextTitle(const Inhalt& contents, int from, const WordPatternList& patterns, WordListMode mode,
    const Fundstellen* restriction = nullptr);

// The pattern list of the title searches: substring matching, case and
// tolerant spelling as the user chose. Nothing when a word does not compile.
std::optional<WordPatternList> CompileTitlePatterns(const QString& keywords, bool caseSensitive, bool tolerant);

// The page count shown for a node: with thousands dots; the title node shows
// the last page.
QString PageCountText(const Inhalt& contents, int node);

// The text "Inhaltsverzeichnis kopieren" puts on the clipboard: one line per
// shown node, indented by a TAB per level, the title, a TAB and the page
// count; every line ends with CR LF.
QString ContentsText(const Inhalt& contents, const std::vector<int>& shownNodes);

}
