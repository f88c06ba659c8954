/*
 * Turns a volume source into a complete volume folder. build parses the source, compiles its
 * markup into blocks, puts a title page in front, breaks lines and paginates, then walks the
 * events each page received to collect contents headings, register entries, link targets, book
 * pages and picture positions. Link placeholders are patched once every target has a page. Only
 * then is the output folder prepared and the files written: page text with full-text index, links
 * index, contents tree, register, sigla, images, HTML, tables, cover and finally the information
 * file. Errors are thrown, and BuildVolume turns them into the result's error text.
 */
#include "authoring/VolumeBuilder.h"

#include "authoring/ContentsTreeWriter.h"
#include "authoring/CoverPicture.h"
#include "authoring/HtmlStoreWriter.h"
#include "authoring/ImageLibraryWriter.h"
#include "authoring/IndexWriter.h"
#include "authoring/MarkupCompiler.h"
#include "authoring/PageTextBuilder.h"
#include "authoring/Paginator.h"
#include "authoring/RegisterWriter.h"
#include "authoring/SiglaWriter.h"
#include "authoring/TableWriter.h"
#include "authoring/TextDkiWriter.h"
#include "authoring/VolumeInfoWriter.h"
#include "authoring/VolumeSource.h"
#include "app/Cp1252.h"
#include "volume/Catalogue.h"
#include "volume/Links.h"
#include "volume/Unicode.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QtEndian>

#include <map>
#include <stdexcept>

namespace folianto::authoring {

namespace {

// Version 4 is a new-format page file, so records carry capacities; the same version is passed to
// the index builders.
constexpr int FormatVersion = 4;
// Both sizes bound the longer side in pixels with the aspect ratio kept: a 1600x1200 picture gives
// a 120x90 thumbnail and an 800x600 normal view.
constexpr int ThumbnailSize = 120;
constexpr int NormalSize = 800;
// Counted in bytes of the coded name, after FromDisplayText, not in display characters.
constexpr int MaxPictureName = 8;
constexpr int TitleGaps = 16; // half lines above the title on the title page

// An event located on a page. `page` is 1-based, and `event` points into blocks[block].events, so
// the blocks must not be resized while a Placed is in use.
struct Placed
{
    int page = 0;
    const BlockEvent* event = nullptr;
    int block = 0;
};

// Every event with the screen page its block segment landed on, in text order.
std::vector<Placed> placeEvents(const std::vector<TextBlock>& blocks, const std::vector<PagePlan>& pages)
{
    std::vector<Placed> placed;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        for (const PageSegment& s : pages[p]) {
            const TextBlock& block = blocks[static_cast<std::size_t>(s.block)];
            const int size = static_cast<int>(block.tokens.size());
            for (const BlockEvent& e : block.events) {
                // An event belongs to the segment whose half-open range [begin, end) holds its
                // offset; an offset equal to the block's size goes to the segment that ends the
                // block. With 10 tokens split into [0,6) and [6,10), offset 6 and offset 10 both
                // land in the second segment, so each event is placed once.
                const bool inside = e.offset >= s.begin && (e.offset < s.end || (e.offset == s.end && s.end == size));
                if (inside)
                    placed.push_back({ static_cast<int>(p) + 1, &e, s.block });
            }
        }
    }
    return placed;
}

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SourceError(0, QStringLiteral("Datei nicht lesbar: %1").arg(path));
    return file.readAll();
}

// Thumbnail, normal view and, for large pictures, the file itself.
std::array<QByteArray, 5> resolutions(const QString& path)
{
    // Slot 0 is the thumbnail and slot 1 the normal view; slot 4 holds the original bytes only
    // when a side exceeds 800. A 600x400 picture keeps its file bytes unchanged in slot 1 and
    // leaves slot 4 empty; slots 2 and 3 stay empty in every case.
    const QByteArray original = readFile(path);
    QImage image = QImage::fromData(original);
    if (image.isNull())
        throw SourceError(0, QStringLiteral("Kein lesbares Bild: %1").arg(path));
    std::array<QByteArray, 5> data;
    // The format is detected from the file's content: JPEG sources are re-encoded as JPG, every
    // other readable format as PNG.
    const char* format = QImageReader::imageFormat(path) == "jpeg" ? "JPG" : "PNG";
    data[0] = encoded(image.scaled(ThumbnailSize, ThumbnailSize, Qt::KeepAspectRatio, Qt::SmoothTransformation), format);
    if (image.width() > NormalSize || image.height() > NormalSize) {
        data[1] = encoded(image.scaled(NormalSize, NormalSize, Qt::KeepAspectRatio, Qt::SmoothTransformation), format);
        data[4] = original;
    } else {
        data[1] = original;
    }
    return data;
}

// A folder that held an earlier build is emptied of what a build writes;
// anything else that is not empty is left alone and refused.
void prepareFolder(const QString& outDir)
{
    QDir dir(outDir);
    if (dir.exists() && !dir.isEmpty()) {
        // Data/Tessaro.txt is written last by build, so its presence marks a folder holding a
        // finished earlier build. Only the four subfolders below are removed; other top-level
        // files remain.
        if (!QFileInfo(dir.filePath(QStringLiteral("Data/Tessaro.txt"))).isFile())
            throw SourceError(0, QStringLiteral("Der Zielordner ist nicht leer und enthält keinen Band: %1").arg(outDir));
        for (const QString& sub : { QStringLiteral("Data"), QStringLiteral("Images"), QStringLiteral("Html"), QStringLiteral("Tables") }) {
            QDir old(dir.filePath(sub));
            if (old.exists() && !old.removeRecursively())
                throw SourceError(0, QStringLiteral("Alter Inhalt nicht entfernbar: %1").arg(old.path()));
        }
    }
    // mkpath also creates outDir itself when it does not exist.
    if (!dir.mkpath(QStringLiteral("Data")))
        throw SourceError(0, QStringLiteral("Zielordner nicht anlegbar: %1").arg(outDir));
}

void save(const QString& path, const QByteArray& bytes)
{
    if (!SaveFile(path, bytes))
        throw SourceError(0, QStringLiteral("Datei nicht schreibbar: %1").arg(path));
}

// The record tables of the manifest, checked against the catalogue's
// definition of the volume's tables when it has one.
void writeRecordTables(const VolumeManifest& manifest, const std::map<QByteArray, int>& targets, const QString& data,
    QStringList& warnings)
{
    // byMajor can give no edition for volumes outside the catalogue; their tables are then written
    // without a definition, with a warning.
    const Edition* edition = Catalogue::Builtin().byMajor(manifest.volume);
    for (const ManifestRecordTable& table : manifest.recordTables) {
        const TableDefinition* definition = nullptr;
        if (edition) {
            // The first variant whose file name matches case-insensitively, across all slots, is
            // used.
            for (const TableSlot& slot : edition->tableSet)
                for (const TableDefinition& variant : slot.variants)
                    if (!definition && variant.file.compare(table.name, Qt::CaseInsensitive) == 0)
                        definition = &variant;
        }
        if (!definition)
            warnings.append(QStringLiteral("Keine Tabellendefinition im Katalog für %1 von Band %2")
                                .arg(table.name).arg(manifest.volume));
        const TableSource source = ReadTableSource(table.file);
        // Resolves a "#NAME" value by converting the display text to its coded form and
        // normalising it before the lookup; unknown names give no page.
        const auto pageOf = [&targets](const QString& target) -> std::optional<int> {
            const auto found = targets.find(Links::Normalise(Unicode::FromDisplayText(target)));
            return found == targets.end() ? std::nullopt : std::optional<int>(found->second);
        };
        const auto rows = ResolveTableRows(source, definition, pageOf, warnings);
        // The file keeps the name as written in the manifest, case included, directly under Data.
        save(data + QLatin1Char('/') + table.name, WriteRecordTable(rows, table.mode));
    }
}

void build(const QString& sourcePath, const QString& outDir, BuildResult& result,
    const std::function<void(const QString&)>& progress)
{
    const auto tell = [&](const QString& text) {
        if (progress)
            progress(text);
    };
    const VolumeSource source = ReadVolumeSource(sourcePath);
    const VolumeManifest& manifest = source.manifest;
    // Picture names are checked before any compiling, so a bad name fails at once: 1 to 8 bytes,
    // no dot.
    for (const ManifestImage& image : manifest.images) {
        const QByteArray name = Unicode::FromDisplayText(image.name);
        if (name.isEmpty() || name.size() > MaxPictureName || name.contains('.'))
            throw SourceError(0, QStringLiteral("Bildname mit 1 bis 8 Zeichen ohne Endung erwartet: %1").arg(image.name));
    }

    CompiledText compiled = CompileMarkup(source.text, source.firstTextLine, manifest);
    result.warnings += compiled.warnings;
    std::vector<TextBlock>& blocks = compiled.blocks;
    // Screen page 1 belongs to the volume's own title in the contents: it is
    // the title page, and the text begins on page 2.
    QString titleMarkup = manifest.title;
    // Backslashes are escaped first; escaping them after the braces would double the backslashes
    // just added. A title "A{b}" becomes "A\{b\}".
    titleMarkup.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('{'), QStringLiteral("\\{"))
        .replace(QLatin1Char('}'), QStringLiteral("\\}"));
    CompiledText titlePage = CompileMarkup(QStringLiteral("\\gap").repeated(TitleGaps) + QStringLiteral("\\center{\\size{1}{%1}}").arg(titleMarkup), 0, manifest);
    // Forcing a new page on the first text block keeps the title page to itself, so the text
    // begins on page 2.
    if (!blocks.empty())
        blocks.front().newPage = true;
    blocks.insert(blocks.begin(), titlePage.blocks.begin(), titlePage.blocks.end());
    tell(QStringLiteral("%1 Absätze gelesen").arg(blocks.size()));

    PageFitter fitter;
    // Every block is line-broken before Paginate, which measures the broken lines through the same
    // fitter.
    for (TextBlock& block : blocks)
        fitter.BreakLines(block);
    tell(QStringLiteral("Zeilen umbrochen"));
    const std::vector<PagePlan> plans = Paginate(blocks, fitter, result.warnings, [&](int pages, int done) {
        tell(QStringLiteral("%1 Seiten umbrochen (%2 von %3 Absätzen)").arg(pages).arg(done).arg(blocks.size()));
    });
    const int pageCount = static_cast<int>(plans.size());
    if (pageCount == 0)
        throw SourceError(0, QStringLiteral("Die Quelle enthält keinen Text."));
    result.pages = pageCount;

    // What the text placed on its pages.
    std::vector<ContentsEntry> contents;
    std::vector<RegisterEntry> register_;
    std::vector<BookPageMark> bookPages;
    std::map<QByteArray, int> targets;
    // Names are keyed in lower case so references in the text and manifest names match regardless
    // of case.
    std::map<QByteArray, std::pair<int, int>> pictures; // lower-case name -> page, order
    std::map<int, int> picturesOnPage;
    // One slot more than pages so 1-based page numbers index directly; slot 0 stays empty.
    std::vector<std::vector<QByteArray>> targetsOnPage(static_cast<std::size_t>(pageCount) + 1);
    for (const Placed& p : placeEvents(blocks, plans)) {
        const BlockEvent& e = *p.event;
        switch (e.kind) {
        case BlockEvent::Kind::Heading:
            contents.push_back({ e.number, e.text, p.page });
            break;
        case BlockEvent::Kind::Entry:
            register_.push_back({ e.text, e.group, p.page });
            break;
        case BlockEvent::Kind::Target:
            // The first occurrence keeps its page; a duplicate only warns and is not added to its
            // page's list, so the links index names each target once.
            if (!targets.try_emplace(e.text, p.page).second)
                result.warnings.append(QStringLiteral("Ziel mehrfach vergeben: %1").arg(QString::fromLatin1(e.text)));
            else
                targetsOnPage[static_cast<std::size_t>(p.page)].push_back(e.text);
            break;
        case BlockEvent::Kind::BookPage:
            bookPages.push_back({ e.text, e.number, p.page });
            break;
        case BlockEvent::Kind::Picture: {
            const QByteArray key = e.text.toLower();
            if (!pictures.contains(key)) {
                int& order = picturesOnPage[p.page];
                // The order counts first references on the same page and is capped at 15: the
                // fourth picture on page 7 gets 3, the 16th and 17th both get 15.
                pictures[key] = { p.page, std::min(order, 15) };
                ++order;
            }
            break;
        }
        // Link fixups are resolved after this loop, since a link may come before the target it
        // names.
        case BlockEvent::Kind::LinkFixup:
            break;
        }
    }
    // Links to named targets get their page now that every target has one.
    for (TextBlock& block : blocks) {
        for (const BlockEvent& e : block.events) {
            if (e.kind != BlockEvent::Kind::LinkFixup)
                continue;
            const auto it = targets.find(e.text);
            if (it == targets.end()) {
                result.warnings.append(QStringLiteral("Zeile %1: Linkziel nicht gefunden: %2")
                                           .arg(block.line).arg(QString::fromLatin1(e.text)));
                continue;
            }
            // The target's page is written as a 4-byte little-endian number over the tokens at the
            // fixup's offset; unresolved links keep their existing bytes.
            qToLittleEndian(static_cast<std::int32_t>(it->second), block.tokens.data() + e.offset);
        }
    }

    const QString data = QDir(outDir).filePath(QStringLiteral("Data"));
    // The folder is touched only now, so a source that fails to parse, compile or paginate leaves
    // an existing folder unchanged.
    prepareFolder(outDir);

    tell(QStringLiteral("Seitentext und Volltextindex ..."));
    std::vector<QByteArray> pages;
    pages.reserve(plans.size());
    IndexBuilder index(false);
    for (const PagePlan& plan : plans) {
        pages.push_back(AssemblePage(blocks, plan));
        // The index receives exactly the bytes that go into Text.dki, page by page in order.
        index.AddPage(pages.back(), { FormatVersion, false });
    }
    save(data + QStringLiteral("/Text.dki"), WriteTextDki(pages, FormatVersion));
    // The page texts are no longer needed once written and indexed.
    pages.clear();
    if (!index.Finish(true).Save(data + QStringLiteral("/Index")))
        throw SourceError(0, QStringLiteral("Volltextindex nicht schreibbar"));

    // The links index: on the page of each target, the target's name as a word.
    IndexBuilder links(false);
    // Every page from 1 to pageCount gets a page in the links index, even one without targets, so
    // its page numbers line up with the screen pages; names are cut to 127 bytes.
    for (int p = 1; p <= pageCount; ++p) {
        PageTextBuilder page;
        for (const QByteArray& name : targetsOnPage[static_cast<std::size_t>(p)])
            page.CodedWord(name.left(127), true);
        page.EndOfPage();
        links.AddPage(page.text(), { FormatVersion, false });
    }
    if (!links.Finish(false).Save(data + QStringLiteral("/links")))
        throw SourceError(0, QStringLiteral("Linkindex nicht schreibbar"));

    QString error;
    const QByteArray codedTitle = Unicode::FromDisplayText(manifest.title);
    if (!WriteContentsTree(data, codedTitle, contents, pageCount, &error))
        throw SourceError(0, QStringLiteral("Inhaltsverzeichnis: %1").arg(error));

    if (!register_.empty())
        save(data + QStringLiteral("/Lemmata.txt"), WriteLemmata(register_));
    if (!bookPages.empty())
        save(data + QStringLiteral("/sigel.lib"), WriteSigelLib(bookPages));

    if (!manifest.images.empty()) {
        tell(QStringLiteral("Bilder ..."));
        std::vector<PictureSource> sources;
        for (const ManifestImage& image : manifest.images) {
            PictureSource picture;
            picture.name = Unicode::FromDisplayText(image.name);
            // A manifest picture not referenced in the text is placed on page 1 with a warning,
            // and its order keeps the default.
            const auto placedAt = pictures.find(picture.name.toLower());
            if (placedAt != pictures.end()) {
                picture.page = placedAt->second.first;
                picture.order = placedAt->second.second;
            } else {
                picture.page = 1;
                result.warnings.append(QStringLiteral("Bild steht nicht im Text: %1").arg(image.name));
            }
            picture.caption = Unicode::FromDisplayText(image.caption);
            picture.extra = Unicode::FromDisplayText(image.text);
            picture.data = resolutions(image.file);
            // Erasing matched names leaves in `pictures` only those referenced in the text but
            // missing from the manifest, reported below.
            pictures.erase(picture.name.toLower());
            sources.push_back(std::move(picture));
        }
        QDir(outDir).mkpath(QStringLiteral("Images"));
        if (!WriteImageLibrary(QDir(outDir).filePath(QStringLiteral("Images/images.lib")), sources, &error))
            throw SourceError(0, QStringLiteral("Bildcontainer: %1").arg(error));
    }
    for (const auto& [name, place] : pictures)
        result.warnings.append(QStringLiteral("Bild im Text, aber nicht im Manifest: %1").arg(QString::fromLatin1(name)));

    if (!manifest.htmls.empty()) {
        std::vector<HtmlPage> htmls;
        for (const ManifestFile& html : manifest.htmls)
            htmls.push_back({ Unicode::FromDisplayText(html.name), readFile(html.file) });
        if (!WriteHtmlStore(QDir(outDir).filePath(QStringLiteral("Html")), htmls, &error))
            throw SourceError(0, QStringLiteral("HTML-Seiten: %1").arg(error));
    }
    // Plain tables are copied byte for byte into Data under their manifest names.
    for (const ManifestFile& table : manifest.tables)
        save(data + QLatin1Char('/') + table.name, readFile(table.file));
    // Record tables come after pagination because their "#NAME" values resolve through the
    // finished target map.
    writeRecordTables(manifest, targets, data, result.warnings);
    if (!manifest.tableFiles.empty()) {
        const QString tables = QDir(outDir).filePath(QStringLiteral("Tables"));
        QDir(outDir).mkpath(QStringLiteral("Tables"));
        for (const ManifestFile& table : manifest.tableFiles) {
            // Plain text for the table window: Windows-1252 with CR LF.
            QString text = QString::fromUtf8(readFile(table.file));
            // CR is removed before LF becomes CR LF, so both line-end styles give single CR LF:
            // "a\r\nb\n" becomes "a\r\nb\r\n".
            text.remove(QLatin1Char('\r'));
            text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
            save(tables + QLatin1Char('/') + table.name, ToCp1252(text));
        }
    }

    // Without a cover colour in the manifest, the default for the volume number is used.
    save(data + QLatin1Char('/') + CoverFileName(manifest.volume),
        DrawCover(manifest.title, manifest.coverColour.value_or(DefaultCoverColour(manifest.volume))));

    VolumeInfoSource info;
    info.cdMajor = manifest.volume;
    info.cdMinor = manifest.edition;
    info.softwareBuild = manifest.build;
    info.abbildungen = manifest.imagesPreview;
    for (int i = 0; i < 5; ++i)
        info.markCaptions[static_cast<std::size_t>(i)] = manifest.markCaptions.value(i);
    info.tags = manifest.tags;
    info.sourceLabels = manifest.labels;
    info.title = manifest.title;
    info.registerGroups = manifest.groups;
    // A register without named groups still gets one group so its entries have a heading.
    if (info.registerGroups.isEmpty() && !register_.empty())
        info.registerGroups = QStringList { QStringLiteral("Stichwörter") };
    // Written last; prepareFolder takes this file as the sign that a folder holds a volume.
    save(data + QStringLiteral("/Tessaro.txt"), WriteVolumeInfo(info));
}

}

BuildResult BuildVolume(const QString& sourcePath, const QString& outDir,
    const std::function<void(const QString&)>& progress)
{
    BuildResult result;
    try {
        build(sourcePath, outDir, result, progress);
        result.ok = true;
    } catch (const SourceError& e) {
        result.error = e.line() > 0 ? QStringLiteral("%1:%2: %3").arg(sourcePath).arg(e.line()).arg(e.message())
                                    : e.message();
    } catch (const std::exception& e) {
        // Any other exception, such as a page too long for Text.dki, gives its what() text; ok
        // stays false.
        result.error = QString::fromUtf8(e.what());
    }
    return result;
}

}
