#include "search/IndexFileSource.h"

#include "search/Fundstellen.h"
#include "search/PositionsCacheFolder.h"
#include "search/SortedWords.h"
#include "search/TokenPositions.h"
#include "volume/VolumeFolder.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFileInfo>

#include <algorithm>

namespace folianto {

namespace {

IndexWordEntry entryOf(const WordRecord& record)
{
    IndexWordEntry entry;
    entry.wordId = record.wordId;
    // Checked against the posting file when read; a damaged count never reaches
    // past it, and one above INT_MAX only makes the word look frequent.
    entry.pageCount = static_cast<int>(std::min<std::uint32_t>(record.pageCount, INT32_MAX));
    entry.word = record.word.toByteArray();
    entry.postingsAt = (static_cast<std::uint64_t>(record.pageCount) << 32) | record.postingOffset;
    return entry;
}

}

IndexFileSource::IndexFileSource(
    const VolumeFolder& folder, const QString& base, const QStringList& kinds, bool widePositions)
{
    if (m_files.Open(folder, base) && !kinds.isEmpty()) {
        m_kinds.emplace(widePositions);
        m_kinds->LoadRegions(folder, base, kinds);
    }
}

IndexFileSource::IndexFileSource(const QString& basePath, const QStringList& kinds, bool widePositions)
{
    if (m_files.OpenFiles(basePath) && !kinds.isEmpty()) {
        m_kinds.emplace(widePositions);
        m_kinds->LoadRegionFile(basePath + QStringLiteral(".set"), kinds);
    }
}

int IndexFileSource::PageStart(int page) const
{
    const std::span<const std::uint32_t> table = m_files.PageTable();
    if (table.empty())
        return 1;
    const auto index = static_cast<std::size_t>(std::clamp(page, 1, PageCount() + 1) - 1);
    // Token numbers stay within int: the token file is checked against its size.
    return static_cast<int>(std::min<std::uint32_t>(table[index], INT32_MAX));
}

std::optional<IndexWordEntry> IndexFileSource::FindWord(QByteArrayView word) const
{
    const std::optional<WordRecord> record = m_files.FindWord(word);
    if (!record)
        return std::nullopt;
    return entryOf(*record);
}

void IndexFileSource::ScanWords(const std::function<bool(const IndexWordEntry&)>& visit) const
{
    if (!Available())
        return;
    // A scan visits every word of the list: the words are not copied but
    // refer to the mapped word list for the time of each visit.
    IndexWordEntry entry;
    for (std::optional<WordRecord> record = m_files.FirstRecord(); record; record = m_files.NextRecord(*record)) {
        entry.wordId = record->wordId;
        entry.pageCount = static_cast<int>(std::min<std::uint32_t>(record->pageCount, INT32_MAX));
        entry.word = QByteArray::fromRawData(record->word.data(), record->word.size());
        entry.postingsAt = (static_cast<std::uint64_t>(record->pageCount) << 32) | record->postingOffset;
        if (!visit(entry))
            return;
    }
}

std::shared_ptr<const SortedWords> IndexFileSource::sortedWords() const
{
    std::lock_guard lock(m_positionsLock);
    return m_sortedWords;
}

bool IndexFileSource::ScanWordsWithPrefix(
    QByteArrayView prefix, const std::function<bool(const IndexWordEntry&)>& visit) const
{
    if (!Available() || prefix.isEmpty())
        return false;
    const std::shared_ptr<const SortedWords> sorted = sortedWords();
    if (!sorted)
        return false;
    IndexWordEntry entry;
    sorted->VisitPrefix(m_files, prefix, [&](const WordRecord& record) {
        entry.wordId = record.wordId;
        entry.pageCount = static_cast<int>(std::min<std::uint32_t>(record.pageCount, INT32_MAX));
        entry.word = QByteArray::fromRawData(record.word.data(), record.word.size());
        entry.postingsAt = (static_cast<std::uint64_t>(record.pageCount) << 32) | record.postingOffset;
        return visit(entry);
    });
    return true;
}

void IndexFileSource::ReadPages(const IndexWordEntry& entry, Fundstellen& pages) const
{
    if (!Available())
        return;
    // The entry carries the posting list's place and length as the word list
    // gave them; the posting file checks that the list lies inside it.
    const auto offset = static_cast<std::uint32_t>(entry.postingsAt & 0xFFFFFFFFu);
    const auto count = static_cast<std::uint32_t>(entry.postingsAt >> 32);
    m_files.Postings().ReadPages(offset, count, pages);
}

int IndexFileSource::ReadTokens(int first, std::span<std::uint32_t> out) const
{
    return m_files.LoadTokens(first, out, false);
}

int IndexFileSource::FindToken(int first, int last, std::uint32_t target, std::uint32_t mask) const
{
    return static_cast<int>(m_files.FindToken(first, last, target, mask));
}

QByteArray IndexFileSource::Spelling(std::uint32_t wordId) const
{
    return m_files.Spelling(wordId).toByteArray();
}

std::optional<IndexRegion> IndexFileSource::FindRegion(int kind, int page, int wordNumber) const
{
    if (!m_kinds || kind < 0 || kind >= IndexFormat::RegionKinds)
        return std::nullopt;
    const std::optional<Region> region = m_kinds->LookupRegion(static_cast<std::uint8_t>(kind), page, wordNumber);
    if (!region)
        return std::nullopt;
    const bool wide = m_kinds->WidePositions();
    const IndexFormat::Position start = IndexFormat::Unpack(region->start, wide);
    const IndexFormat::Position end = IndexFormat::Unpack(region->end, wide);
    return IndexRegion { start.page, start.wordNumber, end.page, end.wordNumber };
}

std::shared_ptr<const TokenPositions> IndexFileSource::Positions() const
{
    std::lock_guard lock(m_positionsLock);
    // Not built for the first search: a volume opened for one search only
    // would pay for nothing. But where volumes stay open (the window), one
    // searched before whose positions are kept has them read at once, so that
    // the searches after the first one find them.
    if (!m_positionsStarted && m_files.TokenCount() >= LargeIndexTokens
        && (++m_positionsAsked >= 2 || (ReadKeptPositionsEarly() && QFileInfo::exists(PositionsCacheFile()))))
        startPositions();
    return m_positions;
}

void IndexFileSource::startPositions() const
{
    m_positionsStarted = true;
    if (!Available() || m_files.TokenCount() > INT32_MAX) {
        m_positionsDone = true;
        return;
    }
    m_positionsBuild = std::jthread([this](std::stop_token stop) {
        // A cache file is used only when it was built from these very files;
        // otherwise the positions are built and the file written anew. Read
        // positions are handed out at once, before the sorted words are made.
        const int tokenCount = static_cast<int>(m_files.TokenCount());
        const QString cacheFile = PositionsCacheFile();
        const QByteArray key = PositionsCacheKey();
        std::shared_ptr<const TokenPositions> read;
        if (!cacheFile.isEmpty())
            read = TokenPositions::Load(cacheFile, key, tokenCount, SlotCount(), stop);
        if (read) {
            PositionsCacheFolder::MarkUsed(cacheFile);
            std::lock_guard lock(m_positionsLock);
            m_positions = read;
        }
        std::shared_ptr<const SortedWords> sorted = SortedWords::Build(m_files, stop);
        {
            std::lock_guard lock(m_positionsLock);
            m_sortedWords = std::move(sorted);
        }
        std::shared_ptr<const TokenPositions> built;
        if (!read && !stop.stop_requested()) {
            std::unique_ptr<TokenPositions> fresh = TokenPositions::Build(*this, tokenCount, stop);
            // The folder is kept within its size whenever a file is added:
            // the volumes searched longest ago make room.
            if (fresh && !cacheFile.isEmpty() && !stop.stop_requested() && fresh->Save(cacheFile, key))
                PositionsCacheFolder::Trim(QFileInfo(cacheFile).path(), PositionsCacheLimit(), cacheFile);
            built = std::move(fresh);
        }
        std::lock_guard lock(m_positionsLock);
        if (built)
            m_positions = std::move(built);
        m_positionsDone = true;
        m_positionsReady.notify_all();
    });
}

bool IndexFileSource::PositionsStarted() const
{
    std::lock_guard lock(m_positionsLock);
    return m_positionsStarted;
}

namespace {

std::mutex cacheFolderLock;

QString& cacheFolder()
{
    static QString folder;
    return folder;
}

qint64& cacheLimit()
{
    static qint64 limit = PositionsCacheFolder::DefaultLimit;
    return limit;
}

bool& readEarly()
{
    static bool early = false;
    return early;
}

}

void IndexFileSource::SetPositionsCacheFolder(const QString& folder)
{
    std::lock_guard lock(cacheFolderLock);
    cacheFolder() = folder;
}

void IndexFileSource::SetPositionsCacheLimit(qint64 bytes)
{
    std::lock_guard lock(cacheFolderLock);
    cacheLimit() = bytes;
}

qint64 IndexFileSource::PositionsCacheLimit()
{
    std::lock_guard lock(cacheFolderLock);
    return cacheLimit();
}

void IndexFileSource::SetReadKeptPositionsEarly(bool early)
{
    std::lock_guard lock(cacheFolderLock);
    readEarly() = early;
}

bool IndexFileSource::ReadKeptPositionsEarly()
{
    std::lock_guard lock(cacheFolderLock);
    return readEarly();
}

QString IndexFileSource::PositionsCacheFile() const
{
    QString folder;
    {
        std::lock_guard lock(cacheFolderLock);
        folder = cacheFolder();
    }
    if (folder.isEmpty() || m_files.Paths().size() < 3)
        return {};
    const QByteArray name = QCryptographicHash::hash(
        QFileInfo(m_files.Paths()[2]).absoluteFilePath().toUtf8(), QCryptographicHash::Sha1);
    return folder + QStringLiteral("/positions-") + QString::fromLatin1(name.toHex().left(24)) + QStringLiteral(".pos");
}

QByteArray IndexFileSource::PositionsCacheKey() const
{
    QByteArray key = QByteArray::number(m_files.TokenCount());
    for (const QString& path : m_files.Paths()) {
        const QFileInfo file(path);
        key += '\n' + file.absoluteFilePath().toUtf8() + '\t' + QByteArray::number(file.size()) + '\t'
            + QByteArray::number(file.lastModified().toMSecsSinceEpoch());
    }
    return key;
}

void IndexFileSource::DisablePositions() const
{
    std::lock_guard lock(m_positionsLock);
    if (m_positionsStarted)
        return;
    m_positionsStarted = true;
    m_positionsDone = true;
}

std::shared_ptr<const TokenPositions> IndexFileSource::PreparePositions() const
{
    std::unique_lock lock(m_positionsLock);
    if (!m_positionsStarted)
        startPositions();
    m_positionsReady.wait(lock, [&] { return m_positionsDone; });
    return m_positions;
}

}
