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

bool ascending(const std::vector<std::uint32_t>& list, std::size_t from, std::size_t to, std::uint32_t low,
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
    const auto writeList = [&](const std::vector<std::uint32_t>& list) {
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
    QFile file(path);
    if (tokenCount < 0 || slotCount < 0 || !OpenRegularFile(file))
        return nullptr;
    Header header {};
    if (file.read(reinterpret_cast<char*>(&header), sizeof header) != static_cast<qint64>(sizeof header))
        return nullptr;
    const QByteArray digest = keyDigest(key);
    if (std::memcmp(header.magic, Magic, sizeof Magic) != 0 || header.byteOrder != ByteOrder
        || header.tokenCount != static_cast<std::uint32_t>(tokenCount)
        || header.slotCount != static_cast<std::uint32_t>(slotCount)
        || std::memcmp(header.key, digest.constData(), sizeof header.key) != 0)
        return nullptr;
    // The counts must add up to the file's size before anything is allocated.
    const qint64 entries = static_cast<qint64>(header.idCount) * 2 + 1 + header.wordCount + header.markerCount;
    if (header.idCount > header.slotCount || header.wordCount > header.tokenCount
        || header.markerCount > header.tokenCount
        || file.size() != static_cast<qint64>(sizeof header) + entries * 4)
        return nullptr;

    auto result = std::unique_ptr<TokenPositions>(new TokenPositions);
    result->m_tokenCount = tokenCount;
    result->m_slotCount = slotCount;
    // Read in slices, so that a source closed meanwhile need not wait for a large file.
    const auto readList = [&](std::vector<std::uint32_t>& list, std::size_t count) {
        list.resize(count);
        constexpr std::size_t Slice = std::size_t { 1 } << 20;
        for (std::size_t at = 0; at < count; at += Slice) {
            const auto bytes = static_cast<qint64>(std::min(Slice, count - at) * sizeof(std::uint32_t));
            if (stop.stop_requested() || file.read(reinterpret_cast<char*>(list.data() + at), bytes) != bytes)
                return false;
        }
        return true;
    };
    if (!readList(result->m_ids, header.idCount) || !readList(result->m_starts, std::size_t { header.idCount } + 1)
        || !readList(result->m_words, header.wordCount) || !readList(result->m_markers, header.markerCount))
        return nullptr;

    // Every list as Build makes it: ids ascending inside the word table, each
    // word's tokens ascending inside the stream, starts running through the
    // whole word list, markers ascending.
    const auto tokens = static_cast<std::uint32_t>(tokenCount);
    const std::vector<std::uint32_t>& starts = result->m_starts;
    if (!ascending(result->m_ids, 0, result->m_ids.size(), 1, static_cast<std::uint32_t>(slotCount))
        || starts.front() != 0 || starts.back() != header.wordCount
        || !std::is_sorted(starts.begin(), starts.end())
        || !ascending(result->m_markers, 0, result->m_markers.size(), 1, tokens))
        return nullptr;
    for (std::size_t k = 0; k < result->m_ids.size(); ++k) {
        if (starts[k + 1] - starts[k] < MinListed || !ascending(result->m_words, starts[k], starts[k + 1], 1, tokens))
            return nullptr;
    }
    return result;
}

}
