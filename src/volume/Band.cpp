/*
 * Represents one volume folder, answering its questions from three sources: files found through
 * m_folder, the information file, and the catalogue row matching the volume number. LoadInfo reads
 * the information file at most once until ResetKind, and the getters that depend on it call it
 * first, so callers need no particular order. Open creates the Readers a volume window needs, and
 * Close tears them down in a fixed order. Contents and register are shared with other views
 * through user counts taken in Open and released in Close. Page navigation walks the page range
 * and, while the volume is open, skips pages outside the selection.
 */
#include "volume/Band.h"

#include "annotations/ConvPos.h"
#include "annotations/Marker.h"
#include "annotations/PassageVolume.h"
#include "annotations/Stellen.h"
#include "app/BandUserData.h"
#include "app/CDRoots.h"
#include "app/Globals.h"
#include "app/Paths.h"
#include "app/RegularFile.h"
#include "app/Util.h"
#include "display/PageQueries.h"
#include "search/Fundstellen.h"
#include "search/Index.h"
#include "search/IndexFileSource.h"
#include "search/Lemmata.h"
#include "volume/Baende.h"
#include "volume/HTMLStream.h"
#include "volume/ImageLibrary.h"
#include "volume/Inhalt.h"
#include "volume/Links.h"
#include "volume/SeitenStream.h"
#include "volume/Sigels.h"
#include "volume/Unicode.h"
#include "volume/VolumeInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>

namespace folianto {

namespace {

// An information file is a few hundred bytes; anything far larger is not one.
constexpr qint64 MaxInfoFileSize = 1 << 20;

// Values of an old-style volume (help contents instead of an information file).
constexpr int OldStyleSoftwareBuild = 100;
constexpr int OldStyleDataBuild = 1000000;

}

// The readers that exist while a volume window has the volume open. A reader
// added later gets a member here, a step in Open() and a step in Close().
struct Band::Readers
{
    std::unique_ptr<SeitenStream> pageStream;
    std::unique_ptr<PassageVolume> passageSource;
    std::unique_ptr<Marker> marker;
    // These are indexed by kind 0 to 2, matching Passages(kind).
    std::array<std::unique_ptr<Stellen>, 3> passages;
    std::unique_ptr<Stellen> selectionPassages;
    std::unique_ptr<Fundstellen> selection;
    std::unique_ptr<ConvPos> converter;
    std::unique_ptr<HTMLStream> htmlStore;
    // This records whether the image library actually opened, so Close calls its Close only after
    // a successful Open.
    bool imagesOpen = false;
    std::unique_ptr<Sigels> sigla;
};

Band::Band(const QString& rootPath, Globals* globals, const Catalogue& catalogue)
    : m_folder(rootPath)
    , m_globals(globals)
    , m_catalogue(catalogue)
    , m_contents(std::make_unique<Inhalt>(m_folder))
    , m_images(std::make_unique<ImageLibrary>(m_folder))
    , m_links(std::make_unique<Links>(m_folder))
{
    // With globals, the globals decide whether the folder is on CD; without them, the CD roots are
    // detected here.
    m_onCD = globals ? globals->IsOnCD(m_folder.root()) : IsInsideCDRoot(m_folder.root(), DetectCDRoots());
    if (globals)
        m_userState = std::make_unique<BandUserData>(*globals, m_folderName, m_volumeNumber);
}

Band::~Band()
{
    // Closing here returns the user counts on the shared contents and register even when a window
    // never called Close.
    Close();
}

std::uint8_t Band::computeKind() const
{
    // A folder holding both files counts as a text volume.
    if (m_folder.exists(u"Data/Text.dki"))
        return KindText;
    if (m_folder.exists(u"Data/Index.htx"))
        return KindIndexOnly;
    return KindNone;
}

std::uint8_t Band::Kind()
{
    // KindUnknown marks an empty cache, so the folder is checked only on the first call after
    // construction or ResetKind.
    if (m_kindCache == KindUnknown)
        m_kindCache = computeKind();
    return m_kindCache;
}

void Band::ResetKind()
{
    m_kindCache = KindUnknown;
    m_infoLoaded = false;
    // Only a volume on CD also loses its title and folder name. GetTitle and GetFolderName can
    // then take them again from the library entry with the newly read number.
    if (m_onCD) {
        m_title.clear();
        m_folderName.clear();
    }
}

void Band::LoadInfo()
{
    if (m_infoLoaded)
        return;
    // The groups are cleared first, so a missing or unreadable information file leaves none.
    m_registerGroups.clear();
    if (const std::optional<QString> infoPath = m_folder.find(u"Data/Tessaro.txt")) {
        QFile file(*infoPath);
        // The information file must be a regular file, open without error and be at most 1 MiB.
        // Otherwise the volume gets no number and no kind.
        if (QFileInfo(*infoPath).isFile() && OpenRegularFile(file) && file.size() <= MaxInfoFileSize) {
            const VolumeInfo info = VolumeInfo::Parse(file.readAll(), [this](int number) {
                const Edition* row = m_catalogue.byMajor(number);
                // A number the catalogue does not list counts as having image previews.
                return row ? row->imagePreview : true;
            });
            SetVolumeNumber(info.volumeNumber);
            m_cdMinor = info.cdMinor;
            m_softwareBuild = info.softwareBuild;
            m_dataBuild = info.softwareBuild;
            m_hasImagePreview = info.hasImagePreview;
            m_markCaptions = info.markCaptions;
            // Read afresh after ResetKind, never appended twice.
            m_tags = info.tags;
            m_sourceLabels = info.sourceLabels;
            m_infoTitle = info.title;
            m_registerGroups = info.registerGroups;
            // The kind is checked again because the information file was found and read.
            m_kindCache = computeKind();
        } else {
            SetVolumeNumber(NoVolumeNumber);
            m_kindCache = KindNone;
        }
    } else if (m_folder.exists(u"Help/Tessaro.cnt")) {
        SetVolumeNumber(1);
        m_cdMinor = 1;
        m_softwareBuild = OldStyleSoftwareBuild;
        m_dataBuild = OldStyleDataBuild;
        m_kindCache = KindText;
    } else if (m_onCD) {
        SetVolumeNumber(NoVolumeNumber);
        m_kindCache = KindNone;
    }
    // This is set on every path, so a failed read is not retried until ResetKind.
    m_infoLoaded = true;
}

const QStringList& Band::RegisterGroups()
{
    LoadInfo();
    return m_registerGroups;
}

int Band::RegisterKeywordPage(QByteArrayView keyword)
{
    Lemmata& reg = Register();
    // A register that fails to load gives page 0.
    return reg.Load() ? reg.FindKeywordPage(keyword) : 0;
}

int Band::GetVolumeNumber()
{
    // Only a volume on CD takes its number from the information file here. Otherwise the number
    // set by the library or an earlier LoadInfo stands.
    if (m_onCD)
        LoadInfo();
    return m_volumeNumber;
}

void Band::SetVolumeNumber(int number)
{
    m_volumeNumber = number;
    // This keeps the key of the per-volume user settings in step with the number.
    if (m_userState)
        m_userState->setIdentity(m_folderName, m_volumeNumber);
}

int Band::GetCDMinor()
{
    LoadInfo();
    return m_cdMinor;
}

int Band::GetSoftwareBuild()
{
    LoadInfo();
    return m_softwareBuild;
}

int Band::GetDataBuild()
{
    LoadInfo();
    return m_dataBuild;
}

bool Band::GetHasImagePreview()
{
    LoadInfo();
    return m_hasImagePreview;
}

const QStringList& Band::GetTags()
{
    LoadInfo();
    return m_tags;
}

QString Band::GetMarkCaption(int index)
{
    LoadInfo();
    // There are five captions, indices 0 to 4; any other index gives an empty string.
    return index >= 0 && index < 5 ? m_markCaptions[static_cast<std::size_t>(index)] : QString();
}

const QStringList& Band::SourceLabels()
{
    LoadInfo();
    return m_sourceLabels;
}

QString Band::SourceLabel(int index)
{
    LoadInfo();
    return m_sourceLabels.value(index);
}

QString Band::InfoTitle()
{
    LoadInfo();
    return m_infoTitle;
}

QString Band::GetTitle()
{
    if (m_title.isEmpty() && m_library) {
        // An empty title is borrowed from the library entry with the same number and kept once
        // copied. The check against this prevents copying the entry's own empty title.
        if (const Band* entry = m_library->ByMajor(GetVolumeNumber()); entry && entry != this)
            m_title = entry->m_title;
    }
    return m_title;
}

// The fallback order is own or borrowed title, then catalogue title, then the information file's
// title.
QString Band::TitleForPrinting()
{
    if (!GetTitle().isEmpty())
        return GetTitle();
    // Opened alone (from the command line, say), an edition of the catalogue
    // keeps the title the library list would give it.
    if (const Edition* edition = m_catalogue.byMajor(GetVolumeNumber()); edition && !edition->title.isEmpty())
        return edition->title;
    return InfoTitle();
}

QString Band::GetFolderName()
{
    if (m_folderName.isEmpty() && m_library) {
        if (const Band* entry = m_library->ByMajor(GetVolumeNumber()); entry && entry != this)
            SetFolderName(entry->m_folderName);
    }
    return m_folderName;
}

void Band::SetFolderName(const QString& folderName)
{
    m_folderName = folderName;
    if (m_userState)
        m_userState->setIdentity(m_folderName, m_volumeNumber);
}

QString Band::InfoFileName() const
{
    return m_folder.path(u"Data/Tessaro.txt");
}

QString Band::CoverFileName()
{
    const int number = GetVolumeNumber();
    // For example, number -3 gives "Data/Coverm3.bmp" and 12 gives "Data/Cover12.bmp".
    const QString n = number < 0 ? QStringLiteral("m") + QString::number(std::abs(number)) : QString::number(number);
    return m_folder.path(QString(QStringLiteral("Data/Cover") + n + QStringLiteral(".bmp")));
}

QString Band::IndexBaseName() const
{
    // The base name has no extension of its own; the folder is found as usual.
    return WithTrailingSlash(DataFolder()) + QStringLiteral("Index");
}

QString Band::ContentsFileName() const
{
    return m_folder.path(u"Data/Tree.dki");
}

QString Band::RegisterFileName() const
{
    return m_folder.path(u"Data/Lemmata.txt");
}

Lemmata& Band::Register()
{
    if (!m_register) {
        // The information file is read first so that edition() finds the row for the right number.
        LoadInfo();
        QStringList groups;
        const Edition* row = edition();
        // Group names from the catalogue row win; the information file's groups are used only when
        // the row lists none.
        for (const QString& name : row && !row->registerGroups.isEmpty() ? row->registerGroups : RegisterGroups())
            groups << Lemmata::CleanGroupName(name); // an empty name still holds its letter
        m_register = std::make_unique<Lemmata>(groups, RegisterFileName(), static_cast<folianto::RegisterKind>(m_registerKind));
    }
    return *m_register;
}

bool Band::HasRegister()
{
    Lemmata& reg = Register();
    // The result of Load is not checked; a register that fails to load counts as having no
    // entries.
    reg.Load();
    return reg.Count() > 0;
}

QString Band::DataFolder() const
{
    return m_folder.path(u"Data/");
}

QString Band::ImagesFolder() const
{
    return m_folder.path(u"Images/");
}

QString Band::TablesFolder() const
{
    return m_folder.path(u"Tables/");
}

QString Band::HtmlFolder() const
{
    return m_folder.path(u"Html/");
}

QString Band::SoundFolder()
{
    const Edition* row = edition();
    // Some editions keep their sounds in the volume root instead of "Wavs/".
    return row && row->soundInRoot ? m_folder.root() : m_folder.path(u"Wavs/");
}

QString Band::PageTextFileName() const
{
    return m_folder.path(u"Data/Text.dki");
}

const Edition* Band::edition()
{
    // A number the catalogue does not list gives null, and every edition flag below is then false.
    return m_catalogue.byMajor(GetVolumeNumber());
}

bool Band::HasTables()
{
    const Edition* row = edition();
    // A tablesFromMinor of 0 means every minor version. With 3, minor 2 has no tables and minor 3
    // has them.
    return row && row->tables && (row->tablesFromMinor == 0 || GetCDMinor() >= row->tablesFromMinor);
}

std::vector<const TableDefinition*> Band::TableDefinitions()
{
    std::vector<const TableDefinition*> tables;
    const Edition* row = edition();
    if (!row || !HasTables())
        return tables;
    const int dataBuild = GetDataBuild();
    for (const TableSlot& slot : row->tableSet) {
        // Each slot contributes the definition matching the data build; a slot with none for that
        // build is left out.
        if (const TableDefinition* definition = slot.For(dataBuild))
            tables.push_back(definition);
    }
    return tables;
}

const PersonsRule* Band::PersonsTableRule()
{
    const Edition* row = edition();
    // The persons rule applies only from the row's minimum data build onward.
    if (!row || !row->persons || GetDataBuild() < row->persons->minDataBuild)
        return nullptr;
    return &*row->persons;
}

bool Band::IsEncyclopedia()
{
    const Edition* row = edition();
    return row && row->encyclopedia;
}

bool Band::HasHighResImages()
{
    const Edition* row = edition();
    return row && row->highResImages;
}

bool Band::WidePositions()
{
    const Edition* row = edition();
    return row && row->widePositions;
}

bool Band::JoinsSoftBreaks()
{
    // The build and the minor version come from the information file, and so does the number.
    LoadInfo();
    const Edition* row = edition();
    // With joinsSoftBreaksFromMinor set to 4, for example, minor 3 keeps soft breaks and minor 4
    // does not. A threshold of 0 or below keeps them for every minor.
    const bool keeps = row && row->keepsSoftBreaks
        && (row->joinsSoftBreaksFromMinor <= 0 || GetCDMinor() < row->joinsSoftBreaksFromMinor);
    return folianto::JoinsSoftBreaks(GetSoftwareBuild(), keeps);
}

bool Band::OpaqueOldPictures()
{
    const Edition* row = edition();
    return row && row->opaqueOldPictures;
}

bool Band::LargePagePictures()
{
    const Edition* row = edition();
    return row && row->largePagePictures;
}

QByteArray Band::ArticleAddress(int fromPage)
{
    // Articles are short: the address of the article shown lies within the
    // next 500 pages or there is none.
    constexpr int SearchedPages = 500;
    const int first = std::max(fromPage, 1);
    // For example, fromPage 0 searches pages 1 to 500, capped at PageCount. When the start lies
    // beyond the last page, nothing is searched and the result is empty.
    const int last = std::min(PageCount(), first + SearchedPages - 1);
    for (int page = first; page <= last; ++page) {
        const QByteArray address = folianto::ArticleAddress(ParsedPage(page));
        if (address.isEmpty())
            continue;
        const qsizetype at = address.indexOf('@');
        // The part from the first "@" on is dropped: "abc@2" gives "abc".
        return at >= 0 ? address.left(at) : address;
    }
    return {};
}

void Band::SetPrompts(Prompts* prompts)
{
    m_prompts = prompts;
    // The prompts are handed on now and again in the environment built by openContentsAndImages.
    m_images->SetPrompts(prompts);
}

PageParseOptions Band::ParseOptions()
{
    PageParseOptions options;
    // A closed volume has no page stream and parses as format version 1.
    options.formatVersion = PageStream() ? PageStream()->FormatVersion() : 1;
    const Edition* row = edition();
    options.countOnlyCyrillicEscapes = row && row->cyrillicOnlyEscapes;
    return options;
}

void Band::Open()
{
    // Open is a no-op while the readers exist, so repeated calls take no further user counts.
    if (m_readers)
        return;
    // The readers are created before the try block so that Close, which returns early without
    // them, can release whatever was built.
    m_readers = std::make_unique<Readers>();
    try {
        openContentsAndImages();
        m_readers->pageStream = std::make_unique<SeitenStream>(PageTextFileName());
        // The passage source must exist before the three passage tables, which are given its
        // pointer; Close resets those tables first.
        m_readers->passageSource = std::make_unique<BandPassageVolume>(*this);
        m_readers->marker = std::make_unique<Marker>();
        for (int kind = 0; kind < 3; ++kind) {
            m_readers->passages[static_cast<std::size_t>(kind)] = std::make_unique<Stellen>(kind);
            m_readers->passages[static_cast<std::size_t>(kind)]->SetBand(m_readers->passageSource.get());
        }
        m_readers->selectionPassages = std::make_unique<Stellen>(Stellen::MarkKind);
        // The information file is read so the selection passages get the final volume number.
        LoadInfo();
        m_readers->selectionPassages->SetVolumeNumber(GetVolumeNumber());
        // The selection covers pages 1 to PageCount and starts with every page selected.
        m_readers->selection = std::make_unique<Fundstellen>(1, PageCount(), QStringLiteral("Auswahl"));
        m_readers->selection->SetAll();
        m_readers->converter = std::make_unique<ConvPos>();
        m_readers->htmlStore = std::make_unique<HTMLStream>(m_folder);
        m_readers->htmlStore->OpenIndex();
        m_readers->sigla = std::make_unique<Sigels>(DataFolder(), m_links.get());
    } catch (...) {
        // An allocation failure leaves a half-open volume; Close() tidies up what exists.
        Close();
    }
}

std::shared_ptr<const Index> Band::SearchIndex()
{
    // The index is built on first use with the tag list and position width of this volume.
    if (!m_searchIndex) {
        const QStringList& kinds = GetTags();
        m_searchIndex = std::make_shared<const Index>(
            std::make_shared<const IndexFileSource>(m_folder, QStringLiteral("Data/Index"), kinds, WidePositions()));
    }
    // Callers get shared ownership, so an index they still hold survives DropFullTextIndex and
    // Close.
    return m_searchIndex;
}

void Band::DropFullTextIndex()
{
    m_searchIndex.reset();
}

void Band::Close()
{
    // The search index is dropped even when the volume was never opened.
    m_searchIndex.reset();
    if (!m_readers)
        return;
    // The page count is saved before the page stream goes, since PageCount may still read it. It
    // is saved only when a folder name gives the settings an identity.
    if (m_userState && !GetFolderName().isEmpty())
        m_userState->set(BandPrefs::PageCount, PageCount());
    m_readers->htmlStore.reset();
    closeContentsAndImages();
    m_readers->pageStream.reset();
    m_readers->converter.reset();
    m_readers->selection.reset();
    m_readers->selectionPassages.reset();
    m_readers->sigla.reset();
    // The passage tables are reset before the passage source they point into.
    for (auto& table : m_readers->passages)
        table.reset();
    m_readers->marker.reset();
    m_readers->passageSource.reset();
    m_readers.reset();
}

HTMLStream* Band::HtmlStore() const
{
    return m_readers ? m_readers->htmlStore.get() : nullptr;
}

SeitenStream* Band::PageStream() const
{
    return m_readers ? m_readers->pageStream.get() : nullptr;
}

Fundstellen* Band::Selection() const
{
    return m_readers ? m_readers->selection.get() : nullptr;
}

Marker* Band::MarkerState() const
{
    return m_readers ? m_readers->marker.get() : nullptr;
}

Stellen* Band::Passages(int kind) const
{
    // Kinds outside 0 to 2, or a closed volume, give null.
    if (!m_readers || kind < 0 || kind > 2)
        return nullptr;
    return m_readers->passages[static_cast<std::size_t>(kind)].get();
}

Stellen* Band::SelectionPassages() const
{
    return m_readers ? m_readers->selectionPassages.get() : nullptr;
}

ConvPos* Band::PositionConverter() const
{
    return m_readers ? m_readers->converter.get() : nullptr;
}

PassageVolume* Band::PassageSource() const
{
    return m_readers ? m_readers->passageSource.get() : nullptr;
}

Sigels* Band::Sigla() const
{
    return m_readers ? m_readers->sigla.get() : nullptr;
}

int Band::PageCount()
{
    // The contents name the last page; without contents the count remembered
    // from the last opening, and for a volume never opened with settings (or
    // one without contents files) the page text's own count. A closed volume
    // reads that from the page text's header once, so that the library can
    // show every volume's count at its first start without loading anything.
    if (m_contents->LastPage() > 0)
        return m_contents->LastPage();
    if (const int remembered = m_userState ? m_userState->get(BandPrefs::PageCount) : 0; remembered > 0)
        return remembered;
    if (const SeitenStream* stream = PageStream())
        return stream->PageCount();
    if (m_storedPageCount < 0)
        m_storedPageCount = SeitenStream::StoredPageCount(PageTextFileName());
    return m_storedPageCount;
}

bool Band::UsesJustifiedFormat() const
{
    // A closed volume never counts as using the justified format.
    return PageStream() && PageStream()->FormatVersion() > 3;
}

PageModel Band::ParsedPage(int page, bool* loadFailed)
{
    if (loadFailed)
        *loadFailed = false;
    try {
        PageRecord record = PageRecord::Empty();
        // A failed read is flagged, but the record is still parsed. A closed volume parses an
        // empty record without reporting failure.
        if (SeitenStream* stream = PageStream(); stream && !stream->ReadPage(page, record) && loadFailed)
            *loadFailed = true;
        return PageModel::Parse(std::move(record), ParseOptions());
    } catch (const std::bad_alloc&) {
        // A record too large for memory is a page that failed to load.
        if (loadFailed)
            *loadFailed = true;
        return PageModel::Parse(PageRecord::Empty(), ParseOptions());
    }
}

bool Band::isSelected(int page) const
{
    const Fundstellen* selection = Selection();
    // Without a selection, for example while the volume is closed, every page counts as selected.
    return selection == nullptr || selection->Contains(page);
}

int Band::NextSelectedPage(int start, int n)
{
    const int count = PageCount();
    int found = 0;
    for (int page = std::max(start + 1, 1); n > 0 && page <= count; ++page) {
        // This finds the n-th selected page after start. With selection {3, 5, 9}, start 3 and n 2
        // give 9. When fewer than n pages remain, or n is 0 or below, start is returned.
        if (isSelected(page) && ++found == n)
            return page;
    }
    return start;
}

int Band::PreviousSelectedPage(int start, int n)
{
    int found = 0;
    // The start is clamped to the last page, so a start beyond PageCount searches from the last
    // page down.
    for (int page = std::min(start - 1, PageCount()); n > 0 && page >= 1; --page) {
        if (isSelected(page) && ++found == n)
            return page;
    }
    return start;
}

int Band::FirstSelectedPageFrom(int page)
{
    const int count = PageCount();
    for (int p = std::max(page, 1); p <= count; ++p) {
        if (isSelected(p))
            return p;
    }
    // When no selected page is found, 1 is returned even if page 1 itself is not selected.
    return 1;
}

int Band::LastSelectedPage()
{
    for (int page = PageCount(); page >= 1; --page) {
        if (isSelected(page))
            return page;
    }
    // Like FirstSelectedPageFrom, this gives 1 when no page is selected or the count is 0.
    return 1;
}

void Band::openContentsAndImages()
{
    // These user counts are returned in closeContentsAndImages. The shared tree is loaded only by
    // whichever user finds it not yet loaded.
    Register().BeginUse();
    m_contents->AddUser();
    if (m_contents->LoadState() == Inhalt::State::NotLoaded) {
        m_contents->SetVolumeTitle(Unicode::FromDisplayText(GetTitle().isEmpty() ? InfoTitle() : GetTitle()));
        // A damaged tree keeps the entries before the damage; the window reports LoadError().
        m_contents->Load();
    }

    // The current environment is copied, changed and set back, so fields not touched here keep
    // their values.
    ImageLibrary::Environment environment = m_images->GetEnvironment();
    environment.externalFolders = HasHighResImages();
    environment.volumeOnCD = m_onCD;
    environment.volumeNumber = GetVolumeNumber();
    environment.prompts = m_prompts;
    environment.locator.prompts = m_prompts;
    const Edition* row = edition();
    environment.looseGridPictures = row && row->looseGridPictures;
    // The lambda captures a copy of the disc list, so it does not refer to the catalogue row.
    environment.locator.cdNumberOf = [discs = row ? row->imageDiscs : std::vector<QByteArray>()](
                                         const QByteArray& name) { return ImageDiscOf(discs, name); };
    const QStringList roots = m_globals ? m_globals->GetCDDrives() : DetectCDRoots();
    environment.locator.cdRoots = roots;
    environment.locator.volumeCDRoot.clear();
    for (const QString& root : roots) {
        // When several roots contain the folder, the last one listed wins.
        if (IsInsideCDRoot(m_folder.root(), { root }))
            environment.locator.volumeCDRoot = QDir::toNativeSeparators(root);
    }
    m_images->SetEnvironment(environment);
    m_readers->imagesOpen = m_images->Open();
}

void Band::closeContentsAndImages()
{
    // The image library is closed only if Open succeeded; the flag is cleared either way.
    if (m_readers->imagesOpen)
        m_images->Close();
    m_readers->imagesOpen = false;
    m_contents->ReleaseUser();
    // The register exists here whenever openContentsAndImages called Register.
    if (m_register) {
        m_register->EndUse();
        // The library's merged register may still hold this one's entries.
        if (!m_register->InUse() && !m_register->InMergedUse())
            m_register->Unload();
    }
    // Another view (the library's contents panel) may still show the tree.
    if (!m_contents->InUse())
        m_contents->Unload();
}

}
