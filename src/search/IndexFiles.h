#pragma once

#include "search/IxPlx.h"
#include "search/MappedFile.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace folianto {

class Fundstellen;
class VolumeFolder;

// One record of the word list.
struct WordRecord
{
    std::uint32_t offset = 0;        // of the record in the word list
    std::uint32_t postingOffset = 0; // of the page list in the posting file
    std::uint32_t wordId = 0;        // the hash slot that points to the record
    std::uint32_t pageCount = 0;
    QByteArrayView word;             // lower case, 8-bit; valid while the index is open
    std::uint32_t next() const { return offset + static_cast<std::uint32_t>(word.size()) + 13; }
};

// The files of one index (hash table, word list, posting file, token file),
// mapped when opened. Opening checks sizes, the page table and the hash table;
// a set that fails is unavailable as a whole. Word records are checked when
// they are read, and a damaged one is never handed out. Once open, every read
// below is safe on any content.
class IndexFiles
{
public:
    IndexFiles() = default;
    IndexFiles(const IndexFiles&) = delete;
    IndexFiles& operator=(const IndexFiles&) = delete;

    // `base` is the volume's path of the set without extension, e.g. "Data/Index";
    // each file is found case-insensitively inside the volume folder.
    bool Open(const VolumeFolder& folder, const QString& base);
    // The same for files named by a full base path (base + ".htx", ...).
    bool OpenFiles(const QString& basePath);
    void Close();
    bool Available() const { return m_available; }
    // The paths of the open files (hash table, word list, tokens, page lists).
    const QStringList& Paths() const { return m_paths; }

    std::int32_t SlotCount() const { return m_slotCount; }
    std::int32_t PageCount() const { return m_pageCount; }
    // Used hash slots: the number of words of an intact index.
    std::int32_t WordCount() const { return m_wordCount; }
    bool CompactTokens() const { return m_compact; }
    // Tokens are numbered 1..TokenCount().
    qint64 TokenCount() const { return m_pageTable.empty() ? 0 : static_cast<qint64>(m_pageTable.back()) - 1; }
    // N+1 entries: entry p-1 is the first token of page p.
    std::span<const std::uint32_t> PageTable() const { return m_pageTable; }
    const IxPlx& Postings() const { return *m_postings; }

    // The record of an exact lower-case word, through the hash.
    std::optional<WordRecord> FindWord(QByteArrayView word) const;
    // The record at an offset of the word list (1 is the first), if one starts
    // there; only its layout is checked.
    std::optional<WordRecord> RecordAt(std::uint32_t offset) const;
    // The sound records in word list order.
    std::optional<WordRecord> FirstRecord() const { return validFrom(RecordAt(1)); }
    std::optional<WordRecord> NextRecord(const WordRecord& record) const { return validFrom(RecordAt(record.next())); }
    // The spelling of a word id; empty for an empty slot or an id out of range.
    QByteArrayView Spelling(std::uint32_t wordId) const;

    void ReadPages(const WordRecord& record, Fundstellen& pages) const;
    std::vector<std::int32_t> Pages(const WordRecord& record) const;

    // Token t (1..TokenCount()) as stored; a word id beyond the hash table reads
    // as the plain marker, so that it never reaches a word set.
    std::uint32_t Token(qint64 t) const;
    // Fills `window` with tokens from `first` on; returns how many were read.
    // With `ignoreCase` the capital flag is cleared.
    int LoadTokens(qint64 first, std::span<std::uint32_t> window, bool ignoreCase) const;
    // The first token in first..last (clamped to the stream) whose stored
    // value, masked with `mask`, is `target`, a word id of 1..SlotCount() with
    // or without the capital flag; last + 1 when there is none. Compares the
    // stored bytes without decoding them.
    qint64 FindToken(qint64 first, qint64 last, std::uint32_t target, std::uint32_t mask) const;
    // The stored tokens 1..TokenCount(), three bytes each; empty when closed.
    QByteArrayView PackedTokens() const;
    // The page of a token (1..N), and its word number on that page; 0 outside.
    std::int32_t PageOfToken(qint64 t) const;
    std::int32_t WordNumberOf(qint64 t) const;
    // The first token of page p and the number of tokens it holds.
    qint64 FirstTokenOfPage(std::int32_t page) const;
    std::int32_t TokensOnPage(std::int32_t page) const;

private:
    bool openFiles(const QString& htx, const QString& wlx, const QString& ttx, const QString& plx);
    bool checkTokens();
    bool checkWordList();
    qint64 fallbackFind(qint64 from, qint64 to, qint64 last, std::uint32_t target, std::uint32_t mask) const;
    bool valid(const WordRecord& record) const;
    std::optional<WordRecord> validFrom(std::optional<WordRecord> record) const;
    std::uint32_t slot(std::int32_t number) const { return m_hash->u32((static_cast<qint64>(number) - 1) * 4); }

    std::optional<MappedFile> m_hash;
    std::optional<MappedFile> m_words;
    std::optional<MappedFile> m_tokens;
    std::optional<IxPlx> m_postings;
    std::vector<std::uint32_t> m_pageTable;
    std::int32_t m_slotCount = 0;
    std::int32_t m_pageCount = 0;
    std::int32_t m_wordCount = 0;
    qint64 m_tokenStart = 0;
    bool m_compact = true;
    bool m_available = false;
    QStringList m_paths;
};

}
