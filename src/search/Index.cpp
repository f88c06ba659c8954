#include "search/Index.h"

#include "app/Rounding.h"
#include "search/CharClasses.h"
#include "search/ExprStruct.h"
#include "search/GlobMatch.h"
#include "search/Phonetic.h"
#include "search/SearchFilter.h"
#include "search/SingleWordInfos.h"
#include "search/TokenPositions.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace folianto {

namespace {

constexpr int MaxWordLength = 80;
constexpr int WindowBase = 4096;
constexpr int WordScanReportEvery = 128;
constexpr int ScanSlice = 1 << 18;

// The 1-based position where a search word stops being literal text: its
// first "*" or "?", or its first pattern special, where "%", "@" and "{" after
// the first character already make the character before them variable.
// 0 for a plain word.
int literalPosition(QByteArrayView word)
{
    for (qsizetype i = 0; i < word.size(); ++i) {
        const char c = word[i];
        if (c == '*' || c == '?')
            return static_cast<int>(i) + 1;
        if (c == '%' || c == '@' || c == '{')
            return i == 0 ? 1 : static_cast<int>(i);
        if (c == '[' || c == ']' || c == '^' || c == '}')
            return static_cast<int>(i) + 1;
    }
    return 0;
}

bool isSimple(QByteArrayView word)
{
    return std::none_of(word.begin(), word.end(), [](char c) { return IsPatternSpecial(static_cast<unsigned char>(c)); });
}

bool matchesEverything(QByteArrayView word)
{
    return word == "*" || word == "?*" || word == "*?" || word == "*?*";
}

// The longest path of Next and Group links below the root.
int treeDepth(const Node& root)
{
    int deepest = 0;
    std::vector<std::pair<const Node*, int>> pending { { &root, 0 } };
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, depth);
        if (node->Next)
            pending.emplace_back(node->Next.get(), depth + 1);
        if (node->Group)
            pending.emplace_back(node->Group.get(), depth + 1);
    }
    return deepest;
}

}

Search::Search(const IndexSource& source, const SearchRequest& request, SearchCallbacks callbacks, CancelFlag cancel)
    : m_source(source)
    , m_callbacks(std::move(callbacks))
    , m_cancel(cancel ? std::move(cancel) : std::make_shared<std::atomic<bool>>(false))
    , m_distance(request.distance)
    , m_caseSensitive(request.caseSensitive)
    , m_phonetic(request.phonetic)
    , m_firstPage(std::max(request.firstPage, 1))
    , m_lastPage(std::min(request.lastPage, source.PageCount()))
    , m_pageCount(source.PageCount())
    , m_tokenCount(source.PageStart(source.PageCount() + 1) - 1)
    , m_candidates(m_firstPage, m_lastPage)
    , m_runLastPage(m_firstPage - 1)
{
}

Search::~Search() = default;

bool Search::continueScan(int found) const
{
    if (Cancelled())
        return false;
    return !m_callbacks.onWordScan || m_callbacks.onWordScan(found);
}

// Fills the node's word sets and adds to `pages` the pages on which the chain
// from this node on can be satisfied. Operand sets span the whole index, not
// just the searched range: an operand may lie on the page next to the range.
void Search::evaluate(Node& node, Fundstellen& pages)
{
    if (node.Group) {
        evaluate(*node.Group, pages);
        Node& group = *node.Group;
        if (group.IsLeaf() && !group.Next) {
            node.Word = std::move(group.Word);
            node.Capital = group.Capital;
            node.Infos = std::move(group.Infos);
            node.Group.reset();
        }
    } else {
        lookupWord(node, pages);
    }
    if (node.Op == opNone || !node.Next)
        return;
    Fundstellen next(1, m_pageCount);
    evaluate(*node.Next, next);
    if (node.Op == opOr)
        pages.UnionWith(next);
    else
        pages.IntersectNeighbours(next);

    // "a|b|c" becomes one word set, but only where the words accept the same
    // case: a merged set keeps a single case mode.
    Node& following = *node.Next;
    if (node.Op == opOr && node.IsLeaf() && following.IsLeaf() && !following.Next && node.Infos && following.Infos
        && node.Infos->CaseMode() == following.Infos->CaseMode()) {
        node.Infos->Union(*following.Infos);
        mergeRareWords(*node.Infos, *following.Infos);
        node.Next.reset();
        node.Op = opNone;
    }
}

void Search::lookupWord(Node& node, Fundstellen& pages)
{
    std::uint8_t caseMode = SingleWordInfos::AnyCase;
    if (m_caseSensitive && literalPosition(node.Word) != 1)
        caseMode = node.Capital ? SingleWordInfos::CapitalOnly : SingleWordInfos::LowerOnly;
    auto infos = std::make_shared<SingleWordInfos>(m_source.SlotCount(), caseMode);
    node.Infos = infos;

    QByteArray word = node.Word;
    if (m_phonetic) {
        word = PhoneticPattern(word);
        if (word.isEmpty())
            return;
    }
    if (word.size() > MaxWordLength)
        return;
    if (matchesEverything(word)) {
        infos->SetAll();
        pages.SetAll();
        return;
    }
    const int literal = literalPosition(word);
    const bool simple = isSimple(word);
    std::optional<ExprStruct> pattern;
    if (!simple) {
        pattern = ExprStruct::Compile(word, WordLetters());
        if (!pattern) {
            continueScan(0);
            return;
        }
    }

    int found = 0;
    bool stopped = false;
    const auto take = [&](const IndexWordEntry& entry) {
        if (entry.pageCount > m_pageCount / 2)
            pages.SetAll(); // cheaper than reading a list that names most pages
        else if (!pages.All())
            m_source.ReadPages(entry, pages);
        infos->Add(entry.wordId);
        if (literal != 0)
            noteRareWord(*infos, entry);
        ++found;
        if (found % WordScanReportEvery == 0 && !continueScan(found))
            stopped = true;
        return !stopped;
    };
    if (literal == 0) {
        if (const std::optional<IndexWordEntry> entry = m_source.FindWord(word))
            take(*entry);
    } else {
        const auto visit = [&](const IndexWordEntry& entry) {
            const bool match = simple ? GlobMatch(entry.word, word) : pattern->Matches(entry.word);
            if (match)
                return take(entry);
            return !Cancelled();
        };
        // The characters before the literal position match only themselves,
        // so every matching word begins with them: a source with sorted words
        // hands out just those.
        if (literal <= 1 || !m_source.ScanWordsWithPrefix(word.first(literal - 1), visit))
            m_source.ScanWords(visit);
    }
    if (m_callbacks.onWordScan)
        m_callbacks.onWordScan(found);
}

bool Search::nextRun(const Fundstellen* restriction)
{
    const auto report = [&](int done) {
        if (m_callbacks.onPageProgress)
            m_callbacks.onPageProgress(done, m_candidateCount);
    };
    const auto isCandidate = [&](int page) {
        return m_candidates.Contains(page) && (!restriction || restriction->Contains(page));
    };
    for (int page = m_candidates.NextFrom(m_runLastPage + 1); page <= m_lastPage;
         page = m_candidates.NextFrom(page + 1)) {
        if (restriction && !restriction->Contains(page))
            continue;
        m_cur = m_source.PageStart(page);
        m_curPage = page;
        ++m_pagesDone;
        int last = page;
        while (last < m_lastPage && isCandidate(last + 1)) {
            ++last;
            ++m_pagesDone;
        }
        m_runEnd = m_source.PageStart(last + 1) - 1;
        m_runLastPage = last;
        report(m_pagesDone);
        return true;
    }
    m_runLastPage = m_lastPage;
    report(m_candidateCount);
    return false;
}

void Search::loadWindow(int around)
{
    // Keeps well over `Distance` words on both sides of the scan position, so
    // reloads are rare; a token outside the window is simply loaded, never
    // taken as missing.
    const int size = WindowBase + 4 * m_distance;
    m_window.resize(static_cast<std::size_t>(size));
    m_windowStart = std::max(1, around - 2 * m_distance - 64);
    // No further than the run needs: a rare word's short runs would otherwise
    // read a whole window each.
    const int needed = std::max(m_runEnd, around) + 2 * m_distance + 64 - m_windowStart + 1;
    m_windowCount = m_source.ReadTokens(
        m_windowStart, std::span<std::uint32_t>(m_window).first(static_cast<std::size_t>(std::clamp(needed, 1, size))));
    if (!m_caseSensitive) {
        for (int i = 0; i < m_windowCount; ++i)
            m_window[static_cast<std::size_t>(i)] &= ~IndexToken::CapitalBit;
    }
}

std::uint32_t Search::token(int number)
{
    if (number < m_windowStart || number >= m_windowStart + m_windowCount) {
        loadWindow(number);
        if (number < m_windowStart || number >= m_windowStart + m_windowCount)
            return IndexToken::FirstMarker; // a short read: an unknown token is no word
    }
    return m_window[static_cast<std::size_t>(number - m_windowStart)];
}

std::vector<int>& Search::scratch(std::deque<std::vector<int>>& pool, std::size_t depth)
{
    while (pool.size() <= depth)
        pool.emplace_back();
    std::vector<int>& v = pool[depth];
    v.clear();
    return v;
}

int Search::nextWord(int after)
{
    for (int t = after + 1; inStream(t); ++t) {
        const std::uint32_t value = IndexToken::WordId(token(t));
        if (value < IndexToken::FirstMarker)
            return t;
        if (value == IndexToken::RegionClose(m_boundKind))
            return 0;
    }
    return 0;
}

// The words within `Distance` words of the hit, forward then backward, never
// across the end or the start of the bounding region.
std::span<const int> Search::andWindow()
{
    if (m_andWindowReady)
        return m_andWindow;
    m_andWindow.clear();
    int words = 0;
    for (int t = m_hit; inStream(t) && words <= m_distance; ++t) {
        const std::uint32_t value = IndexToken::WordId(token(t));
        if (value >= IndexToken::FirstMarker) {
            if (value == IndexToken::RegionClose(m_boundKind))
                break;
            continue;
        }
        m_andWindow.push_back(t);
        ++words;
    }
    words = 0;
    for (int t = m_hit - 1; inStream(t) && words < m_distance; --t) {
        const std::uint32_t value = IndexToken::WordId(token(t));
        if (value >= IndexToken::FirstMarker) {
            if (value == IndexToken::RegionOpen(m_boundKind))
                break;
            continue;
        }
        m_andWindow.push_back(t);
        ++words;
    }
    m_andWindowReady = true;
    return m_andWindow;
}

// Whether the "&" window around the hit holds a word of `infos`: the window of
// andWindow(), walked outward from the hit and left at the first such word.
bool Search::nearHit(const SingleWordInfos& infos)
{
    if (m_andWindowReady) {
        return std::any_of(m_andWindow.begin(), m_andWindow.end(), [&](int t) { return infos.Accepts(token(t)); });
    }
    int words = 0;
    for (int t = m_hit; inStream(t) && words <= m_distance; ++t) {
        const std::uint32_t value = token(t);
        if (IndexToken::IsMarker(value)) {
            if (IndexToken::WordId(value) == IndexToken::RegionClose(m_boundKind))
                break;
            continue;
        }
        if (infos.Accepts(value))
            return true;
        ++words;
    }
    words = 0;
    for (int t = m_hit - 1; inStream(t) && words < m_distance; --t) {
        const std::uint32_t value = token(t);
        if (IndexToken::IsMarker(value)) {
            if (IndexToken::WordId(value) == IndexToken::RegionOpen(m_boundKind))
                break;
            continue;
        }
        if (infos.Accepts(value))
            return true;
        ++words;
    }
    return false;
}

// Appends to `out` the positions where the chain from `node` on ends when its
// first operand is taken from `window`. "&" operands are searched around the
// hit, "|" operands in the same window, and a blank-joined operand at the word
// right after each place where the operand before it ended.
void Search::chainEnds(const Node& node, std::span<const int> window, std::vector<int>& out, std::size_t depth)
{
    std::vector<int>& own = scratch(m_ends, depth);
    if (node.Group) {
        chainEnds(*node.Group, window, own, depth + 1);
    } else if (node.Infos) {
        for (int t : window) {
            if (node.Infos->Accepts(token(t)))
                own.push_back(t);
        }
    }
    if (!node.Next || node.Op == opNone) {
        out.insert(out.end(), own.begin(), own.end());
        return;
    }
    switch (node.Op) {
    case opOr:
        out.insert(out.end(), own.begin(), own.end());
        chainEnds(*node.Next, window, out, depth + 1);
        break;
    case opAnd:
        if (!own.empty()) {
            const Node& rest = *node.Next;
            bool found = false;
            if (rest.IsLeaf() && rest.Infos && (!rest.Next || rest.Op == opNone)) {
                // A single word: its nearest occurrence settles it.
                found = nearHit(*rest.Infos);
            } else {
                std::vector<int>& operand = scratch(m_operandEnds, depth);
                chainEnds(rest, andWindow(), operand, depth + 1);
                found = !operand.empty();
            }
            if (found)
                out.insert(out.end(), own.begin(), own.end());
        }
        break;
    case opFollow: {
        // The rest starts at the word after each place this operand ended, and
        // is searched once from all of them together: searched from each place
        // alone, every operand that can end in two places doubled the work of
        // the rest, and every "&" in it searched its window again.
        std::size_t kept = 0;
        for (const int end : own) {
            const int following = nextWord(end);
            if (following != 0)
                own[kept++] = following;
        }
        own.resize(kept);
        if (own.size() > 1) {
            std::sort(own.begin(), own.end());
            own.erase(std::unique(own.begin(), own.end()), own.end());
        }
        const Node& rest = *node.Next;
        if (rest.IsLeaf() && rest.Infos && (!rest.Next || rest.Op == opNone)) {
            // A phrase's last word: it ends where it is accepted.
            for (const int following : own) {
                if (rest.Infos->Accepts(token(following)))
                    out.push_back(following);
            }
        } else {
            chainEnds(rest, own, out, depth + 1);
        }
        break;
    }
    default:
        out.insert(out.end(), own.begin(), own.end());
        break;
    }
}

bool Search::matchesAt(int hit)
{
    m_hit = hit;
    m_andWindowReady = false;
    // The hit is a word of the first operand; for these two shapes the rest
    // of the expression is one word. With the word positions, the phrase's
    // next word and the bounds of the "&" window come from the markers, and
    // the second word is looked up in its own positions.
    if (m_shape == Shape::Phrase) {
        if (m_useSecondPositions) {
            const std::span<const std::uint32_t> markers = m_markersAhead.List();
            std::size_t i = m_markersAhead.Seek(static_cast<std::uint32_t>(hit) + 1);
            int following = hit + 1;
            for (; i < markers.size() && markers[i] == static_cast<std::uint32_t>(following); ++i, ++following) {
                if (markerAt(following) == IndexToken::RegionClose(m_boundKind))
                    return false;
            }
            return following <= m_tokenCount && secondWithin(following, following);
        }
        const int following = nextWord(hit);
        return following != 0 && m_secondWord->Accepts(token(following));
    }
    if (m_shape == Shape::Near) {
        if (m_useSecondPositions)
            return secondWithin(windowStart(hit), windowEnd(hit));
        return nearHit(*m_secondWord);
    }
    std::vector<int>& ends = scratch(m_operandEnds, 0);
    chainEnds(m_tree.Root(), std::span<const int>(&hit, 1), ends, 1);
    return !ends.empty();
}

QByteArray Search::context(int hit, int words)
{
    QByteArray text;
    if (words <= 0)
        return text;
    for (int t = hit - (words - 1); t <= hit + (words - 1); ++t) {
        if (!inStream(t))
            continue;
        const std::uint32_t value = IndexToken::WordId(token(t));
        if (value >= IndexToken::FirstMarker)
            continue;
        const QByteArray spelling = m_source.Spelling(value);
        if (words == 1) {
            text += spelling;
        } else if (t == hit) {
            text += '{' + spelling + "} ";
        } else {
            text += spelling + ' ';
        }
    }
    return text;
}

// A token the first operand accepts: a hit when the whole expression ends
// there, the page is in `restriction` and the filter accepts it.
bool Search::offerHit(int at, const Fundstellen* restriction, int contextWords, SearchHit& hit)
{
    if (!m_singleWord && !matchesAt(at))
        return false;
    // The current page's bounds are kept between hits: most hits of a
    // frequent word share their page with the hit before.
    if (m_boundsPage != m_curPage) {
        m_boundsPage = m_curPage;
        m_pageFirstToken = m_source.PageStart(m_curPage);
        m_nextPageToken = m_source.PageStart(m_curPage + 1);
    }
    while (m_curPage < m_pageCount && m_nextPageToken <= at) {
        ++m_curPage;
        m_boundsPage = m_curPage;
        m_pageFirstToken = m_nextPageToken;
        m_nextPageToken = m_source.PageStart(m_curPage + 1);
    }
    if (restriction && !restriction->Contains(m_curPage))
        return false;
    const int wordNumber = at - m_pageFirstToken + 1;
    if (m_filter && !m_filter->Accepts(m_curPage, wordNumber))
        return false;
    hit.page = m_curPage;
    hit.wordNumber = wordNumber;
    hit.context = context(at, contextWords);
    return true;
}

bool Search::NextHit(const Fundstellen* restriction, int contextWords, SearchHit& hit)
{
    hit = SearchHit();
    for (;;) {
        if (Cancelled())
            return false;
        if (m_cur == -1) {
            if (!nextRun(restriction))
                return false;
            if (m_useFirstPositions) {
                const auto from = m_firstPositions.begin() + static_cast<std::ptrdiff_t>(m_firstAt);
                m_firstAt = static_cast<std::size_t>(
                    std::lower_bound(from, m_firstPositions.end(), static_cast<std::uint32_t>(m_cur))
                    - m_firstPositions.begin());
            }
        }
        if (m_useFirstPositions) {
            bool found = false;
            if (!nextFromPositions(restriction, contextWords, hit, found))
                return false;
            if (found)
                return true;
            m_cur = -1;
            continue;
        }
        // A first operand of one word: the source finds its tokens itself (in
        // the stored bytes for an index on disk), no window is loaded for the
        // scan. In slices, so that a long run stays cancellable.
        while (m_scanMask != 0 && m_cur <= m_runEnd) {
            const int last = m_cur + std::min(m_runEnd - m_cur, ScanSlice - 1);
            const int at = m_source.FindToken(m_cur, last, m_scanTarget, m_scanMask);
            if (at > last) {
                m_cur = last + 1;
                if (Cancelled())
                    return false;
                continue;
            }
            m_cur = at + 1;
            if (offerHit(at, restriction, contextWords, hit))
                return true;
        }
        while (m_cur <= m_runEnd) {
            if (m_cur < m_windowStart || m_cur >= m_windowStart + m_windowCount) {
                loadWindow(m_cur);
                if (m_cur < m_windowStart || m_cur >= m_windowStart + m_windowCount) {
                    ++m_cur; // a short read: an unknown token is no word
                    continue;
                }
                if (Cancelled())
                    return false;
            }
            // Runs through the loaded tokens to the next one the first operand
            // accepts; the whole expression is tested only there.
            const int last = std::min(m_runEnd, m_windowStart + m_windowCount - 1) - m_windowStart;
            const std::uint32_t* tokens = m_window.data();
            int i = m_cur - m_windowStart;
            if (m_firstLeaf) {
                while (i <= last && !m_firstLeaf->Accepts(tokens[i]))
                    ++i;
            } else {
                while (i <= last && IndexToken::IsMarker(tokens[i]))
                    ++i;
            }
            const int at = i + m_windowStart;
            if (i > last) {
                m_cur = at;
                continue;
            }
            m_cur = at + 1;
            if (offerHit(at, restriction, contextWords, hit))
                return true;
        }
        m_cur = -1;
    }
}

Index::Index(std::shared_ptr<const IndexSource> source) : m_source(std::move(source)) {}

SearchStart Index::StartSearch(const SearchRequest& request, const SearchCallbacks& callbacks, CancelFlag cancel) const
{
    SearchStart start;
    if (!Available())
        return start;
    if (static_cast<unsigned>(request.distance) >= 1024) {
        start.result = SearchBadDistance;
        return start;
    }

    bool useFilter = request.useFilter;
    int filterKind = request.filterKind;
    if (useFilter && (request.kind < 0 || request.kind >= IndexToken::NoKind))
        useFilter = false;
    if (useFilter && request.filterExpression.isEmpty())
        filterKind = IndexToken::NoKind;
    if (useFilter && !m_source->HasRegionTable())
        useFilter = false;

    std::unique_ptr<Search> search(new Search(*m_source, request, callbacks, std::move(cancel)));
    if (useFilter) {
        search->m_boundKind = request.kind;
        if (filterKind == IndexToken::NoKind || filterKind < 0 || filterKind > IndexToken::NoKind) {
            search->m_filter = std::make_unique<Filter>(*m_source, request.kind);
        } else {
            // The filter expression runs as a search of its own, so that the
            // outer search's state is never touched by it.
            SearchRequest inner = request;
            inner.expression = request.filterExpression;
            inner.firstPage = search->m_firstPage;
            inner.lastPage = search->m_lastPage;
            inner.kind = filterKind;
            inner.filterExpression.clear();
            inner.filterKind = IndexToken::NoKind;
            SearchStart filterSearch = StartSearch(inner, callbacks, search->m_cancel);
            if (filterSearch.result != SearchReady) {
                start.result = filterSearch.result;
                return start;
            }
            search->m_filter = std::make_unique<Filter>(*m_source, request.kind, filterKind);
            SearchHit filterHit;
            while (filterSearch.search->NextHit(nullptr, 0, filterHit))
                search->m_filter->AddHit(filterHit.page, filterHit.wordNumber);
        }
    }

    const QByteArray prepared = PrepareExpression(request.expression);
    if (!search->m_tree.Parse(prepared) || treeDepth(search->m_tree.Root()) > MaxExpressionDepth) {
        start.result = SearchSyntaxError;
        return start;
    }
    search->fetchPositions();
    search->evaluate(search->m_tree.Root(), search->m_candidates);
    // Every hit must be a word of the first operand unless that operand has
    // "|" alternatives: test it before evaluating the whole expression.
    for (const Node* node = &search->m_tree.Root(); node && !(node->Next && node->Op == opOr);
         node = node->Group.get()) {
        if (node->IsLeaf()) {
            search->m_firstLeaf = node->Infos.get();
            break;
        }
    }
    // A single word: the first operand's test is the whole test.
    const Node& root = search->m_tree.Root();
    const auto isSingleWord = [](const Node& node) { return node.IsLeaf() && node.Infos && (!node.Next || node.Op == opNone); };
    search->m_singleWord = isSingleWord(root);
    // A word followed by one more word, or "&" one more word: the first word
    // is the first operand (tested by the scan), the second settles the hit.
    // A group with nothing after it ends where its chain ends: look inside.
    const Node* chain = &root;
    while (chain->Group && (!chain->Next || chain->Op == opNone))
        chain = chain->Group.get();
    if (chain->IsLeaf() && chain->Infos && chain->Next && isSingleWord(*chain->Next)
        && search->m_firstLeaf == chain->Infos.get()) {
        if (chain->Op == opFollow) {
            search->m_shape = Search::Shape::Phrase;
            search->m_secondWord = chain->Next->Infos.get();
        } else if (chain->Op == opAnd) {
            search->m_shape = Search::Shape::Near;
            search->m_secondWord = chain->Next->Infos.get();
        }
    }
    // A first operand of one word: its tokens are the one value (case aside),
    // and the scan compares many tokens at a time. The window holds tokens
    // without the capital flag unless case matters.
    if (const SingleWordInfos* first = search->m_firstLeaf; first && !first->Every() && first->Ids().size() == 1) {
        const std::uint32_t id = first->Ids()[0];
        switch (first->CaseMode()) {
        case SingleWordInfos::CapitalOnly:
            search->m_scanTarget = id | IndexToken::CapitalBit;
            search->m_scanMask = IndexToken::ValueMask | IndexToken::CapitalBit;
            break;
        case SingleWordInfos::LowerOnly:
            search->m_scanTarget = id;
            search->m_scanMask = IndexToken::ValueMask | IndexToken::CapitalBit;
            break;
        default:
            search->m_scanTarget = id;
            search->m_scanMask = IndexToken::ValueMask;
            break;
        }
    }
    search->usePositions();
    search->m_pagesDone = 0;
    search->m_candidateCount = std::max(1, search->m_candidates.CountInRange());
    start.result = SearchReady;
    start.search = std::move(search);
    return start;
}

int Index::CountTopicHits(const std::vector<QByteArray>& lines, const PageDivs& divisions, MatchResults& results,
    const SearchCallbacks& callbacks, CancelFlag cancel) const
{
    results.assign(divisions.size(), 0);
    if (divisions.empty())
        return -1;
    const int lineCount = static_cast<int>(lines.size());
    for (int i = 0; i < lineCount; ++i) {
        if (lines[static_cast<std::size_t>(i)].trimmed().isEmpty())
            continue;
        const int weight = lineCount - i;
        SearchRequest request;
        request.expression = lines[static_cast<std::size_t>(i)];
        request.firstPage = divisions.front().first;
        request.lastPage = divisions.back().last;
        request.distance = 20;
        SearchStart start = StartSearch(request, callbacks, cancel);
        if (start.result != SearchReady)
            return i;
        std::size_t j = 0;
        SearchHit hit;
        while (start.search->NextHit(nullptr, 0, hit)) {
            while (j + 1 < divisions.size() && divisions[j].last < hit.page)
                ++j;
            results[j] += weight;
            if ((callbacks.onWordScan && !callbacks.onWordScan(0)) || start.search->Cancelled())
                return -2;
        }
        if (start.search->Cancelled())
            return -2;
    }
    std::vector<float> density(divisions.size(), 0.0f);
    float densest = 0.0f;
    for (std::size_t j = 0; j < divisions.size(); ++j) {
        const int pages = divisions[j].last - divisions[j].first + 1;
        density[j] = pages > 0 ? static_cast<float>(results[j]) / static_cast<float>(pages) : 0.0f;
        densest = std::max(densest, density[j]);
    }
    if (densest > 0.0f) {
        for (std::size_t j = 0; j < divisions.size(); ++j)
            results[j] = static_cast<int>(RoundHalfEven(static_cast<double>(density[j] * 100.0f / densest)));
    }
    return -1;
}

}
