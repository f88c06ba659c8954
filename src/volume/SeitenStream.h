#pragma once

#include "volume/IntelliStream.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace folianto {

// One screen page as stored: its header and its token text.
struct PageRecord
{
    static constexpr std::uint16_t DefaultAtomCapacity = 800;
    static constexpr std::uint16_t DefaultWordCapacity = 400;

    std::uint16_t length = 0;
    std::uint16_t atomCapacity = DefaultAtomCapacity;
    std::uint16_t wordCapacity = DefaultWordCapacity;
    QByteArray text; // exactly `length` bytes

    // The page shown for page 0, pages past the end and unreadable records: one end-of-page token.
    static PageRecord Empty();
};

// The page text file "Data/Text.dki" of a volume: a header, a table of record
// offsets and one record per screen page. Everything read from the file is
// checked against its size; a damaged file leaves the stream closed, a damaged
// record reads as the empty page.
class SeitenStream
{
public:
    static constexpr std::int32_t Magic = 1647820;

    // Opens the file; never fails, but may stay closed.
    explicit SeitenStream(const QString& fileName);
    explicit SeitenStream(std::unique_ptr<IntelliStream> stream);
    ~SeitenStream();

    // The page count stored in the file's header, read without its offset
    // table: what PageCount() gives once opened, 0 for a missing or damaged file.
    static int StoredPageCount(const QString& fileName);

    bool IsOpen() const { return m_isOpen; }
    int PageCount() const { return m_isOpen ? m_pageCount : 0; }
    int FormatVersion() const { return m_formatVersion; }
    const QString& FileName() const { return m_fileName; }

    // Fills `record` with page `page` (1..PageCount). Page 0, pages past the
    // end, a closed stream and a record that does not fit the file give the
    // empty page; the result is false only for the last case.
    bool ReadPage(int page, PageRecord& record);

private:
    void open(std::unique_ptr<IntelliStream> stream);

    QString m_fileName;
    std::unique_ptr<IntelliStream> m_file;
    std::vector<std::int32_t> m_offsets;
    QByteArray m_header; // reused for every record header
    int m_pageCount = 0;
    int m_formatVersion = 1;
    bool m_isOpen = false;
};

}
