// The picture container "Images/images.lib": header, directory, resolutions,
// texts, and reading every picture's bytes through the volume folder.
#include "volume/ImageLibrary.h"
#include "volume/VolumeFolder.h"

#include "FuzzSupport.h"

#include <algorithm>

using namespace folianto;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // One volume folder for every input, its one file rewritten each time.
    static const QString folder = [] {
        const QString path = fuzz::ScratchFolder();
        fuzz::WriteFile(path, QStringLiteral("Images/images.lib"), {});
        return path;
    }();
    fuzz::Overwrite(folder + QStringLiteral("/Images/images.lib"), fuzz::Bytes(data, size));
    ImageLibrary library { VolumeFolder(folder) };
    library.Open();
    const int count = std::min(library.Count(), 50);
    for (int i = -1; i <= count; ++i) {
        library.EntryAt(i);
        const QByteArray name = library.NameAt(i);
        library.Find(name);
        library.TextsOf(i);
        library.PageOf(i);
        library.Neighbour(name, 1);
        library.Neighbour(name, -1);
        for (int r = 1; r <= ImageLibrary::Resolutions; ++r) {
            library.HasResolution(i, name, r - 1);
            library.LoadData(name, r, true);
        }
        if (i < 4)
            library.Load(name, 1, false);
    }
    ImageLibrary::GridQuery query;
    query.keywords = "a";
    library.FillGrid({});
    library.FillGrid(query);
    library.Close();
    return 0;
}
