#pragma once

#include "search/IndexSource.h"
#include "search/SearchPageTokens.h"

#include <array>
#include <vector>

namespace folianto {

class PageModel;

// An index built in memory from the index tokens of pages: word ids are hash
// slots as in the index files, postings are the pages of each word, regions
// run from the marker that opens them to the marker that closes them. Used by
// tests and tools that have pages but no index files.
class MemoryIndexSource final : public IndexSource
{
public:
    // Pages 1..N in order. `regionTable`: whether FindRegion answers.
    MemoryIndexSource(const std::vector<std::vector<PageIndexToken>>& pages, bool regionTable);
    static MemoryIndexSource FromPages(const std::vector<PageModel>& pages, bool regionTable);

    bool Available() const override { return true; }
    int SlotCount() const override { return static_cast<int>(m_slots.size()); }
    int PageCount() const override { return static_cast<int>(m_pageStarts.size()) - 1; }
    int PageStart(int page) const override;
    std::optional<IndexWordEntry> FindWord(QByteArrayView word) const override;
    void ScanWords(const std::function<bool(const IndexWordEntry&)>& visit) const override;
    void ReadPages(const IndexWordEntry& entry, Fundstellen& pages) const override;
    int ReadTokens(int first, std::span<std::uint32_t> out) const override;
    QByteArray Spelling(std::uint32_t wordId) const override;
    bool HasRegionTable() const override { return m_regionTable; }
    std::optional<IndexRegion> FindRegion(int kind, int page, int wordNumber) const override;

    // The word hash of the index files: 1..slotCount.
    static int WordHash(QByteArrayView word, int slotCount);

private:
    struct Record
    {
        IndexWordEntry entry;
        std::vector<int> pages;
    };
    struct TokenRange
    {
        int first;
        int last;
    };

    int pageOfToken(int token) const;

    std::vector<Record> m_records;   // word list order
    std::vector<int> m_slots;        // slot s - 1 -> record index + 1, 0 = empty
    std::vector<int> m_pageStarts;   // N + 1 entries
    std::vector<std::uint32_t> m_tokens; // token t at t - 1
    std::array<std::vector<TokenRange>, 255> m_regions;
    bool m_regionTable;
};

}
