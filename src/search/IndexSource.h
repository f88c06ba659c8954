#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>

namespace folianto {

class Fundstellen;
class TokenPositions;

// The 24-bit tokens of an index's token stream: a word id or a marker in the
// low 23 bits, the capital flag in bit 23.
namespace IndexToken {
inline constexpr std::uint32_t CapitalBit = 1u << 23;
inline constexpr std::uint32_t ValueMask = CapitalBit - 1;
inline constexpr std::uint32_t FirstMarker = 0x7FFDFF; // this value and above are markers
inline constexpr int NoKind = 255; // the kind that bounds every search without a chosen kind

constexpr std::uint32_t RegionOpen(int kind) { return 0x7FFFFF - static_cast<std::uint32_t>(kind & 0xFF); }
constexpr std::uint32_t RegionClose(int kind) { return 0x7FFEFF - static_cast<std::uint32_t>(kind & 0xFF); }
constexpr bool IsMarker(std::uint32_t token) { return (token & ValueMask) >= FirstMarker; }
constexpr std::uint32_t WordId(std::uint32_t token) { return token & ValueMask; }
constexpr bool HasCapital(std::uint32_t token) { return (token & CapitalBit) != 0; }
}

// One record of the word list.
struct IndexWordEntry
{
    std::uint32_t wordId = 0;
    int pageCount = 0;     // screen pages the word occurs on
    QByteArray word;       // lower case
    std::uint64_t postingsAt = 0; // where the word's page list lies; meaningful to its source only
};

// A region of one kind, both ends inclusive, as (screen page, word number) pairs.
struct IndexRegion
{
    int firstPage = 0;
    int firstWord = 0;
    int lastPage = 0;
    int lastWord = 0;

    bool Contains(int page, int word) const
    {
        const bool afterStart = page > firstPage || (page == firstPage && word >= firstWord);
        const bool beforeEnd = page < lastPage || (page == lastPage && word <= lastWord);
        return afterStart && beforeEnd;
    }
};

// What the query evaluation reads of one full-text (or links) index. The index
// file readers implement it over the files of a volume; tests implement it over
// pages held in memory. Every method is const and must be safe to call from
// several threads at once: each search runs its own cursor over one source.
class IndexSource
{
public:
    virtual ~IndexSource() = default;

    // False when the index could not be opened; nothing else is then called.
    virtual bool Available() const = 0;
    // S: word ids run from 1 to S.
    virtual int SlotCount() const = 0;
    // N: screen pages 1..N.
    virtual int PageCount() const = 0;
    // The number of the first token of page p for p in 1..N; for p = N + 1 one
    // more than the number of the last token. Tokens are numbered from 1.
    virtual int PageStart(int page) const = 0;

    // The record of an exact lower-case word, nothing when it is absent.
    virtual std::optional<IndexWordEntry> FindWord(QByteArrayView word) const = 0;
    // Every record in word list order until `visit` returns false. The entry
    // passed to `visit` is valid during the call only (its word may refer to
    // the source's own memory); copy it to keep it.
    virtual void ScanWords(const std::function<bool(const IndexWordEntry&)>& visit) const = 0;
    // The records whose words begin with `prefix` (not empty), in any order,
    // until `visit` returns false, when the source has them sorted; false
    // (and nothing visited) when it has not, and the caller scans every word.
    virtual bool ScanWordsWithPrefix(
        QByteArrayView prefix, const std::function<bool(const IndexWordEntry&)>& visit) const
    {
        (void)prefix;
        (void)visit;
        return false;
    }
    // Adds the word's pages that lie in pages.First()..pages.Last() to `pages`;
    // may stop reading at the first page beyond Last().
    virtual void ReadPages(const IndexWordEntry& entry, Fundstellen& pages) const = 0;

    // Copies the tokens first, first + 1, ... as stored (capital bit included)
    // into `out`; returns how many there were (fewer at the end of the stream,
    // 0 for a first token outside it).
    virtual int ReadTokens(int first, std::span<std::uint32_t> out) const = 0;
    // The first token in first..last whose value as ReadTokens gives it,
    // masked with `mask`, is `target`; last + 1 when there is none. A search
    // for one word runs through its candidate pages with this; a source that
    // can compare its stored tokens directly does so.
    virtual int FindToken(int first, int last, std::uint32_t target, std::uint32_t mask) const;
    // The stored tokens, three little-endian bytes each from token 1 on, when
    // the source holds them so (an index on disk); empty otherwise. A word id
    // outside 1..SlotCount() stands there as it is stored (ReadTokens gives
    // the plain marker for it); markers read the same both ways.
    virtual QByteArrayView PackedTokens() const { return {}; }
    // The lower-case spelling of a word id; empty for an unused id.
    virtual QByteArray Spelling(std::uint32_t wordId) const = 0;

    // Whether the volume declares region kinds (and so has a region table).
    virtual bool HasRegionTable() const = 0;
    // The region of `kind` (0..254) around (page, word number), if any.
    virtual std::optional<IndexRegion> FindRegion(int kind, int page, int wordNumber) const = 0;

    // Where the words stand, when the source has them ready; a search then
    // visits the tokens of its first word instead of every token of its
    // candidate pages. Never needed for a correct result.
    virtual std::shared_ptr<const TokenPositions> Positions() const { return nullptr; }
};

}
