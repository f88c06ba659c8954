/*
 * Shows one cached page in a slot of the page panel, keeps a caret and keyboard selection in the
 * page's running text, reports text, selection and caret to accessibility, and shows the page
 * header in a companion widget. Layout cache, metrics, colours and most mouse, key and wheel
 * handling belong to the panel (SeitenpanelFrame); the widgets hand their events to it by slot.
 * Two positions meet here: atom numbers of the page model (from 1, with 0 meaning none), used by
 * the selection and the highlight, and character offsets in PageText, used by the caret and
 * accessibility, converted through AtomsIn and RangeOf. The text is built on first use and dropped
 * whenever another page is set.
 */
#include "windows/SeiteWidget.h"

#include "display/CodedText.h"
#include "display/PageRenderer.h"
#include "display/QtTextMetrics.h"
#include "volume/Band.h"
#include "volume/Unicode.h"
#include "windows/PageAccessible.h"
#include "windows/SeitenpanelFrame.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPainter>

namespace folianto {

SeiteWidget::SeiteWidget(SeitenpanelFrame& panel, int slot, QWidget* parent)
    : QWidget(parent)
    , m_panel(panel)
    , m_slot(slot)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::IBeamCursor);
    InstallPageAccessibility();
}

int SeiteWidget::PageNumber() const
{
    return m_page ? m_page->page : 0;
}

// Selection and highlight are reset even when the same page is set again; caret, anchor and cached
// text only when the page really changes. The old text is read before the swap, and only while
// accessibility is active, so the replace event can name what it replaced.
void SeiteWidget::SetPage(std::shared_ptr<CachedPage> page)
{
    const bool changed = page != m_page;
    const QString oldText = changed && QAccessible::isActive() && m_text ? m_text->Text() : QString();
    m_page = std::move(page);
    m_selection.Reset(m_page ? m_page->model.AtomCount() : 0);
    m_highlight.clear();
    m_highlightAtoms = { 0, 0 };
    if (changed) {
        m_text.reset();
        m_caret = 0;
        m_keyboardAnchor = -1;
        // A screen reader announces the new page by its name and reads its text anew.
        QAccessibleEvent named(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&named);
        if (QAccessible::isActive()) {
            QAccessibleTextUpdateEvent replaced(this, 0, oldText, Text().Text());
            QAccessible::updateAccessibility(&replaced);
        }
        notifyCaret();
    }
    update();
}

const PageText& SeiteWidget::Text()
{
    if (!m_text) {
        // Running text wherever the volume's data allow it, whatever the copy
        // option says: a reader hears words, not the lines they were cut into.
        Band* band = m_panel.GetBand();
        const bool join = !band || band->JoinsSoftBreaks();
        // No page or a failed load gives an empty text, so offsets clamp to 0.
        m_text = m_page && !m_page->loadFailed ? PageText::Build(m_page->model, join) : PageText();
    }
    return *m_text;
}

// Shift-extended moves select the atoms between anchor and caret: from caret 5, Shift+Right sets
// the anchor to 5, the caret to 6, and selects the atoms covering offsets 5 to 6. An unshifted
// move after a keyboard selection clears it.
void SeiteWidget::MoveCaret(int offset, bool extend)
{
    const int length = Text().Length();
    offset = std::clamp(offset, 0, length);
    if (extend && m_keyboardAnchor < 0)
        m_keyboardAnchor = m_caret;
    // Read before the anchor is cleared below, as it decides whether a selection must be dropped.
    const bool hadKeyboardSelection = m_keyboardAnchor >= 0 && HasMarkedRange();
    if (!extend)
        m_keyboardAnchor = -1;
    m_caret = offset;
    if (extend && m_page) {
        // A selection of the reader's own replaces the hit shown.
        m_highlight.clear();
        m_highlightAtoms = { 0, 0 };
        const auto [first, last] = Text().AtomsIn(std::min(m_keyboardAnchor, m_caret), std::max(m_keyboardAnchor, m_caret));
        // A range covering no atom (first 0) clears the selection instead.
        if (first > 0)
            m_selection.SelectRange(m_page->model, first, last, 1);
        else
            m_selection.Reset(m_page->model.AtomCount());
        SelectionChanged();
    } else if (hadKeyboardSelection && m_page) {
        m_selection.Reset(m_page->model.AtomCount());
        SelectionChanged();
    } else {
        notifyCaret();
    }
    update();
}

// A selection wins over a highlighted hit; with neither the range is 0..0.
std::pair<int, int> SeiteWidget::SelectedOffsets()
{
    if (m_selection.SelectionStart() > 0)
        return Text().RangeOf(m_selection.SelectionStart(), m_selection.SelectionEnd());
    if (m_highlightAtoms.first > 0)
        return Text().RangeOf(m_highlightAtoms.first, m_highlightAtoms.second);
    return { 0, 0 };
}

void SeiteWidget::SelectOffsets(int from, int to)
{
    if (!m_page)
        return;
    // An empty or reversed range, or one covering no atom, clears the selection and anchor.
    const auto [first, last] = from < to ? Text().AtomsIn(from, to) : std::pair { 0, 0 };
    if (first > 0) {
        m_selection.SelectRange(m_page->model, first, last, 1);
        m_keyboardAnchor = from;
        m_caret = std::clamp(to, 0, Text().Length());
    } else {
        m_selection.Reset(m_page->model.AtomCount());
        m_keyboardAnchor = -1;
    }
    SelectionChanged();
    update();
}

void SeiteWidget::SelectionChanged()
{
    // Sends the selection event and then a caret event.
    const auto [from, to] = SelectedOffsets();
    QAccessibleTextSelectionEvent selected(this, from, to);
    selected.setCursorPosition(m_caret);
    QAccessible::updateAccessibility(&selected);
    notifyCaret();
}

void SeiteWidget::notifyCaret()
{
    QAccessibleTextCursorEvent moved(this, m_caret);
    QAccessible::updateAccessibility(&moved);
}

SeitenkopfWidget* SeiteWidget::Header() const
{
    return m_panel.HeaderAt(m_slot);
}

QString SeiteWidget::AccessibleName() const
{
    return PageNumber() > 0 ? QStringLiteral("Bildschirmseite %1").arg(PageNumber()) : QStringLiteral("Bildschirmseite");
}

void SeiteWidget::SetGeometryFor(const PageGeometry& geometry)
{
    // Repainted only when size or level heights change; the layout comes from the cache by this
    // geometry, and resize runs every time.
    if (geometry.width != m_geometry.width || geometry.height != m_geometry.height
        || geometry.levelHeights != m_geometry.levelHeights) {
        m_geometry = geometry;
        update();
    }
    resize(geometry.width, geometry.height);
}

PageLayout* SeiteWidget::Layout()
{
    // No layout without a page or before a width is set; paintEvent then fills white.
    if (!m_page || m_geometry.width <= 0)
        return nullptr;
    return &m_panel.Cache().Layout(*m_page, m_geometry, m_panel.Metrics(), DisplayFonts::Global());
}

void SeiteWidget::SetFocusMark(bool on)
{
    if (m_focusMark == on)
        return;
    m_focusMark = on;
    update();
}

void SeiteWidget::SetHalfPage(bool on)
{
    if (m_halfPage == on)
        return;
    m_halfPage = on;
    update();
}

// The flags are indexed by atom number, slot 0 unused: a hit 3..5 on a page of 10 atoms gives 11
// entries with 3 to 5 set, and atoms beyond the page are ignored. An invalid range only clears the
// highlight, but the selection event still goes out.
void SeiteWidget::Highlight(int first, int last)
{
    m_highlight.clear();
    m_highlightAtoms = { 0, 0 };
    if (m_page && first > 0 && last >= first) {
        m_highlight.assign(static_cast<std::size_t>(m_page->model.AtomCount()) + 1, false);
        for (int atom = first; atom <= last && atom <= m_page->model.AtomCount(); ++atom)
            m_highlight[static_cast<std::size_t>(atom)] = true;
        m_highlightAtoms = { first, last };
        // The caret goes to the hit, so that reading and selecting go on from there.
        m_caret = Text().RangeOf(first, last).first;
        m_keyboardAnchor = -1;
    }
    SelectionChanged();
    update();
}

void SeiteWidget::SelectAll()
{
    if (!m_page)
        return;
    m_selection.SelectAll(m_page->model);
    m_keyboardAnchor = -1;
    SelectionChanged();
    update();
}

void SeiteWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PageLayout* layout = Layout();
    if (!layout) {
        painter.fillRect(rect(), Qt::white);
        return;
    }
    if (m_page->loadFailed) {
        // A page whose record could not be read shows only its background.
        painter.fillRect(rect(), ToQColor(m_panel.Colours().background));
        return;
    }
    PaintOptions options;
    options.colours = m_panel.Colours();
    options.focused = m_focusMark;
    options.halfPageMarks = m_halfPage;
    options.currentPen = m_selection.CurrentPen();
    // A selection of the reader's own is drawn in place of a highlighted hit.
    if (m_selection.SelectionStart() > 0)
        options.selected = &m_selection.Selected();
    else if (!m_highlight.empty())
        options.selected = &m_highlight;
    Band* band = m_panel.GetBand();
    // Picture flags are on for volumes of data build 300000 or more, and when there is no volume.
    options.pictureFlags = !band || band->GetDataBuild() >= 300000;
    options.opaqueOldPictures = band && band->OpaqueOldPictures();
    CachedPage* page = m_page.get();
    PageCache& cache = m_panel.Cache();
    // The callback keeps a raw page pointer and a cache reference; it is used only during the
    // PaintPage call below.
    options.picture = [page, &cache](const QString& name) { return cache.Picture(*page, name); };
    PaintPage(painter, m_page->model, *layout, m_panel.Metrics(), DisplayFonts::Global(), options);
    // The caret shows only with focus; the focus handlers repaint so it appears and vanishes.
    if (hasFocus())
        paintCaret(painter, *layout);
}

void SeiteWidget::paintCaret(QPainter& painter, const PageLayout& layout)
{
    const QRect at = Text().CharacterRect(layout, m_caret);
    // A null rectangle means the offset has no place on the page, and no caret is drawn.
    if (at.isNull())
        return;
    // Two pixels wide and steady, in the text colour: easy to find for weak eyes.
    painter.fillRect(QRect(at.left() - 1, at.top(), 2, at.height()), ToQColor(m_panel.Colours().text[0]));
}

void SeiteWidget::keyPressEvent(QKeyEvent* event)
{
    // Caret keys come first, then the panel's page keys, and only keys neither takes reach
    // QWidget.
    if (caretKey(*event))
        return;
    if (!m_panel.PageKey(*this, *event))
        QWidget::keyPressEvent(event);
}

bool SeiteWidget::caretKey(const QKeyEvent& event)
{
    // The keypad flag is dropped so that keypad arrows act like the others; Alt and Meta
    // combinations are left to the panel.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (!m_page || (modifiers & (Qt::AltModifier | Qt::MetaModifier)))
        return false;
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool control = modifiers & Qt::ControlModifier;
    switch (event.key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int direction = event.key() == Qt::Key_Right ? 1 : -1;
        MoveCaret(control ? Text().WordStep(m_caret, direction) : m_caret + direction, shift);
        return true;
    }
    case Qt::Key_Up:
    case Qt::Key_Down: {
        // Up and Down alone turn pages; with Shift or Ctrl they move by a line.
        if (!shift && !control)
            return false;
        PageLayout* layout = Layout();
        if (!layout)
            return true;
        MoveCaret(Text().LineStep(*layout, m_caret, event.key() == Qt::Key_Down ? 1 : -1), shift);
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Only a plain Return with a keyboard selection marks it, and the panel's result decides
        // whether the key counts as taken.
        if (modifiers != Qt::NoModifier || !HasKeyboardSelection())
            return false;
        return m_panel.MarkKeyboardSelection(*this);
    default:
        return false;
    }
}

void SeiteWidget::wheelEvent(QWheelEvent* event)
{
    m_panel.PageWheel(*this, *event);
    // Always accepted, so the wheel never scrolls a parent.
    event->accept();
}

void SeiteWidget::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    // A left click puts the caret at the offset under the pointer (a negative result becomes 0)
    // before the panel handles the press.
    if (PageLayout* layout = Layout(); layout && event->button() == Qt::LeftButton) {
        m_keyboardAnchor = -1;
        m_caret = std::max(0, Text().OffsetAt(*layout, event->position().toPoint()));
    }
    m_panel.PagePress(*this, *event);
}

void SeiteWidget::mouseMoveEvent(QMouseEvent* event)
{
    m_panel.PageMove(*this, *event);
}

void SeiteWidget::mouseReleaseEvent(QMouseEvent* event)
{
    m_panel.PageRelease(*this, *event);
    // The panel's release may have changed the selection by mouse; accessibility hears of it here.
    SelectionChanged();
}

void SeiteWidget::mouseDoubleClickEvent(QMouseEvent*)
{
    m_panel.PageDoubleClick(*this);
}

void SeiteWidget::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    m_panel.PageFocused(*this);
    update(); // the caret
}

void SeiteWidget::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    m_panel.PageLeft(*this);
    update();
}

void SeiteWidget::enterEvent(QEnterEvent*)
{
    m_panel.Hovered(m_slot);
}

void SeiteWidget::leaveEvent(QEvent*)
{
    m_panel.ClosePreview();
    m_panel.CloseHint();
}

void SeiteWidget::contextMenuEvent(QContextMenuEvent* event)
{
    m_panel.PageContextMenu(*this, event->globalPos());
}

void SeitenkopfWidget::contextMenuEvent(QContextMenuEvent* event)
{
    m_panel.HeaderContextMenu(m_slot, event->globalPos());
}

SeitenkopfWidget::SeitenkopfWidget(SeitenpanelFrame& panel, int slot, QWidget* parent)
    : QWidget(parent)
    , m_panel(panel)
    , m_slot(slot)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

SeiteWidget* SeitenkopfWidget::Page() const
{
    return m_panel.PageAt(m_slot);
}

// Page number, header text and book page are joined with commas, as in "Bildschirmseite 12,
// Kapitel, Buchseite 7" when there is no siglum; with none of them the label is "Seitenkopf".
QString SeitenkopfWidget::AccessibleLabel() const
{
    QStringList parts;
    if (!m_kopf.PageNumberStr().isEmpty())
        parts << QStringLiteral("Bildschirmseite %1").arg(QString::fromLatin1(m_kopf.PageNumberStr()));
    if (!m_kopf.Header.isEmpty())
        parts << Unicode::ToDisplayText(m_kopf.Header);
    if (!m_kopf.KonkStr.isEmpty()) {
        const QString siglum = Unicode::ToDisplayText(m_kopf.Sigel);
        parts << (siglum.isEmpty() ? QStringLiteral("Buchseite %1") : siglum + QStringLiteral(" %1"))
                     .arg(QString::fromLatin1(m_kopf.KonkStr));
    }
    return parts.isEmpty() ? QStringLiteral("Seitenkopf") : parts.join(QStringLiteral(", "));
}

SeitenkopfWidget::Area SeitenkopfWidget::AreaAt(QPoint point) const
{
    // The stored rectangles are inclusive.
    auto inside = [point](const QRect& r) {
        return !r.isNull() && point.x() >= r.left() && point.x() <= r.right() && point.y() >= r.top()
            && point.y() <= r.bottom();
    };
    // Checked in this order, so where rectangles overlap the page number wins over the siglum and
    // the siglum over the header.
    if (inside(m_kopf.PageNumberRect))
        return ScreenPageArea;
    if (inside(m_kopf.SiglumRect))
        return BookPageArea;
    if (inside(m_kopf.HeaderRect))
        return ContentsArea;
    return NoArea;
}

void SeitenkopfWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The header lays itself out by this width, so it is set before every paint.
    m_kopf.width = width();
    m_kopf.Paint(painter, m_panel.Metrics());
}

void SeitenkopfWidget::mouseMoveEvent(QMouseEvent* event)
{
    const Area area = AreaAt(event->position().toPoint());
    // The contents area acts as a link only while the contents are hidden; mouseReleaseEvent
    // ignores clicks on it otherwise.
    const bool hot = area == ScreenPageArea || area == BookPageArea || (area == ContentsArea && !m_panel.ContentsVisible());
    setCursor(hot ? Qt::PointingHandCursor : Qt::ArrowCursor);
    m_panel.Hovered(m_slot);
}

void SeitenkopfWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const Area area = AreaAt(event->position().toPoint());
    if (area == ContentsArea && m_panel.ContentsVisible())
        return;
    if (area != NoArea)
        m_panel.HeaderClicked(m_slot, area);
}

}
