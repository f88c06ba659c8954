/*
 * Reads screen pages from the page text file: the header and offset table are read once on
 * opening, and each ReadPage seeks to a record's offset and reads its header and then its text.
 * Two header forms are accepted: a bare page count with the table at byte 4 (version 1), or the
 * magic number, a version and a count with the table at byte 12. Version 1 records have a two-byte
 * header holding only the length and take default capacities; other versions add two capacity
 * fields for a six-byte header.
 */
#include "volume/SeitenStream.h"

#include "volume/PageTokens.h"

#include <QtEndian>

namespace folianto {

PageRecord PageRecord::Empty()
{
    PageRecord record;
    // The length of 1 matches the single end-of-page byte of the text.
    record.length = 1;
    record.text = QByteArray(1, static_cast<char>(Token::EndOfPage));
    return record;
}

SeitenStream::SeitenStream(const QString& fileName)
    : m_fileName(fileName)
{
    // An empty name leaves the stream closed without touching the file system.
    if (!fileName.isEmpty())
        open(IntelliStream::OpenFile(fileName));
}

SeitenStream::SeitenStream(std::unique_ptr<IntelliStream> stream)
{
    open(std::move(stream));
}

SeitenStream::~SeitenStream() = default;

namespace {

struct StreamHeader
{
    // The defaults describe the old form: the count alone, table at byte 4.
    std::int32_t count = 0;
    int version = 1;
    qint64 tableStart = 4;
};

// The header of either format, accepted only when the offset table it
// announces lies within the file.
std::optional<StreamHeader> readHeader(IntelliStream& stream)
{
    const std::optional<std::int32_t> first = stream.ReadInteger();
    if (!first)
        return std::nullopt;
    StreamHeader header;
    header.count = *first;
    // A first integer equal to Magic switches to the longer header; any other value is itself the
    // page count.
    if (*first == SeitenStream::Magic) {
        const std::optional<std::int32_t> storedVersion = stream.ReadInteger();
        const std::optional<std::int32_t> storedCount = stream.ReadInteger();
        if (!storedVersion || !storedCount || *storedVersion < 1)
            return std::nullopt;
        header.version = *storedVersion;
        header.count = *storedCount;
        header.tableStart = 12;
    }
    // Computed in 64 bits so a huge count cannot overflow: 1000 pages with the table at 12 need a
    // file of at least 4012 bytes.
    if (header.count < 0 || header.tableStart + 4 * static_cast<qint64>(header.count) > stream.size())
        return std::nullopt;
    return header;
}

}

int SeitenStream::StoredPageCount(const QString& fileName)
{
    const std::unique_ptr<IntelliStream> stream = fileName.isEmpty() ? nullptr : IntelliStream::OpenFile(fileName);
    if (!stream)
        return 0;
    const std::optional<StreamHeader> header = readHeader(*stream);
    return header ? header->count : 0;
}

void SeitenStream::open(std::unique_ptr<IntelliStream> stream)
{
    if (!stream)
        return;
    const std::optional<StreamHeader> header = readHeader(*stream);
    if (!header)
        return;
    const std::int32_t count = header->count;
    QByteArray table;
    // The offsets themselves are not checked here; a bad one makes the seek or read in ReadPage
    // fail.
    if (!stream->seek(header->tableStart) || !stream->ReadBytes(4 * static_cast<qint64>(count), table))
        return;
    m_offsets.resize(static_cast<std::size_t>(count));
    // Entry i holds the offset of page i + 1.
    for (std::int32_t i = 0; i < count; ++i)
        m_offsets[static_cast<std::size_t>(i)] = qFromLittleEndian<std::int32_t>(table.constData() + 4 * i);
    m_pageCount = count;
    m_formatVersion = header->version;
    m_file = std::move(stream);
    // State is set only after every read succeeded, so a failure leaves the stream closed.
    m_isOpen = true;
}

bool SeitenStream::ReadPage(int page, PageRecord& record)
{
    // Out-of-range pages are not read failures, hence true.
    if (!m_isOpen || page < 1 || page > m_pageCount) {
        record = PageRecord::Empty();
        return true;
    }
    const qint64 offset = m_offsets[static_cast<std::size_t>(page - 1)];
    const bool oldFormat = m_formatVersion == 1;
    // One read for the header, one for the text.
    const qint64 headerSize = oldFormat ? 2 : 6;
    if (!m_file->seek(offset) || !m_file->ReadBytes(headerSize, m_header)) {
        record = PageRecord::Empty();
        return false;
    }
    // Field 0 is the text length, 1 the atom capacity and 2 the word capacity; fields 1 and 2 are
    // read only from the six-byte header.
    const auto field = [this](int i) { return qFromLittleEndian<std::uint16_t>(m_header.constData() + 2 * i); };
    const std::uint16_t length = field(0);
    if (!m_file->ReadBytes(length, record.text)) {
        record = PageRecord::Empty();
        return false;
    }
    record.length = length;
    record.atomCapacity = oldFormat ? PageRecord::DefaultAtomCapacity : field(1);
    record.wordCapacity = oldFormat ? PageRecord::DefaultWordCapacity : field(2);
    return true;
}

}
