// The contents tree: titles file and its page list (".dka"), then every query
// the contents panels and the page header make of the loaded tree.
#include "volume/Inhalt.h"

#include "FuzzSupport.h"

#include <algorithm>
#include <cstdlib>

using namespace folianto;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray all = fuzz::Bytes(data, size);
    // The page list is passed only when a separator is present. An input without one tests loading
    // with no list at all, not with an empty one.
    const bool withDka = all.contains(fuzz::PartSeparator);
    const std::vector<QByteArray> parts = fuzz::SplitParts(data, size, 2);
    Inhalt contents;
    contents.SetVolumeTitle("Band");
    contents.LoadBytes(parts[0], withDka ? std::optional<QByteArray>(parts[1]) : std::nullopt);
    Inhalt::CountWidth(parts[0]);
    const int nodes = contents.NodeCount();
    // At most 200 nodes are queried, to bound the time spent on each input.
    for (int index = 0; index < std::min(nodes, 200); ++index) {
        const Inhalt::Entry& entry = contents.node(index);
        // Links are checked only against the upper bound, so negative values pass.
        if (entry.parent >= nodes || entry.nextSibling >= nodes || entry.firstChild >= nodes)
            std::abort();
        contents.Title(index);
        contents.DisplayTitle(index);
        contents.EntryPageCount(index);
        contents.EntryPageRange(index);
        contents.FollowingNode(index);
    }
    for (int level = 0; level < 6; ++level)
        contents.LevelPageDivs(level);
    const std::int32_t last = contents.LastPage();
    // Probes cover pages before the first, after the last and the middle. With last 10 they are
    // -1, 0, 1, 2, 9, 10, 11 and 5.
    for (std::int32_t page : { -1, 0, 1, 2, last - 1, last, last + 1, last / 2 }) {
        const int node = contents.EntryOfPage(page);
        // Every page, even one out of range, must map to a real node. With no nodes only 0 is
        // accepted.
        if (node < 0 || node >= std::max(nodes, 1))
            std::abort();
        contents.PagePath(page);
    }
    return 0;
}
