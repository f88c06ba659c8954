#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace folianto::authoring {

// One picture of an image container.
struct PictureSource
{
    QByteArray name;       // 1..8 bytes of Windows-1252, no extension; unique in any case
    std::uint8_t kind = 0; // 0: listed in the picture grids; other kinds are found by name only
    int page = 0;          // the screen page the picture stands on
    int order = 0;         // 0..15: its place among the pictures of that page
    QByteArray caption;    // Windows-1252
    QByteArray extra;      // additional text, Windows-1252
    // The picture file (PNG, JPEG, BMP, ...) of resolutions 1 (thumbnail) to 5
    // (largest); an empty one is absent.
    std::array<QByteArray, 5> data;
};

// The container "images.lib": header, directory sorted by lower-case name,
// texts, picture data. Widths and heights are read from the pictures
// themselves. Nothing, with a German message in `error`, for a bad name, a
// duplicate, a page or order out of range, or data that is no picture.
std::optional<QByteArray> BuildImageLibrary(std::span<const PictureSource> pictures, QString* error = nullptr);
// Writes the container to `path` (usually the volume's "Images/images.lib").
bool WriteImageLibrary(const QString& path, std::span<const PictureSource> pictures, QString* error = nullptr);

// A loose picture file of the older layout.
struct LoosePicture
{
    QByteArray fileName; // a plain file name with extension, Windows-1252
    int resolution = 1;  // 1..5: in the resolution folder "Images/<n>/"; 0: in "Images/" itself
    QByteArray data;
};

// Writes loose picture files below the volume's images folder.
bool WriteLoosePictures(const QString& imagesFolder, std::span<const LoosePicture> pictures,
    QString* error = nullptr);

// Writes one picture of a collection with external resolution folders where
// the locator looks for it: "Images/Thumbs|Small|Huge/<cd>/<name>.jpg" below
// `root` (the volume folder, or the root of a disc).
bool WriteExternalPicture(const QString& root, const QByteArray& name, int resolution, const QString& cdNumber,
    const QByteArray& data, QString* error = nullptr);

}
