/*
 * Reads a volume's picture container and serves its pictures, texts and grid listings, or falls
 * back to loose picture files when the container is absent or unreadable. Open reads the header
 * and directory once into m_entries and the lower-case name index m_byName, and counts nested uses
 * until the last Close releases them. LoadData picks one of three sources: loose files, the
 * ImageLocator for external resolution folders, or a container resolution record read through
 * readAt. readAt can ask for the volume's disc and reopen the file. Load and LoadSafe add decoding
 * on top of LoadData, and FillGrid lists entries filtered by page, selection and keywords.
 */
#include "volume/ImageLibrary.h"

#include "app/Cp1252.h"
#include "app/DataCD.h"
#include "app/RegularFile.h"
#include "search/Fundstellen.h"
#include "search/WordList.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>

namespace folianto {

namespace {

std::uint32_t u32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

std::uint16_t u16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// Range check that never forms offset + length, so nothing overflows: with size 100, offset 90 and
// length 20, 20 > 100 - 90 fails.
bool fits(qint64 offset, qint64 length, qint64 size)
{
    return offset >= 0 && length >= 0 && offset <= size && length <= size - offset;
}

// A leading dot is no extension: ".bmp" stays whole, while "Bild.jpg" becomes "Bild".
QByteArray withoutExtension(const QByteArray& name)
{
    const qsizetype dot = name.lastIndexOf('.');
    return dot > 0 ? name.left(dot) : name;
}

}

ImageLibrary::ImageLibrary(VolumeFolder volume)
    : m_volume(std::move(volume))
{
}

ImageLibrary::~ImageLibrary() = default;

// The prompt target is stored in both places a locator takes it from: the setup used by the next
// Open, and the locator already made.
void ImageLibrary::SetPrompts(Prompts* prompts)
{
    m_environment.prompts = prompts;
    m_environment.locator.prompts = prompts;
    if (m_locator)
        m_locator->SetPrompts(prompts);
}

// Header fields are little-endian: the version at byte 4, the entry count at 8 and the base of the
// text area at 12. Each 95-byte entry holds a name length capped at 8, the name, the kind at byte
// 9, five 32-bit fields from byte 10, and five 13-byte resolution records from byte 30 (30 + 5 ×
// 13 = 95).
bool ImageLibrary::readHeader(QFile& file)
{
    m_fileSize = file.size();
    const QByteArray header = file.read(HeaderSize);
    if (header.size() != HeaderSize)
        return false;
    const auto* h = reinterpret_cast<const unsigned char*>(header.constData());
    // The version is kept even when it marks a loose layout, so that Open can still report it
    // after returning false.
    m_version = static_cast<std::int32_t>(u32(h + 4));
    if (m_version <= LastLooseVersion)
        return false;
    const auto count = static_cast<std::int32_t>(u32(h + 8));
    const auto base = static_cast<std::int32_t>(u32(h + 12));
    // The directory and the text area must lie inside the file.
    if (count < 0 || !fits(HeaderSize, qint64(count) * EntrySize, m_fileSize) || !fits(base, 0, m_fileSize))
        return false;
    const QByteArray directory = file.read(qint64(count) * EntrySize);
    if (directory.size() != qint64(count) * EntrySize)
        return false;
    m_entries.resize(static_cast<std::size_t>(count));
    m_byName.reserve(count);
    for (int i = 0; i < count; ++i) {
        const auto* e = reinterpret_cast<const unsigned char*>(directory.constData()) + qint64(i) * EntrySize;
        Entry& entry = m_entries[static_cast<std::size_t>(i)];
        entry.name = QByteArray(reinterpret_cast<const char*>(e + 1), std::min<int>(e[0], 8));
        entry.kind = e[9];
        entry.position = u32(e + 10);
        entry.captionOffset = u32(e + 14);
        entry.captionLength = u32(e + 18);
        entry.extraOffset = u32(e + 22);
        entry.extraLength = u32(e + 26);
        // Texts outside the file are no texts.
        if (!fits(qint64(base) + entry.captionOffset, entry.captionLength, m_fileSize))
            entry.captionLength = 0;
        if (!fits(qint64(base) + entry.extraOffset, entry.extraLength, m_fileSize))
            entry.extraLength = 0;
        // Text offsets become absolute only after the checks, and a zeroed length keeps TextsOf
        // from reading that text.
        entry.captionOffset += static_cast<std::uint32_t>(base);
        entry.extraOffset += static_cast<std::uint32_t>(base);
        for (int r = 0; r < Resolutions; ++r) {
            const unsigned char* rec = e + 30 + 13 * r;
            // Each record uses 12 of its 13 bytes: width, height, offset and size.
            Resolution res{ u16(rec), u16(rec + 2), u32(rec + 4), u32(rec + 8) };
            // Picture data outside the file count as a resolution not present.
            if (res.width > 0 && (res.size == 0 || !fits(res.offset, res.size, m_fileSize)))
                res = {};
            entry.resolutions[static_cast<std::size_t>(r)] = res;
        }
        // Names are indexed in lower case so that Find matches them in any case.
        m_byName.insert(Cp1252Lower(entry.name), i);
    }
    return true;
}

bool ImageLibrary::Open(const QString& relativePath)
{
    // Nested opens only add to the count; the directory read by the first open is shared until the
    // last Close.
    if (m_uses > 0) {
        ++m_uses;
        return true;
    }
    // Everything is reset before reading, so a failed Open leaves the loose layout with no
    // entries.
    m_locator = std::make_unique<ImageLocator>(m_volume, m_environment.locator);
    m_container = false;
    m_version = LooseVersion;
    m_entries.clear();
    m_byName.clear();
    m_path.clear();
    const std::optional<QString> path = m_volume.find(relativePath);
    if (!path || !QFileInfo(*path).isFile())
        return false;
    auto file = std::make_unique<QFile>(*path);
    if (!OpenRegularFile(*file) || !readHeader(*file)) {
        m_entries.clear();
        m_byName.clear();
        // A version at or below LastLooseVersion read from the header stays; a newer version whose
        // directory failed falls back to LooseVersion. A failed Open does not count as a use.
        m_version = m_version <= LastLooseVersion ? m_version : LooseVersion;
        return false;
    }
    m_path = *path;
    m_file = std::move(file);
    m_container = true;
    ++m_uses;
    return true;
}

void ImageLibrary::Close()
{
    if (m_uses == 0)
        return;
    // Only the last of the counted uses releases the file, the directory and the locator.
    if (--m_uses > 0)
        return;
    m_file.reset();
    m_entries.clear();
    m_byName.clear();
    m_locator.reset();
    m_container = false;
}

const ImageLibrary::Entry* ImageLibrary::EntryAt(int index) const
{
    return index >= 0 && index < Count() ? &m_entries[static_cast<std::size_t>(index)] : nullptr;
}

int ImageLibrary::Find(const QByteArray& name) const
{
    if (auto it = m_byName.constFind(Cp1252Lower(name)); it != m_byName.cend())
        return it.value();
    // Second try without the extension: "Bild.JPG" is looked up as "bild.jpg", then as "bild".
    if (auto it = m_byName.constFind(Cp1252Lower(withoutExtension(name))); it != m_byName.cend())
        return it.value();
    return -1;
}

QByteArray ImageLibrary::readAt(qint64 offset, qint64 length)
{
    // At most two reads: the second happens only after the disc prompt succeeded and the file was
    // reopened at the remembered path.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (m_file && m_file->seek(offset)) {
            QByteArray bytes = m_file->read(length);
            if (bytes.size() == length)
                return bytes;
        }
        // The volume's disc may have been taken out: ask for it and read afresh.
        if (attempt > 0 || !m_environment.volumeOnCD || !m_environment.prompts)
            break;
        const QString dataFolder = m_volume.path(u"Data/");
        if (!WaitForDataCD(*m_environment.prompts, m_environment.volumeNumber, dataFolder))
            break;
        auto file = std::make_unique<QFile>(m_path);
        // A file of another size is not the container the directory was read from, so the read
        // gives up.
        if (!OpenRegularFile(*file) || file->size() != m_fileSize)
            break;
        m_file = std::move(file);
    }
    return {};
}

std::optional<std::pair<QString, int>> ImageLibrary::LooseFile(const QByteArray& name, int resolution) const
{
    const QString plain = FromCp1252(name);
    if (!VolumeFolder::IsSafeDataName(plain))
        return std::nullopt;
    QString underscored = plain;
    underscored.replace(QLatin1Char('-'), QLatin1Char('_'));
    const QString n = QString::number(resolution);
    auto file = [this](const QString& folder, const QString& fileName) -> std::optional<QString> {
        std::optional<QString> found = m_volume.findDataName(folder, fileName);
        return found && QFileInfo(*found).isFile() ? found : std::nullopt;
    };
    // Lookup order for "a-b" at resolution 3: Images/3/a-b, then Images/3/a_b, then Images/a-b and
    // Images/a_b (both reported as resolution 2), then Images/2/a_b (reported as 2). A file in
    // Images found for resolution 1 is reported as 1.
    const QString folder = QStringLiteral("Images/") + n;
    if (auto found = file(folder, plain))
        return std::pair{ *found, resolution };
    if (auto found = file(folder, underscored))
        return std::pair{ *found, resolution };
    if (auto found = file(QStringLiteral("Images"), plain))
        return std::pair{ *found, std::min(resolution, 2) };
    if (auto found = file(QStringLiteral("Images"), underscored))
        return std::pair{ *found, std::min(resolution, 2) };
    if (resolution >= 3) {
        if (auto found = file(QStringLiteral("Images/") + QString::number(resolution - 1), underscored))
            return std::pair{ *found, resolution - 1 };
    }
    return std::nullopt;
}

bool ImageLibrary::decodeInto(Picture& picture) const
{
    QBuffer buffer(&picture.data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The format is taken from the bytes, since the buffer carries no file name.
    reader.setDecideFormatFromContent(true);
    picture.image = reader.read();
    return !picture.image.isNull();
}

ImageLibrary::Picture ImageLibrary::LoadData(const QByteArray& name, int resolution, bool allowFallback)
{
    Picture picture;
    // The resolution is clamped to 1..5: 0 becomes 1 and 7 becomes 5.
    resolution = std::clamp(resolution, 1, Resolutions);
    auto readFile = [&picture](const QString& path) {
        QFile file(path);
        if (OpenRegularFile(file))
            picture.data = file.readAll();
        // An empty or unopenable file counts as found but undecodable.
        picture.status = picture.data.isEmpty() ? Status::Undecodable : Status::Loaded;
    };
    if (!m_container) {
        const auto loose = LooseFile(name, resolution);
        if (!loose)
            return picture;
        picture.loose = true;
        picture.resolution = loose->second;
        readFile(loose->first);
        return picture;
    }
    picture.index = Find(name);
    const Entry* entry = EntryAt(picture.index);
    // An unknown name leaves status NotFound and index -1.
    if (!entry)
        return picture;
    const QByteArray& storedName = entry->name;
    if (m_environment.externalFolders && m_locator) {
        picture.resolution = resolution;
        // allowFallback also serves as the locator's silent flag, so a load that may fall back
        // never prompts for a disc.
        std::optional<QString> path = m_locator->Locate(storedName, resolution, allowFallback);
        // Only resolution 2 steps down, to the thumbnail; a missing resolution 3 or higher is not
        // replaced here by a smaller one.
        if (!path && allowFallback && resolution == 2) {
            path = m_locator->Locate(storedName, 1, true);
            if (path)
                picture.resolution = 1;
        }
        // A file that cannot be located counts as Undecodable rather than NotFound, because the
        // entry itself exists.
        if (!path) {
            picture.status = Status::Undecodable;
            return picture;
        }
        readFile(*path);
        return picture;
    }
    // Walks down from the wanted resolution to the first record present: asking for 4 when only
    // records 1 and 2 exist gives 2. When no record is present, status stays NotFound even though
    // index is set.
    for (int r = resolution; r >= 1; --r) {
        const Resolution& res = entry->resolutions[static_cast<std::size_t>(r - 1)];
        if (res.width == 0)
            continue;
        picture.resolution = r;
        picture.data = readAt(res.offset, res.size);
        picture.status = picture.data.isEmpty() ? Status::Undecodable : Status::Loaded;
        return picture;
    }
    return picture;
}

ImageLibrary::Picture ImageLibrary::Load(const QByteArray& name, int resolution, bool allowFallback)
{
    Picture picture = LoadData(name, resolution, allowFallback);
    // Only loaded bytes are decoded; bytes the image reader rejects turn Loaded into Undecodable.
    if (picture.status == Status::Loaded && !decodeInto(picture))
        picture.status = Status::Undecodable;
    return picture;
}

ImageLibrary::Picture ImageLibrary::LoadSafe(const QByteArray& name, int resolution)
{
    Picture picture;
    try {
        picture = Load(name, resolution, true);
    } catch (...) {
        // A picture too large for memory is no picture.
        picture = {};
    }
    if (picture.status != Status::Loaded)
        picture = {};
    return picture;
}

std::optional<ImageLibrary::Texts> ImageLibrary::TextsOf(int index)
{
    const Entry* entry = EntryAt(index);
    // Texts exist only in an open container, and each read may ask for the disc through readAt.
    if (!m_container || !entry || !m_file)
        return std::nullopt;
    Texts texts;
    texts.kind = entry->kind;
    texts.position = entry->position;
    if (entry->captionLength > 0)
        texts.caption = readAt(entry->captionOffset, entry->captionLength);
    if (entry->extraLength > 0)
        texts.extra = readAt(entry->extraOffset, entry->extraLength);
    return texts;
}

bool ImageLibrary::HasResolution(int index, const QByteArray& name, int r) const
{
    // r is zero-based here, unlike the resolution passed to LoadData.
    if (r < 0 || r >= Resolutions)
        return false;
    if (!m_container) {
        const auto loose = LooseFile(name, r + 1);
        // A loose file counts only when it stands for that exact resolution: for r = 2 (resolution
        // 3), finding only Images/a.bmp reports 2, so the result is false.
        return loose && loose->second == r + 1;
    }
    // With external folders, resolutions 1 to 3 are reported present without looking for the
    // files.
    if (m_environment.externalFolders)
        return r <= 2;
    const Entry* entry = EntryAt(index);
    return entry && entry->resolutions[static_cast<std::size_t>(r)].width > 0;
}

std::int32_t ImageLibrary::PageOf(int index) const
{
    const Entry* entry = m_container ? EntryAt(index) : nullptr;
    return entry ? entry->page() : 0;
}

QByteArray ImageLibrary::NameAt(int index) const
{
    const Entry* entry = EntryAt(index);
    return entry ? entry->name : QByteArray();
}

QByteArray ImageLibrary::Neighbour(const QByteArray& name, int delta) const
{
    if (m_entries.empty())
        return {};
    // An unknown name has index -1, so delta 1 gives the first entry and delta -1 the last. An
    // overshoot lands on the first or last entry rather than wrapping around: with 10 entries,
    // index 8 and delta 5 give 0.
    std::int64_t index = std::int64_t(Find(name)) + delta;
    if (index >= Count())
        index = 0;
    else if (index < 0)
        index = Count() - 1;
    return NameAt(static_cast<int>(index));
}

std::vector<ImageLibrary::FileInfo> ImageLibrary::FillGrid(const GridQuery& query)
{
    std::vector<FileInfo> grid;
    if (!m_container)
        return looseGrid(query);
    // Keywords that fail to compile give an empty grid; a list that compiles but is empty tests
    // nothing.
    std::optional<WordPatternList> keywords;
    if (!query.keywords.isEmpty()) {
        keywords = CompileWordList(query.keywords, query.caseSensitive, query.tolerant, true);
        if (!keywords)
            return grid;
    }
    for (int i = 0; i < Count(); ++i) {
        const Entry& entry = m_entries[static_cast<std::size_t>(i)];
        const std::int32_t page = entry.page();
        // Only entries of kind 0 whose page lies within fromPage..toPage, both ends included, are
        // listed.
        if (entry.kind != 0 || page < query.fromPage || page > query.toPage)
            continue;
        if (!query.allPages && query.selection && !query.selection->Contains(page))
            continue;
        if (keywords && !keywords->empty()) {
            const std::optional<Texts> texts = TextsOf(i);
            // Caption and extra text are joined by a blank, lowered unless the search is
            // case-sensitive, and matched against all or any patterns according to andMode. Each
            // entry's texts are read from the file for this test.
            QByteArray text = texts ? texts->caption + ' ' + texts->extra : QByteArray();
            if (!query.caseSensitive)
                text = Cp1252Lower(text);
            if (!MatchWordList(text, *keywords, query.andMode ? WordListMode::AllPatterns : WordListMode::AnyPattern))
                continue;
        }
        const Resolution& thumb = entry.resolutions[0];
        // Size and dimensions come from the thumbnail record, and the colour depth stays unknown
        // (-1).
        grid.push_back({ entry.name, i, thumb.size, entry.position, thumb.width, thumb.height, -1 });
    }
    return grid;
}

std::vector<ImageLibrary::FileInfo> ImageLibrary::looseGrid(const GridQuery& query) const
{
    std::vector<FileInfo> grid;
    // Loose volumes list pictures only when the environment asks for it, and only from Images/1.
    if (!m_environment.looseGridPictures)
        return grid;
    const std::optional<QString> folder = m_volume.find(u"Images/1");
    if (!folder || !QFileInfo(*folder).isDir())
        return grid;
    std::optional<WordPatternList> keywords;
    if (!query.keywords.isEmpty()) {
        keywords = CompileWordList(query.keywords, query.caseSensitive, query.tolerant, true);
        if (!keywords)
            return grid;
    }
    const QDir dir(*folder);
    // Only readable .bmp files are listed, sorted by name ignoring case.
    const QFileInfoList files = dir.entryInfoList({ QStringLiteral("*.bmp") },
        QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& file : files) {
        const QByteArray name = ToCp1252(file.fileName());
        // A name Windows-1252 cannot write could not be loaded by it either.
        if (FromCp1252(name) != file.fileName())
            continue;
        if (keywords && !keywords->empty()) {
            const QByteArray text = query.caseSensitive ? name : Cp1252Lower(name);
            if (!MatchWordList(text, *keywords, query.andMode ? WordListMode::AllPatterns : WordListMode::AnyPattern))
                continue;
        }
        FileInfo info;
        info.name = name;
        info.index = LooseIndex;
        // Sizes beyond 32 bits are capped at 0xFFFFFFFF.
        info.size = static_cast<std::uint32_t>(std::min<qint64>(file.size(), 0xFFFFFFFF));
        // The size from the file's header; the picture itself is read when shown.
        const QSize size = QImageReader(file.filePath()).size();
        info.width = std::max(0, size.width());
        // A header QImageReader cannot read gives -1, which is stored as 0.
        info.height = std::max(0, size.height());
        grid.push_back(info);
    }
    return grid;
}

QByteArray ImageLibrary::WriteBitmap(const QByteArray& name, int resolution)
{
    // The picture is loaded with fallback, so the bitmap may be of a smaller resolution than
    // asked. Any loaded format is re-encoded as BMP.
    const Picture picture = Load(name, resolution, true);
    if (picture.status != Status::Loaded)
        return {};
    QByteArray bitmap;
    QBuffer buffer(&bitmap);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "bmp");
    return writer.write(picture.image) ? bitmap : QByteArray();
}

}
