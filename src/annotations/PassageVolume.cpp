/*
 * Adapts a Band to the PassageVolume interface used by the passage code and supplies helpers that
 * turn coded volume text into single-line field text. Most methods pass straight through to the
 * band. Page keeps one parsed page cached, and SearchPhrase counts at most two hits from the
 * band's search index.
 */
#include "annotations/PassageVolume.h"

#include "app/CDRoots.h"
#include "search/Index.h"
#include "volume/Band.h"
#include "volume/Inhalt.h"
#include "volume/Unicode.h"

namespace folianto {

QByteArray CleanFieldText(QByteArrayView plain)
{
    QByteArray text = plain.toByteArray();
    for (char& c : text) {
        // Control bytes become blanks one for one, so the text keeps its length.
        if (static_cast<unsigned char>(c) < 32)
            c = ' ';
    }
    return text;
}

QByteArray PassageFieldText(QByteArrayView coded)
{
    return CleanFieldText(Unicode::PlainText(coded));
}

BandPassageVolume::BandPassageVolume(Band& band)
    : m_band(band)
{
}

BandPassageVolume::~BandPassageVolume() = default;

int BandPassageVolume::VolumeNumber()
{
    // LoadInfo runs first so that the number comes from loaded volume information.
    m_band.LoadInfo();
    return m_band.GetVolumeNumber();
}

int BandPassageVolume::DataBuild()
{
    return m_band.GetDataBuild();
}

int BandPassageVolume::PageCount()
{
    return m_band.PageCount();
}

const PageModel& BandPassageVolume::Page(int page)
{
    // Only the last page parsed is kept: a call for another page overwrites m_page, so a reference
    // from an earlier call then shows the new page.
    if (page != m_cachedPage) {
        m_page = m_band.ParsedPage(page);
        m_cachedPage = page;
    }
    return m_page;
}

std::array<QByteArray, 5> BandPassageVolume::ContentsPath(int page)
{
    std::array<QByteArray, 5> path;
    // A closed volume or unloaded contents gives five empty entries.
    if (!m_band.IsOpen() || !m_band.Contents().IsLoaded())
        return path;
    const std::array<QByteArray, 5> coded = m_band.Contents().PagePath(page);
    for (std::size_t i = 0; i < path.size(); ++i)
        path[i] = PassageFieldText(coded[i]).trimmed();
    return path;
}

QString BandPassageVolume::MarkCaption(int index)
{
    return m_band.GetMarkCaption(index);
}

QString BandPassageVolume::DataFolder()
{
    return m_band.DataFolder();
}

QStringList BandPassageVolume::CDRoots()
{
    return DetectCDRoots();
}

PhraseHits BandPassageVolume::SearchPhrase(const QByteArray& phrase)
{
    PhraseHits hits;
    const std::shared_ptr<const Index> index = m_band.SearchIndex();
    if (!index || !index->Available())
        return hits;
    SearchRequest request;
    request.expression = phrase;
    SearchStart start = index->StartSearch(request);
    // ok stays false when the index is missing or the search cannot start, which callers tell
    // apart from zero hits.
    if (start.result != SearchReady)
        return hits;
    hits.ok = true;
    SearchHit hit;
    // Counting stops at two because callers only need to tell one place from several; first holds
    // the first hit found.
    while (hits.count < 2 && start.search->NextHit(nullptr, 0, hit)) {
        if (hits.count == 0)
            hits.first = { hit.page, hit.wordNumber };
        ++hits.count;
    }
    return hits;
}

}
