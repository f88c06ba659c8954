// The message a second start hands to the running program: the greeting, the
// absolute paths and the end marker, decoded as the listening side does, and
// the paths it gives encoded and decoded again.
#include "app/InstanceChannel.h"

#include "FuzzSupport.h"

#include <QDir>

#include <cstdlib>

using namespace folianto;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray message = fuzz::Bytes(data, size);
    const std::optional<QStringList> files = InstanceChannel::Decode(message);
    if (!files)
        return 0;
    if (files->size() > InstanceChannel::MaxFiles)
        std::abort();
    for (const QString& file : *files) {
        if (file.isEmpty() || !QDir::isAbsolutePath(file) || file.contains(QLatin1Char('\n')))
            std::abort();
    }
    // What was received travels again: a path is cleaned on the way (".."),
    // but none is lost or added.
    const std::optional<QStringList> again = InstanceChannel::Decode(InstanceChannel::Encode(*files));
    if (!again)
        std::abort();
    qsizetype travelling = 0;
    for (const QString& file : *files)
        travelling += file.contains(QLatin1Char('\r')) ? 0 : 1;
    if (again->size() != travelling)
        std::abort();
    return 0;
}
