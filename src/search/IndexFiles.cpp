#include "search/IndexFiles.h"

#include "search/Fundstellen.h"
#include "search/IndexFormat.h"
#include "search/TokenScan.h"
#include "volume/VolumeFolder.h"

#include <algorithm>
#include <cstring>

namespace folianto {

using namespace IndexFormat;

bool IndexFiles::Open(const VolumeFolder& folder, const QString& base)
{
    Close();
    const auto find = [&](const char* extension) {
        return folder.find(QString(base + QLatin1Char('.') + QLatin1String(extension))).value_or(QString());
    };
    return openFiles(find("htx"), find("wlx"), find("ttx"), find("plx"));
}

bool IndexFiles::OpenFiles(const QString& basePath)
{
    Close();
    return openFiles(basePath + QStringLiteral(".htx"), basePath + QStringLiteral(".wlx"),
        basePath + QStringLiteral(".ttx"), basePath + QStringLiteral(".plx"));
}

void IndexFiles::Close()
{
    m_available = false;
    m_paths.clear();
    m_hash.reset();
    m_words.reset();
    m_tokens.reset();
    m_postings.reset();
    m_pageTable.clear();
    m_slotCount = 0;
    m_pageCount = 0;
    m_wordCount = 0;
    m_tokenStart = 0;
    m_compact = true;
}

bool IndexFiles::openFiles(const QString& htx, const QString& wlx, const QString& ttx, const QString& plx)
{
    m_hash = MappedFile::Open(htx);
    m_words = MappedFile::Open(wlx);
    m_tokens = MappedFile::Open(ttx);
    m_postings.emplace(plx);
    const qint64 slotTotal = m_hash ? m_hash->size() / 4 : 0;
    const bool ok = m_hash && m_words && m_tokens && m_postings->Open() && slotTotal >= 1 && slotTotal <= MaxSlotCount;
    if (ok)
        m_slotCount = static_cast<std::int32_t>(slotTotal);
    if (!ok || !checkTokens() || !checkWordList()) {
        Close();
        return false;
    }
    m_available = true;
    m_paths = QStringList { htx, wlx, ttx, plx };
    return true;
}

bool IndexFiles::checkTokens()
{
    const MappedFile& file = *m_tokens;
    const std::optional<std::uint32_t> count = file.u32At(0);
    if (!count)
        return false;
    const auto pages = static_cast<std::int32_t>(*count);
    if (pages < 0 || pages > MaxPages || !file.covers(4, (static_cast<qint64>(pages) + 1) * 4))
        return false;
    m_pageTable.resize(static_cast<std::size_t>(pages) + 1);
    for (std::size_t i = 0; i < m_pageTable.size(); ++i)
        m_pageTable[i] = file.u32(4 + static_cast<qint64>(i) * 4);
    // Tokens are numbered from 1, and pages follow each other.
    if (m_pageTable.front() < 1 || !std::is_sorted(m_pageTable.begin(), m_pageTable.end()))
        return false;
    m_pageCount = pages;
    const qint64 tableEnd = (static_cast<qint64>(pages) + 1) * 4 + 4;
    const qint64 tokens = TokenCount();
    // A token is three bytes: an index of a single token has no four bytes to read there.
    const std::uint32_t first = file.covers(tableEnd, TokenBytes) ? file.u24(tableEnd) : 0;
    if (first != 0 || (tokens == 0 && file.size() == tableEnd)) {
        m_compact = true;
        m_tokenStart = tableEnd;
    } else {
        // The fixed layout pads the page table up to a fixed offset; a table
        // that reaches past it cannot be one.
        if (tableEnd > FixedTokenStart)
            return false;
        m_compact = false;
        m_tokenStart = FixedTokenStart;
    }
    return file.covers(m_tokenStart, tokens * TokenBytes);
}

bool IndexFiles::checkWordList()
{
    // Opening looks at the sizes and the hash table only, so that it costs the
    // same for every volume; each word record is checked when it is read
    // (valid()). A record that fails is never handed out.
    const MappedFile& file = *m_words;
    if (file.size() < 1 || file.size() > static_cast<qint64>(UINT32_MAX))
        return false;
    // One slot at least stays empty, so that a probe for an absent word ends.
    const auto* p = reinterpret_cast<const unsigned char*>(m_hash->bytes().data());
    std::int32_t used = 0;
    for (std::int32_t s = 0; s < m_slotCount; ++s, p += 4)
        used += (p[0] | p[1] | p[2] | p[3]) != 0 ? 1 : 0;
    if (used >= m_slotCount)
        return false;
    m_wordCount = used;
    return true;
}

bool IndexFiles::valid(const WordRecord& record) const
{
    // The record's id is a slot that points back at it, and its page list
    // lies inside the posting file.
    return record.wordId >= 1 && record.wordId <= static_cast<std::uint32_t>(m_slotCount)
        && slot(static_cast<std::int32_t>(record.wordId)) == record.offset
        && m_postings->ListFits(record.postingOffset, record.pageCount);
}

std::optional<WordRecord> IndexFiles::validFrom(std::optional<WordRecord> record) const
{
    // Records follow each other without gaps; a damaged one is stepped over.
    while (record && !valid(*record))
        record = RecordAt(record->next());
    return record;
}

std::optional<WordRecord> IndexFiles::RecordAt(std::uint32_t offset) const
{
    if (!m_words || offset < 1 || !m_words->covers(offset, RecordFixedBytes + 1))
        return std::nullopt;
    const QByteArrayView bytes = m_words->bytes();
    const qint64 textStart = static_cast<qint64>(offset) + RecordFixedBytes;
    const qint64 room = std::min<qint64>(MaxWordLength + 1, bytes.size() - textStart);
    const void* end = std::memchr(bytes.data() + textStart, 0, static_cast<std::size_t>(room));
    if (!end)
        return std::nullopt;
    WordRecord record;
    record.offset = offset;
    record.postingOffset = m_words->u32(offset);
    record.wordId = m_words->u32(offset + 4);
    record.pageCount = m_words->u32(offset + 8);
    record.word = bytes.sliced(textStart, static_cast<const char*>(end) - (bytes.data() + textStart));
    return record;
}

std::optional<WordRecord> IndexFiles::FindWord(QByteArrayView word) const
{
    if (!m_available || word.size() > MaxWordLength)
        return std::nullopt;
    std::int32_t h = WordHash(word, m_slotCount);
    for (std::int32_t probes = 0; probes < m_slotCount; ++probes) {
        const std::uint32_t offset = slot(h);
        if (offset == 0)
            return std::nullopt;
        std::optional<WordRecord> record = RecordAt(offset);
        if (record && record->word == word && record->wordId == static_cast<std::uint32_t>(h) && valid(*record))
            return record;
        h = h % m_slotCount + 1;
    }
    return std::nullopt;
}

QByteArrayView IndexFiles::Spelling(std::uint32_t wordId) const
{
    if (!m_available || wordId < 1 || wordId > static_cast<std::uint32_t>(m_slotCount))
        return {};
    const std::uint32_t offset = slot(static_cast<std::int32_t>(wordId));
    if (offset == 0)
        return {};
    const std::optional<WordRecord> record = RecordAt(offset);
    return record && valid(*record) ? record->word : QByteArrayView();
}

void IndexFiles::ReadPages(const WordRecord& record, Fundstellen& pages) const
{
    if (m_available)
        m_postings->ReadPages(record.postingOffset, record.pageCount, pages);
}

std::vector<std::int32_t> IndexFiles::Pages(const WordRecord& record) const
{
    return m_available ? m_postings->Pages(record.postingOffset, record.pageCount) : std::vector<std::int32_t>();
}

std::uint32_t IndexFiles::Token(qint64 t) const
{
    if (!m_available || t < 1 || t > TokenCount())
        return PlainMarker;
    const std::uint32_t token = m_tokens->u24(m_tokenStart + (t - 1) * TokenBytes);
    if (IsMarker(token))
        return token;
    const std::uint32_t id = WordIdOf(token);
    return id >= 1 && id <= static_cast<std::uint32_t>(m_slotCount) ? token : PlainMarker;
}

int IndexFiles::LoadTokens(qint64 first, std::span<std::uint32_t> window, bool ignoreCase) const
{
    if (!m_available || first < 1)
        return 0;
    const qint64 count = std::clamp<qint64>(TokenCount() - first + 1, 0, static_cast<qint64>(window.size()));
    // The token range was checked against the file size at opening.
    const auto* p = reinterpret_cast<const unsigned char*>(m_tokens->bytes().data())
        + (m_tokenStart + (first - 1) * TokenBytes);
    const auto lastSlot = static_cast<std::uint32_t>(m_slotCount);
    const std::uint32_t keep = ignoreCase ? ValueMask : ValueMask | CapitalBit;
    for (qint64 i = 0; i < count; ++i, p += TokenBytes) {
        const std::uint32_t token = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8)
            | (static_cast<std::uint32_t>(p[2]) << 16);
        const std::uint32_t id = token & ValueMask;
        // A word id beyond the hash table reads as the plain marker.
        const bool known = id >= FirstMarker || (id >= 1 && id <= lastSlot);
        window[static_cast<std::size_t>(i)] = known ? token & keep : PlainMarker;
    }
    return static_cast<int>(count);
}

qint64 IndexFiles::FindToken(qint64 first, qint64 last, std::uint32_t target, std::uint32_t mask) const
{
    const qint64 from = std::max<qint64>(first, 1);
    const qint64 to = std::min(last, TokenCount());
    if (!m_available || from > to)
        return last + 1;
    // A word id of the table is read as it is stored, so a stored value that
    // matches is the same token LoadTokens gives; an id outside the table
    // (read as the plain marker there) can never be the target.
    const std::uint32_t id = target & ValueMask;
    if (id < 1 || id > static_cast<std::uint32_t>(m_slotCount) || (mask & ValueMask) != ValueMask)
        return fallbackFind(from, to, last, target, mask);
    // The token range was checked against the file size at opening.
    const auto* bytes = reinterpret_cast<const unsigned char*>(m_tokens->bytes().data()) + m_tokenStart;
    qint64 at = from;
    while (at <= to) {
        const int count = static_cast<int>(std::min<qint64>(to - at + 1, 1 << 30));
        const int found = FindPackedToken(bytes + (at - 1) * TokenBytes, count, target & 0xFFFFFF, mask & 0xFFFFFF);
        if (found < count)
            return at + found;
        at += count;
    }
    return last + 1;
}

QByteArrayView IndexFiles::PackedTokens() const
{
    // The token range was checked against the file size at opening.
    return m_available ? m_tokens->bytes().sliced(m_tokenStart, TokenCount() * TokenBytes) : QByteArrayView();
}

qint64 IndexFiles::fallbackFind(qint64 from, qint64 to, qint64 last, std::uint32_t target, std::uint32_t mask) const
{
    for (qint64 t = from; t <= to; ++t) {
        if ((Token(t) & mask) == target)
            return t;
    }
    return last + 1;
}

std::int32_t IndexFiles::PageOfToken(qint64 t) const
{
    if (!m_available || m_pageCount == 0 || t < m_pageTable.front() || t > TokenCount())
        return 0;
    const auto pagesEnd = m_pageTable.begin() + m_pageCount;
    const auto it = std::upper_bound(m_pageTable.begin(), pagesEnd, static_cast<std::uint64_t>(t),
        [](std::uint64_t value, std::uint32_t entry) { return value < entry; });
    return static_cast<std::int32_t>(it - m_pageTable.begin());
}

std::int32_t IndexFiles::WordNumberOf(qint64 t) const
{
    const std::int32_t page = PageOfToken(t);
    return page == 0 ? 0 : static_cast<std::int32_t>(t - m_pageTable[static_cast<std::size_t>(page) - 1] + 1);
}

qint64 IndexFiles::FirstTokenOfPage(std::int32_t page) const
{
    if (page < 1 || page > m_pageCount)
        return 0;
    return m_pageTable[static_cast<std::size_t>(page) - 1];
}

std::int32_t IndexFiles::TokensOnPage(std::int32_t page) const
{
    if (page < 1 || page > m_pageCount)
        return 0;
    return static_cast<std::int32_t>(
        m_pageTable[static_cast<std::size_t>(page)] - m_pageTable[static_cast<std::size_t>(page) - 1]);
}

}
