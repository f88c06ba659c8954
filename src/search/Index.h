#pragma once

#include "search/BoolTree.h"
#include "search/Fundstellen.h"
#include "search/IndexSource.h"
#include "search/TokenPositions.h"

#include <QByteArray>
#include <QByteArrayView>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace folianto {

class Filter;
class SingleWordInfos;

// The result codes of Index::StartSearch.
enum SearchResultCode : int {
    SearchReady = 0,
    SearchSyntaxError = 1, // "Fehler im Ausdruck."
    SearchBadDistance = 2, // "Fehler."
    SearchNoIndex = 3,     // "Index liegt nicht vor."
};

struct SearchRequest
{
    QByteArray expression;
    int firstPage = 1;
    int lastPage = 0x7FFFFFFF;
    int distance = 0; // words, 0..1023
    bool caseSensitive = false;
    bool phonetic = false;
    // Hits only in regions of `kind`; with a filter expression only in those
    // regions of `kind` that hold a hit of it, searched within `filterKind`.
    bool useFilter = false;
    int kind = IndexToken::NoKind;
    QByteArray filterExpression;
    int filterKind = IndexToken::NoKind;
};

// Keeps a long search responsive: `onWordScan` gets the number of words found
// so far during word list scans (false stops the scan), `onPageProgress` the
// candidate pages handled and in all. Either may be empty.
struct SearchCallbacks
{
    std::function<bool(int wordsFound)> onWordScan;
    std::function<void(int pagesDone, int pagesInAll)> onPageProgress;
};

// Set from any thread to stop a search: word scans end, NextHit returns false.
using CancelFlag = std::shared_ptr<std::atomic<bool>>;

struct SearchHit
{
    int page = 0;
    int wordNumber = 0;
    QByteArray context;
};

// One running search over an index: its parse tree with the word sets, its
// candidate pages and its scan position. Searches never share state, so a
// filter's inner search, several volumes' searches and a colour filter can run
// at once; each cursor is used by one thread at a time.
class Search
{
public:
    ~Search();
    Search(const Search&) = delete;
    Search& operator=(const Search&) = delete;

    // The next hit in text order on a candidate page that `restriction` (if
    // given) holds and the filter accepts, with `contextWords` words of
    // context on each side (1: the hit word alone; 0: none).
    bool NextHit(const Fundstellen* restriction, int contextWords, SearchHit& hit);

    void Cancel() { m_cancel->store(true); }
    bool Cancelled() const { return m_cancel->load(); }
    const CancelFlag& CancelToken() const { return m_cancel; }

    const Fundstellen& Candidates() const { return m_candidates; }
    int CandidateCount() const { return m_candidateCount; }
    int PagesDone() const { return m_pagesDone; }
    const BoolTree& Tree() const { return m_tree; }
    int FirstPage() const { return m_firstPage; }
    int LastPage() const { return m_lastPage; }

private:
    friend class Index;
    Search(const IndexSource& source, const SearchRequest& request, SearchCallbacks callbacks, CancelFlag cancel);

    // Candidate pages and word sets.
    bool continueScan(int found) const;
    void evaluate(Node& node, Fundstellen& pages);
    void lookupWord(Node& node, Fundstellen& pages);

    // Token scan.
    bool nextRun(const Fundstellen* restriction);
    bool inStream(int token) const { return token >= 1 && token <= m_tokenCount; }
    std::uint32_t token(int number);
    void loadWindow(int around);
    bool matchesAt(int hit);
    bool offerHit(int at, const Fundstellen* restriction, int contextWords, SearchHit& hit);
    bool nextFromPositions(const Fundstellen* restriction, int contextWords, SearchHit& hit, bool& found);
    void usePositions();
    void fetchPositions();
    void noteRareWord(const SingleWordInfos& infos, const IndexWordEntry& entry);
    void mergeRareWords(const SingleWordInfos& into, const SingleWordInfos& from);
    bool positionsOf(const SingleWordInfos& infos, std::span<const std::uint32_t>& out);
    std::uint32_t markerAt(int t) const;
    int windowEnd(int hit);
    int windowStart(int hit);
    int wordBefore(int t);
    bool secondWithin(int first, int last);
    void chainEnds(const Node& node, std::span<const int> window, std::vector<int>& out, std::size_t depth);
    std::span<const int> andWindow();
    bool nearHit(const SingleWordInfos& infos);
    int nextWord(int after);
    QByteArray context(int hit, int words);
    std::vector<int>& scratch(std::deque<std::vector<int>>& pool, std::size_t depth);

    const IndexSource& m_source;
    SearchCallbacks m_callbacks;
    CancelFlag m_cancel;
    int m_distance;
    bool m_caseSensitive;
    bool m_phonetic;
    int m_firstPage;
    int m_lastPage;
    int m_boundKind = IndexToken::NoKind;
    int m_pageCount;
    int m_tokenCount;

    BoolTree m_tree;
    Fundstellen m_candidates;
    int m_candidateCount = 1;
    int m_pagesDone = 0;
    std::unique_ptr<Filter> m_filter;

    std::vector<std::uint32_t> m_window;
    int m_windowStart = 0; // number of the token in m_window[0]
    int m_windowCount = 0;
    int m_cur = -1;
    int m_curPage = 0;
    int m_boundsPage = -1; // the page m_pageFirstToken and m_nextPageToken belong to
    int m_pageFirstToken = 0;
    int m_nextPageToken = 0;
    int m_runEnd = 0;
    int m_runLastPage = 0;

    const SingleWordInfos* m_firstLeaf = nullptr;
    std::uint32_t m_scanTarget = 0; // with m_scanMask: the first operand's one token value
    std::uint32_t m_scanMask = 0;   // 0: test each token with m_firstLeaf
    bool m_singleWord = false;
    int m_hit = 0;
    bool m_andWindowReady = false;
    std::vector<int> m_andWindow;
    std::deque<std::vector<int>> m_ends;
    std::deque<std::vector<int>> m_operandEnds;

    // Two-word phrases and "&" pairs are tested directly; with the word
    // positions of the index, the first operand's tokens are visited from its
    // positions, and the second word is looked up in its own.
    enum class Shape { General, Phrase, Near };
    Shape m_shape = Shape::General;
    const SingleWordInfos* m_secondWord = nullptr;
    std::shared_ptr<const TokenPositions> m_positions;
    QByteArrayView m_packedTokens;
    std::deque<std::vector<std::uint32_t>> m_mergedPositions;
    // Per word set: its words too rare to be listed in the positions.
    std::vector<std::pair<const SingleWordInfos*, std::vector<IndexWordEntry>>> m_rareWords;
    std::span<const std::uint32_t> m_firstPositions;
    std::size_t m_firstAt = 0;
    bool m_useFirstPositions = false;
    bool m_firstNeedsToken = false;
    std::span<const std::uint32_t> m_secondPositions;
    bool m_useSecondPositions = false;
    PositionCursor m_second;
    PositionCursor m_markersAhead;
    PositionCursor m_markersBehind;
};

struct SearchStart
{
    int result = SearchNoIndex;
    std::unique_ptr<Search> search; // set when result is SearchReady
};

struct PageDiv
{
    int first = 0;
    int last = 0;
};
using PageDivs = std::vector<PageDiv>;
using MatchResults = std::vector<int>;

// The search engine of one index. It holds only the source; every search is
// a cursor of its own.
class Index
{
public:
    explicit Index(std::shared_ptr<const IndexSource> source);

    bool Available() const { return m_source && m_source->Available(); }
    const IndexSource& Source() const { return *m_source; }

    SearchStart StartSearch(
        const SearchRequest& request, const SearchCallbacks& callbacks = {}, CancelFlag cancel = {}) const;

    // Weighted hit density of the lines (the first weighs most) per page
    // division, scaled so that the densest division gets 100. Returns -1 on
    // success, -2 when cancelled, or the 0-based number of a faulty line.
    int CountTopicHits(const std::vector<QByteArray>& lines, const PageDivs& divisions, MatchResults& results,
        const SearchCallbacks& callbacks = {}, CancelFlag cancel = {}) const;

    // Nesting and chain length the evaluation accepts; deeper expressions are
    // reported as syntax errors rather than risking the stack.
    static constexpr int MaxExpressionDepth = 1000;

private:
    std::shared_ptr<const IndexSource> m_source;
};

}
