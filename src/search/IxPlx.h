#pragma once

#include "search/MappedFile.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace folianto {

class Fundstellen;

// An index file that may begin with the 32-byte header of the series (magic
// and format version).
class CustomIxFile
{
public:
    explicit CustomIxFile(QString fileName);
    virtual ~CustomIxFile() = default;
    CustomIxFile(const CustomIxFile&) = delete;
    CustomIxFile& operator=(const CustomIxFile&) = delete;

    const QString& FileName() const { return m_fileName; }
    std::int32_t Version() const { return m_version; }
    bool IsOpen() const { return m_file.has_value(); }

    // False when the file is missing or does not pass its checks; it is then closed.
    virtual bool Open();
    void Close() { m_file.reset(); }

protected:
    const MappedFile& file() const { return *m_file; }
    bool hasMagic() const { return m_hasMagic; }

private:
    QString m_fileName;
    std::int32_t m_version = 0;
    bool m_hasMagic = false;
    std::optional<MappedFile> m_file;
};

// The posting file: for every word the ascending list of its screen pages.
class IxPlx : public CustomIxFile
{
public:
    using CustomIxFile::CustomIxFile;

    // Also refuses a second header block that is short and a width code above 3.
    bool Open() override;

    // Entry width code: entries are EntryWidth() + 1 bytes long.
    std::uint8_t EntryWidth() const { return m_entryWidth; }
    int EntryBytes() const { return m_entryWidth + 1; }
    // Where posting lists may start: past the header blocks.
    qint64 DataStart() const;
    qint64 Size() const { return IsOpen() ? file().size() : 0; }
    // Whether `count` entries at `offset` lie inside the file.
    bool ListFits(std::uint32_t offset, std::uint32_t count) const;

    // Adds the pages of one posting list that lie in the set's range; the
    // reading stops at the first page past the range. A list that does not
    // fit the file adds nothing.
    void ReadPages(std::uint32_t offset, std::uint32_t count, Fundstellen& pages) const;
    // The whole list, for tools and tests.
    std::vector<std::int32_t> Pages(std::uint32_t offset, std::uint32_t count) const;

private:
    std::uint32_t entry(qint64 position) const;

    std::uint8_t m_entryWidth = 3;
};

}
