// The free German date texts of persons and tables ("12.3.1749", "um 1500",
// "2. Hälfte 16. Jh."), their sort keys and year prefixes.
#include "database/DateParser.h"

#include "FuzzSupport.h"

#include <cstdlib>

using namespace folianto;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray text = fuzz::Bytes(data, size);
    QByteArray key;
    ParseDate(text, key);
    YearKeyPrefix(text);
    // A key is what the sort compares byte by byte; it is never longer than a
    // sign, a year and a day of the year with their markers.
    if (key.size() > 64)
        std::abort();
    return 0;
}
