/*
 * Answers which region of a kind holds an index position by reading a memory-mapped region file.
 * It also shapes the kind entries for the search panel's list boxes. LoadRegionFile checks the
 * file's header and each kind's span of entries before keeping the map. LookupRegion
 * binary-searches a kind's fixed 8-byte entries, and FindRegion puts a one-region cache in front
 * of it. A kind entry carries its level as leading blanks and may split into "key|display" at its
 * first bar.
 */
#include "search/IDs.h"

#include "volume/VolumeFolder.h"

namespace folianto {

using namespace IndexFormat;

namespace {

// Kind entry texts are cut to this many characters.
constexpr int MaxText = 80;

int leadingBlanks(const QString& text)
{
    int n = 0;
    while (n < text.size() && text[n] == QLatin1Char(' '))
        ++n;
    return n;
}

}

IDs::IDs(bool widePositions)
    : m_widePositions(widePositions)
{
}

void IDs::LoadRegions(const VolumeFolder& folder, const QString& base, const QStringList& kinds)
{
    // LoadRegionFile keeps the kind list even when no region file is mapped.
    LoadRegionFile(folder.find(QString(base + QStringLiteral(".set"))).value_or(QString()), kinds);
}

void IDs::LoadRegionFile(const QString& path, const QStringList& kinds)
{
    // Closing first means a failed load leaves no map and no cached region behind.
    CloseRegions();
    m_kinds = kinds;
    std::optional<MappedFile> file = MappedFile::Open(path);
    if (!file || !file->covers(0, RegionHeaderBytes))
        return;
    for (int k = 0; k < RegionKinds; ++k) {
        // Each kind has two 32-bit byte offsets, its first and last entry: kind 0 at bytes 12 and
        // 16, kind 1 at 20 and 24.
        const std::uint32_t first = file->u32(12 + 8 * k);
        const std::uint32_t last = file->u32(16 + 8 * k);
        // A first offset of 0 marks a kind with no regions.
        if (first == 0) {
            m_first[static_cast<std::size_t>(k)] = m_last[static_cast<std::size_t>(k)] = 0;
            continue;
        }
        // The entries of a kind are whole 8-byte entries after the header.
        if (first < RegionHeaderBytes || last < first || (first - RegionHeaderBytes) % RegionEntryBytes != 0
            || (last - first) % RegionEntryBytes != 0 || !file->covers(last, RegionEntryBytes))
            return;
        m_first[static_cast<std::size_t>(k)] = first;
        m_last[static_cast<std::size_t>(k)] = last;
    }
    m_regions = std::move(file);
}

void IDs::CloseRegions()
{
    m_regions.reset();
    m_first.fill(0);
    m_last.fill(0);
    m_cachedKind = NoKind;
    m_cachedRange = {};
}

IDs::Place IDs::compare(std::int32_t page, std::int32_t wordNumber, Region region) const
{
    const Position start = Unpack(region.start, m_widePositions);
    const Position end = Unpack(region.end, m_widePositions);
    // Positions compare by page, then word number, and both ends of a region are inclusive.
    if (page < start.page || (page == start.page && wordNumber < start.wordNumber))
        return Place::Before;
    if (page > end.page || (page == end.page && wordNumber > end.wordNumber))
        return Place::After;
    return Place::Inside;
}

std::optional<Region> IDs::FindRegion(std::uint8_t kind, std::int32_t page, std::int32_t wordNumber)
{
    if (!m_regions || kind >= RegionKinds)
        return std::nullopt;
    // The cache answers only for the same kind and a position inside the cached region; any other
    // case falls through to the binary search.
    if (kind == m_cachedKind && compare(page, wordNumber, m_cachedRange) == Place::Inside)
        return m_cachedRange;
    const std::optional<Region> region = LookupRegion(kind, page, wordNumber);
    if (region) {
        m_cachedRange = *region;
        m_cachedKind = kind;
    }
    return region;
}

std::optional<Region> IDs::LookupRegion(std::uint8_t kind, std::int32_t page, std::int32_t wordNumber) const
{
    if (!m_regions || kind >= RegionKinds)
        return std::nullopt;
    // lo and hi are byte offsets of entries, not entry numbers; they are 64-bit so that hi = mid -
    // 8 below the first entry cannot wrap around.
    qint64 lo = m_first[kind];
    qint64 hi = m_last[kind];
    if (lo == 0)
        return std::nullopt;
    while (lo <= hi) {
        // Half the span, rounded down to whole 8-byte entries: lo 100 and hi 124 give mid 108, so
        // mid stays on an entry boundary.
        const qint64 mid = lo + ((hi - lo) / 16) * 8;
        // The search relies on a kind's entries being sorted by position and not overlapping.
        const Region region { m_regions->u32(mid), m_regions->u32(mid + 4) };
        switch (compare(page, wordNumber, region)) {
        case Place::Inside:
            return region;
        case Place::After:
            lo = mid + RegionEntryBytes;
            break;
        case Place::Before:
            hi = mid - RegionEntryBytes;
            break;
        }
    }
    return std::nullopt;
}

int IDs::Level(const QString& entry)
{
    return leadingBlanks(entry);
}

QString IDs::DisplayText(const QString& entry)
{
    // The display part keeps the entry's indent but drops the key: "  A1|Intro" gives "  Intro";
    // an entry without a bar is shown whole.
    const qsizetype bar = entry.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return entry.left(MaxText);
    return (QString(Level(entry), QLatin1Char(' ')) + entry.mid(bar + 1)).left(MaxText);
}

QString IDs::KeyText(const QString& entry)
{
    const qsizetype bar = entry.indexOf(QLatin1Char('|'));
    // The key is the text before the bar, with its indent.
    return (bar < 0 ? entry : entry.left(bar)).left(MaxText);
}

QString IDs::ListBoxForm(const QString& text)
{
    const int blanks = leadingBlanks(text);
    // Each leading blank becomes three: two blanks become six.
    return QString(blanks * 3, QLatin1Char(' ')) + text.mid(blanks);
}

QString IDs::FromListBoxForm(const QString& text)
{
    const int blanks = leadingBlanks(text);
    // Six blanks give back two; blanks that are not a multiple of three count one each, so seven
    // give 2 + 1 = 3.
    return QString(blanks / 3 + blanks % 3, QLatin1Char(' ')) + text.mid(blanks);
}

int IDs::ListKinds(bool withDisplay, const QString& name, QStringList& strings) const
{
    strings.clear();
    int base = -1;
    // With no name, all kinds are listed only for display, with base 0; without display, the list
    // stays empty and base stays -1.
    if (name.isEmpty()) {
        if (withDisplay) {
            base = 0;
            for (const QString& entry : m_kinds)
                strings.append(ListBoxForm(DisplayText(entry)));
        }
    } else {
        const QString wanted = name.left(MaxText);
        for (qsizetype i = 0; i < m_kinds.size(); ++i) {
            if (DisplayText(m_kinds[i]) != wanted)
                continue;
            // The entries listed follow the named kind directly in m_kinds, so base + list
            // position is the listed entry's own index there.
            base = static_cast<int>(i) + 1;
            const int level = Level(m_kinds[i]);
            // Listing stops at the first entry whose level is not deeper than the named kind's, so
            // only its nested entries are shown.
            for (qsizetype j = i + 1; j < m_kinds.size() && Level(m_kinds[j]) > level; ++j)
                strings.append(ListBoxForm(withDisplay ? DisplayText(m_kinds[j]) : KeyText(m_kinds[j])));
            break;
        }
    }
    // Every list ends with a single blank entry, even when nothing matched.
    strings.append(QStringLiteral(" "));
    return base;
}

std::uint8_t IDs::KindOf(int base, int position)
{
    if (base < 0 || position < 0)
        return NoKind;
    // A negative base (no match) or position gives NoKind; otherwise base 3 with position 2 gives
    // kind 5.
    return static_cast<std::uint8_t>((base + position) % 256);
}

}
