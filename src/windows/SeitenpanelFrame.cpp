#include "windows/SeitenpanelFrame.h"

#include "app/Cp1252.h"
#include "app/Shell.h"
#include "app/TextRules.h"
#include "app/Util.h"
#include "display/Citation.h"
#include "display/CodedText.h"
#include "display/PageQueries.h"
#include "display/QtTextMetrics.h"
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
    return page.Layout();
}

// The siglum and book page the header shows while the pointer is not over
// the page: those in force at the page's top left corner.
BookPagePlace placeAtTop(SeiteWidget& page)
{
    PageLayout* layout = page.Layout();
    return layout && page.Page() ? BookPageAt(page.Page()->model, *layout, 0, 0) : BookPagePlace {};
}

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
    return page >= 2 ? path[0] : QByteArray();
}

ContentsPath contentsPathOf(Band& band, int page)
{
    ContentsPath path;
    if (!band.IsOpen() || !band.Contents().IsLoaded())
        return path;
    const std::array<QByteArray, 5> p = band.Contents().PagePath(page);
    path.L1 = Unicode::ToDisplayText(p[0]);
    path.L2 = Unicode::ToDisplayText(p[1]);
    path.L3 = Unicode::ToDisplayText(p[2]);
    path.L4 = Unicode::ToDisplayText(p[3]);
    path.D = Unicode::ToDisplayText(p[4]);
    return path;
}

CitationPlace citationPlace(Band& band, const BookPagePlace& place)
{
    CitationPlace out;
    out.siglum = Unicode::ToDisplayText(place.siglum);
    out.sourceLabel = place.sourceLabel == 255 ? QString() : band.SourceLabel(place.sourceLabel);
    out.bookPage = place.bookPage;
    return out;
}

// The Greek hint: transliterated text drawn in the Symbol font, accents
// ("^" + two characters) drawn centred over their letter.
class GreekHintWindow : public QWidget
{
public:
    GreekHintWindow(TextMetrics& metrics, std::vector<HintLine> lines, TextFont font)
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
        , m_metrics(metrics)
        , m_lines(std::move(lines))
        , m_font(std::move(font))
    {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_DeleteOnClose);
        int widest = 0;
        for (const HintLine& line : m_lines)
            widest = std::max(widest, line.width);
        m_lineHeight = m_metrics.cellHeight(m_font) + 2;
        resize(widest + 8, static_cast<int>(m_lines.size()) * m_lineHeight + 7);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(255, 255, 225));
        painter.setPen(Qt::black);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        int y = 3;
        for (const HintLine& line : m_lines) {
            int x = 4;
            for (const HintUnit& unit : line.units) {
                const int w1 = m_metrics.width(m_font, unit.first);
                if (unit.second.isEmpty()) {
                    m_metrics.draw(painter, m_font, x, y, unit.first);
                    x += w1;
                    continue;
                }
                const int w2 = m_metrics.width(m_font, unit.second);
                const int w = std::max(w1, w2);
                m_metrics.draw(painter, m_font, x + (w - w1) / 2, y, unit.first);
                m_metrics.draw(painter, m_font, x + (w - w2) / 2, y, unit.second);
                x += w;
            }
            y += m_lineHeight;
        }
    }

private:
    TextMetrics& m_metrics;
    std::vector<HintLine> m_lines;
    TextFont m_font;
    int m_lineHeight = 0;
};

QRect workAreaAt(QPoint global)
{
    QScreen* screen = QGuiApplication::screenAt(global);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

}

SeitenpanelFrame::SeitenpanelFrame(QWidget* parent)
    : QWidget(parent)
    , m_metrics(std::make_unique<QtTextMetrics>())
{
    setObjectName(QStringLiteral("Seitenpanel"));
    m_trackbar = new QSlider(Qt::Vertical, this);
    m_trackbar->setObjectName(QStringLiteral("Trackbar"));
    setTrackbarOrientation(Qt::Vertical);
    m_trackbar->hide();
    connect(m_trackbar, &QSlider::valueChanged, this, &SeitenpanelFrame::trackbarMoved);
    ensureSlots(1);
}

SeitenpanelFrame::~SeitenpanelFrame()
{
    m_closing = true;
    ClosePreview();
    CloseHint();
    // The slots go first, while the panel is whole: deleting a focused page
    // moves the focus to its neighbour, which reports back to the panel.
    std::vector<SeiteWidget*> pages;
    std::vector<SeitenkopfWidget*> headers;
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
    options.justifiedFormat = band ? band->UsesJustifiedFormat() : true;
    m_cache.SetLayoutOptions(options);
    m_current = 0;
}

void SeitenpanelFrame::SetShowBookPages(bool on)
{
    LayoutOptions options = m_cache.Options();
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
        header->Kopf().BackgroundColor = colours.background;
        header->Kopf().ForegroundColor = colours.text[0];
        header->update();
    }
    RepaintPages(false);
}

void SeitenpanelFrame::SetPageFont(const QString& name)
{
    if (name.isEmpty() || name == DisplayFonts::Global().PageFont())
        return;
    DisplayFonts::Global().SetPageFont(name);
    // Widths change with the font: every cached layout is void.
    m_cache.SetLayoutOptions(m_cache.Options());
    if (m_mode >= 0)
        LayoutPages(m_mode, false);
}

void SeitenpanelFrame::SetJustified(bool on)
{
    LayoutOptions options = m_cache.Options();
    if (options.blocksatz == on)
        return;
    options.blocksatz = on;
    m_cache.SetLayoutOptions(options);
    RepaintPages(false);
}

SelectedPages SeitenpanelFrame::selection() const
{
    SelectedPages pages;
    Band* band = m_band;
    pages.next = [band](int start, int n) { return band ? band->NextSelectedPage(start, n) : start; };
    pages.previous = [band](int start, int n) { return band ? band->PreviousSelectedPage(start, n) : start; };
    pages.last = [band] { return band ? band->LastSelectedPage() : 1; };
    return pages;
}

void SeitenpanelFrame::ensureSlots(int count)
{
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
    m_trackbar->raise();
}

SeiteWidget* SeitenpanelFrame::PageAt(int slot) const
{
    return slot >= 0 && slot < static_cast<int>(m_pages.size()) ? m_pages[static_cast<std::size_t>(slot)] : nullptr;
}

SeitenkopfWidget* SeitenpanelFrame::HeaderAt(int slot) const
{
    return slot >= 0 && slot < static_cast<int>(m_headers.size()) ? m_headers[static_cast<std::size_t>(slot)] : nullptr;
}

SeiteWidget* SeitenpanelFrame::FocusedPage() const
{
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
    if (page == m_current)
        return;
    m_current = page;
    assignPages();
}

void SeitenpanelFrame::LayoutPages(int mode, bool focus)
{
    if (m_closing || !m_availableSize)
        return;
    if (mode == PageMode::NoPage) {
        hide();
        m_mode = mode;
        emit layoutChanged();
        return;
    }
    const QSize available = m_availableSize();
    PanelLayoutInput input;
    input.mode = mode;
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

    if (m_layout.pagesHidden) {
        ensureSlots(1);
        m_pages.front()->hide();
        m_headers.front()->hide();
        m_trackbar->hide();
        emit layoutChanged();
        return;
    }
    ensureSlots(m_layout.slotCount());
    const PageGeometry geometry = PageGeometry::Fit(*m_metrics, DisplayFonts::Global(), m_layout.sizeRequest.width,
        m_layout.sizeRequest.height, m_layout.sizeRequest.heightOnly);
    for (int slot = 0; slot < m_layout.slotCount(); ++slot) {
        SeiteWidget* page = m_pages[static_cast<std::size_t>(slot)];
        SeitenkopfWidget* header = m_headers[static_cast<std::size_t>(slot)];
        page->SetGeometryFor(geometry);
        page->SetHalfPage(mode == PageMode::HalfPage);
        page->move(m_layout.pages[static_cast<std::size_t>(slot)]);
        const QRect headerRect = m_layout.headerRect(slot);
        header->setGeometry(mode == PageMode::HalfPage ? QRect(headerRect.x(), 0, headerRect.width(), headerRect.height())
                                                        : headerRect);
        header->Kopf().FitToSeite(*m_metrics, geometry.width, m_colours.background, m_colours.text[0],
            geometry.levelHeights[0]);
        header->raise();
    }
    if (trackbarPlaced()) {
        setTrackbarOrientation(m_layout.trackbar.width() > m_layout.trackbar.height() ? Qt::Horizontal : Qt::Vertical);
        m_trackbar->setGeometry(m_layout.trackbar);
        m_trackbar->raise();
    }
    // A trackbar that had a range before (compact mode, no page) comes back with the layout.
    m_trackbar->setVisible(trackbarPlaced() && m_trackbarWanted);
    assignPages();
    if (focus && FocusedPage())
        FocusedPage()->setFocus();
    emit layoutChanged();
}

void SeitenpanelFrame::assignPages()
{
    if (m_current <= 0 || m_layout.pagesHidden || m_layout.slotCount() == 0)
        return;
    const int slotCount = m_layout.slotCount();
    const SlotAssignment assignment = AssignPages(slotCount, std::max(0, m_focused), m_current, selection());
    m_focused = assignment.focused;
    for (int slot = 0; slot < slotCount; ++slot)
        showInSlot(slot, assignment.pages[static_cast<std::size_t>(slot)]);
    for (int slot = 0; slot < slotCount; ++slot)
        m_pages[static_cast<std::size_t>(slot)]->SetFocusMark(slot == m_focused);
}

void SeitenpanelFrame::showInSlot(int slot, int pageNumber)
{
    SeiteWidget* page = m_pages[static_cast<std::size_t>(slot)];
    SeitenkopfWidget* header = m_headers[static_cast<std::size_t>(slot)];
    if (pageNumber <= 0) {
        page->hide();
        header->hide();
        return;
    }
    if (page->PageNumber() != pageNumber) {
        page->SetPage(m_cache.Page(pageNumber));
        Seitenkopf& kopf = header->Kopf();
        kopf.SetPageNumberStr(QString::number(pageNumber));
        kopf.Header = m_band ? headingOf(*m_band, pageNumber) : QByteArray();
        const BookPagePlace place = placeAtTop(*page);
        kopf.Sigel = place.siglum;
        kopf.KonkStr = place.bookPage > 0 ? QByteArray::number(place.bookPage) : QByteArray();
        header->update();
    }
    page->show();
    header->show();
}

void SeitenpanelFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
}

void SeitenpanelFrame::SetTrackbarPosition(int position)
{
    if (position == m_trackbarPos)
        return;
    m_trackbarPos = position;
    if (m_mode >= 0)
        LayoutPages(m_mode, false);
}

void SeitenpanelFrame::SetTrackbarRange(int first, int current, int last)
{
    const QSignalBlocker blocker(m_trackbar);
    m_trackbar->setRange(first, std::max(first, last));
    m_trackbar->setValue(current);
    const int length = m_trackbar->orientation() == Qt::Vertical ? m_trackbar->height() : m_trackbar->width();
    m_trackbar->setPageStep(TrackbarPageSize(first, last, length));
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
    return !m_layout.pagesHidden && !m_layout.trackbar.isEmpty() && m_trackbarPos != TrackbarPos::None
        && m_trackbarPos != TrackbarPos::Hidden;
}

void SeitenpanelFrame::setTrackbarOrientation(Qt::Orientation orientation)
{
    m_trackbar->setOrientation(orientation);
    // The first page of the range lies at the top (or left) end, as the pages
    // follow one another downwards: dragging down or pressing Down pages on.
    const bool vertical = orientation == Qt::Vertical;
    m_trackbar->setInvertedAppearance(vertical);
    m_trackbar->setInvertedControls(vertical);
}

void SeitenpanelFrame::trackbarMoved(int value)
{
    emit pageRequested(1, value, false, 0, 0);
}

void SeitenpanelFrame::SetPen(int pen)
{
    m_pen = std::clamp(pen, 1, 5);
    for (SeiteWidget* page : m_pages)
        page->Selection().SetPen(static_cast<std::uint8_t>(m_pen));
}

void SeitenpanelFrame::MarksChanged(int)
{
    // Mark colours are laid out with the page: the layouts are made again.
    // A recoloured passage may lie on any page shown, not only the focused
    // one, so every shown page is refreshed whatever the change.
    for (SeiteWidget* page : m_pages) {
        if (page->PageNumber() > 0)
            m_cache.InvalidateLayout(page->PageNumber());
        page->update();
    }
}

void SeitenpanelFrame::RepaintPages(bool focusedOnly)
{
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
    if (m_current <= 0)
        return;
    const SelectedPages pages = selection();
    if (m_mode == PageMode::HalfPage) {
        const HalfPageStep step = StepHalfPage(m_current, m_lowerHalf, k, forward, pages);
        m_lowerHalf = step.lowerHalf;
        if (step.request > 0)
            emit pageRequested(2, step.request, false, 0, 0);
        LayoutPages(PageMode::HalfPage, false);
        return;
    }
    const int target = forward ? pages.next(m_current, k) : pages.previous(m_current, k);
    if (target != m_current)
        emit pageRequested(2, target, false, 0, 0);
}

void SeitenpanelFrame::GoHome()
{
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
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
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
    const int delta = event.angleDelta().y();
    if (delta == 0)
        return;
    Step(std::max(1, m_layout.slotCount()), delta < 0);
}

void SeitenpanelFrame::PagePress(SeiteWidget& page, QMouseEvent& event)
{
    if (m_closing)
        return;
    m_pressAt = event.position().toPoint();
    ClosePreview();
    CloseHint();
    if (event.button() == Qt::LeftButton) {
        if (PageLayout* layout = layoutOf(page)) {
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
    if (event.buttons() & Qt::LeftButton) {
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
        if (m_showGreek && !m_hint)
            showHint(hit.NoteText, page.width(), page.Geometry().levelHeights[0], global);
        break;
    case HitResult::KeywordArrow:
    case HitResult::ExternalLink:
        page.setCursor(Qt::PointingHandCursor);
        break;
    default:
        page.setCursor(m_pen == 1 ? QCursor(Qt::IBeamCursor) : CursorById(PenCursorId));
        ClosePreview();
        CloseHint();
        break;
    }
    updateHeaderPlace(page.Slot(), at);
}

void SeitenpanelFrame::updateHeaderPlace(int slot, QPoint at)
{
    SeiteWidget* page = PageAt(slot);
    SeitenkopfWidget* header = HeaderAt(slot);
    if (!page || !header || !page->Page())
        return;
    PageLayout* layout = page->Layout();
    const bool inside = page->rect().contains(at);
    const BookPagePlace place = inside && layout ? BookPageAt(page->Page()->model, *layout, at.x(), at.y())
                                                  : placeAtTop(*page);
    const QByteArray book = place.bookPage > 0 ? QByteArray::number(place.bookPage) : QByteArray();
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
        layout = layoutOf(page);
        if (!layout)
            return;
    }
    if (!IsClick(m_pressAt, at))
        return;
    // A plain click leaves no marked range behind.
    if (page.Selection().SelectionStart() == page.Selection().SelectionEnd())
        page.Selection().Reset(page.Page()->model.AtomCount());
    HitResult hit;
    HitTest(page.Page()->model, *layout, at.x(), at.y(), m_cache.Options().hitColour, hit);
    if (event.button() == Qt::LeftButton || hit.Kind == HitResult::FilterHit)
        click(page, hit, at);
}

void SeitenpanelFrame::click(SeiteWidget& page, const HitResult& hit, QPoint at)
{
    switch (hit.Kind) {
    case HitResult::KeywordArrow:
        keywordEntriesMenu(page, hit, page.mapToGlobal(at) + QPoint(-16, 16));
        return;
    case HitResult::Link: {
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
        if (hit.TargetPage > 0)
            SetMarkedBookPage(hit.TargetPage, hit.TargetBookPage);
        if (hit.TargetPage == page.PageNumber())
            page.update();
        else if (hit.TargetPage > 0)
            emit pageRequested(2, hit.TargetPage, false, 0, 0);
        return;
    case HitResult::FilterHit:
        page.update();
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
            emit htmlRequested(QString(), m_band->HtmlFolder(), text);
        }
        return;
    }
    default:
        return;
    }
}

// A register word on the page: the register entries for its first word.
void SeitenpanelFrame::keywordEntriesMenu(SeiteWidget& page, const HitResult& hit, QPoint global)
{
    if (!m_band || !page.Page() || !m_band->HasRegister())
        return;
    const PageModel& model = page.Page()->model;
    int first = hit.RangeFirst;
    int last = hit.RangeLast;
    if (first <= 0 || !ClampAtomRange(model.AtomCount(), first, last))
        return;
    QList<QByteArray> lines;
    for (const QByteArray& line : ExtractRange(model, first, last, false))
        lines << NormaliseExtractedLine(line);
    const QList<QByteArray> words = KeywordWordList(lines);
    if (words.isEmpty())
        return;
    QMenu menu(this);
    FillKeywordEntries(menu, m_band->Register(), { words.front() }, -1,
        [this](int target) { emit pageRequested(2, target, true, 0, 0); });
    menu.exec(global);
}

void SeitenpanelFrame::showPreview(const QByteArray& name, QPoint global)
{
    if (!m_band || !m_band->IsOpen())
        return;
    const ImageLibrary::Picture picture = m_band->Images().Load(name, 1, true);
    if (picture.image.isNull())
        return; // unreadable pictures give no preview
    auto* label = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    label->setAttribute(Qt::WA_ShowWithoutActivating);
    label->setAttribute(Qt::WA_DeleteOnClose);
    label->setPixmap(QPixmap::fromImage(picture.image.scaled(200, 200, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    label->adjustSize();
    label->move(PreviewPosition(global, label->size(), workAreaAt(global)));
    label->show();
    m_preview = label;
    m_previewName = name;
}

void SeitenpanelFrame::showHint(const QByteArray& text, int pageWidth, int fontHeight, QPoint global)
{
    TextFont font;
    font.family = QStringLiteral("Symbol");
    font.height = std::max(8, fontHeight);
    const QByteArray greek = GreekFromTranscription(text);
    std::vector<HintLine> lines = WrapHint(greek, HintWrapWidth(pageWidth),
        [this, &font](QByteArrayView run) { return m_metrics->width(font, run); });
    if (lines.empty())
        return;
    auto* hint = new GreekHintWindow(*m_metrics, std::move(lines), font);
    hint->move(HintPosition(global, hint->size(), workAreaAt(global)));
    hint->show();
    m_hint = hint;
}

void SeitenpanelFrame::ClosePreview()
{
    if (m_preview)
        m_preview->close();
    m_preview = nullptr;
    m_previewName.clear();
}

void SeitenpanelFrame::CloseHint()
{
    if (m_hint)
        m_hint->close();
    m_hint = nullptr;
}

void SeitenpanelFrame::PageDoubleClick(SeiteWidget& page)
{
    m_pendingDoubleClick = page.PageNumber();
}

void SeitenpanelFrame::HandlePendingDoubleClick()
{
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
    if (page.Slot() != m_focused && page.PageNumber() > 0) {
        m_focused = page.Slot();
        // The focused slot's page is the current page; the window hears of it.
        if (page.PageNumber() != m_current)
            emit pageRequested(2, page.PageNumber(), false, 0, 0);
    }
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
    if (page && window()->isActiveWindow() && page->isVisible() && !page->hasFocus())
        page->setFocus(Qt::MouseFocusReason);
}

void SeitenpanelFrame::HeaderClicked(int, int area)
{
    emit headerCommand(area);
}

QList<QByteArray> SeitenpanelFrame::MarkedLines(SeiteWidget& page)
{
    if (!page.Page())
        return {};
    const PageModel& model = page.Page()->model;
    int first = page.Selection().SelectionStart();
    int last = page.Selection().SelectionEnd();
    if (first <= 0 || !ClampAtomRange(model.AtomCount(), first, last))
        return {};
    QList<QByteArray> lines;
    for (const QByteArray& line : ExtractRange(model, first, last, false))
        lines << NormaliseExtractedLine(line);
    return lines;
}

bool SeitenpanelFrame::joinsSoftBreaks() const
{
    // Line by line when the user asks so, else as the volume's data allow.
    return !m_hardLineEnds && m_band && m_band->JoinsSoftBreaks();
}

void SeitenpanelFrame::SetMarkedBookPage(int screenPage, int bookPage)
{
    m_cache.SetMarkedBookPage(screenPage, bookPage);
    RepaintPages(false);
}

QString SeitenpanelFrame::SelectionText()
{
    SeiteWidget* page = FocusedPage();
    if (!page || !page->Page() || !m_band)
        return {};
    const PageModel& model = page->Page()->model;
    int first = page->Selection().SelectionStart();
    int last = page->Selection().SelectionEnd();
    if (first <= 0 || !ClampAtomRange(model.AtomCount(), first, last))
        return {};
    const bool join = joinsSoftBreaks();
    QString text;
    for (const QByteArray& line : ExtractRange(model, first, last, join))
        text += FromCp1252(NormaliseExtractedLine(line)) + QStringLiteral("\r\n");
    CitationInput citation;
    citation.path = contentsPathOf(*m_band, page->PageNumber());
    citation.volumeTitle = m_band->GetTitle();
    citation.page = page->PageNumber();
    citation.wholePage = false;
    citation.first = citationPlace(*m_band, BookPageBefore(model, first + 1));
    citation.last = citationPlace(*m_band, BookPageBefore(model, last + 1));
    text += BuildCitation(citation);
    return text;
}

void SeitenpanelFrame::CopySelection()
{
    const QString text = SelectionText();
    if (!text.isEmpty())
        CopyToClipboard(text);
}

QString SeitenpanelFrame::PagesText(int count)
{
    if (!m_band || m_current <= 0 || count <= 0)
        return {};
    const bool join = joinsSoftBreaks();
    std::vector<QStringList> pages;
    BookPagePlace place;
    for (int page = m_current; page < m_current + count && page <= m_band->PageCount(); ++page) {
        const PageModel model = m_band->ParsedPage(page);
        if (page == m_current)
            place = BookPageBefore(model, 100);
        QStringList lines;
        if (const auto text = ExtractText(model, true, 0, 0, join)) {
            for (const QByteArray& line : *text)
                lines << FromCp1252(NormaliseExtractedLine(line));
        }
        pages.push_back(lines);
    }
    QString text = JoinPageLines(pages).join(QStringLiteral("\r\n"));
    CitationInput citation;
    citation.path = contentsPathOf(*m_band, m_current);
    citation.volumeTitle = m_band->GetTitle();
    citation.page = m_current;
    citation.wholePage = true;
    citation.first = citation.last = citationPlace(*m_band, place);
    return text + QStringLiteral("\r\n") + BuildCitation(citation);
}

void SeitenpanelFrame::CopyPages()
{
    if (!m_band || m_current <= 0)
        return;
    QDialog dialog(window());
    dialog.setWindowTitle(QStringLiteral("Seiten kopieren"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Kopiert den Text der Seiten in die Zwischenablage."), &dialog));
    layout->addWidget(new QLabel(QStringLiteral("Anzahl der Seiten ab aktueller Seite:"), &dialog));
    auto* count = new QSpinBox(&dialog);
    count->setRange(1, MaxCopyPages(m_band->PageCount(), m_current));
    count->setValue(1);
    layout->addWidget(count);
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("&Abbrechen"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString text = PagesText(count->value());
    QApplication::restoreOverrideCursor();
    CopyToClipboard(text);
}

void SeitenpanelFrame::PageContextMenu(SeiteWidget& page, QPoint global)
{
    QMenu menu(this);
    auto windowAction = [this](int index) { return index < m_pageMenuActions.size() ? m_pageMenuActions.at(index) : nullptr; };
    if (QAction* copy = windowAction(0))
        menu.addAction(copy);
    menu.addAction(QStringLiteral("&Seiten kopieren ..."), this, &SeitenpanelFrame::CopyPages);
    const QPoint at = page.mapFromGlobal(global);
    // The comment lives in the marks list; the window opens its dialog.
    const std::pair<int, int> markRange = m_band ? ColouredMarkRangeAt(*m_band, page, at) : std::pair<int, int> {};
    QAction* comment = menu.addAction(QStringLiteral("&Markierung &kommentieren ..."));
    comment->setEnabled(markRange.first > 0);
    const int markedPage = page.PageNumber();
    connect(comment, &QAction::triggered, this, [this, markedPage, markRange] {
        emit commentMarkRequested(markedPage, markRange.first, markRange.second);
    });
    QAction* deleteMark = menu.addAction(QStringLiteral("Markierung &löschen"));
    deleteMark->setEnabled(m_band && HasColouredMarkAt(*m_band, page, at));
    connect(deleteMark, &QAction::triggered, this, [this, &page, at] {
        if (m_band && DeleteMarkingAt(*m_band, m_cache, page, at))
            RepaintPages(false);
    });
    for (int index : { 1, 2 }) {
        if (QAction* a = windowAction(index))
            menu.addAction(a);
    }
    bool wikipedia = false;
    for (int index = 3; index < 7; ++index)
        wikipedia = wikipedia || (windowAction(index) && windowAction(index)->isVisible());
    if (wikipedia) {
        menu.addSeparator();
        for (int index = 3; index < 7; ++index)
            menu.addAction(windowAction(index));
    }
    menu.addSeparator();
    if (page.HasMarkedRange() && m_band && m_band->HasRegister())
        AddKeywordSearchMenu(menu, m_band->Register(), KeywordWordList(MarkedLines(page)),
            [this](int target) { emit pageRequested(2, target, true, 0, 0); });
    QAction* hits = menu.addAction(QStringLiteral("&Fundstellenliste aufbauen"));
    hits->setVisible(page.HasMarkedRange());
    connect(hits, &QAction::triggered, this, [this, &page] {
        QStringList words;
        for (const QByteArray& line : MarkedLines(page))
            words << FromCp1252(line).simplified();
        emit hitListRequested(words.join(QLatin1Char(' ')));
    });
    menu.exec(global);
}

void SeitenpanelFrame::HeaderContextMenu(int, QPoint global)
{
    if (m_headerMenuActions.isEmpty())
        return;
    QMenu menu(this);
    for (qsizetype i = 0; i < m_headerMenuActions.size(); ++i) {
        // The contents entry is not offered in the menu.
        if (i < 2 && m_headerMenuActions.at(i)->isVisible())
            menu.addAction(m_headerMenuActions.at(i));
    }
    if (!menu.isEmpty())
        menu.exec(global);
}

void SeitenpanelFrame::Release()
{
    m_closing = true;
    ClosePreview();
    CloseHint();
    m_cache.Clear();
}

}
