/*
 * Builds a volume's picture container and writes pictures as loose files or into external
 * resolution folders. BuildImageLibrary first checks every picture and reads each present
 * resolution's width and height from its header. It then sorts the pictures by lower-case name and
 * lays out one file: a 32-byte header, a 95-byte directory entry per picture, all captions and
 * extra texts, then all picture data. The directory, the text area and the data area follow the
 * same sorted order, so the running offsets in the entries match where the bytes land. The other
 * writers check names and resolution numbers and save one file each.
 */
#include "authoring/ImageLibraryWriter.h"

#include "app/Cp1252.h"
#include "authoring/TextDkiWriter.h"
#include "volume/ImageLocator.h"
#include "volume/VolumeFolder.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QSet>
#include <QSize>
#include <QtEndian>

#include <algorithm>
#include <limits>
#include <numeric>
#include <vector>

namespace folianto::authoring {

namespace {

constexpr int HeaderSize = 32;
// An entry holds the name length, 8 name bytes, the kind, the packed page and order, and the
// caption and extra offsets and lengths (30 bytes), then five 13-byte records, 95 bytes in all.
constexpr int EntrySize = 95;
// A record holds the 16-bit width and height, the 32-bit data offset and length, and one zero
// byte.
constexpr int RecordSize = 13;
constexpr int MaxNameLength = 8;
// Any version above 224 marks the container layout.
constexpr std::int32_t ContainerVersion = 300;
// The base offset is read as a signed value; keep every offset below it.
constexpr qint64 MaxContainerSize = std::numeric_limits<std::int32_t>::max();

void appendLe16(QByteArray& bytes, std::uint16_t value)
{
    char raw[2];
    qToLittleEndian(value, raw);
    bytes.append(raw, 2);
}

void appendLe32(QByteArray& bytes, std::uint32_t value)
{
    char raw[4];
    qToLittleEndian(value, raw);
    bytes.append(raw, 4);
}

bool fail(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

// Reads only the size the image format announces. The copy is needed because QBuffer takes a
// non-const array. Sizes above 0xFFFF are refused because the record stores each side in 16 bits,
// and an unknown or empty size counts as no readable picture.
std::optional<QSize> pictureSize(const QByteArray& data)
{
    QByteArray copy = data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || size.width() > 0xFFFF || size.height() > 0xFFFF)
        return std::nullopt;
    return size;
}

bool safeFileName(const QByteArray& name)
{
    return VolumeFolder::IsSafeDataName(FromCp1252(name));
}

}

std::optional<QByteArray> BuildImageLibrary(std::span<const PictureSource> pictures, QString* error)
{
    const auto count = static_cast<qint64>(pictures.size());
    QSet<QByteArray> names;
    std::vector<std::array<QSize, 5>> sizes(pictures.size());
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const PictureSource& p = pictures[i];
        const QString name = FromCp1252(p.name);
        // A NUL inside the name is refused because the directory pads names with NUL bytes.
        if (p.name.isEmpty() || p.name.size() > MaxNameLength || p.name.contains('\0')) {
            fail(error, QStringLiteral("Bildname \"%1\": 1 bis 8 Zeichen erwartet.").arg(name));
            return std::nullopt;
        }
        // Duplicates are found on the lower-cased name, so "Map" and "MAP" clash.
        if (names.contains(Cp1252Lower(p.name))) {
            fail(error, QStringLiteral("Bildname \"%1\" kommt mehrfach vor.").arg(name));
            return std::nullopt;
        }
        names.insert(Cp1252Lower(p.name));
        // The page limit keeps page * 16 + order within 32 bits; page 3 with order 2 is stored as
        // 50.
        if (p.page < 0 || p.page > 0x0FFFFFFF || p.order < 0 || p.order > 15) {
            fail(error, QStringLiteral("Bild \"%1\": Seite %2 oder Platz %3 ungültig.").arg(name).arg(p.page).arg(p.order));
            return std::nullopt;
        }
        for (std::size_t r = 0; r < p.data.size(); ++r) {
            if (p.data[r].isEmpty())
                continue;
            const std::optional<QSize> size = pictureSize(p.data[r]);
            if (!size) {
                fail(error, QStringLiteral("Bild \"%1\", Auflösung %2: kein lesbares Bild.").arg(name).arg(r + 1));
                return std::nullopt;
            }
            sizes[i][r] = *size;
        }
    }

    // The directory is sorted by lower-case name; byte order keeps the file
    // the same whatever the locale of the machine that builds it.
    std::vector<std::size_t> order(pictures.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return Cp1252Lower(pictures[a].name) < Cp1252Lower(pictures[b].name);
    });

    qint64 textSize = 0;
    qint64 dataSize = 0;
    for (const PictureSource& p : pictures) {
        textSize += p.caption.size() + p.extra.size();
        for (const QByteArray& data : p.data)
            dataSize += data.size();
    }
    // The text area begins right after the directory: two pictures give 32 + 2 * 95 = 222.
    const qint64 base = HeaderSize + EntrySize * count;
    // Checking the total before building keeps every offset written below within a signed 32-bit
    // value.
    if (base + textSize + dataSize > MaxContainerSize) {
        fail(error, QStringLiteral("Der Bildcontainer würde größer als 2 GB."));
        return std::nullopt;
    }

    QByteArray file;
    file.reserve(base + textSize + dataSize);
    // The header is a zero word, the version, the picture count and the text area's offset, padded
    // with 16 zero bytes to 32.
    appendLe32(file, 0);
    appendLe32(file, ContainerVersion);
    appendLe32(file, static_cast<std::uint32_t>(count));
    appendLe32(file, static_cast<std::uint32_t>(base));
    file += QByteArray(16, '\0');

    qint64 textPos = 0;
    // Data offsets count from the start of the file, unlike the text offsets.
    qint64 dataPos = base + textSize;
    for (const std::size_t i : order) {
        const PictureSource& p = pictures[i];
        QByteArray entry;
        entry.reserve(EntrySize);
        entry += static_cast<char>(p.name.size());
        entry += p.name.leftJustified(MaxNameLength, '\0');
        entry += static_cast<char>(p.kind);
        appendLe32(entry, static_cast<std::uint32_t>(p.page) * 16 + static_cast<std::uint32_t>(p.order));
        // Texts are addressed relative to the text area; an empty text gets offset 0.
        appendLe32(entry, p.caption.isEmpty() ? 0 : static_cast<std::uint32_t>(textPos));
        appendLe32(entry, static_cast<std::uint32_t>(p.caption.size()));
        textPos += p.caption.size();
        appendLe32(entry, p.extra.isEmpty() ? 0 : static_cast<std::uint32_t>(textPos));
        appendLe32(entry, static_cast<std::uint32_t>(p.extra.size()));
        textPos += p.extra.size();
        for (std::size_t r = 0; r < p.data.size(); ++r) {
            const QByteArray& data = p.data[r];
            // An absent resolution keeps its slot as 13 zero bytes, so every entry stays 95 bytes
            // long.
            if (data.isEmpty()) {
                entry += QByteArray(RecordSize, '\0');
                continue;
            }
            appendLe16(entry, static_cast<std::uint16_t>(sizes[i][r].width()));
            appendLe16(entry, static_cast<std::uint16_t>(sizes[i][r].height()));
            appendLe32(entry, static_cast<std::uint32_t>(dataPos));
            appendLe32(entry, static_cast<std::uint32_t>(data.size()));
            entry += '\0';
            dataPos += data.size();
        }
        file += entry;
    }
    for (const std::size_t i : order)
        file += pictures[i].caption + pictures[i].extra;
    // The texts were appended just above in entry order, caption before extra, and the data
    // follows in that same order, matching the offsets stored in the entries.
    for (const std::size_t i : order) {
        for (const QByteArray& data : pictures[i].data)
            file += data;
    }
    return file;
}

bool WriteImageLibrary(const QString& path, std::span<const PictureSource> pictures, QString* error)
{
    const std::optional<QByteArray> bytes = BuildImageLibrary(pictures, error);
    if (!bytes)
        return false;
    if (!SaveFile(path, *bytes))
        return fail(error, QStringLiteral("Die Datei %1 konnte nicht geschrieben werden.").arg(path));
    return true;
}

bool WriteLoosePictures(const QString& imagesFolder, std::span<const LoosePicture> pictures, QString* error)
{
    const QDir folder(imagesFolder);
    // Pictures are saved one by one; the first failure stops the loop and leaves the files saved
    // before it.
    for (const LoosePicture& picture : pictures) {
        const QString name = FromCp1252(picture.fileName);
        if (!safeFileName(picture.fileName))
            return fail(error, QStringLiteral("Kein einfacher Dateiname: \"%1\".").arg(name));
        if (picture.resolution < 0 || picture.resolution > 5)
            return fail(error, QStringLiteral("Bild \"%1\": Auflösung %2 ungültig.").arg(name).arg(picture.resolution));
        // Resolution 0 puts the file directly in the images folder, while 1 to 5 use the numbered
        // subfolder; resolution 2 of "a.jpg" goes to "2/a.jpg".
        const QString path = picture.resolution == 0
            ? folder.filePath(name)
            : folder.filePath(QString::number(picture.resolution) + QLatin1Char('/') + name);
        if (!SaveFile(path, picture.data))
            return fail(error, QStringLiteral("Die Datei %1 konnte nicht geschrieben werden.").arg(path));
    }
    return true;
}

bool WriteExternalPicture(const QString& root, const QByteArray& name, int resolution, const QString& cdNumber,
    const QByteArray& data, QString* error)
{
    // Both the picture name and the disc number are checked, since each becomes part of the path.
    if (!safeFileName(name) || !VolumeFolder::IsSafeDataName(cdNumber))
        return fail(error, QStringLiteral("Kein einfacher Dateiname: \"%1\".").arg(FromCp1252(name)));
    if (resolution < 1 || resolution > 5)
        return fail(error, QStringLiteral("Auflösung %1 ungültig.").arg(resolution));
    const QString path = QDir(root).filePath(ImageLocator::RelativePath(name, resolution, cdNumber));
    if (!SaveFile(path, data))
        return fail(error, QStringLiteral("Die Datei %1 konnte nicht geschrieben werden.").arg(path));
    return true;
}

}
