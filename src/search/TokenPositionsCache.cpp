// The word positions kept in a cache file, so that a volume opened again
// need not read its whole token stream once more. The file is a header and
// the four lists as they are held in memory; everything in it is checked on
// loading, and a file that fails is simply not used (the positions are built
// again): the cache can cost time, never a result.
#include "app/RegularFile.h"
#include "app/SafeFileWriter.h"
#include "search/TokenPositions.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace folianto {

namespace {

constexpr char Magic[8] = { 'F', 'T', 'P', 'O', 'S', '0', '0', '1' };
constexpr std::uint32_t ByteOrder = 0x01020304;

struct Header
{
    char magic[8];
    std::uint32_t byteOrder;
    std::uint32_t tokenCount;
    std::uint32_t slotCount;
    std::uint32_t idCount;
    std::uint32_t wordCount;
    std::uint32_t markerCount;
    unsigned char key[20]; // SHA-1 of what the positions were built from
};

QByteArray keyDigest(QByteArrayView key)
{
    return QCryptographicHash::hash(key, QCryptographicHash::Sha1);
}

bool ascending(std::span<const std::uint32_t> list, std::size_t from, std::size_t to, std::uint32_t low,
    std::uint32_t high)
{
    for (std::size_t i = from; i < to; ++i) {
        if (list[i] < low || list[i] > high || (i > from && list[i] <= list[i - 1]))
            return false;
    }
    return true;
}

}

bool TokenPositions::Save(const QString& path, QByteArrayView key) const
{
    Header header {};
    std::memcpy(header.magic, Magic, sizeof Magic);
    header.byteOrder = ByteOrder;
    header.tokenCount = static_cast<std::uint32_t>(m_tokenCount);
    header.slotCount = static_cast<std::uint32_t>(m_slotCount);
    header.idCount = static_cast<std::uint32_t>(m_ids.size());
    header.wordCount = static_cast<std::uint32_t>(m_words.size());
    header.markerCount = static_cast<std::uint32_t>(m_markers.size());
    const QByteArray digest = keyDigest(key);
    std::memcpy(header.key, digest.constData(), sizeof header.key);

    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    SafeFileWriter file(path);
    if (!file.Open())
        return false;
    const auto write = [&](const void* data, std::size_t bytes) {
        return file.Write(QByteArrayView(static_cast<const char*>(data), static_cast<qsizetype>(bytes)));
    };
    const auto writeList = [&](std::span<const std::uint32_t> list) {
        return write(list.data(), list.size() * sizeof(std::uint32_t));
    };
    if (!write(&header, sizeof header) || !writeList(m_ids) || !writeList(m_starts) || !writeList(m_words)
        || !writeList(m_markers))
        return false;
    return file.Commit();
}

std::unique_ptr<TokenPositions> TokenPositions::Load(
    const QString& path, QByteArrayView key, int tokenCount, int slotCount, std::stop_token stop)
{
    auto file = std::make_unique<QFile>(path);
    if (tokenCount < 0 || slotCount < 0 || !OpenRegularFile(*file))
        return nullptr;
    Header header {};
    if (file->read(reinterpret_cast<char*>(&header), sizeof header) != static_cast<qint64>(sizeof header))
        return nullptr;
    const QByteArray digest = keyDigest(key);
    if (std::memcmp(header.magic, Magic, sizeof Magic) != 0 || header.byteOrder != ByteOrder
        || header.tokenCount != static_cast<std::uint32_t>(tokenCount)
        || header.slotCount != static_cast<std::uint32_t>(slotCount)
        || std::memcmp(header.key, digest.constData(), sizeof header.key) != 0)
        return nullptr;
    // The counts must add up to the file's size before anything is mapped.
    const qint64 entries = static_cast<qint64>(header.idCount) * 2 + 1 + header.wordCount + header.markerCount;
    const qint64 size = static_cast<qint64>(sizeof header) + entries * 4;
    if (header.idCount > header.slotCount || header.wordCount > header.tokenCount
        || header.markerCount > header.tokenCount || file->size() != size)
        return nullptr;

    // The lists are used where they lie in the file: its pages are shared by
    // every program that reads it and stay in the system's cache over a
    // restart. The writer only ever replaces the file (a new one renamed over
    // it), so the mapped one never changes under us.
    const uchar* mapped = file->map(0, size);
    if (!mapped)
        return nullptr;
    const auto* lists = reinterpret_cast<const std::uint32_t*>(mapped + sizeof header);
    static_assert(sizeof(Header) % alignof(std::uint32_t) == 0);
    auto result = std::unique_ptr<TokenPositions>(new TokenPositions);
    result->m_tokenCount = tokenCount;
    result->m_slotCount = slotCount;
    const std::span<const std::uint32_t> all(lists, static_cast<std::size_t>(entries));
    std::size_t at = 0;
    const auto take = [&](std::size_t count) {
        const std::span<const std::uint32_t> list = all.subspan(at, count);
        at += count;
        return list;
    };
    result->m_ids = take(header.idCount);
    result->m_starts = take(std::size_t { header.idCount } + 1);
    result->m_words = take(header.wordCount);
    result->m_markers = take(header.markerCount);
    result->m_file = std::move(file);

    // Every list as Build makes it: ids ascending inside the word table, each
    // word's tokens ascending inside the stream, starts running through the
    // whole word list, markers ascending. A source closed meanwhile stops the
    // checks (and with them the reading of a large file).
    const auto tokens = static_cast<std::uint32_t>(tokenCount);
    const std::span<const std::uint32_t> starts = result->m_starts;
    if (!ascending(result->m_ids, 0, result->m_ids.size(), 1, static_cast<std::uint32_t>(slotCount))
        || starts.front() != 0 || starts.back() != header.wordCount
        || !std::is_sorted(starts.begin(), starts.end())
        || !ascending(result->m_markers, 0, result->m_markers.size(), 1, tokens))
        return nullptr;
    for (std::size_t k = 0; k < result->m_ids.size(); ++k) {
        if ((k % 1024 == 0 && stop.stop_requested()) || starts[k + 1] - starts[k] < MinListed
            || !ascending(result->m_words, starts[k], starts[k + 1], 1, tokens))
            return nullptr;
    }
    return result;
}

}
