/*
 * Lays out one or more page slots, each a page control with its header strip, plus a trackbar, and
 * turns the key, wheel and mouse input the pages pass on into navigation requests and pen
 * markings. LayoutPages computes the panel layout from the available size and mode, creates or
 * releases slots through ensureSlots, fits every slot to one shared geometry, then assignPages
 * fills the slots through showInSlot. Navigation never sets the current page itself: Step, GoHome,
 * GoEnd, clicks and focus changes emit pageRequested, and ShowPage is the call that changes
 * m_current and refills the slots. Page models and layouts live in m_cache, which option and mark
 * changes invalidate. m_closing, set by Release and the destructor, makes the input handlers
 * return early.
 */
#include "windows/SeitenpanelFrame.h"

#include "app/Cp1252.h"
#include "app/Shell.h"
#include "app/TextRules.h"
#include "app/Util.h"
#include "display/Citation.h"
#include "display/CodedText.h"
#include "display/PageQueries.h"
#include "display/QtTextMetrics.h"
#include "search/FarbFilters.h"
#include "search/Fundstellen.h"
#include "search/Lemmata.h"
#include "volume/Band.h"
#include "volume/ImageLibrary.h"
#include "volume/Inhalt.h"
#include "volume/Links.h"
#include "volume/Unicode.h"
#include "windows/CopyPages.h"
#include "windows/Cursors.h"
#include "windows/KeywordMenu.h"
#include "windows/PageLinks.h"
#include "windows/PageMarks.h"
#include "windows/SeiteWidget.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMenu>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QSlider>

#include <algorithm>

namespace folianto {

namespace {

// A pointer to a page without a layout yet: hit tests need one.
PageLayout* layoutOf(SeiteWidget& page)
{
    // Callers treat a null result as nothing to hit-test and return early.
    return page.Layout();
}

// The siglum and book page the header shows while the pointer is not over
// the page: those in force at the page's top left corner.
BookPagePlace placeAtTop(SeiteWidget& page)
{
    // Without a layout or a page the place is empty. Otherwise it is the place at point (0, 0) of
    // the page.
    PageLayout* layout = page.Layout();
    return layout && page.Page() ? BookPageAt(page.Page()->model, *layout, 0, 0) : BookPagePlace {};
}

// The heading comes from the page's contents path, taken in the order path[4], path[2], path[1],
// path[0]; path[3] is never used. It is empty when the volume is closed, its contents aren't
// loaded, or the top-level entry is empty.
QByteArray headingOf(Band& band, int page)
{
    if (!band.IsOpen() || !band.Contents().IsLoaded())
        return {};
    const std::array<QByteArray, 5> path = band.Contents().PagePath(page);
    // The same choice as the header text of a citation: deepest title first.
    if (path[0].isEmpty())
        return {};
    if (!path[4].isEmpty())
        return path[4];
    if (!path[2].isEmpty())
        return path[2];
    if (!path[1].isEmpty())
        return path[1];
    // The top-level title alone is shown only from page 2 on, so page 1 with no deeper title gets
    // no heading.
    return page >= 2 ? path[0] : QByteArray();
}

}

// Starts with the trackbar hidden and slot 0 in place. The trackbar shows only once
// SetTrackbarRange has asked for it and a layout places it.
SeitenpanelFrame::SeitenpanelFrame(QWidget* parent)
    : QWidget(parent)
    , m_metrics(std::make_unique<QtTextMetrics>())
{
    setObjectName(QStringLiteral("Seitenpanel"));
    m_trackbar = new QSlider(Qt::Vertical, this);
    m_trackbar->setObjectName(QStringLiteral("Trackbar"));
    m_trackbar->setAccessibleName(QStringLiteral("Seiten des Abschnitts"));
    // Set through the helper so the inverted direction matches the orientation from the start.
    setTrackbarOrientation(Qt::Vertical);
    m_trackbar->hide();
    // SetTrackbarRange blocks this signal, so only a user's move reaches trackbarMoved.
    connect(m_trackbar, &QSlider::valueChanged, this, &SeitenpanelFrame::trackbarMoved);
    ensureSlots(1);
}

SeitenpanelFrame::~SeitenpanelFrame()
{
    // Set first, so focus and hover callbacks fired while the widgets are deleted return at once.
    m_closing = true;
    ClosePreview();
    CloseHint();
    // The slots go first, while the panel is whole: deleting a focused page
    // moves the focus to its neighbour, which reports back to the panel.
    std::vector<SeiteWidget*> pages;
    std::vector<SeitenkopfWidget*> headers;
    // Both vectors are emptied before any delete, so PageAt and HeaderAt called back during the
    // deletion return null instead of a deleted widget.
    pages.swap(m_pages);
    headers.swap(m_headers);
    for (SeiteWidget* page : pages)
        delete page;
    for (SeitenkopfWidget* header : headers)
        delete header;
}

void SeitenpanelFrame::SetBand(Band* band)
{
    m_band = band;
    m_cache.SetBand(band);
    LayoutOptions options = m_cache.Options();
    // Without a band the justified format is assumed.
    options.justifiedFormat = band ? band->UsesJustifiedFormat() : true;
    m_cache.SetLayoutOptions(options);
    // With no current page, assignPages does nothing until ShowPage gives one; any positive page
    // then counts as a change.
    m_current = 0;
}

void SeitenpanelFrame::SetShowBookPages(bool on)
{
    LayoutOptions options = m_cache.Options();
    // An unchanged value returns without touching the cache or repainting.
    if (options.showBookPages == on)
        return;
    options.showBookPages = on;
    m_cache.SetLayoutOptions(options);
    RepaintPages(false);
}

void SeitenpanelFrame::SetColours(const PageColours& colours)
{
    m_colours = colours;
    for (SeitenkopfWidget* header : m_headers) {
        // Headers copy the background and the first text colour directly; the pages take the
        // colours when they repaint.
        header->Kopf().BackgroundColor = colours.background;
        header->Kopf().ForegroundColor = colours.text[0];
        header->update();
    }
    RepaintPages(false);
}

void SeitenpanelFrame::SetPageFont(const QString& name)
{
    // An empty name, or the font already in use, changes nothing.
    if (name.isEmpty() || name == DisplayFonts::Global().PageFont())
        return;
    DisplayFonts::Global().SetPageFont(name);
    // Widths change with the font: every cached layout is void.
    m_cache.SetLayoutOptions(m_cache.Options());
    // The slots are laid out again only when a mode has already been set.
    if (m_mode >= 0)
        LayoutPages(m_mode, false);
}

void SeitenpanelFrame::SetJustified(bool on)
{
    LayoutOptions options = m_cache.Options();
    // Same early return as the other option setters: nothing is repainted when the value is
    // unchanged.
    if (options.blocksatz == on)
        return;
    options.blocksatz = on;
    m_cache.SetLayoutOptions(options);
    RepaintPages(false);
}

SelectedPages SeitenpanelFrame::selection() const
{
    SelectedPages pages;
    // The band pointer is copied into the lambdas, so they keep using the band set when
    // selection() was called. Without a band, stepping stays on the start page and the last page
    // is 1.
    Band* band = m_band;
    pages.next = [band](int start, int n) { return band ? band->NextSelectedPage(start, n) : start; };
    pages.previous = [band](int start, int n) { return band ? band->PreviousSelectedPage(start, n) : start; };
    pages.last = [band] { return band ? band->LastSelectedPage() : 1; };
    return pages;
}

void SeitenpanelFrame::ensureSlots(int count)
{
    // Each new slot gets the index equal to the current count, so slot numbers stay equal to
    // vector positions. A header and its page are always added and removed together.
    while (static_cast<int>(m_pages.size()) < count) {
        const int slot = static_cast<int>(m_pages.size());
        auto* header = new SeitenkopfWidget(*this, slot, this);
        header->setObjectName(QStringLiteral("Seitenkopf%1").arg(slot));
        auto* page = new SeiteWidget(*this, slot, this);
        page->setObjectName(QStringLiteral("Seite%1").arg(slot));
        m_headers.push_back(header);
        m_pages.push_back(page);
    }
    // Surplus slots are released; slot 0 always stays.
    while (static_cast<int>(m_pages.size()) > std::max(1, count)) {
        delete m_pages.back();
        delete m_headers.back();
        m_pages.pop_back();
        m_headers.pop_back();
    }
    // Newly created children stack above older ones, so the trackbar is raised again to stay above
    // new slots.
    m_trackbar->raise();
}

SeiteWidget* SeitenpanelFrame::PageAt(int slot) const
{
    // An out-of-range slot gives null, which is also the answer while the destructor runs with the
    // vectors emptied.
    return slot >= 0 && slot < static_cast<int>(m_pages.size()) ? m_pages[static_cast<std::size_t>(slot)] : nullptr;
}

SeitenkopfWidget* SeitenpanelFrame::HeaderAt(int slot) const
{
    return slot >= 0 && slot < static_cast<int>(m_headers.size()) ? m_headers[static_cast<std::size_t>(slot)] : nullptr;
}

SeiteWidget* SeitenpanelFrame::FocusedPage() const
{
    // A negative m_focused maps to slot 0. The result is null only when there are no slots.
    return PageAt(std::max(0, m_focused));
}

int SeitenpanelFrame::VisibleSlots() const
{
    int count = 0;
    for (SeiteWidget* page : m_pages)
        count += page->isVisibleTo(this) ? 1 : 0;
    return count;
}

void SeitenpanelFrame::ShowPage(int page)
{
    // Showing the page already current does not refill the slots.
    if (page == m_current)
        return;
    m_current = page;
    assignPages();
}

void SeitenpanelFrame::LayoutPages(int mode, bool focus)
{
    // Nothing is laid out until the size callback is set, nor once the panel is closing.
    if (m_closing || !m_availableSize)
        return;
    // No page hides the whole panel but still records the mode, so later relayouts and the m_mode
    // checks see it.
    if (mode == PageMode::NoPage) {
        hide();
        m_mode = mode;
        emit layoutChanged();
        return;
    }
    const QSize available = m_availableSize();
    PanelLayoutInput input;
    input.mode = mode;
    // The previous mode and the row and half-page state go in, and the results go back into the
    // members, so the layout can carry them from one call to the next.
    input.previousMode = m_mode;
    input.availableWidth = available.width();
    input.availableHeight = available.height();
    input.trackbarPos = m_trackbarPos;
    input.rows = m_rows;
    input.requestedRows = m_requestedRows;
    input.lowerHalf = m_lowerHalf;
    m_layout = ComputePanelLayout(input);
    m_rows = m_layout.rows;
    m_requestedRows = m_layout.requestedRows;
    m_lowerHalf = m_layout.lowerHalf;
    m_mode = mode;
    resize(m_layout.panel);
    show();

    // With the pages hidden, only slot 0 is kept and it is hidden along with its header and the
    // trackbar. The panel itself stays shown at the computed size.
    if (m_layout.pagesHidden) {
        ensureSlots(1);
        m_pages.front()->hide();
        m_headers.front()->hide();
        m_trackbar->hide();
        emit layoutChanged();
        return;
    }
    ensureSlots(m_layout.slotCount());
    // One geometry fits every slot, so all pages share width and level heights.
    const PageGeometry geometry = PageGeometry::Fit(*m_metrics, DisplayFonts::Global(), m_layout.sizeRequest.width,
        m_layout.sizeRequest.height, m_layout.sizeRequest.heightOnly);
    for (int slot = 0; slot < m_layout.slotCount(); ++slot) {
        SeiteWidget* page = m_pages[static_cast<std::size_t>(slot)];
        SeitenkopfWidget* header = m_headers[static_cast<std::size_t>(slot)];
        page->SetGeometryFor(geometry);
        page->SetHalfPage(mode == PageMode::HalfPage);
        page->move(m_layout.pages[static_cast<std::size_t>(slot)]);
        const QRect headerRect = m_layout.headerRect(slot);
        // In half-page mode the header sits at the panel's top edge, keeping the layout's x, width
        // and height.
        header->setGeometry(mode == PageMode::HalfPage ? QRect(headerRect.x(), 0, headerRect.width(), headerRect.height())
                                                        : headerRect);
        header->Kopf().FitToSeite(*m_metrics, geometry.width, m_colours.background, m_colours.text[0],
            geometry.levelHeights[0]);
        // Raised so the header stays above the page widgets.
        header->raise();
    }
    if (trackbarPlaced()) {
        // The orientation follows the shape of the trackbar rectangle: for example 400×20 gives
        // horizontal and 20×400 vertical.
        setTrackbarOrientation(m_layout.trackbar.width() > m_layout.trackbar.height() ? Qt::Horizontal : Qt::Vertical);
        m_trackbar->setGeometry(m_layout.trackbar);
        m_trackbar->raise();
    }
    // A trackbar that had a range before (compact mode, no page) comes back with the layout.
    m_trackbar->setVisible(trackbarPlaced() && m_trackbarWanted);
    // Pages are assigned after the geometry is set, so showInSlot reads the header's book place
    // from a layout at the new size.
    assignPages();
    if (focus && FocusedPage())
        FocusedPage()->setFocus();
    emit layoutChanged();
}

void SeitenpanelFrame::assignPages()
{
    // No current page, hidden pages or no slots leave the slots as they are.
    if (m_current <= 0 || m_layout.pagesHidden || m_layout.slotCount() == 0)
        return;
    const int slotCount = m_layout.slotCount();
    // The focused slot (at least 0) and the current page go in; the returned focused slot replaces
    // m_focused.
    const SlotAssignment assignment = AssignPages(slotCount, std::max(0, m_focused), m_current, selection());
    m_focused = assignment.focused;
    for (int slot = 0; slot < slotCount; ++slot)
        showInSlot(slot, assignment.pages[static_cast<std::size_t>(slot)]);
    // Only the focused slot carries the focus mark.
    for (int slot = 0; slot < slotCount; ++slot)
        m_pages[static_cast<std::size_t>(slot)]->SetFocusMark(slot == m_focused);
}

void SeitenpanelFrame::showInSlot(int slot, int pageNumber)
{
    SeiteWidget* page = m_pages[static_cast<std::size_t>(slot)];
    SeitenkopfWidget* header = m_headers[static_cast<std::size_t>(slot)];
    // A slot with no page (number 0 or below) is hidden together with its header.
    if (pageNumber <= 0) {
        page->hide();
        header->hide();
        return;
    }
    // The header is rebuilt only for a new page. Otherwise the siglum and book page that pointer
    // moves set for the same page are kept.
    if (page->PageNumber() != pageNumber) {
        page->SetPage(m_cache.Page(pageNumber));
        Seitenkopf& kopf = header->Kopf();
        kopf.SetPageNumberStr(QString::number(pageNumber));
        kopf.Header = m_band ? headingOf(*m_band, pageNumber) : QByteArray();
        const BookPagePlace place = placeAtTop(*page);
        kopf.Sigel = place.siglum;
        // A book page of 0 or below gives an empty string, so the header shows no book page.
        kopf.KonkStr = place.bookPage > 0 ? QByteArray::number(place.bookPage) : QByteArray();
        header->update();
    }
    page->show();
    header->show();
}

void SeitenpanelFrame::resizeEvent(QResizeEvent* event)
{
    // A resize alone does not lay the slots out again; sizes come only from LayoutPages.
    QWidget::resizeEvent(event);
}

void SeitenpanelFrame::SetTrackbarPosition(int position)
{
    if (position == m_trackbarPos)
        return;
    m_trackbarPos = position;
    // A new position takes effect through a full relayout, and only once a mode is set.
    if (m_mode >= 0)
        LayoutPages(m_mode, false);
}

void SeitenpanelFrame::SetTrackbarRange(int first, int current, int last)
{
    // Keeps setRange and setValue from emitting valueChanged, which would come back as a page
    // request.
    const QSignalBlocker blocker(m_trackbar);
    // The maximum is never below the minimum: first 5 and last 3 give the range 5..5.
    m_trackbar->setRange(first, std::max(first, last));
    m_trackbar->setValue(current);
    // The page step is sized from the trackbar's length along its current orientation.
    const int length = m_trackbar->orientation() == Qt::Vertical ? m_trackbar->height() : m_trackbar->width();
    m_trackbar->setPageStep(TrackbarPageSize(first, last, length));
    // The wish is remembered, so LayoutPages shows the trackbar later even if no layout places it
    // yet.
    m_trackbarWanted = true;
    if (trackbarPlaced())
        m_trackbar->show();
}

void SeitenpanelFrame::HideTrackbar()
{
    m_trackbarWanted = false;
    m_trackbar->hide();
}

bool SeitenpanelFrame::trackbarPlaced() const
{
    // The trackbar is placed only when pages are shown, the layout gave it a non-empty rectangle,
    // and its position is neither None nor Hidden.
    return !m_layout.pagesHidden && !m_layout.trackbar.isEmpty() && m_trackbarPos != TrackbarPos::None
        && m_trackbarPos != TrackbarPos::Hidden;
}

void SeitenpanelFrame::setTrackbarOrientation(Qt::Orientation orientation)
{
    m_trackbar->setOrientation(orientation);
    // The first page of the range lies at the top (or left) end, as the pages
    // follow one another downwards: dragging down or pressing Down pages on.
    const bool vertical = orientation == Qt::Vertical;
    // Horizontal keeps Qt's default, in which the minimum already lies at the left.
    m_trackbar->setInvertedAppearance(vertical);
    m_trackbar->setInvertedControls(vertical);
}

void SeitenpanelFrame::trackbarMoved(int value)
{
    // The trackbar asks with first argument 1, where every other request in the panel uses 2.
    emit pageRequested(1, value, false, 0, 0);
}

void SeitenpanelFrame::SetPen(int pen)
{
    // Out-of-range pens are clamped: 0 becomes 1 and 9 becomes 5. m_pen is set first, so a pending
    // keyboard selection is committed with the new pen. Choosing pen 1 commits nothing, since
    // MarkKeyboardSelection refuses pen 1.
    m_pen = std::clamp(pen, 1, 5);
    // Choosing a pen is how the keyboard finishes a selection (the mouse has its release).
    if (SeiteWidget* page = FocusedPage(); page && page->HasKeyboardSelection())
        MarkKeyboardSelection(*page);
    for (SeiteWidget* page : m_pages)
        page->Selection().SetPen(static_cast<std::uint8_t>(m_pen));
}

bool SeitenpanelFrame::MarkKeyboardSelection(SeiteWidget& page)
{
    // Pen 1 never commits, and neither does a page without a band, a page or a marked range. The
    // result is false in each of these cases.
    if (m_pen == 1 || !m_band || !page.Page() || !page.HasMarkedRange())
        return false;
    PageSelection& selection = page.Selection();
    // The range is selected again with the pen before the commit, so the commit sees the pen's
    // colour on it.
    selection.SelectRange(page.Page()->model, selection.SelectionStart(), selection.SelectionEnd(), static_cast<std::uint8_t>(m_pen));
    const bool marked = CommitPenSelection(*m_band, m_cache, page, m_pen);
    if (marked)
        RepaintPages(false);
    // Afterwards the selection is emptied whether or not the commit marked anything. The caret is
    // then placed again without extending, and the change is reported to assistive technology.
    selection.Reset(page.Page()->model.AtomCount());
    page.MoveCaret(page.Caret(), false);
    page.SelectionChanged();
    return marked;
}

void SeitenpanelFrame::MarksChanged(int)
{
    // Mark colours are laid out with the page: the layouts are made again.
    // A recoloured passage may lie on any page shown, not only the focused
    // one, so every shown page is refreshed whatever the change.
    for (SeiteWidget* page : m_pages) {
        // A slot without a page has no layout to invalidate and is only repainted.
        if (page->PageNumber() > 0)
            m_cache.InvalidateLayout(page->PageNumber());
        page->update();
    }
}

void SeitenpanelFrame::RepaintPages(bool focusedOnly)
{
    // focusedOnly repaints just the focused slot, if there is one.
    if (focusedOnly) {
        if (SeiteWidget* page = FocusedPage())
            page->update();
        return;
    }
    for (SeiteWidget* page : m_pages)
        page->update();
}

void SeitenpanelFrame::Step(int k, bool forward)
{
    // Without a current page there is nothing to step from.
    if (m_current <= 0)
        return;
    const SelectedPages pages = selection();
    if (m_mode == PageMode::HalfPage) {
        // In half-page mode the step may only switch halves. The relayout runs either way, so the
        // other half shows even when no new page is requested.
        const HalfPageStep step = StepHalfPage(m_current, m_lowerHalf, k, forward, pages);
        m_lowerHalf = step.lowerHalf;
        if (step.request > 0)
            emit pageRequested(2, step.request, false, 0, 0);
        LayoutPages(PageMode::HalfPage, false);
        return;
    }
    const int target = forward ? pages.next(m_current, k) : pages.previous(m_current, k);
    // No request is made when stepping leaves the page unchanged, for example forward from the
    // last selected page.
    if (target != m_current)
        emit pageRequested(2, target, false, 0, 0);
}

void SeitenpanelFrame::GoHome()
{
    // Home shows page 1 from its upper half, and End the last selected page from its lower half.
    // Half-page mode lays out again so the half takes effect.
    m_lowerHalf = false;
    emit pageRequested(2, 1, false, 0, 0);
    if (m_mode == PageMode::HalfPage)
        LayoutPages(m_mode, false);
}

void SeitenpanelFrame::GoEnd()
{
    m_lowerHalf = true;
    emit pageRequested(2, selection().last(), false, 0, 0);
    if (m_mode == PageMode::HalfPage)
        LayoutPages(m_mode, false);
}

bool SeitenpanelFrame::PageKey(SeiteWidget&, QKeyEvent& event)
{
    // Combinations with Ctrl or Alt return false, so the page can handle them itself.
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    // Page Up and Page Down step by the slot count: with 3 slots, Page Down moves 3 pages on. The
    // arrow keys step by 1, and at least 1 is used even when the layout has no slots.
    const int slotCount = std::max(1, m_layout.slotCount());
    switch (event.key()) {
    case Qt::Key_PageUp:
        Step(slotCount, false);
        return true;
    case Qt::Key_PageDown:
        Step(slotCount, true);
        return true;
    case Qt::Key_Up:
        Step(1, false);
        return true;
    case Qt::Key_Down:
        Step(1, true);
        return true;
    case Qt::Key_End:
        GoEnd();
        return true;
    case Qt::Key_Home:
        GoHome();
        return true;
    default:
        return false;
    }
}

void SeitenpanelFrame::PageWheel(SeiteWidget&, QWheelEvent& event)
{
    // Only vertical wheel motion counts. Any non-zero delta makes one step of the slot count,
    // forward when the delta is negative.
    const int delta = event.angleDelta().y();
    if (delta == 0)
        return;
    Step(std::max(1, m_layout.slotCount()), delta < 0);
}

void SeitenpanelFrame::PagePress(SeiteWidget& page, QMouseEvent& event)
{
    if (m_closing)
        return;
    // The press point is kept so PageRelease can tell a click from a drag.
    m_pressAt = event.position().toPoint();
    ClosePreview();
    CloseHint();
    if (event.button() == Qt::LeftButton) {
        if (PageLayout* layout = layoutOf(page)) {
            // Each left press begins a new selection at the press point, with the current pen.
            page.Selection().Reset(page.Page()->model.AtomCount());
            page.Selection().SetPen(static_cast<std::uint8_t>(m_pen));
            page.Selection().TrackSelection(page.Page()->model, *layout, m_pressAt.x(), m_pressAt.y());
            page.update();
        }
    }
}

void SeitenpanelFrame::PageMove(SeiteWidget& page, QMouseEvent& event)
{
    if (m_closing)
        return;
    const QPoint at = event.position().toPoint();
    PageLayout* layout = layoutOf(page);
    if (!layout)
        return;
    const PageModel& model = page.Page()->model;
    // While the left button is held, the move extends the selection and nothing else happens. The
    // header place is not updated during a drag.
    if (event.buttons() & Qt::LeftButton) {
        // The page is repainted only when tracking reports a change.
        if (!page.Selection().TrackSelection(model, *layout, at.x(), at.y()).empty())
            page.update();
        ClosePreview();
        CloseHint();
        return;
    }
    HitResult hit;
    HitTest(model, *layout, at.x(), at.y(), m_cache.Options().hitColour, hit);
    const QPoint global = event.globalPosition().toPoint();
    switch (hit.Kind) {
    case HitResult::Link:
    case HitResult::BookPageReference:
        page.setCursor(Qt::PointingHandCursor);
        // A preview opens only with automatic images on and a link naming a picture. Moving to
        // another such link closes the old preview first, so the new one can open.
        if (m_autoImages && NamesPicture(hit.Target)) {
            if (hit.Target != m_previewName)
                ClosePreview();
            if (!m_preview)
                showPreview(hit.Target, global);
        }
        break;
    case HitResult::Picture:
        page.setCursor(Qt::PointingHandCursor);
        ClosePreview();
        break;
    case HitResult::Note:
        // A note opens a hint only with m_showGreek set and no hint already open. Plain text
        // closes the hint in the default branch.
        if (m_showGreek && !m_hint)
            showHint(hit.NoteText, page.width(), page.Geometry().levelHeights[0], global);
        break;
    case HitResult::KeywordArrow:
    case HitResult::ExternalLink:
        page.setCursor(Qt::PointingHandCursor);
        break;
    default:
        // Over plain text, pen 1 shows the I-beam and every other pen the pen cursor.
        page.setCursor(m_pen == 1 ? QCursor(Qt::IBeamCursor) : CursorById(PenCursorId));
        ClosePreview();
        CloseHint();
        break;
    }
    // Every move without a drag updates the header's siglum and book page to the place under the
    // pointer.
    updateHeaderPlace(page.Slot(), at);
}

void SeitenpanelFrame::updateHeaderPlace(int slot, QPoint at)
{
    SeiteWidget* page = PageAt(slot);
    SeitenkopfWidget* header = HeaderAt(slot);
    if (!page || !header || !page->Page())
        return;
    PageLayout* layout = page->Layout();
    // Outside the page rectangle, or without a layout, the header falls back to the place at the
    // top left.
    const bool inside = page->rect().contains(at);
    const BookPagePlace place = inside && layout ? BookPageAt(page->Page()->model, *layout, at.x(), at.y())
                                                  : placeAtTop(*page);
    const QByteArray book = place.bookPage > 0 ? QByteArray::number(place.bookPage) : QByteArray();
    // The header is repainted only when its siglum or book page text really changes.
    if (header->Kopf().Sigel != place.siglum || header->Kopf().KonkStr != book) {
        header->Kopf().Sigel = place.siglum;
        header->Kopf().KonkStr = book;
        header->update();
    }
}

void SeitenpanelFrame::PageRelease(SeiteWidget& page, QMouseEvent& event)
{
    if (m_closing)
        return;
    const QPoint at = event.position().toPoint();
    PageLayout* layout = layoutOf(page);
    if (!layout)
        return;
    // A coloured pen marks the selection for good; a temporary range stays for copying.
    if (event.button() == Qt::LeftButton && page.Selection().SelectionStart() > 0 && m_pen != 1 && m_band) {
        if (CommitPenSelection(*m_band, m_cache, page, m_pen))
            RepaintPages(false);
        // After the commit the layout is fetched again instead of reusing the earlier pointer.
        layout = layoutOf(page);
        if (!layout)
            return;
    }
    // Drags end here; only clicks go on to the hit test.
    if (!IsClick(m_pressAt, at))
        return;
    // A plain click leaves no marked range behind.
    if (page.Selection().SelectionStart() == page.Selection().SelectionEnd())
        page.Selection().Reset(page.Page()->model.AtomCount());
    HitResult hit;
    HitTest(page.Page()->model, *layout, at.x(), at.y(), m_cache.Options().hitColour, hit);
    // Left clicks act on any hit. Other buttons act only on a word in the search colour, so a
    // right click there also clears the colouring.
    if (event.button() == Qt::LeftButton || hit.Kind == HitResult::FilterHit)
        click(page, hit, at);
}

void SeitenpanelFrame::click(SeiteWidget& page, const HitResult& hit, QPoint at)
{
    switch (hit.Kind) {
    case HitResult::KeywordArrow:
        // The keyword menu opens 16 pixels left of and below the click point.
        keywordEntriesMenu(page, hit, page.mapToGlobal(at) + QPoint(-16, 16));
        return;
    case HitResult::Link: {
        // A link with a target page jumps to it directly. Otherwise its target is classified as a
        // file relative to the volume's folder.
        if (hit.TargetPage > 0) {
            emit pageRequested(2, hit.TargetPage, false, 0, 0);
            return;
        }
        if (!m_band)
            return;
        const FileLinkTarget target = ClassifyFileLink(m_band->Folder(), hit.Target);
        switch (target.kind) {
        case FileLinkTarget::Kind::Picture:
            ClosePreview();
            emit picturePathRequested(FromCp1252(hit.Target));
            return;
        case FileLinkTarget::Kind::Table:
            if (!target.path.isEmpty())
                emit tableRequested(target.path);
            return;
        case FileLinkTarget::Kind::Sound:
            if (!target.path.isEmpty())
                emit shellOpenRequested(target.path);
            return;
        case FileLinkTarget::Kind::LinkIndex:
            if (Links* links = m_band->LinkIndex()) {
                // Only a positive page found in the link index is requested.
                if (const std::optional<std::int32_t> found = links->Lookup(target.lookupName); found && *found > 0)
                    emit pageRequested(2, *found, false, 0, 0);
            }
            return;
        }
        return;
    }
    case HitResult::Picture:
        ClosePreview();
        emit picturePathRequested(FromCp1252(hit.PictureName));
        return;
    case HitResult::BookPageReference:
        // The book page is marked before any jump. When the reference points to the page already
        // shown, a repaint makes the mark visible.
        if (hit.TargetPage > 0)
            SetMarkedBookPage(hit.TargetPage, hit.TargetBookPage);
        if (hit.TargetPage == page.PageNumber())
            page.update();
        else if (hit.TargetPage > 0)
            emit pageRequested(2, hit.TargetPage, false, 0, 0);
        return;
    case HitResult::FilterHit:
        // A click on a word in the search colour drops the current search's colouring.
        ColourFilters().ClearSearchFilter();
        RepaintPages(false);
        return;
    case HitResult::ExternalLink: {
        // The link's own address; a link without one names its target in its text.
        const QByteArray target = hit.Address.isEmpty() ? hit.LinkText : hit.Address;
        const QString text = FromCp1252(target);
        if (IsWebAddress(text)) {
            emit shellOpenRequested(text);
        } else if (text.startsWith(QLatin1String("wa://"))) {
            emit htmlRequested(WikipediaSourcePage(text.mid(5)), QString(), QString());
        } else if (m_band && !text.isEmpty()) {
            // Any other non-empty text is opened as a file in the volume's HTML folder.
            emit htmlRequested(QString(), m_band->HtmlFolder(), text);
        }
        return;
    }
    default:
        return;
    }
}

void SeitenpanelFrame::PageDoubleClick(SeiteWidget& page)
{
    // Only the page is recorded here. HandlePendingDoubleClick emits the request later and just
    // once.
    m_pendingDoubleClick = page.PageNumber();
}

void SeitenpanelFrame::HandlePendingDoubleClick()
{
    // 0 means no double click is pending. A double click on a slot without a page records 0 as
    // well.
    if (m_pendingDoubleClick == 0)
        return;
    const int page = m_pendingDoubleClick;
    m_pendingDoubleClick = 0;
    emit onePageRequested(page);
}

void SeitenpanelFrame::PageFocused(SeiteWidget& page)
{
    if (m_closing)
        return;
    // A slot becomes the focused one only when it shows a page, and a request is made only when
    // its page differs from the current one.
    if (page.Slot() != m_focused && page.PageNumber() > 0) {
        m_focused = page.Slot();
        // The focused slot's page is the current page; the window hears of it.
        if (page.PageNumber() != m_current)
            emit pageRequested(2, page.PageNumber(), false, 0, 0);
    }
    // Focus marks and header quasi-focus are set on every slot, even when the focused slot did not
    // change.
    for (SeiteWidget* other : m_pages)
        other->SetFocusMark(other == &page);
    for (std::size_t i = 0; i < m_headers.size(); ++i) {
        m_headers[i]->Kopf().QuasiFocus = m_pages[i] == &page;
        m_headers[i]->update();
    }
}

void SeitenpanelFrame::PageLeft(SeiteWidget& page)
{
    if (m_closing)
        return;
    // The header loses its quasi-focus in every case. The page's focus mark goes only when it has
    // no marked range.
    if (SeitenkopfWidget* header = HeaderAt(page.Slot())) {
        header->Kopf().QuasiFocus = false;
        header->update();
    }
    // A page with a temporary marking keeps its mark so the marking stays in view.
    if (page.HasMarkedRange())
        page.update();
    else
        page.SetFocusMark(false);
}

void SeitenpanelFrame::Hovered(int slot)
{
    if (m_closing)
        return;
    SeiteWidget* page = PageAt(slot);
    // Focus follows the pointer only in the active window, onto a visible page that isn't already
    // focused.
    if (page && window()->isActiveWindow() && page->isVisible() && !page->hasFocus())
        page->setFocus(Qt::MouseFocusReason);
}

void SeitenpanelFrame::HeaderClicked(int, int area)
{
    // The slot is ignored; only the area clicked is passed on.
    emit headerCommand(area);
}

bool SeitenpanelFrame::joinsSoftBreaks() const
{
    // Line by line when the user asks so, else as the volume's data allow.
    return !m_hardLineEnds && m_band && m_band->JoinsSoftBreaks();
}

void SeitenpanelFrame::SetMarkedBookPage(int screenPage, int bookPage)
{
    // The mark is kept in the cache, and every slot repaints, since the marked page may be shown
    // in any of them.
    m_cache.SetMarkedBookPage(screenPage, bookPage);
    RepaintPages(false);
}

void SeitenpanelFrame::Release()
{
    // Like the start of the destructor: later input handlers and LayoutPages return early. The
    // cache is emptied while the widgets stay in place.
    m_closing = true;
    ClosePreview();
    CloseHint();
    m_cache.Clear();
}

}
