#pragma once

#include "volume/Catalogue.h"
#include "volume/PageModel.h"
#include "volume/VolumeFolder.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace folianto {

class Baende;
class BandUserData;
class ConvPos;
class Fundstellen;
class Lemmata;
class Globals;
class HTMLStream;
class ImageLibrary;
class Index;
class Inhalt;
class Links;
class Marker;
class PassageVolume;
class Prompts;
class SeitenStream;
class Stellen;
class Sigels;

// One volume: its folder layout, its information file, and the readers of its
// data while a volume window has it open.
class Band
{
public:
    static constexpr int NoVolumeNumber = -78;

    enum KindValue : std::uint8_t { KindUnknown = 0, KindNone = 1, KindText = 2, KindIndexOnly = 3 };

    // `globals` gives the per-volume settings and the CD roots; without it (a
    // command-line look at a folder) nothing is stored and the CD roots are
    // detected directly. Reads no file.
    explicit Band(const QString& rootPath, Globals* globals = nullptr,
        const Catalogue& catalogue = Catalogue::Builtin());
    ~Band();
    Band(const Band&) = delete;
    Band& operator=(const Band&) = delete;

    const QString& RootPath() const { return m_folder.root(); }
    const VolumeFolder& Folder() const { return m_folder; }
    bool OnCD() const { return m_onCD; }

    std::uint8_t Kind();
    void ResetKind();
    void LoadInfo();
    bool InfoLoaded() const { return m_infoLoaded; }

    int GetVolumeNumber();
    void SetVolumeNumber(int number);
    int GetCDMinor();
    int GetSoftwareBuild();
    int GetDataBuild();
    bool GetHasImagePreview();
    const QStringList& GetTags();
    // 0..4: "Mark1".."Mark4", "Mark2a"; empty outside.
    QString GetMarkCaption(int index);
    const QStringList& SourceLabels();
    QString SourceLabel(int index);
    // The title the information file gives, for volumes the catalogue lacks.
    QString InfoTitle();
    // The names of the keyword groups; none: the volume has no register.
    const QStringList& RegisterGroups();

    QString GetTitle();
    // The title printed under the pages: the library list's, else that of
    // the catalogue's edition of this number, else the information file's.
    QString TitleForPrinting();
    void SetTitle(const QString& title) { m_title = title; }
    QString GetFolderName();
    void SetFolderName(const QString& folderName);

    // Catalogue data set by the library list.
    void SetLibrary(const Baende* library) { m_library = library; }
    std::uint8_t CatalogueFlags() const { return m_catalogueFlags; }
    void SetCatalogueFlags(std::uint8_t flags) { m_catalogueFlags = flags; }
    const QString& InfoPage() const { return m_infoPage; }
    void SetInfoPage(const QString& page) { m_infoPage = page; }
    int ForumNumber() const { return m_forumNumber; }
    void SetForumNumber(int number) { m_forumNumber = number; }
    int RegisterKind() const { return m_registerKind; }
    void SetRegisterKind(int kind) { m_registerKind = kind; }

    // Paths of the volume layout, found case-insensitively inside the root.
    QString InfoFileName() const;
    QString CoverFileName();
    QString IndexBaseName() const;
    QString ContentsFileName() const;
    QString RegisterFileName() const;
    QString DataFolder() const;
    QString ImagesFolder() const;
    QString TablesFolder() const;
    QString HtmlFolder() const;
    QString SoundFolder();
    QString PageTextFileName() const;

    // Per-edition rules from the catalogue.
    bool HasTables();
    // The tables of the tables panel for this data version, in caption order
    // (none unless HasTables), and the rule by which the volume's files feed
    // the persons table (none for volumes without persons or data too old).
    std::vector<const TableDefinition*> TableDefinitions();
    const PersonsRule* PersonsTableRule();
    bool IsEncyclopedia();
    bool HasHighResImages();
    bool WidePositions();
    PageParseOptions ParseOptions();
    // Whether copied text may join soft line breaks: data for software build
    // 300 and later (scaled) always, older data unless an early edition keeps them.
    bool JoinsSoftBreaks();
    // Old-format block pictures of this edition are drawn opaque.
    bool OpaqueOldPictures();
    // Pictures on the pages load in the largest resolution.
    bool LargePagePictures();
    // The first article address ("wa://" link) on the pages from `fromPage`
    // on, at most 500 pages, cut before its first "@"; empty when there is none.
    QByteArray ArticleAddress(int fromPage);

    // Where the volume's disc prompts go (the picture discs of image
    // collections, the volume's own disc when it was taken out); set before
    // Open(). None: the volume never asks.
    void SetPrompts(Prompts* prompts);

    // Opening for a volume window: creates the readers in their order. Close()
    // frees whatever exists, so it is safe after an Open() that stopped early.
    void Open();
    void Close();
    bool IsOpen() const { return m_readers != nullptr; }

    SeitenStream* PageStream() const;
    Inhalt& Contents() const { return *m_contents; }
    ImageLibrary& Images() const { return *m_images; }
    HTMLStream* HtmlStore() const;
    Fundstellen* Selection() const;
    // The link index lives as long as the volume object; the sigla while it is open.
    Links* LinkIndex() const { return m_links.get(); }
    Sigels* Sigla() const;
    BandUserData* UserState() const { return m_userState.get(); }
    // The keyword register, with the group names of the information file
    // (or of the catalogue) and the catalogue's reading rule. Loaded on demand.
    Lemmata& Register();
    // The register has at least one entry (it is loaded to find out).
    bool HasRegister();
    // The marking state and the passage tables of an open volume (null while
    // closed): kind 0 "mark", 1 "such", 2 "them"; the selection passages are a
    // kind-0 table of their own, the clipboard of the passage lists.
    Marker* MarkerState() const;
    Stellen* Passages(int kind) const;
    Stellen* SelectionPassages() const;
    ConvPos* PositionConverter() const;
    // What the passage tables see of this volume.
    PassageVolume* PassageSource() const;
    // The full-text search over "Data/Index", opened on first use with the
    // volume's kind list and position packing and dropped by Close(). Searches
    // hold the engine they run on, so closing never pulls it from under them.
    std::shared_ptr<const Index> SearchIndex();
    // Lets go of the full-text search; the next SearchIndex() opens it afresh.
    void DropFullTextIndex();

    // The page of a register keyword in register order (case, accents and
    // punctuation do not count; "a b c" is also tried as "b c, a"), 0 when none.
    int RegisterKeywordPage(QByteArrayView keyword);

    int PageCount();
    bool UsesJustifiedFormat() const;
    // Reads and parses a page with the volume's rules; the empty page when not
    // open. `loadFailed` is set when the page's record could not be read.
    PageModel ParsedPage(int page, bool* loadFailed = nullptr);

    // Navigation over the page selection "Auswahl". Without a selection (the
    // volume is not open) every page counts as selected. Results stay within
    // 1..PageCount (1 for a volume without pages).
    int NextSelectedPage(int start, int n);
    int PreviousSelectedPage(int start, int n);
    int FirstSelectedPageFrom(int page);
    int LastSelectedPage();

private:
    struct Readers;

    // Kept in BandContents.cpp.
    void openContentsAndImages();
    void closeContentsAndImages();

    std::uint8_t computeKind() const;
    const Edition* edition();
    bool isSelected(int page) const;

    VolumeFolder m_folder;
    Globals* m_globals;
    const Catalogue& m_catalogue;
    const Baende* m_library = nullptr;
    bool m_onCD = false;
    std::uint8_t m_kindCache = KindUnknown;
    bool m_infoLoaded = false;
    QString m_title;
    QString m_folderName;
    std::uint8_t m_catalogueFlags = 0;
    QString m_infoPage;
    int m_volumeNumber = NoVolumeNumber;
    int m_cdMinor = 1;
    int m_softwareBuild = 0;
    int m_dataBuild = 0;
    bool m_hasImagePreview = true;
    QStringList m_tags;
    std::array<QString, 5> m_markCaptions;
    QStringList m_sourceLabels;
    QString m_infoTitle;
    QStringList m_registerGroups;
    int m_forumNumber = 0;
    int m_registerKind = 0;
    int m_storedPageCount = -1; // from the page text's header; -1 not read yet
    Prompts* m_prompts = nullptr;
    std::unique_ptr<BandUserData> m_userState;
    std::unique_ptr<Inhalt> m_contents;
    std::unique_ptr<Lemmata> m_register;
    std::unique_ptr<ImageLibrary> m_images;
    std::unique_ptr<Links> m_links;
    std::shared_ptr<const Index> m_searchIndex;
    std::unique_ptr<Readers> m_readers;
};

}
