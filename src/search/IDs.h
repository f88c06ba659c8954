#pragma once

#include "search/IndexFormat.h"
#include "search/MappedFile.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>

namespace folianto {

class VolumeFolder;

// One region of the region file: first and last index position, packed.
struct Region
{
    std::uint32_t start = 0;
    std::uint32_t end = 0;
};

// The identifier table: the region kinds a volume declares, listed for the
// search panel, and the regions of each kind from the index's region file.
class IDs
{
public:
    static constexpr std::uint8_t NoKind = 255;

    explicit IDs(bool widePositions);

    bool WidePositions() const { return m_widePositions; }
    const QStringList& Kinds() const { return m_kinds; }

    // Keeps the kind list; maps base + ".set" when it exists and passes its
    // checks (header complete, every kind's entries inside the file).
    void LoadRegions(const VolumeFolder& folder, const QString& base, const QStringList& kinds);
    void LoadRegionFile(const QString& path, const QStringList& kinds);
    void CloseRegions();
    bool HasRegionFile() const { return m_regions.has_value(); }

    // The region of kind k that holds the index position (page, word number).
    // Remembers the region found, so that a run of positions in one region
    // reads the file once.
    std::optional<Region> FindRegion(std::uint8_t kind, std::int32_t page, std::int32_t wordNumber);
    // The same without the cache, safe for several threads at once.
    std::optional<Region> LookupRegion(std::uint8_t kind, std::int32_t page, std::int32_t wordNumber) const;

    // Fills `strings` for a list box and returns the base number for KindOf().
    int ListKinds(bool withDisplay, const QString& name, QStringList& strings) const;
    static std::uint8_t KindOf(int base, int position);

    // The texts of one kind entry (cut to 80 characters) and its level.
    static int Level(const QString& entry);
    static QString DisplayText(const QString& entry);
    static QString KeyText(const QString& entry);
    // Leading blanks widened to three for a list box, and back.
    static QString ListBoxForm(const QString& text);
    static QString FromListBoxForm(const QString& text);

private:
    enum class Place { Before, Inside, After };
    Place compare(std::int32_t page, std::int32_t wordNumber, Region region) const;

    bool m_widePositions;
    std::optional<MappedFile> m_regions;
    std::array<std::uint32_t, IndexFormat::RegionKinds> m_first {};
    std::array<std::uint32_t, IndexFormat::RegionKinds> m_last {};
    Region m_cachedRange;
    std::uint8_t m_cachedKind = NoKind;
    QStringList m_kinds;
};

}
