/*
 * Runs the query semantics directly over the index tokens of pages, for comparing the engine
 * against. ReferenceSearch flattens all pages into one vector of Place entries, each with a
 * 1-based page and word number. search parses the expression into a BoolTree and tries each
 * position in the page range and in the allowed regions as a hit. A filter expression is first
 * searched recursively to choose the allowed regions. Reference::hitAt stores the hit position
 * that ends and nearHit read, so it must come before them.
 */
#include "QueryReference.h"

#include "search/BoolTree.h"
#include "search/CharClasses.h"
#include "search/ExprStruct.h"
#include "search/GlobMatch.h"
#include "search/Phonetic.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <set>

namespace folianto::test {

namespace {

// One token of the flattened text; page and wordNumber are 1-based, as ReferenceSearch fills them.
struct Place
{
    int page;
    int wordNumber;
    PageIndexToken token;
};

// Which words of the word list a search word stands for, as a predicate on
// the lower-case spelling.
std::function<bool(const QByteArray&)> wordPredicate(const QByteArray& typed, bool phonetic)
{
    // A phonetic search matches against the phonetic pattern; an empty phonetic pattern or a word
    // over 80 bytes matches nothing.
    QByteArray word = phonetic ? PhoneticPattern(typed) : typed;
    const auto never = [](const QByteArray&) { return false; };
    if ((phonetic && word.isEmpty()) || word.size() > 80)
        return never;
    // These wildcard-only forms match every word without compiling anything.
    if (word == "*" || word == "?*" || word == "*?" || word == "*?*")
        return [](const QByteArray&) { return true; };
    // Any pattern-special byte makes the word a compiled ExprStruct over WordLetters; a compile
    // that fails matches nothing.
    const bool hasPattern = std::any_of(word.begin(), word.end(), [](char c) { return IsPatternSpecial(static_cast<unsigned char>(c)); });
    if (hasPattern) {
        std::optional<ExprStruct> compiled = ExprStruct::Compile(word, WordLetters());
        if (!compiled)
            return never;
        return [pattern = std::move(*compiled)](const QByteArray& w) { return pattern.Matches(w); };
    }
    // Without pattern characters, '*' or '?' means a plain glob; otherwise only the exact spelling
    // matches.
    if (word.contains('*') || word.contains('?'))
        return [word](const QByteArray& w) { return GlobMatch(w, word); };
    return [word](const QByteArray& w) { return w == word; };
}

bool caseFree(const QByteArray& word)
{
    // Patterns that start with a wildcard or pattern character ignore case.
    if (word.isEmpty())
        return false;
    const char c = word[0];
    if (c == '*' || c == '?' || c == '[' || c == ']' || c == '^' || c == '}' || c == '%' || c == '@' || c == '{')
        return true;
    // A pattern character in second place also frees case, so "x%" is case-free and "xy" is not.
    return word.size() > 1 && (word[1] == '%' || word[1] == '@' || word[1] == '{');
}

// Evaluates a tree against the flattened text at one hit position; m_bound is the region kind
// whose markers stop blanks and distances.
class Reference
{
public:
    Reference(const std::vector<Place>& text, int boundKind, const SearchRequest& request)
        : m_text(text)
        , m_bound(boundKind)
        , m_request(request)
    {
    }

    // Indices outside the text count as no word, so callers may probe past either end.
    bool isWord(int i) const { return i >= 0 && i < size() && !m_text[static_cast<std::size_t>(i)].token.marker; }
    int size() const { return static_cast<int>(m_text.size()); }

    bool hasMarker(int from, int to, std::uint32_t value) const // exclusive range (from, to)
    {
        for (int i = from + 1; i < to; ++i) {
            const PageIndexToken& t = m_text[static_cast<std::size_t>(i)].token;
            if (t.marker && t.markerValue == value)
                return true;
        }
        return false;
    }
    int wordsBetween(int from, int to) const // words in [from, to)
    {
        int n = 0;
        for (int i = from; i < to; ++i)
            n += isWord(i) ? 1 : 0;
        return n;
    }

    // Rebuilds the word predicate on each call; with a case-sensitive request the token's capital
    // flag must equal the leaf's unless the leaf's word is case-free.
    bool accepts(const Node& leaf, int i) const
    {
        if (!isWord(i))
            return false;
        const PageIndexToken& t = m_text[static_cast<std::size_t>(i)].token;
        if (!wordPredicate(leaf.Word, m_request.phonetic)(t.word))
            return false;
        if (m_request.caseSensitive && !caseFree(leaf.Word))
            return t.capital == leaf.Capital;
        return true;
    }

    // The word an operand joined by a blank must stand at.
    std::optional<int> following(int e) const
    {
        // Only the first word after e counts: markers in between are skipped, but a close marker
        // of the bound kind among them means no follower.
        for (int i = e + 1; i < size(); ++i) {
            if (isWord(i))
                return hasMarker(e, i, IndexToken::RegionClose(m_bound)) ? std::nullopt : std::optional<int>(i);
        }
        return std::nullopt;
    }

    // Words counted from the earlier position up to, not including, the later must be within the
    // distance. For example, with distance 2, a hit at 5 and words at 5 to 8, index 7 gives 2 and
    // is near, while 8 gives 3 and is not. After the hit a region close breaks nearness; before it
    // a region open does.
    bool nearHit(int i) const
    {
        if (!isWord(i))
            return false;
        if (i >= m_hit)
            return wordsBetween(m_hit, i) <= m_request.distance && !hasMarker(m_hit, i, IndexToken::RegionClose(m_bound));
        return wordsBetween(i, m_hit) <= m_request.distance && !hasMarker(i, m_hit, IndexToken::RegionOpen(m_bound));
    }

    // Returns the positions where the chain starting at node ends, given start positions where: a
    // group evaluates its subtree, a leaf keeps the accepted starts. An or joins both sides' ends.
    // An and keeps the left ends if the rest matches anywhere near the hit, not near those ends. A
    // follow starts the rest at the word after each end. Any other operator yields nothing.
    std::set<int> ends(const Node& node, const std::set<int>& where) const
    {
        std::set<int> first;
        if (node.Group) {
            first = ends(*node.Group, where);
        } else {
            for (int i : where) {
                if (accepts(node, i))
                    first.insert(i);
            }
        }
        if (!node.Next)
            return first;
        std::set<int> result;
        if (node.Op == opOr) {
            result = first;
            const std::set<int> other = ends(*node.Next, where);
            result.insert(other.begin(), other.end());
        } else if (node.Op == opAnd) {
            // Outward from the hit while the words between stay within the
            // distance (the count only grows), so long texts stay cheap.
            std::set<int> around;
            // The count only grows as i moves away, so each loop stops at the first index past the
            // distance.
            for (int i = m_hit; i < size() && wordsBetween(m_hit, i) <= m_request.distance; ++i) {
                if (nearHit(i))
                    around.insert(i);
            }
            for (int i = m_hit - 1; i >= 0 && wordsBetween(i, m_hit) <= m_request.distance; --i) {
                if (nearHit(i))
                    around.insert(i);
            }
            if (!ends(*node.Next, around).empty())
                result = first;
        } else if (node.Op == opFollow) {
            for (int e : first) {
                if (const std::optional<int> next = following(e)) {
                    const std::set<int> other = ends(*node.Next, { *next });
                    result.insert(other.begin(), other.end());
                }
            }
        }
        return result;
    }

    bool hitAt(const BoolTree& tree, int i)
    {
        // Must be set before ends runs, since the and-branch measures from it.
        m_hit = i;
        return isWord(i) && !ends(tree.Root(), { i }).empty();
    }

private:
    // Held by reference: the text and request must outlive this object.
    const std::vector<Place>& m_text;
    int m_bound;
    const SearchRequest& m_request;
    int m_hit = 0;
};

// The outermost regions of a kind as index ranges of the text, from the
// marker that opens one to the marker that closes it.
std::vector<std::pair<int, int>> regionsOf(const std::vector<Place>& text, int kind)
{
    // A depth count makes nested opens of the same kind yield only the outermost range, e.g. opens
    // at 2 and 4 and closes at 6 and 9 give (2, 9). A close at depth zero is ignored, and a region
    // left open runs to the last index.
    std::vector<std::pair<int, int>> regions;
    int depth = 0;
    int start = 0;
    for (int i = 0; i < static_cast<int>(text.size()); ++i) {
        const PageIndexToken& t = text[static_cast<std::size_t>(i)].token;
        if (!t.marker)
            continue;
        if (t.markerValue == IndexToken::RegionOpen(kind)) {
            if (depth++ == 0)
                start = i;
        } else if (t.markerValue == IndexToken::RegionClose(kind) && depth > 0) {
            if (--depth == 0)
                regions.emplace_back(start, i);
        }
    }
    if (depth > 0)
        regions.emplace_back(start, static_cast<int>(text.size()) - 1);
    return regions;
}

ReferenceResult search(const std::vector<Place>& text, bool regionTable, const SearchRequest& request,
    const Fundstellen* restriction, int contextWords, int pageCount)
{
    ReferenceResult out;
    // The unsigned cast rejects negative distances along with those of 1024 and more.
    if (static_cast<unsigned>(request.distance) >= 1024) {
        out.result = SearchBadDistance;
        return out;
    }
    // Regions apply only with a region table and a kind in 0..254; otherwise bound 255 is used for
    // the markers that end blanks and distances.
    const bool useFilter = request.useFilter && request.kind >= 0 && request.kind < 255 && regionTable;
    const int bound = useFilter ? request.kind : 255;
    const int first = std::max(1, request.firstPage);
    // The page range is clamped to 1..pageCount.
    const int last = std::min(request.lastPage, pageCount);

    // Index ranges of the regions a hit must lie in; nothing = no restriction.
    std::optional<std::vector<std::pair<int, int>>> allowed;
    if (useFilter) {
        const auto regions = regionsOf(text, request.kind);
        // Without a usable filter, every region of the kind is allowed.
        if (request.filterExpression.isEmpty() || request.filterKind < 0 || request.filterKind >= 255) {
            allowed = regions;
        } else {
            // The filter expression is searched over its own kind and the same pages, with no
            // restriction or context, and its failure is passed on.
            SearchRequest inner = request;
            inner.expression = request.filterExpression;
            inner.firstPage = first;
            inner.lastPage = last;
            inner.kind = request.filterKind;
            inner.filterExpression.clear();
            const ReferenceResult innerResult = search(text, regionTable, inner, nullptr, 0, pageCount);
            if (innerResult.result != SearchReady) {
                out.result = innerResult.result;
                return out;
            }
            allowed.emplace();
            // A region stays allowed if some inner hit matches the page and word number of a
            // position inside it, ends included.
            for (const auto& region : regions) {
                const bool holdsHit = std::any_of(innerResult.hits.begin(), innerResult.hits.end(), [&](const ReferenceHit& h) {
                    for (int i = region.first; i <= region.second; ++i) {
                        if (text[static_cast<std::size_t>(i)].page == h.page && text[static_cast<std::size_t>(i)].wordNumber == h.wordNumber)
                            return true;
                    }
                    return false;
                });
                if (holdsHit)
                    allowed->push_back(region);
            }
        }
    }

    BoolTree tree;
    if (!tree.Parse(PrepareExpression(request.expression))) {
        out.result = SearchSyntaxError;
        return out;
    }
    Reference reference(text, bound, request);
    for (int i = 0; i < static_cast<int>(text.size()); ++i) {
        const Place& place = text[static_cast<std::size_t>(i)];
        if (place.page < first || place.page > last || (restriction && !restriction->Contains(place.page)))
            continue;
        // An allowed list that is present but empty rejects every position.
        if (allowed && std::none_of(allowed->begin(), allowed->end(), [&](const auto& r) { return r.first <= i && i <= r.second; }))
            continue;
        if (!reference.hitAt(tree, i))
            continue;
        ReferenceHit hit { place.page, place.wordNumber, {} };
        if (contextWords > 0) {
            // Takes contextWords - 1 positions on each side and skips non-words. A single context
            // word stands alone; otherwise the hit is braced and each word gets a trailing blank,
            // e.g. 2 gives "a {b} c ".
            for (int j = i - (contextWords - 1); j <= i + (contextWords - 1); ++j) {
                if (!reference.isWord(j))
                    continue;
                const QByteArray& word = text[static_cast<std::size_t>(j)].token.word;
                if (contextWords == 1)
                    hit.context += word;
                else if (j == i)
                    hit.context += '{' + word + "} ";
                else
                    hit.context += word + ' ';
            }
        }
        out.hits.push_back(hit);
    }
    return out;
}

}

// Page numbers start at 1, and the page count bounds lastPage.
ReferenceResult ReferenceSearch(const std::vector<std::vector<PageIndexToken>>& pages, bool regionTable,
    const SearchRequest& request, const Fundstellen* restriction, int contextWords)
{
    std::vector<Place> text;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        for (std::size_t w = 0; w < pages[p].size(); ++w)
            text.push_back({ static_cast<int>(p) + 1, static_cast<int>(w) + 1, pages[p][w] });
    }
    return search(text, regionTable, request, restriction, contextWords, static_cast<int>(pages.size()));
}

}
