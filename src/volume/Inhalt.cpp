#include "volume/Inhalt.h"

#include "app/RegularFile.h"
#include "search/Fundstellen.h"
#include "volume/Unicode.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <limits>

namespace folianto {

namespace {

// Contents files of real volumes are a few megabytes; far larger is no contents file.
constexpr qint64 MaxFileSize = qint64(1) << 28;

// No page set of the program reaches beyond this page, so no map needs to either.
constexpr std::int32_t MaxPage = Fundstellen::MaxPage;

std::optional<QByteArray> readWhole(const std::optional<QString>& path)
{
    if (!path || !QFileInfo(*path).isFile())
        return std::nullopt;
    QFile file(*path);
    if (!OpenRegularFile(file) || file.size() > MaxFileSize)
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (bytes.size() != file.size())
        return std::nullopt;
    return bytes;
}

struct Line
{
    qsizetype start;
    qsizetype end;
};

// Splits at CR LF, LF LF, a single CR or a single LF; CR CR ends two lines.
// A last line without a line end counts when it is not empty.
std::vector<Line> splitLines(QByteArrayView text)
{
    std::vector<Line> lines;
    const char* data = text.data();
    const qsizetype size = text.size();
    qsizetype pos = 0;
    while (pos < size) {
        qsizetype end = pos;
        while (end < size && data[end] != '\r' && data[end] != '\n')
            ++end;
        lines.push_back({ pos, end });
        if (end >= size)
            break;
        pos = end + 1;
        if (pos < size && data[pos] == '\n')
            ++pos;
    }
    return lines;
}

// Block 4 of "Tree.dka": the start pages. Nothing when the blocks do not fit the file.
std::optional<std::vector<std::int32_t>> readStartPages(QByteArrayView dka, int width)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(dka.data());
    const qint64 size = dka.size();
    qint64 pos = 0;
    auto readCount = [&](qint64& count) {
        if (pos + width > size)
            return false;
        count = bytes[pos] | (bytes[pos + 1] << 8);
        if (width == 4)
            count |= (qint64(bytes[pos + 2]) << 16) | (qint64(bytes[pos + 3]) << 24);
        pos += width;
        return true;
    };
    qint64 count = 0;
    for (int block = 0; block < 3; ++block) {
        if (!readCount(count) || 4 * (count + 1) > size - pos)
            return std::nullopt;
        pos += 4 * (count + 1);
    }
    if (!readCount(count) || 4 * (count + 1) > size - pos)
        return std::nullopt;
    std::vector<std::int32_t> pages(static_cast<std::size_t>(count + 1));
    for (auto& page : pages) {
        const auto v = static_cast<std::uint32_t>(bytes[pos] | (bytes[pos + 1] << 8) | (bytes[pos + 2] << 16))
            | (static_cast<std::uint32_t>(bytes[pos + 3]) << 24);
        page = static_cast<std::int32_t>(v);
        pos += 4;
    }
    return pages;
}

}

Inhalt::Inhalt(VolumeFolder folder)
    : m_folder(std::move(folder))
{
}

Inhalt::Inhalt() = default;

int Inhalt::CountWidth(QByteArrayView dki)
{
    return std::count(dki.begin(), dki.end(), '\r') < 65535 ? 2 : 4;
}

void Inhalt::reset()
{
    m_error.clear();
    m_titles.clear();
    m_nodes.clear();
    m_pageMap.clear();
    m_fillIndex = 0;
    m_pendingNode = TitleNode;
    m_hasPageNumbers = false;
    m_lastPage = 0;
}

bool Inhalt::Load()
{
    reset();
    m_state = State::Loading;
    if (!m_folder)
        return true;
    std::optional<QByteArray> dki = readWhole(m_folder->find(u"Data/Tree.dki"));
    if (!dki)
        return true;
    return LoadBytes(std::move(*dki), readWhole(m_folder->find(u"Data/Tree.dka")));
}

void Inhalt::registerPage(std::int32_t page, int node)
{
    // Start pages come from the volume's data: a page outside the program's
    // page range would make the map grow without bound, so it is left out.
    if (page < 1 || page > MaxPage + 1)
        return;
    if (m_pageMap.size() < static_cast<std::size_t>(page)) {
        const std::size_t wanted = std::max<std::size_t>(static_cast<std::size_t>(page), 2 * m_pageMap.size()) + 2;
        m_pageMap.resize(std::min<std::size_t>(wanted, static_cast<std::size_t>(MaxPage) + 2), TitleNode);
    }
    for (std::int32_t i = m_fillIndex; i < page; ++i)
        m_pageMap[static_cast<std::size_t>(i)] = m_pendingNode;
    m_pendingNode = node;
    m_fillIndex = page;
}

bool Inhalt::LoadBytes(QByteArray dki, std::optional<QByteArray> dka)
{
    reset();
    m_state = State::Loading;
    m_titles = std::move(dki);
    const std::vector<Line> lines = splitLines(m_titles);

    std::vector<std::int32_t> starts;
    if (dka) {
        // A start-page table shorter than the titles would be read past its end:
        // such contents are shown without page numbers.
        if (auto pages = readStartPages(*dka, CountWidth(m_titles)); pages && pages->size() >= lines.size()) {
            starts = std::move(*pages);
            m_hasPageNumbers = !lines.empty();
        }
    }

    m_nodes.reserve(lines.size() + 1);
    Entry title;
    title.page = 1;
    m_nodes.push_back(title);
    std::vector<int> lastChild(1, NoNode);
    lastChild.reserve(lines.size() + 1);
    registerPage(1, TitleNode);

    const char* data = m_titles.constData();
    std::size_t linesRead = 0;
    int previous = NoNode;
    bool corrupt = false;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        linesRead = k + 1;
        const Line& line = lines[k];
        qsizetype titleStart = line.start;
        while (titleStart < line.end && data[titleStart] == ' ')
            ++titleStart;
        const auto depth = static_cast<int>(titleStart - line.start);
        // The first line is the volume's own title line, whatever it starts with.
        if (depth == 0 || k == 0)
            continue;
        int parent = TitleNode;
        if (previous == NoNode || depth > m_nodes[static_cast<std::size_t>(previous)].level) {
            const int previousDepth = previous == NoNode ? 0 : m_nodes[static_cast<std::size_t>(previous)].level;
            if (depth > previousDepth + 1) {
                corrupt = true;
                break;
            }
            parent = previous == NoNode ? TitleNode : previous;
        } else {
            parent = previous;
            while (m_nodes[static_cast<std::size_t>(parent)].level > depth - 1)
                parent = m_nodes[static_cast<std::size_t>(parent)].parent;
        }
        const int index = static_cast<int>(m_nodes.size());
        Entry entry;
        entry.parent = parent;
        entry.level = depth;
        entry.titleOffset = titleStart;
        entry.titleLength = line.end - titleStart;
        if (m_hasPageNumbers)
            entry.page = starts[k - 1];
        m_nodes.push_back(entry);
        lastChild.push_back(NoNode);
        Entry& parentEntry = m_nodes[static_cast<std::size_t>(parent)];
        if (lastChild[static_cast<std::size_t>(parent)] == NoNode)
            parentEntry.firstChild = index;
        else
            m_nodes[static_cast<std::size_t>(lastChild[static_cast<std::size_t>(parent)])].nextSibling = index;
        lastChild[static_cast<std::size_t>(parent)] = index;
        if (m_hasPageNumbers)
            registerPage(entry.page, index);
        previous = index;
    }

    if (m_hasPageNumbers) {
        // The first entry never counts as the title node, whatever its start says.
        if (m_nodes.size() > 1)
            m_nodes[1].page = 2;
        const std::int32_t end = starts[linesRead - 1];
        m_lastPage = end >= 1 && end <= MaxPage + 1 ? end - 1 : 0;
        registerPage(m_lastPage + 1, NoNode);
    }
    m_pageMap.resize(static_cast<std::size_t>(m_lastPage) + 1, TitleNode);
    m_state = State::Loaded;
    if (corrupt)
        m_error = QStringLiteral("Baum korrupt");
    return !corrupt;
}

void Inhalt::Unload()
{
    if (m_state != State::Loaded)
        return;
    reset();
    m_state = State::NotLoaded;
}

QByteArrayView Inhalt::Title(int index) const
{
    if (index == TitleNode)
        return m_volumeTitle;
    if (index < 0 || index >= NodeCount())
        return {};
    const Entry& entry = node(index);
    return QByteArrayView(m_titles.constData() + entry.titleOffset, entry.titleLength);
}

QString Inhalt::DisplayTitle(int index) const
{
    return Unicode::ToDisplayText(Title(index));
}

int Inhalt::EntryOfPage(std::int32_t page) const
{
    if (page < 0 || static_cast<std::size_t>(page) >= m_pageMap.size())
        return TitleNode;
    const int node = m_pageMap[static_cast<std::size_t>(page)];
    return node >= 0 && node < NodeCount() ? node : TitleNode;
}

int Inhalt::FollowingNode(int index) const
{
    for (int n = index; n > TitleNode && n < NodeCount(); n = node(n).parent) {
        if (node(n).nextSibling != NoNode)
            return node(n).nextSibling;
    }
    return NoNode;
}

std::int32_t Inhalt::EntryPageCount(int index) const
{
    if (!m_hasPageNumbers || index < 0 || index >= NodeCount())
        return 0;
    if (index == TitleNode)
        return m_lastPage;
    const std::int64_t start = node(index).page;
    const int following = FollowingNode(index);
    const std::int64_t count = following == NoNode ? std::int64_t(m_lastPage) - start + 1 : node(following).page - start;
    // Start pages out of order would give a negative count.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(count, 0, MaxPage));
}

Inhalt::PageRange Inhalt::EntryPageRange(int index) const
{
    if (index == TitleNode || index < 0 || index >= NodeCount())
        return { 1, m_lastPage };
    const int following = FollowingNode(index);
    if (following == NoNode)
        return { node(index).page, m_lastPage };
    // Damaged data may start the following entry on the lowest page there is:
    // the range then ends before it starts instead of wrapping round.
    const std::int64_t last = std::int64_t(node(following).page) - 1;
    return { node(index).page,
        static_cast<std::int32_t>(std::max<std::int64_t>(last, std::numeric_limits<std::int32_t>::min())) };
}

std::vector<Inhalt::PageRange> Inhalt::LevelPageDivs(int level) const
{
    std::vector<PageRange> divs;
    for (int i = 1; i < NodeCount(); ++i) {
        if (node(i).level == level + 1)
            divs.push_back(EntryPageRange(i));
    }
    return divs;
}

// Titles from the first level down; the fifth place always holds the deepest
// title, so with four levels the fourth title moves there and the fourth place
// is filled only for paths of five levels or more.
std::array<QByteArray, 5> Inhalt::PagePath(std::int32_t page) const
{
    std::vector<int> path;
    for (int n = EntryOfPage(page); n > TitleNode; n = node(n).parent)
        path.push_back(n);
    std::reverse(path.begin(), path.end());
    std::array<QByteArray, 5> result;
    const std::size_t count = path.size();
    for (std::size_t i = 0; i < 4 && i < count; ++i)
        result[i] = Title(path[i]).toByteArray();
    if (count >= 5)
        result[4] = Title(path[count - 1]).toByteArray();
    if (result[4].isEmpty() && !result[3].isEmpty())
        std::swap(result[3], result[4]);
    return result;
}

}
