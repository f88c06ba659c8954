// Passage files: the current line format with its header (loaded into each
// kind of table, with and without conversion to the volume's data version),
// the marking state rebuilt from the loaded passages, and the old format that
// is converted to the current one. First byte: options; the rest: the file.
#include "annotations/Marker.h"
#include "annotations/Marking.h"
#include "annotations/Stellen.h"
#include "annotations/StellenConv.h"

#include "FuzzSupport.h"
#include "FuzzVolume.h"

#include <cstdlib>

using namespace folianto;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t options = data[0];
    const QByteArray file = fuzz::Bytes(data + 1, size - 1);
    const QString folder = fuzz::EmptiedFolder();
    fuzz::SilentPrompts prompts((options & 2) ? Answer::Yes : Answer::No);

    if (options & 1) {
        fuzz::FuzzVolume volume(5, StellenConv::OldDataVersion);
        volume.m_dataFolder = folder + QLatin1Char('/');
        fuzz::Overwrite(folder + QStringLiteral("/Alt.mr5"), file);
        StellenConv::Convert(volume, folder + QStringLiteral("/Alt.mr5"), folder + QStringLiteral("/Neu.tq05"), prompts);
        return 0;
    }

    fuzz::FuzzVolume volume(5, (options & 4) ? 7 : 300000);
    volume.m_dataFolder = folder + QLatin1Char('/');
    const QString path = folder + QStringLiteral("/Stellen.tq05");
    fuzz::Overwrite(path, file);
    Stellen table((options >> 3) % 3);
    table.SetBand(&volume);
    const PassageLoadResult result = table.LoadPassages(path, options & 0x20, prompts);
    if (result.status != PassageLoad::Loaded) {
        if (table.Count() != 0)
            std::abort();
        return 0;
    }
    Marker marker;
    RebuildMarks(marker, table);
    for (int page = 0; page <= volume.PageCount() + 1; ++page) {
        marker.BeginPage(page);
        for (int atom = 0; atom < 12; ++atom)
            marker.ColourAt(atom);
        marker.EndPage();
    }
    table.SavePassages(path);
    return 0;
}
