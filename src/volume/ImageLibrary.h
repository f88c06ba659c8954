#pragma once

#include "volume/ImageLocator.h"
#include "volume/VolumeFolder.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace folianto {

class Fundstellen;
class Prompts;

// A volume's pictures: the container "Images/images.lib" (a directory of
// pictures with up to five resolutions, two texts and a page each), or, for
// older volumes, loose files in numbered resolution folders. Collections with
// external resolution folders find their files through an ImageLocator.
class ImageLibrary
{
public:
    static constexpr int Resolutions = 5;
    static constexpr int EntrySize = 95;
    static constexpr int HeaderSize = 32;
    static constexpr int LooseVersion = 100;
    static constexpr int LastLooseVersion = 224;
    // The directory index reported for a loose file.
    static constexpr int LooseIndex = 65535;

    struct Resolution
    {
        std::uint16_t width = 0; // 0: not present
        std::uint16_t height = 0;
        std::uint32_t offset = 0;
        std::uint32_t size = 0;
    };

    struct Entry
    {
        QByteArray name;
        std::uint8_t kind = 0;
        std::uint32_t position = 0; // page * 16 + order on the page
        std::uint32_t captionOffset = 0;
        std::uint32_t captionLength = 0;
        std::uint32_t extraOffset = 0;
        std::uint32_t extraLength = 0;
        std::array<Resolution, Resolutions> resolutions;
        std::int32_t page() const { return static_cast<std::int32_t>(position / 16); }
    };

    struct Texts
    {
        std::uint8_t kind = 0;
        QByteArray caption;
        QByteArray extra;
        std::uint32_t position = 0;
    };

    enum class Status { Loaded, NotFound, Undecodable };

    struct Picture
    {
        Status status = Status::NotFound;
        int index = -1;      // directory index; -1 for a loose file
        bool loose = false;  // came from a loose file, not from the container
        int resolution = 0;  // the resolution actually found (1..5)
        QByteArray data;     // the picture file as stored
        QImage image;
    };

    // One picture of a thumbnail grid.
    struct FileInfo
    {
        QByteArray name;
        int index = 0;
        std::uint32_t size = 0; // data size of resolution 1
        std::uint32_t position = 0;
        int width = 0;
        int height = 0;
        int colourDepth = -1;
    };

    struct GridQuery
    {
        std::int32_t fromPage = 0;
        std::int32_t toPage = 0x7FFFFFFF;
        bool allPages = true;
        const Fundstellen* selection = nullptr; // used unless allPages
        QByteArray keywords;                    // Windows-1252; empty: no keyword test
        bool tolerant = false;
        bool caseSensitive = false;
        bool andMode = false;
    };

    struct Environment
    {
        bool externalFolders = false;   // the volume keeps its large pictures on several discs
        ImageLocator::Setup locator;
        // For re-reading after the volume's disc was taken out.
        Prompts* prompts = nullptr;
        bool volumeOnCD = false;
        int volumeNumber = 0;
        // Loose layout: picture lists show the files "Images/1/*.bmp".
        bool looseGridPictures = false;
    };

    explicit ImageLibrary(VolumeFolder volume);
    ~ImageLibrary();
    ImageLibrary(const ImageLibrary&) = delete;
    ImageLibrary& operator=(const ImageLibrary&) = delete;

    void SetEnvironment(Environment environment) { m_environment = std::move(environment); }
    const Environment& GetEnvironment() const { return m_environment; }
    // Where the disc prompts go; none: the library never asks.
    void SetPrompts(Prompts* prompts);

    // Counts uses; true when the container was read. A missing or damaged
    // container leaves the loose-file layout and false.
    bool Open(const QString& relativePath = QStringLiteral("Images/images.lib"));
    void Close();
    bool IsContainer() const { return m_container; }
    int Version() const { return m_version; }
    int Count() const { return static_cast<int>(m_entries.size()); }
    const Entry* EntryAt(int index) const;

    // The directory index of a picture name (with or without extension, any case), or -1.
    int Find(const QByteArray& name) const;
    // The picture in the wanted resolution 1..5 or the next smaller one present.
    Picture Load(const QByteArray& name, int resolution, bool allowFallback);
    // Load with fallback in which every failure, whatever its cause, is a
    // picture not found (status NotFound, index -1, no image).
    Picture LoadSafe(const QByteArray& name, int resolution);
    // The bytes only, undecoded.
    Picture LoadData(const QByteArray& name, int resolution, bool allowFallback);
    std::optional<Texts> TextsOf(int index);
    // r = 0..4 for resolutions 1..5.
    bool HasResolution(int index, const QByteArray& name, int r) const;
    std::int32_t PageOf(int index) const;
    QByteArray NameAt(int index) const;
    // The name `delta` places away in directory order, wrapping at both ends.
    QByteArray Neighbour(const QByteArray& name, int delta) const;
    // The pictures of a grid: container entries of kind 0 in directory order;
    // for the loose layout of volumes that list them, the files
    // "Images/1/*.bmp" by name (no pages: the page range and the selection do
    // not apply; keywords are matched against the name).
    std::vector<FileInfo> FillGrid(const GridQuery& query);
    // The picture as a Windows bitmap; empty when it cannot be loaded.
    QByteArray WriteBitmap(const QByteArray& name, int resolution);

    // The loose file for a picture and the resolution it stands for.
    std::optional<std::pair<QString, int>> LooseFile(const QByteArray& name, int resolution) const;

private:
    bool readHeader(QFile& file);
    QByteArray readAt(qint64 offset, qint64 length);
    bool decodeInto(Picture& picture) const;
    std::vector<FileInfo> looseGrid(const GridQuery& query) const;

    VolumeFolder m_volume;
    Environment m_environment;
    int m_uses = 0;
    bool m_container = false;
    int m_version = LooseVersion;
    QString m_path;
    std::unique_ptr<QFile> m_file;
    qint64 m_fileSize = 0;
    std::vector<Entry> m_entries;
    QHash<QByteArray, int> m_byName; // lower-case name -> first directory index
    std::unique_ptr<ImageLocator> m_locator;
};

}
