// The word positions cache file of a volume's index, which lives in the
// user's cache folder where anything may change it. The input is the file;
// its key field is set to the digest of this harness's key and the token and
// slot counts are taken from its own header, so that the fuzzer reaches the
// lists behind those checks. A file that loads must answer every question
// inside its lists, and save to the very same bytes.
#include "search/TokenPositions.h"

#include "FuzzSupport.h"

#include <QCryptographicHash>
#include <QFile>

#include <cstdlib>
#include <cstring>
#include <limits>

using namespace folianto;

namespace {

constexpr qsizetype CountsAt = 12; // after the magic and the byte order mark
constexpr qsizetype KeyAt = 32;
constexpr qsizetype HeaderSize = 52;

std::uint32_t u32At(const QByteArray& bytes, qsizetype at)
{
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.constData() + at, sizeof value);
    return value;
}

void walk(const TokenPositions& positions)
{
    const auto tokens = static_cast<std::uint32_t>(positions.TokenCount());
    const auto lastId = static_cast<std::uint32_t>(std::min(positions.SlotCount(), 4096));
    for (std::uint32_t id = 0; id <= lastId + 1; ++id) {
        const std::span<const std::uint32_t> list = positions.Of(id);
        if (positions.Listed(id) != !list.empty())
            std::abort();
        PositionCursor cursor(list);
        for (std::uint32_t token : list) {
            if (token < 1 || token > tokens || list[cursor.Seek(token)] != token)
                std::abort();
        }
        cursor.Seek(1);
        cursor.Seek(tokens + 1);
    }
    for (std::uint32_t marker : positions.Markers()) {
        if (positions.MarkerFree(static_cast<int>(marker), static_cast<int>(marker)))
            std::abort();
    }
    positions.MarkerFree(0, std::numeric_limits<int>::max());
    positions.MarkerFree(positions.TokenCount(), 1);
    positions.ByteSize();
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QByteArray key("fuzz key");
    static const QByteArray digest = QCryptographicHash::hash(key, QCryptographicHash::Sha1);
    static const QString path = fuzz::ScratchFile(QStringLiteral("positions"));
    static const QString saved = fuzz::ScratchFile(QStringLiteral("positions-saved"));

    QByteArray file = fuzz::Bytes(data, size);
    int tokenCount = 0;
    int slotCount = 0;
    if (file.size() >= HeaderSize) {
        file.replace(KeyAt, digest.size(), digest);
        tokenCount = static_cast<int>(u32At(file, CountsAt));
        slotCount = static_cast<int>(u32At(file, CountsAt + 4));
    }
    fuzz::Overwrite(path, file);
    const std::unique_ptr<TokenPositions> positions = TokenPositions::Load(path, key, tokenCount, slotCount);
    if (!positions)
        return 0;
    walk(*positions);
    if (!positions->Save(saved, key))
        std::abort();
    QFile written(saved);
    if (!written.open(QIODevice::ReadOnly) || written.readAll() != file)
        std::abort();
    return 0;
}
