/*
 * Loads the sigla of a volume on first use, from a binary "sigel.lib" when the data folder has one
 * and otherwise from a plain "sigel.dat" with one name per line, and maps a siglum plus book page
 * to a screen page. The binary form keeps the file mapped and answers by binary search in the
 * siglum's sorted locator table; the plain form only supplies names and answers through the links
 * table. Names are held sorted by their lowered form, so lookup by name ignores case.
 */
#include "volume/Sigels.h"

#include "app/Cp1252.h"
#include "app/RegularFile.h"
#include "volume/Links.h"
#include "volume/VolumeFolder.h"

#include <QFile>

#include <algorithm>

namespace folianto {

Sigels::Sigels(QString dataFolder, Links* links)
    : m_dataFolder(std::move(dataFolder))
    , m_links(links)
{
}

bool Sigels::EnsureLoaded()
{
    // State 0 means not yet tried, 1 loaded, 2 failed; a failure is remembered, so the folder is
    // not searched again.
    if (m_loadState == 0) {
        const VolumeFolder folder(m_dataFolder);
        const std::optional<QString> lib = folder.find(u"sigel.lib");
        m_binary = lib.has_value();
        const bool ok = m_binary ? loadBinary(*lib) : loadPlain(folder.find(u"sigel.dat").value_or(QString()));
        if (!ok) {
            // A failed load drops the mapping and any names, so no half-read state is used later.
            m_file.reset();
            m_sigla.clear();
        }
        m_loadState = ok ? 1 : 2;
    }
    return m_loadState == 1;
}

bool Sigels::loadBinary(const QString& path)
{
    m_file = MappedFile::Open(path);
    // The 32-byte header holds the magic at 0, the name count at 8 and the shift at 18.
    if (!m_file || !m_file->covers(0, 32) || m_file->u32(0) != Magic)
        return false;
    const std::uint32_t n = m_file->u32(8);
    const std::uint16_t shift = m_file->u16(18);
    // A stored shift of 0 means 18; above 31 is refused because `1u << m_shift` must stay within
    // 32 bits.
    m_shift = shift == 0 ? 18 : shift;
    if (m_shift > 31)
        return false;
    qint64 at = 32;
    std::vector<Siglum> sigla;
    for (std::uint32_t i = 0; i < n; ++i) {
        // Each name is a length byte and that many bytes; both are checked to lie in the file
        // before reading.
        if (!m_file->covers(at, 1) || !m_file->covers(at + 1, m_file->u8(at)))
            return false;
        sigla.push_back({ m_file->bytes().sliced(at + 1, m_file->u8(at)).toByteArray(), {}, 0, 0 });
        at += 1 + m_file->u8(at);
    }
    for (Siglum& s : sigla) {
        if (!m_file->covers(at, 8))
            return false;
        s.offset = m_file->u32(at);
        // Only the low 16 bits of the second word give the entry count: 0x00030005 gives 5.
        s.count = m_file->u32(at + 4) & 0xFFFF;
        at += 8;
    }
    // Each name keeps its own locator, whatever the order of the file.
    keepSorted(std::move(sigla));
    return true;
}

bool Sigels::loadPlain(const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || !OpenRegularFile(file))
        return false;
    // Every line becomes a name, including an empty last one when the file ends in a newline;
    // ListNames skips empty names.
    QList<QByteArray> lines = file.readAll().split('\n');
    std::vector<Siglum> sigla;
    sigla.reserve(static_cast<std::size_t>(lines.size()));
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        sigla.push_back({ std::move(line), {}, 0, 0 });
    }
    keepSorted(std::move(sigla));
    return true;
}

// Sorted by name without case; of a name that occurs twice the first is kept.
// Each name is lowered once here, not in every comparison and every lookup.
void Sigels::keepSorted(std::vector<Siglum> sigla)
{
    for (Siglum& s : sigla)
        s.key = Cp1252Lower(s.name);
    std::stable_sort(sigla.begin(), sigla.end(), [](const Siglum& a, const Siglum& b) { return a.key < b.key; });
    for (Siglum& s : sigla) {
        if (m_sigla.isEmpty() || m_sigla.back().key != s.key)
            m_sigla.append(std::move(s));
    }
}

bool Sigels::HasBookPages()
{
    return EnsureLoaded() && !m_sigla.isEmpty();
}

QList<QByteArray> Sigels::ListNames()
{
    QList<QByteArray> names;
    if (EnsureLoaded()) {
        for (const Siglum& s : m_sigla) {
            if (!s.name.isEmpty())
                names.append(s.name);
        }
    }
    return names;
}

int Sigels::find(QByteArrayView name) const
{
    const QByteArray wanted = Cp1252Lower(name);
    const auto at = std::lower_bound(m_sigla.cbegin(), m_sigla.cend(), wanted,
        [](const Siglum& s, const QByteArray& key) { return s.key < key; });
    return at != m_sigla.cend() && at->key == wanted ? static_cast<int>(at - m_sigla.cbegin()) : -1;
}

Sigels::Result Sigels::BookPageToScreenPage(QByteArrayView siglum, std::uint16_t bookPage)
{
    Result result;
    if (!EnsureLoaded())
        return result;
    if (!m_binary) {
        // Without a links table the plain form has no way to answer.
        if (!m_links)
            return result;
        const QByteArray number = QByteArray::number(bookPage);
        // Tried as siglum plus number, then with an "S" between: "AB" and page 12 give "AB12",
        // then "ABS12".
        std::optional<std::int32_t> page = m_links->Lookup(Links::Normalise(siglum.toByteArray() + number));
        if (!page)
            page = m_links->Lookup(Links::Normalise(siglum.toByteArray() + "S" + number));
        result.screenPage = page.value_or(0);
        return result;
    }
    result.index = find(siglum);
    if (result.index < 0)
        return result;
    const Siglum& s = m_sigla[result.index];
    // The whole locator table is checked to lie in the file before any entry is read.
    if (!m_file->covers(s.offset, 4 * static_cast<qint64>(s.count)))
        return result;
    // Each entry packs the book page above the shift and the screen page below it: with shift 18,
    // (7 << 18) | 345 is book page 7, screen page 345.
    const std::uint32_t mask = (1u << m_shift) - 1;
    const auto bookOf = [&](std::uint32_t i) {
        return static_cast<std::uint16_t>(m_file->u32(s.offset + 4 * static_cast<qint64>(i)) >> m_shift);
    };
    // The first entry with the book page: entries are sorted by book page.
    std::uint32_t lo = 0;
    std::uint32_t hi = s.count;
    while (lo < hi) {
        const std::uint32_t mid = lo + (hi - lo) / 2;
        if (bookOf(mid) < bookPage)
            lo = mid + 1;
        else
            hi = mid;
    }
    // When no entry has the book page, the screen page stays 0 while the siglum's index is still
    // set.
    if (lo < s.count && bookOf(lo) == bookPage)
        result.screenPage = static_cast<std::int32_t>(m_file->u32(s.offset + 4 * static_cast<qint64>(lo)) & mask);
    return result;
}

}
