// The page text file: header, offset table and records, then the parse of
// every page into atoms and words, in both counting rules.
#include "volume/IntelliStream.h"
#include "volume/PageModel.h"
#include "volume/PageTokens.h"
#include "volume/SeitenStream.h"

#include "FuzzSupport.h"

#include <algorithm>
#include <cstdlib>

using namespace folianto;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SeitenStream stream(IntelliStream::FromBytes(fuzz::Bytes(data, size)));
    PageRecord record;
    // At most 64 pages are parsed, to bound the time spent on each input.
    const int pages = std::min(stream.PageCount(), 64);
    // Runs from 0 to pages + 1 so that both out-of-range ends are read. With 3 pages it reads 0 to
    // 4.
    for (int page = 0; page <= pages + 1; ++page) {
        stream.ReadPage(page, record);
        // The stated length must match the text, out-of-range pages included.
        if (record.text.size() != record.length)
            std::abort();
        for (bool cyrillic : { false, true }) {
            const PageModel model = PageModel::Parse(record, { stream.FormatVersion(), cyrillic });
            // Atoms are counted from 1. Even an empty record must parse to at least one atom, the
            // last being EndOfPage.
            if (model.AtomCount() < 1 || model.atom(model.AtomCount()).code != Token::EndOfPage)
                std::abort();
            for (int n = 1; n <= model.WordCount(); ++n) {
                const PageWord& word = model.word(n);
                // Each word's atoms must form a forward range within the page.
                if (word.lastAtom > model.AtomCount() || word.firstAtom > word.lastAtom)
                    std::abort();
            }
        }
    }
    return 0;
}
