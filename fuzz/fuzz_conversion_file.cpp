// Conversion files (".tqk"): header, page table, word pool and word table,
// every page's word references, and the passage context taken from them.
#include "annotations/ConvPos.h"

#include "FuzzSupport.h"
#include "FuzzVolume.h"

#include <algorithm>

using namespace folianto;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ConvPos conversion;
    if (!conversion.OpenBytes(fuzz::Bytes(data, size)))
        return 0;
    const int pages = conversion.FilePageCount();
    for (int page = -1; page <= std::min(pages, 40) + 1; ++page)
        conversion.FilePageWords(page);
    if (pages > 40)
        conversion.FilePageWords(pages);
    fuzz::FuzzVolume volume(5, 2);
    for (int page : { 1, 2, pages / 2, pages })
        conversion.PassageContext(volume, page, 1, 3);
    conversion.CloseConversionFile();
    return 0;
}
