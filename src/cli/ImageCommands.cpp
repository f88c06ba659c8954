// folianto-cli images and image: the pictures of a volume's container and
// one picture written to a file.
#include "app/Cp1252.h"
#include "app/SafeFileWriter.h"
#include "cli/Command.h"
#include "cli/OpenVolume.h"
#include "volume/ImageLibrary.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QJsonArray>

namespace folianto::cli {

namespace {

// Lists each picture of the volume's image container with the resolutions it actually has. With
// --json it prints one compact JSON object; otherwise it prints one text line per picture. Exit
// code 2 means bad arguments, 1 a missing folder or container, and 0 success.
int runImages(QStringList args)
{
    const bool json = TakeFlag(args, QStringLiteral("--json"));
    if (args.size() != 1) {
        PrintError(QStringLiteral("Aufruf: folianto-cli images BANDORDNER [--json]\n"));
        return 2;
    }
    const std::unique_ptr<Band> band = OpenVolumeFolder(args.first());
    if (!band)
        return 1;
    ImageLibrary& library = band->Images();
    // A volume whose pictures are not in a container has nothing to list, so this is treated as an
    // error and not as an empty list.
    if (!library.IsContainer()) {
        PrintError(QStringLiteral("Der Band hat keinen Bildcontainer.\n"));
        return 1;
    }
    QJsonArray pictures;
    QString text;
    for (int i = 0; i < library.Count(); ++i) {
        const ImageLibrary::Entry& entry = *library.EntryAt(i);
        // When a picture has no texts, the caption and extra become empty strings and the picture
        // is still listed.
        const std::optional<ImageLibrary::Texts> texts = library.TextsOf(i);
        const QString caption = texts ? FromCp1252(texts->caption) : QString();
        const QString extra = texts ? FromCp1252(texts->extra) : QString();
        QJsonArray resolutions;
        QStringList sizes;
        // A slot with width 0 holds no picture and is skipped. Numbers are shown 1-based, so slot
        // 0 is resolution 1; an entry with only slots 1 and 3 filled prints as "2:WxH 4:WxH".
        for (int r = 0; r < ImageLibrary::Resolutions; ++r) {
            const ImageLibrary::Resolution& res = entry.resolutions[static_cast<std::size_t>(r)];
            if (res.width == 0)
                continue;
            QJsonObject object;
            object.insert(QStringLiteral("resolution"), r + 1);
            object.insert(QStringLiteral("width"), res.width);
            object.insert(QStringLiteral("height"), res.height);
            // The size is widened to qint64 so that QJsonValue can hold it as a number.
            object.insert(QStringLiteral("size"), static_cast<qint64>(res.size));
            resolutions.append(object);
            sizes << QStringLiteral("%1:%2x%3").arg(r + 1).arg(res.width).arg(res.height);
        }
        if (json) {
            QJsonObject object;
            object.insert(QStringLiteral("name"), FromCp1252(entry.name));
            object.insert(QStringLiteral("kind"), entry.kind);
            object.insert(QStringLiteral("page"), entry.page());
            // Only the remainder of the position modulo 16 is reported; a position of 37 gives an
            // order of 5.
            object.insert(QStringLiteral("order"), static_cast<int>(entry.position % 16));
            object.insert(QStringLiteral("caption"), caption);
            object.insert(QStringLiteral("extra"), extra);
            object.insert(QStringLiteral("resolutions"), resolutions);
            pictures.append(object);
        } else {
            // The field width of -8 left-aligns the name in 8 columns. The sizes and the caption
            // are filled in by one multi-argument call, so a '%' inside the caption is never taken
            // as a placeholder.
            text += QStringLiteral("%1  Seite %2  Art %3  %4  %5")
                        .arg(FromCp1252(entry.name), -8)
                        .arg(entry.page())
                        .arg(entry.kind)
                        .arg(sizes.join(QLatin1Char(' ')), caption);
            if (!extra.isEmpty())
                text += QStringLiteral(" | ") + extra;
            text += QLatin1Char('\n');
        }
    }
    // In JSON mode the container version and all pictures form a single object, printed once after
    // the loop.
    if (json) {
        QJsonObject object;
        object.insert(QStringLiteral("version"), library.Version());
        object.insert(QStringLiteral("pictures"), pictures);
        PrintJsonLine(object);
    } else {
        Print(text);
    }
    return 0;
}

// The stored bytes when the output names no other format; else the picture
// converted to the format of the output's extension.
std::optional<QByteArray> outputBytes(const ImageLibrary::Picture& picture, const QString& out)
{
    // The suffix is lower-cased and made Latin-1 so it compares with Qt's lower-case format names;
    // for example "Bild.PNG" gives "png".
    const QByteArray suffix = QFileInfo(out).suffix().toLower().toLatin1();
    // The bytes are copied into a local array because QBuffer needs a non-const QByteArray and the
    // picture is const.
    QByteArray data = picture.data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    // The format is sniffed from the stored bytes themselves. "jpeg" is folded to "jpg" so that
    // either spelling on each side compares equal.
    QByteArray stored = QImageReader::imageFormat(&buffer);
    if (stored == "jpeg")
        stored = "jpg";
    const QByteArray wanted = suffix == "jpeg" ? QByteArray("jpg") : suffix;
    // The stored bytes are returned unchanged when the output has no extension, when the extension
    // already names the stored format, or when Qt has no writer for it. For example, a JPEG saved
    // as "x.jpeg" is written untouched.
    if (wanted.isEmpty() || wanted == stored || !QImageWriter::supportedImageFormats().contains(suffix))
        return picture.data;
    QByteArray converted;
    QBuffer target(&converted);
    target.open(QIODevice::WriteOnly);
    // Conversion encodes the decoded picture.image, not the stored bytes. If the writer fails, the
    // result is nullopt, which the caller reports as a failed save.
    QImageWriter writer(&target, suffix);
    if (!writer.write(picture.image))
        return std::nullopt;
    return converted;
}

// Writes one picture from the container to a file at the requested resolution, which defaults to 2
// when no --resolution is given.
int runImage(QStringList args)
{
    int resolution = 2;
    if (const qsizetype at = args.indexOf(QStringLiteral("--resolution")); at >= 0) {
        bool ok = false;
        // When --resolution is the last argument, the value becomes 0 and ok stays false, so the
        // option is rejected as a usage error. A valid option and its value are both removed
        // before the positional arguments are counted.
        resolution = at + 1 < args.size() ? args.at(at + 1).toInt(&ok) : 0;
        if (!ok || resolution < 1 || resolution > ImageLibrary::Resolutions) {
            PrintError(QStringLiteral("Die Auflösung muss zwischen 1 und 5 liegen.\n"));
            return 2;
        }
        args.remove(at, 2);
    }
    if (args.size() != 3) {
        PrintError(QStringLiteral("Aufruf: folianto-cli image BANDORDNER NAME AUSGABE [--resolution R]\n"));
        return 2;
    }
    const std::unique_ptr<Band> band = OpenVolumeFolder(args.at(0));
    if (!band)
        return 1;
    // Entry names are stored in CP1252, as the listing's FromCp1252 calls show, so the name from
    // the command line is converted before the lookup.
    const QByteArray name = ToCp1252(args.at(1));
    const ImageLibrary::Picture picture = band->Images().Load(name, resolution, true);
    if (picture.status == ImageLibrary::Status::NotFound) {
        PrintError(QStringLiteral("Kein Bild %1 in dieser Auflösung.\n").arg(args.at(1)));
        return 1;
    }
    // Only these two statuses stop the command; a picture with any other status goes on to be
    // written.
    if (picture.status == ImageLibrary::Status::Undecodable) {
        PrintError(QStringLiteral("Das Bild %1 ist nicht lesbar.\n").arg(args.at(1)));
        return 1;
    }
    const std::optional<QByteArray> bytes = outputBytes(picture, args.at(2));
    // A failed conversion and a failed write produce the same message.
    if (!bytes || !SaveFileSafely(args.at(2), *bytes)) {
        PrintError(QStringLiteral("Die Datei %1 konnte nicht gespeichert werden.\n").arg(args.at(2)));
        return 1;
    }
    // The report shows the resolution and pixel size of the picture that was loaded, which need
    // not be the resolution that was asked for.
    Print(QStringLiteral("%1: Auflösung %2, %3 x %4 Pixel\n")
              .arg(args.at(1))
              .arg(picture.resolution)
              .arg(picture.image.width())
              .arg(picture.image.height()));
    return 0;
}

// Each registration pairs a command name and its usage line and help text with its handler.
const CommandRegistration imagesCommand({ "images", "BANDORDNER [--json]",
    "Die Bilder des Bildcontainers: Name, Seite, Art, Auflösungen und Texte", runImages });
const CommandRegistration imageCommand({ "image", "BANDORDNER NAME AUSGABE [--resolution R]",
    "Ein Bild in der Auflösung R (1 bis 5, sonst der nächstkleineren) als Datei", runImage });

}

}
