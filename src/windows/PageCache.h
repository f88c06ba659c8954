#pragma once

#include "display/PageGeometry.h"
#include "display/PageLayout.h"
#include "volume/PageModel.h"

#include <QHash>
#include <QImage>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace folianto {

class Band;
class DisplayFonts;
class TextMetrics;

// A page read and parsed once, and laid out once per page size. Slots of the
// page panel share these, so a page that moves from one slot to the next (two
// pages side by side, paging by one) is neither parsed nor laid out again.
struct CachedPage
{
    int page = 0;
    bool loadFailed = false; // the record could not be read: only the background shows
    PageModel model;
    std::optional<PageLayout> layout;
    int layoutWidth = 0;
    int layoutHeight = 0;
    std::uint64_t filterGeneration = 0; // of the colour filters it was laid out with
    QHash<QString, QImage> pictures;
};

class PageCache
{
public:
    static constexpr std::size_t Capacity = 16;

    void SetBand(Band* band);
    void Clear();
    void SetLayoutOptions(const LayoutOptions& options);
    const LayoutOptions& Options() const { return m_options; }

    // The page, read and parsed when not cached.
    std::shared_ptr<CachedPage> Page(int page);
    // The page's layout for the geometry; laid out only when the size changed.
    // The marker colours of its atoms come from the volume's marking state.
    PageLayout& Layout(CachedPage& page, const PageGeometry& geometry, TextMetrics& metrics, const DisplayFonts& fonts);
    // After the marks changed: the pages are laid out again when next shown.
    void InvalidateLayout(int page);
    void InvalidateLayouts();
    // A picture of the page in the resolution the volume shows pages with;
    // null when the image library cannot deliver it.
    QImage Picture(CachedPage& page, const QString& name);

    // The book page to emphasise ("|:") on one screen page, after a book page
    // search or a book page reference led there; (0, 0) emphasises none.
    void SetMarkedBookPage(int screenPage, int bookPage);
    int MarkedBookPage(int screenPage) const { return screenPage == m_markedScreenPage ? m_markedBookPage : 0; }

    // How many times a page was laid out (for tests of the cache).
    int LayoutCount() const { return m_layoutCount; }

private:
    Band* m_band = nullptr;
    LayoutOptions m_options;
    std::vector<std::shared_ptr<CachedPage>> m_pages; // most recent last
    int m_layoutCount = 0;
    int m_markedScreenPage = 0;
    int m_markedBookPage = 0;
};

}
