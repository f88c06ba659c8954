/*
 * Collects the library's volumes into one list. It creates a Band for each catalogue edition whose
 * folder resolves, adds other folders that hold a volume, sorts everything by code, and then maps
 * volume numbers to list positions. Each Band gets a pointer back to this object so it can borrow
 * the title or folder name of the entry sharing its number. Lookup by position, code or number
 * goes through that sorted list.
 */
#include "volume/Baende.h"

#include "app/Globals.h"
#include "app/Paths.h"
#include "app/Util.h"
#include "volume/Band.h"
#include "volume/VolumeFolder.h"

#include <QDir>

#include <algorithm>

namespace folianto {

Baende::Baende(Globals* globals, const Catalogue& catalogue, const QString& libraryFolder)
{
    QString library = libraryFolder;
    if (library.isEmpty() && globals)
        library = globals->GetHDPath();
    library = WithTrailingSlash(library);
    addCatalogue(globals, catalogue, library);
    // The count is taken before the folder scan, because buildMajorIndex relies on catalogue
    // entries coming first in m_volumes.
    const std::size_t catalogueCount = m_volumes.size();
    addUncatalogued(globals, catalogue, library);
    buildMajorIndex(catalogueCount);
}

Baende::~Baende() = default;

void Baende::addCatalogue(Globals* globals, const Catalogue& catalogue, const QString& library)
{
    const VolumeFolder libraryFolder(library.isEmpty() ? TempFolder() : library);
    for (const Edition& edition : catalogue.editions()) {
        // The folder is found like every volume path, whatever case it was installed with.
        QString root = libraryFolder.path(edition.code);
        // An edition whose folder cannot be resolved gets no entry at all.
        if (root.isEmpty())
            continue;
        auto band = std::make_unique<Band>(root, globals, catalogue);
        band->SetVolumeNumber(edition.major);
        band->SetFolderName(edition.code);
        band->SetTitle(edition.title);
        band->SetInfoPage(edition.infoPage);
        band->SetForumNumber(edition.forum);
        band->SetRegisterKind(edition.registerKind);
        band->SetLibrary(this);
        m_volumes.push_back({ edition.code, std::move(band) });
    }
}

void Baende::addUncatalogued(Globals* globals, const Catalogue& catalogue, const QString& library)
{
    if (library.isEmpty())
        return;
    const QStringList folders = QDir(library).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& folder : folders) {
        // The comparison ignores case, and m_volumes grows within this loop. So a folder matching
        // a catalogue code in another case is skipped, and of two folders that differ only in case
        // only the first is added.
        const bool known = std::any_of(m_volumes.begin(), m_volumes.end(),
            [&](const Entry& entry) { return entry.code.compare(folder, Qt::CaseInsensitive) == 0; });
        if (known)
            continue;
        auto band = std::make_unique<Band>(library + folder + QLatin1Char('/'), globals, catalogue);
        // A folder with neither page text nor index is dropped here, together with its Band.
        if (band->Kind() == Band::KindNone)
            continue;
        band->LoadInfo();
        band->SetFolderName(folder);
        const QString title = band->InfoTitle();
        // For example, a folder "Extra" with no title in its information file is listed as
        // "Extra".
        band->SetTitle(title.isEmpty() ? folder : title);
        band->SetLibrary(this);
        m_volumes.push_back({ folder, std::move(band) });
    }
}

void Baende::buildMajorIndex(std::size_t catalogueCount)
{
    // Catalogue rows claim their slots first; a found volume takes only a free one.
    std::vector<bool> fromCatalogue;
    // The flags are taken by original position, because the sort below reorders the entries.
    for (std::size_t i = 0; i < m_volumes.size(); ++i)
        fromCatalogue.push_back(i < catalogueCount);
    std::vector<std::size_t> order(m_volumes.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // The comparison is ordinal and case-sensitive, and the stable sort keeps equal codes in their
    // earlier order.
    std::stable_sort(order.begin(), order.end(),
        [&](std::size_t a, std::size_t b) { return m_volumes[a].code.compare(m_volumes[b].code) < 0; });
    std::vector<Entry> sorted;
    std::vector<bool> sortedFromCatalogue;
    for (std::size_t i : order) {
        sorted.push_back(std::move(m_volumes[i]));
        sortedFromCatalogue.push_back(fromCatalogue[i]);
    }
    m_volumes = std::move(sorted);

    // A value of -1 marks a free slot, and At(-1) returns null.
    m_byMajor.fill(-1);
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < m_volumes.size(); ++i) {
            if (sortedFromCatalogue[i] != (pass == 0))
                continue;
            const int major = m_volumes[i].band->GetVolumeNumber();
            // A volume outside the number range stays in the list but is reached only by position
            // or code.
            if (major < LowestMajor || major > HighestMajor)
                continue;
            int& slot = m_byMajor[static_cast<std::size_t>(major - LowestMajor)];
            // In pass 0 each catalogue entry overwrites the slot, so the last one in code order
            // wins. In pass 1 a found volume takes only a free slot. For example, found "A" and
            // catalogue "B" both with number 5 sort as 0 and 1; pass 0 sets the slot to 1, and
            // pass 1 leaves it there.
            if (pass == 0 || slot < 0)
                slot = static_cast<int>(i);
        }
    }
}

Band* Baende::At(int i) const
{
    // Out-of-range positions give null instead of failing.
    return i >= 0 && i < Count() ? m_volumes[static_cast<std::size_t>(i)].band.get() : nullptr;
}

const QString& Baende::CodeAt(int i) const
{
    // The static empty string keeps the returned reference valid for any position.
    static const QString none;
    return i >= 0 && i < Count() ? m_volumes[static_cast<std::size_t>(i)].code : none;
}

Band* Baende::ByMajor(int major) const
{
    // The range is checked before indexing, because the array covers exactly LowestMajor to
    // HighestMajor.
    if (major < LowestMajor || major > HighestMajor)
        return nullptr;
    return At(m_byMajor[static_cast<std::size_t>(major - LowestMajor)]);
}

Band* Baende::ByCode(const QString& code) const
{
    for (const Entry& entry : m_volumes) {
        // Unlike the folder scan, this match is case-sensitive, and the first entry with the code
        // wins.
        if (entry.code == code)
            return entry.band.get();
    }
    return nullptr;
}

void Baende::ForgetState()
{
    // Each Band only drops its caches here; they are read again on the next call that needs them.
    for (Entry& entry : m_volumes)
        entry.band->ResetKind();
}

}
