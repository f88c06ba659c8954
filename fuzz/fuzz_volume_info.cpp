// The volume's information file "Data/Tessaro.txt": sections, versions, tags,
// index kinds, captions and register groups.
#include "volume/VolumeInfo.h"

#include "FuzzSupport.h"

using namespace folianto;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    VolumeInfo::Parse(fuzz::Bytes(data, size), [](int volume) { return volume % 2 == 0; });
    return 0;
}
