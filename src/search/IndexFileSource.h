#pragma once

#include "search/IDs.h"
#include "search/IndexFiles.h"
#include "search/IndexSource.h"

#include <QString>
#include <QStringList>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace folianto {

class SortedWords;
class VolumeFolder;

// The query engine's view of an index on disk: the mapped files of the index
// and, for a volume that declares region kinds, its identifier table with the
// region file. Everything is read-only once opened, so any number of searches
// may run over one source at once.
class IndexFileSource final : public IndexSource
{
public:
    // Opens `base` (e.g. "Data/Index") inside the volume folder. `kinds` is the
    // volume's kind list: a region table exists only when it is not empty.
    IndexFileSource(const VolumeFolder& folder, const QString& base, const QStringList& kinds, bool widePositions);
    // The same for files named by a full base path (base + ".htx", ...).
    IndexFileSource(const QString& basePath, const QStringList& kinds, bool widePositions);

    const IndexFiles& Files() const { return m_files; }

    bool Available() const override { return m_files.Available(); }
    int SlotCount() const override { return m_files.SlotCount(); }
    int PageCount() const override { return m_files.PageCount(); }
    int PageStart(int page) const override;
    std::optional<IndexWordEntry> FindWord(QByteArrayView word) const override;
    void ScanWords(const std::function<bool(const IndexWordEntry&)>& visit) const override;
    bool ScanWordsWithPrefix(
        QByteArrayView prefix, const std::function<bool(const IndexWordEntry&)>& visit) const override;
    void ReadPages(const IndexWordEntry& entry, Fundstellen& pages) const override;
    int ReadTokens(int first, std::span<std::uint32_t> out) const override;
    int FindToken(int first, int last, std::uint32_t target, std::uint32_t mask) const override;
    QByteArrayView PackedTokens() const override { return m_files.PackedTokens(); }
    QByteArray Spelling(std::uint32_t wordId) const override;
    bool HasRegionTable() const override { return m_kinds.has_value(); }
    std::optional<IndexRegion> FindRegion(int kind, int page, int wordNumber) const override;

    // The word positions once built. Every search asks once; the second time
    // starts building them and the sorted words on a thread of their own, for
    // an index of LargeIndexTokens tokens or more (smaller ones are scanned
    // fast enough), the first time already when a cache file of them is
    // there to be read and ReadKeptPositionsEarly() is set. Until they are
    // ready, nothing.
    std::shared_ptr<const TokenPositions> Positions() const override;
    // Whether the positions are being built or read (or are done).
    bool PositionsStarted() const;
    // Builds the word positions and the sorted words now (or waits for the
    // build under way), for any size of index; benchmarks and tests.
    std::shared_ptr<const TokenPositions> PreparePositions() const;
    static constexpr int LargeIndexTokens = 1 << 16;
    // Never builds word positions: every search scans tokens (comparisons).
    void DisablePositions() const;
    // Where built word positions are kept as cache files (one per index, named
    // after its token file) and looked for before building; empty (the
    // default): nowhere. Set once at start-up, e.g. to the user's cache folder.
    static void SetPositionsCacheFolder(const QString& folder);
    // The most the cache files may take together (PositionsCacheFolder::
    // DefaultLimit unless set); the files used longest ago go first.
    static void SetPositionsCacheLimit(qint64 bytes);
    static qint64 PositionsCacheLimit();
    // Whether kept positions are read on a volume's first search (off by
    // default). For a program whose volumes stay open for many searches; a
    // program that searches once and ends would only spend the time.
    static void SetReadKeptPositionsEarly(bool early);
    static bool ReadKeptPositionsEarly();
    // The cache file of this index's positions and what it must have been
    // built from (the index files' paths, sizes and times of change); the
    // file is empty when no cache folder is set.
    QString PositionsCacheFile() const;
    QByteArray PositionsCacheKey() const;

private:
    void startPositions() const;
    std::shared_ptr<const SortedWords> sortedWords() const;

    IndexFiles m_files;
    std::optional<IDs> m_kinds;
    mutable std::mutex m_positionsLock;
    mutable std::shared_ptr<const TokenPositions> m_positions;
    mutable std::shared_ptr<const SortedWords> m_sortedWords;
    mutable int m_positionsAsked = 0;
    mutable bool m_positionsStarted = false;
    mutable bool m_positionsDone = false;
    mutable std::condition_variable m_positionsReady;
    // Declared last: stopped and joined before the files it reads are closed.
    mutable std::jthread m_positionsBuild;
};

}
