/*
 * Orders the word records of an index by the bytes of their words and walks that order to find
 * prefixes. Build reads every record once, sorts word and offset pairs and keeps only the offsets.
 * VisitPrefix binary-searches those offsets, reading each probed word again through RecordAt, then
 * reads records forward while they keep the prefix. Only offsets are stored, so both calls need
 * the same IndexFiles.
 */
#include "search/SortedWords.h"

#include <algorithm>
#include <string_view>

namespace folianto {

namespace {

// Byte order, unsigned (as char_traits<char> compares): umlauts after the ASCII letters.
bool before(QByteArrayView a, QByteArrayView b)
{
    return std::string_view(a.data(), static_cast<std::size_t>(a.size()))
        < std::string_view(b.data(), static_cast<std::size_t>(b.size()));
}

QByteArrayView wordAt(const IndexFiles& files, std::uint32_t offset)
{
    const std::optional<WordRecord> record = files.RecordAt(offset);
    // A record that cannot be read compares as an empty word, before every other word.
    return record ? record->word : QByteArrayView();
}

}

std::unique_ptr<SortedWords> SortedWords::Build(const IndexFiles& files, std::stop_token stop)
{
    auto result = std::make_unique<SortedWords>();
    struct Entry
    {
        QByteArrayView word;
        std::uint32_t offset;
    };
    std::vector<Entry> entries;
    entries.reserve(static_cast<std::size_t>(std::max(files.WordCount(), 0)));
    int visited = 0;
    for (std::optional<WordRecord> record = files.FirstRecord(); record; record = files.NextRecord(*record)) {
        // The stop is tested only every 65536 records to keep the loop cheap.
        if (++visited % 65536 == 0 && stop.stop_requested())
            return nullptr;
        entries.push_back({ record->word, record->offset });
    }
    // This last test catches a stop requested after the final batch of records.
    if (stop.stop_requested())
        return nullptr;
    // The binary search in VisitPrefix relies on this exact ordering.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return before(a.word, b.word); });
    result->m_offsets.reserve(entries.size());
    for (const Entry& entry : entries)
        result->m_offsets.push_back(entry.offset);
    return result;
}

void SortedWords::VisitPrefix(
    const IndexFiles& files, QByteArrayView prefix, const std::function<bool(const WordRecord&)>& visit) const
{
    auto it = std::lower_bound(m_offsets.begin(), m_offsets.end(), prefix,
        [&](std::uint32_t offset, QByteArrayView key) { return before(wordAt(files, offset), key); });
    for (; it != m_offsets.end(); ++it) {
        const std::optional<WordRecord> record = files.RecordAt(*it);
        // In byte order the words with a prefix lie together, so the first word without it ends
        // the walk.
        if (!record || !record->word.startsWith(prefix))
            return;
        if (!visit(*record))
            return;
    }
}

}
