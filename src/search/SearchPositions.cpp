// The word-position side of a running search: the markers that bound "&"
// windows and regions, and runs through a word's listed positions instead
// of its tokens.
#include "search/Index.h"

#include "search/Fundstellen.h"
#include "search/SingleWordInfos.h"
#include "search/TokenPositions.h"

#include <algorithm>

namespace folianto {

std::uint32_t Search::markerAt(int t) const
{
    // Read straight from the stored bytes where the source has them: a
    // window of "&" meets markers at every paragraph.
    if (t >= 1 && static_cast<qint64>(t) * 3 <= m_packedTokens.size()) {
        const auto* at = reinterpret_cast<const unsigned char*>(m_packedTokens.data()) + static_cast<qint64>(t - 1) * 3;
        return IndexToken::WordId(static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8)
            | (static_cast<std::uint32_t>(at[2]) << 16));
    }
    std::uint32_t value = IndexToken::FirstMarker;
    m_source.ReadTokens(t, std::span<std::uint32_t>(&value, 1));
    return IndexToken::WordId(value);
}

// The last token of the "&" window of andWindow() (Distance words from the
// hit on, the hit included, not past the end of the bounding region), found
// from the markers instead of token by token. Asked for ascending hits.
int Search::windowEnd(int hit)
{
    const std::span<const std::uint32_t> markers = m_markersAhead.List();
    std::size_t i = m_markersAhead.Seek(static_cast<std::uint32_t>(hit) + 1);
    int need = m_distance;
    int pos = hit;
    for (;;) {
        const bool marker = i < markers.size();
        const int next = marker ? static_cast<int>(markers[i]) : m_tokenCount + 1;
        const int words = next - pos - 1;
        if (words >= need)
            return pos + need;
        need -= words;
        if (!marker)
            return m_tokenCount;
        if (markerAt(next) == IndexToken::RegionClose(m_boundKind))
            return next - 1;
        pos = next;
        ++i;
    }
}

// The first token of the "&" window: Distance words before the hit, not
// before the start of the bounding region.
int Search::windowStart(int hit)
{
    const std::span<const std::uint32_t> markers = m_markersBehind.List();
    std::size_t i = m_markersBehind.Seek(static_cast<std::uint32_t>(hit));
    int need = m_distance;
    int pos = hit;
    for (;;) {
        const bool marker = i > 0;
        const int previous = marker ? static_cast<int>(markers[i - 1]) : 0;
        const int words = pos - previous - 1;
        if (words >= need)
            return pos - need;
        need -= words;
        if (!marker)
            return 1;
        if (markerAt(previous) == IndexToken::RegionOpen(m_boundKind))
            return previous + 1;
        pos = previous;
        --i;
    }
}

// The lowest token whose next word (markers skipped) can be token `t`: the
// token before the markers that stand right before it.
int Search::wordBefore(int t)
{
    const std::span<const std::uint32_t> markers = m_markersBehind.List();
    std::size_t i = m_markersBehind.Seek(static_cast<std::uint32_t>(t));
    int before = t - 1;
    while (i > 0 && markers[i - 1] == static_cast<std::uint32_t>(before)) {
        --before;
        --i;
    }
    return before;
}

// Whether the second word stands in tokens first..last.
bool Search::secondWithin(int first, int last)
{
    const std::size_t i = m_second.Seek(static_cast<std::uint32_t>(std::max(first, 1)));
    return i < m_secondPositions.size() && m_secondPositions[i] <= static_cast<std::uint32_t>(last);
}

// The rest of the current run through the first operand's positions instead
// of its tokens. False when cancelled; `found` tells whether `hit` was set.
bool Search::nextFromPositions(const Fundstellen* restriction, int contextWords, SearchHit& hit, bool& found)
{
    found = false;
    const std::span<const std::uint32_t> list = m_firstPositions;
    int steps = 0;
    while (m_firstAt < list.size()) {
        const int at = static_cast<int>(list[m_firstAt]);
        if (at > m_runEnd)
            break;
        ++m_firstAt;
        m_cur = at + 1;
        if (++steps == 4096) {
            steps = 0;
            if (Cancelled())
                return false;
        }
        if (m_shape == Shape::Phrase && m_useSecondPositions) {
            // A phrase's first word can only be a hit right before (markers
            // aside) a token of the second word: the first words before the
            // next such token are passed over in one step.
            const std::size_t next = m_second.Seek(static_cast<std::uint32_t>(at) + 1);
            if (next == m_secondPositions.size()) {
                m_firstAt = list.size();
                break;
            }
            const int lowest = wordBefore(static_cast<int>(m_secondPositions[next]));
            if (at < lowest) {
                m_firstAt = GallopTo(list, m_firstAt, static_cast<std::uint32_t>(lowest));
                continue;
            }
        }
        if (m_firstNeedsToken && !m_firstLeaf->Accepts(token(at)))
            continue;
        if (offerHit(at, restriction, contextWords, hit)) {
            found = true;
            return true;
        }
    }
    m_cur = m_runEnd + 1;
    return true;
}

// The positions of the tokens a word set accepts (case aside): one word's own
// list, or the lists of a few words merged, with the tokens of words too rare
// to be listed found on their few pages. False when the set takes every word,
// holds a rare word whose pages were not kept, or too many tokens to merge for
// less than a scan.
bool Search::positionsOf(const SingleWordInfos& infos, std::span<const std::uint32_t>& out)
{
    if (infos.Every())
        return false;
    const std::span<const std::uint32_t> ids = infos.Ids();
    const bool allListed = std::all_of(ids.begin(), ids.end(), [&](std::uint32_t id) { return m_positions->Listed(id); });
    // A single rare word: its few pages are scanned.
    if (!allListed && ids.size() == 1)
        return false;
    if (ids.size() == 1) {
        out = m_positions->Of(ids[0]);
        return true;
    }
    // The rare words of the set, each with its page list, or a scan.
    Fundstellen rarePages(1, m_pageCount);
    if (!allListed) {
        const std::vector<IndexWordEntry>* rare = nullptr;
        for (const auto& [set, words] : m_rareWords) {
            if (set == &infos)
                rare = &words;
        }
        if (!rare)
            return false;
        std::vector<std::uint32_t> noted;
        for (const IndexWordEntry& entry : *rare)
            noted.push_back(entry.wordId);
        std::sort(noted.begin(), noted.end());
        for (const std::uint32_t id : ids) {
            if (!m_positions->Listed(id) && !std::binary_search(noted.begin(), noted.end(), id))
                return false;
        }
        for (const IndexWordEntry& entry : *rare)
            m_source.ReadPages(entry, rarePages);
    }
    std::size_t total = 0;
    for (const std::uint32_t id : ids)
        total += m_positions->Of(id).size();
    const std::size_t limit = static_cast<std::size_t>(m_tokenCount) / 32 + 4096;
    if (total > limit)
        return false;
    std::vector<std::uint32_t>& merged = m_mergedPositions.emplace_back();
    merged.reserve(total);
    for (const std::uint32_t id : ids) {
        const std::span<const std::uint32_t> list = m_positions->Of(id);
        merged.insert(merged.end(), list.begin(), list.end());
    }
    if (!allListed) {
        std::vector<std::uint32_t> tokens;
        for (int page = rarePages.NextFrom(1); page <= m_pageCount; page = rarePages.NextFrom(page + 1)) {
            const int first = m_source.PageStart(page);
            const int count = m_source.PageStart(page + 1) - first;
            if (count <= 0)
                continue;
            tokens.resize(static_cast<std::size_t>(count));
            const int read = m_source.ReadTokens(first, tokens);
            for (int i = 0; i < read; ++i) {
                const std::uint32_t value = tokens[static_cast<std::size_t>(i)];
                if (!IndexToken::IsMarker(value) && infos.Has(IndexToken::WordId(value))
                    && !m_positions->Listed(IndexToken::WordId(value)))
                    merged.push_back(static_cast<std::uint32_t>(first + i));
            }
            if (merged.size() > limit) {
                m_mergedPositions.pop_back();
                return false;
            }
        }
    }
    std::sort(merged.begin(), merged.end());
    out = merged;
    return true;
}

void Search::fetchPositions()
{
    m_positions = m_source.Positions();
    if (m_positions && (m_positions->TokenCount() != m_tokenCount || m_positions->SlotCount() != m_source.SlotCount()))
        m_positions.reset();
}

// Keeps the page list of a word too rare to be listed in the positions, for
// the set it joins: positionsOf finds its tokens on those pages.
void Search::noteRareWord(const SingleWordInfos& infos, const IndexWordEntry& entry)
{
    if (!m_positions || m_positions->Listed(entry.wordId))
        return;
    IndexWordEntry kept;
    kept.wordId = entry.wordId;
    kept.pageCount = entry.pageCount;
    kept.postingsAt = entry.postingsAt;
    for (auto& [set, words] : m_rareWords) {
        if (set == &infos) {
            words.push_back(std::move(kept));
            return;
        }
    }
    m_rareWords.emplace_back(&infos, std::vector<IndexWordEntry> { std::move(kept) });
}

// "a|b" made one set: the rare words of both belong to it.
void Search::mergeRareWords(const SingleWordInfos& into, const SingleWordInfos& from)
{
    std::vector<IndexWordEntry> moved;
    for (auto& [set, words] : m_rareWords) {
        if (set == &from)
            moved = std::move(words);
    }
    if (moved.empty())
        return;
    for (auto& [set, words] : m_rareWords) {
        if (set == &into) {
            words.insert(words.end(), moved.begin(), moved.end());
            return;
        }
    }
    m_rareWords.emplace_back(&into, std::move(moved));
}

void Search::usePositions()
{
    if (!m_positions)
        return;
    m_packedTokens = m_source.PackedTokens();
    if (m_firstLeaf && positionsOf(*m_firstLeaf, m_firstPositions)) {
        m_useFirstPositions = true;
        // Case is not part of the positions: a word of one case only is
        // checked at its token.
        m_firstNeedsToken = m_firstLeaf->CaseMode() != SingleWordInfos::AnyCase;
    }
    if (m_secondWord && m_secondWord->CaseMode() == SingleWordInfos::AnyCase)
        m_useSecondPositions = positionsOf(*m_secondWord, m_secondPositions);
    m_second = PositionCursor(m_secondPositions);
    m_markersAhead = PositionCursor(m_positions->Markers());
    m_markersBehind = PositionCursor(m_positions->Markers());
}

}
