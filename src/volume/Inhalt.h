#pragma once

#include "volume/VolumeFolder.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace folianto {

// The table of contents of a volume: the titles of "Data/Tree.dki" as a tree,
// with the start pages of "Data/Tree.dka". Node 0 stands for the whole volume
// (the title node, page 1); the entries follow as nodes 1..EntryCount() in
// file order, which is also the depth-first order of the tree. The structure
// never changes while loaded, so any number of views (and their check marks,
// see InhaltMarks) can share one instance without copying.
class Inhalt
{
public:
    static constexpr int TitleNode = 0;
    static constexpr int NoNode = -1;

    enum class State : std::uint8_t { NotLoaded = 0, Loaded = 1, Loading = 2 };

    struct Entry
    {
        int parent = NoNode;
        int nextSibling = NoNode;
        int firstChild = NoNode;
        int level = 0;      // 0 for the title node, 1 for the first level of entries
        std::int32_t page = 0;
        qsizetype titleOffset = 0; // into the title bytes
        qsizetype titleLength = 0;
    };

    struct PageRange
    {
        std::int32_t first = 0;
        std::int32_t last = 0;
        bool operator==(const PageRange&) const = default;
    };

    // The contents of the volume in `folder` ("Data/Tree.dki", "Data/Tree.dka").
    explicit Inhalt(VolumeFolder folder);
    // Contents without files (tests, tools): only LoadBytes() fills them.
    Inhalt();

    // Reads both files. False with LoadError() "Baum korrupt" when the tree
    // steps down more than one level; the entries before that line stay. A
    // missing "Tree.dki" loads nothing and is no error; the state then stays
    // "loading" so that the contents are not tried again.
    bool Load();
    // As Load(), from the files' bytes; `dka` empty when there is no such file.
    bool LoadBytes(QByteArray dki, std::optional<QByteArray> dka);
    void Unload();

    State LoadState() const { return m_state; }
    bool IsLoaded() const { return m_state == State::Loaded; }
    const QString& LoadError() const { return m_error; }
    bool HasPageNumbers() const { return m_hasPageNumbers; }
    std::int32_t LastPage() const { return m_lastPage; }

    // The volume's title node is node 0; it has a record of its own.
    int NodeCount() const { return static_cast<int>(m_nodes.size()); }
    int EntryCount() const { return NodeCount() > 0 ? NodeCount() - 1 : 0; }
    const Entry& node(int index) const { return m_nodes[static_cast<std::size_t>(index)]; }
    // The title as stored (Windows-1252 with two-byte escapes of the character table).
    QByteArrayView Title(int index) const;
    // The title for showing.
    QString DisplayTitle(int index) const;
    void SetVolumeTitle(QByteArray title) { m_volumeTitle = std::move(title); }

    // The node of the last entry starting at or before the page; the title
    // node for pages before the first entry and for pages outside 1..LastPage.
    int EntryOfPage(std::int32_t page) const;
    std::int32_t EntryPageCount(int index) const;
    PageRange EntryPageRange(int index) const;
    // One range per entry of the level (0 = the first level below the title node).
    std::vector<PageRange> LevelPageDivs(int level) const;
    // Level 1..4 titles and the deepest title of the page's place (see .cpp).
    std::array<QByteArray, 5> PagePath(std::int32_t page) const;
    // The entry that follows the node's whole subtree, or NoNode.
    int FollowingNode(int index) const;

    void AddUser() { ++m_users; }
    void ReleaseUser() { m_users = m_users > 0 ? m_users - 1 : 0; }
    bool InUse() const { return m_users > 0; }
    int UserCount() const { return m_users; }

    // The count width of "Tree.dka" as decided from the titles file.
    static int CountWidth(QByteArrayView dki);

private:
    void registerPage(std::int32_t page, int node);
    void reset();

    std::optional<VolumeFolder> m_folder;
    State m_state = State::NotLoaded;
    QString m_error;
    QByteArray m_titles; // the bytes of "Tree.dki"; entries point into it
    QByteArray m_volumeTitle;
    std::vector<Entry> m_nodes;
    std::vector<int> m_pageMap; // page -> node, indices 0..LastPage
    std::int32_t m_fillIndex = 0;
    int m_pendingNode = TitleNode;
    bool m_hasPageNumbers = false;
    std::int32_t m_lastPage = 0;
    int m_users = 0;
};

}
