#pragma once

#include "search/IndexSource.h"

#include <QFile>
#include <QString>

#include <cstdint>
#include <memory>
#include <span>
#include <stop_token>
#include <vector>

namespace folianto {

// Where the words of an index stand: for each word id that occurs at least
// MinListed times the ascending numbers of the tokens that hold it, and the
// numbers of all marker tokens. Built from the index's own token stream (as
// the searches read it), so it can never disagree with the tokens; it only
// spares a search the scan of every token of its candidate pages. The rarer
// words are left out (their few pages are scanned at once), which keeps the
// whole within four bytes per token: every listed token takes four, a listed
// word eight more.
class TokenPositions
{
public:
    static constexpr std::uint32_t MinListed = 10;

    // Reads tokens 1..tokenCount through `source`; nothing when `stop` was
    // requested before the end or the stream cannot be read.
    static std::unique_ptr<TokenPositions> Build(
        const IndexSource& source, int tokenCount, std::stop_token stop = {});

    int TokenCount() const { return m_tokenCount; }
    int SlotCount() const { return m_slotCount; }
    // Whether the word's tokens are listed (it occurs MinListed times or more).
    bool Listed(std::uint32_t wordId) const { return find(wordId) < m_ids.size(); }
    // The tokens holding word id `wordId`; empty for a word not listed.
    std::span<const std::uint32_t> Of(std::uint32_t wordId) const
    {
        const std::size_t k = find(wordId);
        if (k >= m_ids.size())
            return {};
        return m_words.subspan(m_starts[k], m_starts[k + 1] - m_starts[k]);
    }
    // The marker tokens (region ends and plain markers). A token of an id
    // outside 1..SlotCount() is in no list: a word no search word accepts.
    std::span<const std::uint32_t> Markers() const { return m_markers; }
    // Whether tokens first..last (clamped to the stream) hold no marker.
    bool MarkerFree(int first, int last) const;
    // The bytes of the lists, and how many of them the program holds itself:
    // all of them when built, none when read from a cache file (the file's
    // pages are mapped: the system shares them between the programs that
    // read the same file and keeps them across a restart).
    qint64 ByteSize() const;
    qint64 PrivateByteSize() const { return m_file ? 0 : ByteSize(); }

    // The positions as a cache file: `key` names what they were built from
    // (the volume's index files), checked when loading. Written atomically;
    // false when it could not be.
    bool Save(const QString& path, QByteArrayView key) const;
    // The positions of a cache file written by Save for the same key and the
    // same token and slot counts, every list checked (ascending, inside the
    // stream and the word table); nothing for a missing, stale or damaged
    // file, or when `stop` is requested before the end.
    static std::unique_ptr<TokenPositions> Load(
        const QString& path, QByteArrayView key, int tokenCount, int slotCount, std::stop_token stop = {});

    ~TokenPositions();

private:
    TokenPositions();
    std::size_t find(std::uint32_t wordId) const;
    // The lists held in memory of their own (Build).
    void hold(std::vector<std::uint32_t> ids, std::vector<std::uint32_t> starts, std::vector<std::uint32_t> words,
        std::vector<std::uint32_t> markers);

    int m_tokenCount = 0;
    int m_slotCount = 0;
    std::span<const std::uint32_t> m_ids;     // the listed word ids, ascending
    std::span<const std::uint32_t> m_starts;  // m_ids.size() + 1 entries into m_words
    std::span<const std::uint32_t> m_words;   // word tokens, grouped by id
    std::span<const std::uint32_t> m_markers; // marker tokens, ascending
    // Where the lists lie: in these vectors, or in the mapped cache file.
    std::vector<std::uint32_t> m_heldIds;
    std::vector<std::uint32_t> m_heldStarts;
    std::vector<std::uint32_t> m_heldWords;
    std::vector<std::uint32_t> m_heldMarkers;
    std::unique_ptr<QFile> m_file;
};

// The index of the first entry of the ascending `list` at or after `value`,
// looked for from index `from` on (whose entries before it are all below
// `value`) in steps that double: the cost grows with the distance, not the
// length of the list. list.size() when there is none.
std::size_t GallopTo(std::span<const std::uint32_t> list, std::size_t from, std::uint32_t value);

// A place in an ascending list of token numbers, for a search that asks for
// ascending values: each step gallops forward from the last answer, and a
// smaller value than the last starts over.
class PositionCursor
{
public:
    PositionCursor() = default;
    explicit PositionCursor(std::span<const std::uint32_t> list) : m_list(list) {}

    std::span<const std::uint32_t> List() const { return m_list; }
    // The index of the first entry at or after `value`; List().size() when none.
    std::size_t Seek(std::uint32_t value);

private:
    std::span<const std::uint32_t> m_list;
    std::size_t m_at = 0;
    std::uint32_t m_last = 0;
};

}
