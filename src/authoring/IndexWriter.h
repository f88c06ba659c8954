#pragma once

#include "volume/PageModel.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace folianto::authoring {

// The bytes of one index: hash table, word list, posting file, token file and,
// when asked for, the region file.
struct IndexFileSet
{
    QByteArray htx;
    QByteArray wlx;
    QByteArray plx;
    QByteArray ttx;
    QByteArray set; // empty when no region file is written

    // Writes base + ".htx", ... with QSaveFile; false on any error.
    bool Save(const QString& basePath) const;
};

// Builds an index page by page from the same parse the reader's page control
// uses, so that the token positions of a page are its word numbers.
//
// Tokens: a counted word of the parse is the id of its lower-case plain run
// (the capital flag when the run begins with an upper-case letter); an index
// word (135) is the id of its text; a counted item 129 with byte k opens a
// region of kind k, 130 with byte k closes it. Regions of kinds 0..254 go to
// the region file, kind 255 only bounds searches through its markers.
class IndexBuilder
{
public:
    // `widePositions` selects the packing of the region file.
    explicit IndexBuilder(bool widePositions = false);

    // Parses a page text with the volume's rules and adds it as the next page.
    void AddPage(const QByteArray& pageText, PageParseOptions options);
    void AddParsedPage(const PageModel& page);

    std::int32_t PageCount() const { return static_cast<std::int32_t>(m_pageTable.size()) - 1; }

    // Throws std::invalid_argument when the volume does not fit the format
    // (too many pages or words, a region position beyond the packing).
    IndexFileSet Finish(bool withRegionFile) const;

private:
    struct OpenRegion
    {
        std::int32_t page;
        std::int32_t wordNumber;
    };
    struct RegionSpan
    {
        std::uint32_t start;
        std::uint32_t end;
    };

    std::uint32_t wordToken(QByteArrayView plain);
    void openRegion(std::uint8_t kind, std::int32_t page, std::int32_t wordNumber);
    void closeRegion(std::uint8_t kind, std::int32_t page, std::int32_t wordNumber);
    std::uint32_t pack(std::int32_t page, std::int32_t wordNumber) const;

    bool m_widePositions;
    std::unordered_map<std::string, std::uint32_t> m_ids; // lower-case spelling -> dense number
    std::vector<std::string> m_spellings;
    std::vector<std::vector<std::int32_t>> m_postings;
    std::vector<std::uint32_t> m_tokens; // dense word numbers until Finish()
    std::vector<std::uint32_t> m_pageTable { 1 };
    std::vector<std::vector<OpenRegion>> m_open;
    std::vector<std::vector<RegionSpan>> m_regions;
    std::string m_lower;
};

}
