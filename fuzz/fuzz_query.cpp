// The search expression: preparation, parse and evaluation over a small index
// held in memory, with the options of the search panel. First byte: options;
// the rest: the expression, or topic lines separated by line breaks.
#include "search/BoolTree.h"
#include "search/BoolTreeText.h"
#include "search/Index.h"
#include "search/SearchMemorySource.h"
#include "volume/PageModel.h"

#include "FuzzSupport.h"

#include <memory>

using namespace folianto;

namespace {

// Builds one page's token text: each word becomes byte 1, its length in one byte, the word's
// bytes, then bytes 0 and 1, and a single byte 3 closes the page; "Hof" gives 1, 3, 'H', 'o', 'f',
// 0, 1.
PageModel page(std::initializer_list<const char*> words)
{
    QByteArray text;
    for (const char* word : words) {
        const QByteArray bytes(word);
        text += char(1);
        text += static_cast<char>(bytes.size());
        text += bytes;
        text += char(0);
        text += char(1);
    }
    text += char(3);
    PageRecord record;
    record.text = text;
    record.length = static_cast<std::uint16_t>(text.size());
    return PageModel::Parse(record, { 4, false });
}

const Index& smallIndex()
{
    // The index is built once, on the first input, and shared by all later inputs; its pages hold
    // case and spelling variants, Latin-1 bytes beside the UTF-8 "Ärger", and repeated words.
    static const Index index = [] {
        std::vector<PageModel> pages;
        pages.push_back(page({ "Haus", "und", "Hof", "Meier", "Maier", "Mayer" }));
        pages.push_back(page({ "das", "Haus", "am", "See", "haus", "Hausmeister" }));
        pages.push_back(page({ "Stra\xdf" "e", "\xe4rger", "Ärger", "1848", "und", "Hof" }));
        pages.push_back(page({ "a", "b", "c", "a", "b", "c", "d" }));
        return Index(std::make_shared<const MemoryIndexSource>(MemoryIndexSource::FromPages(pages, true)));
    }();
    return index;
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t options = data[0];
    const QByteArray text = fuzz::Bytes(data + 1, size - 1);

    BoolTree tree;
    // The tree is only described when the prepared expression parses; the search below runs
    // whether or not it does.
    if (tree.Parse(PrepareExpression(text)))
        DescribeTree(tree);

    SearchRequest request;
    request.expression = text;
    request.caseSensitive = options & 1;
    request.phonetic = options & 2;
    // The distance is used only when bit 2 is set, and then comes from bits 3 to 7, so it ranges
    // from 0 to 31: options 0x0C gives 1, and 0xFC gives 31.
    request.distance = (options & 4) ? (options >> 3) : 0;
    if (options & 0x80) {
        request.useFilter = true;
        request.kind = 1;
        request.filterExpression = "haus";
        request.filterKind = 1;
    }
    SearchStart start = smallIndex().StartSearch(request);
    if (start.result == SearchReady) {
        SearchHit hit;
        // At most 1000 hits are drawn from any search, and each is dropped as soon as it is read.
        for (int hits = 0; hits < 1000 && start.search->NextHit(nullptr, 2, hit); ++hits) { }
    }
    // With bit 6 set, each line of the text is a topic, counted against the two fixed pairs.
    if (options & 0x40) {
        std::vector<QByteArray> lines;
        for (const QByteArray& line : text.split('\n'))
            lines.push_back(line);
        MatchResults results;
        smallIndex().CountTopicHits(lines, { { 1, 2 }, { 3, 4 } }, results);
    }
    return 0;
}
