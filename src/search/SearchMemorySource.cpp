/*
 * Builds a whole index in memory from the index tokens of pages and answers the IndexSource
 * queries from it. The constructor first collects the distinct words in order of first appearance.
 * It then places each word in an open-addressed hash table, whose slot number becomes the word id.
 * Finally it lays out the token stream, the page list of each word, the page starts and the ranges
 * of each region kind. Queries convert between page-and-word positions and 1-based token numbers
 * through the page starts.
 */
#include "search/SearchMemorySource.h"

#include "search/Fundstellen.h"
#include "volume/PageModel.h"

#include <algorithm>
#include <unordered_map>

namespace folianto {

int MemoryIndexSource::WordHash(QByteArrayView word, int slotCount)
{
    // Signed 32-bit arithmetic as the files were built with; the values stay
    // small enough that nothing overflows for slot counts below 2^23.
    std::int64_t h = 1;
    // Worked example with slotCount 7 and the word "a" (byte 97): 97 % 7 = 6, (6 + 1) * 97 = 679,
    // 679 % 7 = 0, and adding 1 gives slot 1. An empty word hashes to 1.
    for (char ch : word) {
        const std::int64_t c = static_cast<unsigned char>(ch);
        h = ((((c * h) % slotCount) + 1) * c) % slotCount + 1;
    }
    return static_cast<int>(h);
}

MemoryIndexSource::MemoryIndexSource(const std::vector<std::vector<PageIndexToken>>& pages, bool regionTable)
    : m_regionTable(regionTable)
{
    std::unordered_map<QByteArray, std::size_t> recordOf;
    std::vector<QByteArray> order;
    for (const auto& page : pages) {
        for (const PageIndexToken& token : page) {
            // Markers get no word entry. A word repeated later keeps the record index of its first
            // appearance.
            if (!token.marker && !recordOf.contains(token.word)) {
                recordOf.emplace(token.word, order.size());
                order.push_back(token.word);
            }
        }
    }
    // About half the slots stay empty, as in the files, so probes end quickly.
    const int slotCount = static_cast<int>(order.size()) * 2 + 7;
    m_slots.assign(static_cast<std::size_t>(slotCount), 0);
    m_records.resize(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        int slot = WordHash(order[i], slotCount);
        // Linear probing wraps from the last slot to slot 1; with 7 slots, 7 % 7 + 1 = 1. A free
        // slot exists because there are more than twice as many slots as words.
        while (m_slots[static_cast<std::size_t>(slot - 1)] != 0)
            slot = slot % slotCount + 1;
        m_slots[static_cast<std::size_t>(slot - 1)] = static_cast<int>(i) + 1;
        m_records[i].entry.word = order[i];
        // The word id is the slot number, not the record index. FindWord and Spelling reach the
        // record through m_slots.
        m_records[i].entry.wordId = static_cast<std::uint32_t>(slot);
        m_records[i].entry.postingsAt = i;
    }

    std::array<std::vector<int>, 255> openAt; // per kind: token numbers of open regions
    m_pageStarts.push_back(1);
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const int pageNumber = static_cast<int>(p) + 1;
        for (const PageIndexToken& token : pages[p]) {
            const int number = static_cast<int>(m_tokens.size()) + 1;
            if (token.marker) {
                m_tokens.push_back(token.markerValue);
                // Each marker is compared with every kind 0..254. Opening markers are stacked per
                // kind, and a closing marker with nothing open is ignored.
                for (int kind = 0; kind < 255; ++kind) {
                    auto& open = openAt[static_cast<std::size_t>(kind)];
                    if (token.markerValue == IndexToken::RegionOpen(kind)) {
                        open.push_back(number);
                    } else if (token.markerValue == IndexToken::RegionClose(kind) && !open.empty()) {
                        // Only the outermost of nested regions of one kind is kept.
                        if (open.size() == 1)
                            m_regions[static_cast<std::size_t>(kind)].push_back({ open.front(), number });
                        open.pop_back();
                    }
                }
                continue;
            }
            Record& record = m_records[recordOf.at(token.word)];
            m_tokens.push_back(record.entry.wordId | (token.capital ? IndexToken::CapitalBit : 0));
            // Pages arrive in ascending order, so comparing with the last entry lists each page
            // once.
            if (record.pages.empty() || record.pages.back() != pageNumber)
                record.pages.push_back(pageNumber);
        }
        // The entry after the last page is one past the last token. Page p therefore holds
        // PageStart(p + 1) - PageStart(p) tokens, which is zero for an empty page.
        m_pageStarts.push_back(static_cast<int>(m_tokens.size()) + 1);
    }
    const int lastToken = static_cast<int>(m_tokens.size());
    // A region still open at the end runs from its outermost opening marker to the last token.
    for (int kind = 0; kind < 255; ++kind) {
        auto& open = openAt[static_cast<std::size_t>(kind)];
        if (!open.empty())
            m_regions[static_cast<std::size_t>(kind)].push_back({ open.front(), lastToken });
    }
    for (Record& record : m_records)
        record.entry.pageCount = static_cast<int>(record.pages.size());
}

MemoryIndexSource MemoryIndexSource::FromPages(const std::vector<PageModel>& pages, bool regionTable)
{
    std::vector<std::vector<PageIndexToken>> tokens;
    tokens.reserve(pages.size());
    for (const PageModel& page : pages)
        tokens.push_back(IndexTokensOfPage(page));
    return MemoryIndexSource(tokens, regionTable);
}

int MemoryIndexSource::PageStart(int page) const
{
    // Out-of-range pages are clamped: a page below 1 gives token 1, and a page beyond the last
    // gives one past the last token.
    if (page < 1)
        return 1;
    if (page >= static_cast<int>(m_pageStarts.size()))
        return m_pageStarts.back();
    return m_pageStarts[static_cast<std::size_t>(page - 1)];
}

std::optional<IndexWordEntry> MemoryIndexSource::FindWord(QByteArrayView word) const
{
    const int slotCount = SlotCount();
    if (slotCount == 0)
        return std::nullopt;
    int slot = WordHash(word, slotCount);
    // With no deletions, a present word sits before the first empty slot of its probe run, so an
    // empty slot ends the search without a match.
    for (int probe = 0; probe < slotCount; ++probe) {
        const int record = m_slots[static_cast<std::size_t>(slot - 1)];
        if (record == 0)
            return std::nullopt;
        const IndexWordEntry& entry = m_records[static_cast<std::size_t>(record - 1)].entry;
        if (entry.word == word)
            return entry;
        slot = slot % slotCount + 1;
    }
    return std::nullopt;
}

void MemoryIndexSource::ScanWords(const std::function<bool(const IndexWordEntry&)>& visit) const
{
    // Words are visited in order of first appearance; the visitor stops the scan by returning
    // false.
    for (const Record& record : m_records) {
        if (!visit(record.entry))
            return;
    }
}

void MemoryIndexSource::ReadPages(const IndexWordEntry& entry, Fundstellen& pages) const
{
    if (entry.postingsAt >= m_records.size())
        return;
    // Page lists ascend, so the loop ends at the first page past pages.Last(), and pages below
    // pages.First() are skipped.
    for (int page : m_records[entry.postingsAt].pages) {
        if (page > pages.Last())
            return;
        if (page >= pages.First())
            pages.Add(page);
    }
}

int MemoryIndexSource::ReadTokens(int first, std::span<std::uint32_t> out) const
{
    const int total = static_cast<int>(m_tokens.size());
    if (first < 1 || first > total)
        return 0;
    // With 10 tokens, first 8 and room for 5, three tokens are copied and 3 is returned.
    const int count = std::min(static_cast<int>(out.size()), total - first + 1);
    std::copy_n(m_tokens.begin() + (first - 1), count, out.begin());
    return count;
}

QByteArray MemoryIndexSource::Spelling(std::uint32_t wordId) const
{
    // wordId is a slot number. An empty slot or an out-of-range id gives an empty array.
    if (wordId < 1 || wordId > m_slots.size())
        return {};
    const int record = m_slots[wordId - 1];
    return record == 0 ? QByteArray() : m_records[static_cast<std::size_t>(record - 1)].entry.word;
}

int MemoryIndexSource::pageOfToken(int token) const
{
    // The search covers every start but the one-past-end entry, and the index of the first start
    // above the token is its page. With starts {1, 5, 9, 12}, token 6 gives page 2 and token 10
    // gives page 3.
    const auto it = std::upper_bound(m_pageStarts.begin(), m_pageStarts.end() - 1, token);
    return static_cast<int>(it - m_pageStarts.begin());
}

std::optional<IndexRegion> MemoryIndexSource::FindRegion(int kind, int page, int wordNumber) const
{
    if (!m_regionTable || kind < 0 || kind > 254 || page < 1 || page > PageCount())
        return std::nullopt;
    // Word numbers are 1-based within the page, so word w of page p is token PageStart(p) + w - 1.
    const int token = PageStart(page) + wordNumber - 1;
    const auto& regions = m_regions[static_cast<std::size_t>(kind)];
    // Only outermost regions are kept, so each kind's ranges are disjoint and ascend by first
    // token. The range just before the first one starting past the token is the only candidate.
    const auto it = std::upper_bound(
        regions.begin(), regions.end(), token, [](int t, const TokenRange& range) { return t < range.first; });
    if (it == regions.begin())
        return std::nullopt;
    const TokenRange& range = *std::prev(it);
    if (token > range.last)
        return std::nullopt;
    const int firstPage = pageOfToken(range.first);
    const int lastPage = pageOfToken(range.last);
    // With starts {1, 5, 9}, the range of tokens 4..6 becomes page 1 word 4 to page 2 word 2.
    return IndexRegion { firstPage, range.first - PageStart(firstPage) + 1, lastPage,
        range.last - PageStart(lastPage) + 1 };
}

}
