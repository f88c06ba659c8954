/*
 * Keeps recently used parsed pages of the current Band in a list ordered from least to most
 * recently used, capped at Capacity. Page moves a hit to the back; on a miss it parses the page
 * through the band and drops the front entry. Layouts and loaded pictures are kept per cached
 * page. Layout rebuilds a layout only when it was reset or the size or filter generation changed,
 * and SetLayoutOptions, InvalidateLayout(s) and SetMarkedBookPage reset layouts so the next Layout
 * call rebuilds them.
 */
#include "windows/PageCache.h"

#include "search/FarbFilters.h"

#include "annotations/Marker.h"
#include "app/Cp1252.h"
#include "display/PageRenderer.h"
#include "volume/Band.h"
#include "volume/ImageLibrary.h"

#include <algorithm>

namespace folianto {

void PageCache::SetBand(Band* band)
{
    m_band = band;
    // Cached pages belong to the old band, so all are dropped.
    Clear();
}

void PageCache::Clear()
{
    m_pages.clear();
}

void PageCache::SetLayoutOptions(const LayoutOptions& options)
{
    m_options = options;
    for (const auto& page : m_pages)
        page->layout.reset();
}

std::shared_ptr<CachedPage> PageCache::Page(int page)
{
    const auto found = std::find_if(m_pages.begin(), m_pages.end(), [page](const auto& p) { return p->page == page; });
    if (found != m_pages.end()) {
        // A hit is moved to the back, which keeps the front the least recently used.
        std::shared_ptr<CachedPage> hit = *found;
        m_pages.erase(found);
        m_pages.push_back(hit);
        return hit;
    }
    auto fresh = std::make_shared<CachedPage>();
    fresh->page = page;
    // Without a band the entry keeps a default model.
    if (m_band)
        fresh->model = m_band->ParsedPage(page, &fresh->loadFailed);
    m_pages.push_back(fresh);
    // The entry dropped is the front one. Callers that still hold its shared_ptr keep it alive.
    if (m_pages.size() > Capacity)
        m_pages.erase(m_pages.begin());
    return fresh;
}

PageLayout& PageCache::Layout(CachedPage& page, const PageGeometry& geometry, TextMetrics& metrics,
    const DisplayFonts& fonts)
{
    const FarbFilters& filters = ColourFilters();
    // A layout is reused only if it exists, was made for this width and height, and was made under
    // the current filter generation.
    if (!page.layout || page.layoutWidth != geometry.width || page.layoutHeight != geometry.height
        || page.filterGeneration != filters.Generation()) {
        // The marking state answers for one page at a time, and must be
        // released again whatever happens while laying out.
        struct MarkedPage
        {
            Marker* marker;
            // BeginPage and EndPage are paired in a constructor and destructor, so EndPage also
            // runs if laying out throws.
            MarkedPage(Marker* m, int page) : marker(m) { if (marker) marker->BeginPage(page); }
            ~MarkedPage() { if (marker) marker->EndPage(); }
            MarkedPage(const MarkedPage&) = delete;
            MarkedPage& operator=(const MarkedPage&) = delete;
        };
        Marker* marker = m_band && m_band->IsOpen() ? m_band->MarkerState() : nullptr;
        const MarkedPage marked(marker, page.page);
        LayoutCallbacks callbacks;
        if (marker)
            callbacks.markerColour = [marker](int atom) { return marker->ColourAt(atom); };
        // Words take the colour filters' colours on pages that do not restrict them.
        if (filters.Paints())
            callbacks.filterColour = [&filters](QByteArrayView word, bool unrestricted, std::uint8_t defaultColour) {
                // Words on restricted pages keep their default colour.
                return unrestricted ? filters.TextColor(word, defaultColour) : defaultColour;
            };
        LayoutOptions options = m_options;
        // The mark is set on a copy of the options, so it applies to this page's layout alone.
        options.markedBookPage = MarkedBookPage(page.page);
        page.layout = LayoutPage(page.model, metrics, fonts, geometry, options, callbacks);
        page.layoutWidth = geometry.width;
        page.layoutHeight = geometry.height;
        page.filterGeneration = filters.Generation();
        ++m_layoutCount;
    }
    return *page.layout;
}

void PageCache::InvalidateLayout(int page)
{
    for (const auto& cached : m_pages)
        if (cached->page == page)
            cached->layout.reset();
}

void PageCache::InvalidateLayouts()
{
    for (const auto& cached : m_pages)
        cached->layout.reset();
}

QImage PageCache::Picture(CachedPage& page, const QString& name)
{
    const auto found = page.pictures.constFind(name);
    if (found != page.pictures.constEnd())
        return *found;
    QImage image;
    if (m_band && m_band->IsOpen()) {
        const int resolution = PagePictureResolution(false, 0, m_band->LargePagePictures());
        image = m_band->Images().LoadSafe(ToCp1252(name), resolution).image;
    }
    // A failed or skipped load is cached as a null image too, so that name is not tried again
    // while the page stays cached.
    page.pictures.insert(name, image);
    return image;
}

void PageCache::SetMarkedBookPage(int screenPage, int bookPage)
{
    // Nothing changed, so no layout is reset.
    if (screenPage == m_markedScreenPage && bookPage == m_markedBookPage)
        return;
    // The page that showed the old mark and the page that gets the new one are laid out again.
    for (const auto& page : m_pages) {
        // The reset happens before the members change, so the old marked page is still known here.
        if (page->page == m_markedScreenPage || page->page == screenPage)
            page->layout.reset();
    }
    // A book page of 0 or less clears the mark: (5, 0) leaves both values at 0.
    m_markedScreenPage = bookPage > 0 ? screenPage : 0;
    m_markedBookPage = bookPage > 0 ? bookPage : 0;
}

}
