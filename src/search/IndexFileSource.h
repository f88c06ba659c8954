#pragma once

#include "search/IDs.h"
#include "search/IndexFiles.h"
#include "search/IndexSource.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace folianto {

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
    void ReadPages(const IndexWordEntry& entry, Fundstellen& pages) const override;
    int ReadTokens(int first, std::span<std::uint32_t> out) const override;
    QByteArray Spelling(std::uint32_t wordId) const override;
    bool HasRegionTable() const override { return m_kinds.has_value(); }
    std::optional<IndexRegion> FindRegion(int kind, int page, int wordNumber) const override;

private:
    IndexFiles m_files;
    std::optional<IDs> m_kinds;
};

}
