// Search-information packages (".tqz"): the zip archive opened with its
// password, every entry's name, kind and password checked, and every file
// unpacked with its checksum verified. First byte: options (bit 0: a wrong
// password instead of the catalogue's; bit 1: the input is an entry name for the path check alone); the
// rest: the package.
#include "volume/Catalogue.h"
#include "volume/SearchPackage.h"

#include "FuzzSupport.h"

#include <QIODevice>

#include <cstdlib>

using namespace folianto;

namespace {

// Unpacked data goes nowhere: the harness is about reading, and a package may
// unpack to far more than it holds.
class Discard : public QIODevice
{
public:
    Discard() { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 length) override { return length; }
};

// What every accepted path must be: relative, "/"-separated, without empty,
// "." or ".." components, drive letters, ":" or control characters.
void checkSafe(const QString& path)
{
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.contains(QLatin1Char('\\'))
        || path.contains(QLatin1Char(':')))
        std::abort();
    for (const QString& component : path.split(QLatin1Char('/'))) {
        if (component.isEmpty() || component == QLatin1String(".") || component == QLatin1String(".."))
            std::abort();
    }
    for (const QChar c : path) {
        if (c.unicode() < 0x20)
            std::abort();
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t options = data[0];
    const QByteArray bytes = fuzz::Bytes(data + 1, size - 1);

    if (options & 2) {
        if (const std::optional<QString> path = SafeEntryPath(QString::fromUtf8(bytes)))
            checkSafe(*path);
        return 0;
    }

    static const QString file = fuzz::ScratchFile(QStringLiteral("Paket.tqz"));
    fuzz::Overwrite(file, bytes);
    SearchPackage package;
    const QByteArray password = (options & 1) ? QByteArrayLiteral("falsch") : Catalogue::Builtin().packagePassword();
    const PackageError opened = package.Open(file, password);
    PackageErrorText(opened, file);
    if (opened != PackageError::None) {
        if (!package.Entries().empty())
            std::abort();
        return 0;
    }
    Discard out;
    for (const PackageEntry& entry : package.Entries()) {
        checkSafe(entry.path);
        if (entry.size < 0)
            std::abort();
        if (entry.isFolder)
            continue;
        qint64 written = 0;
        const PackageError extracted = package.Extract(entry, out, [&written](qint64 bytes) {
            written += bytes;
            return true;
        });
        // A file unpacked without complaint is exactly as long as its entry says.
        if (extracted == PackageError::None && written != entry.size)
            std::abort();
    }
    return 0;
}
