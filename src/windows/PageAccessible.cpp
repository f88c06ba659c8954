/*
 * Gives Qt's accessibility layer two interfaces. PageAccessible presents a SeiteWidget as a
 * document and also answers as QAccessibleTextInterface, forwarding to the page's text, caret,
 * selection and layout. PageHeaderAccessible presents a SeitenkopfWidget as static text named by
 * its label. The two point at each other: the page reports its header as Label, and the header
 * reports the page as Labelled. InstallPageAccessibility registers a factory that builds them by
 * class name, only on its first call.
 */
#include "windows/PageAccessible.h"

#include "display/PageText.h"
#include "windows/SeiteWidget.h"

namespace folianto {

PageAccessible::PageAccessible(SeiteWidget* page)
    : QAccessibleWidget(page, QAccessible::Document)
{
}

SeiteWidget* PageAccessible::page() const
{
    return static_cast<SeiteWidget*>(widget());
}

void* PageAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // QAccessibleWidget on its own offers no text interface, so this cast is what lets clients
    // reach the text methods below.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString PageAccessible::text(QAccessible::Text kind) const
{
    switch (kind) {
    case QAccessible::Name:
        return page()->AccessibleName();
    case QAccessible::Description:
        // The page has no Description of its own; it uses the header's label and is empty without
        // a header.
        if (SeitenkopfWidget* header = page()->Header())
            return header->AccessibleLabel();
        return {};
    case QAccessible::Value:
        return {};
    default:
        return QAccessibleWidget::text(kind);
    }
}

QAccessible::State PageAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    state.focusable = true;
    return state;
}

QList<std::pair<QAccessibleInterface*, QAccessible::Relation>> PageAccessible::relations(QAccessible::Relation match) const
{
    auto list = QAccessibleWidget::relations(match);
    // The match is a flag set, so a request for AllRelations also adds the header.
    if (match & QAccessible::Label) {
        if (SeitenkopfWidget* header = page()->Header()) {
            if (QAccessibleInterface* label = QAccessible::queryAccessibleInterface(header))
                list.append({ label, QAccessible::Label });
        }
    }
    return list;
}

void PageAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    // Only one selection exists; any other index reports the empty range set just above.
    if (selectionIndex != 0)
        return;
    const auto [from, to] = page()->SelectedOffsets();
    *startOffset = from;
    *endOffset = to;
}

int PageAccessible::selectionCount() const
{
    const auto [from, to] = page()->SelectedOffsets();
    // An empty range (from equal to to) counts as no selection.
    return from < to ? 1 : 0;
}

void PageAccessible::addSelection(int startOffset, int endOffset)
{
    // There is only one selection, so adding one replaces it.
    page()->SelectOffsets(startOffset, endOffset);
}

void PageAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        page()->SelectOffsets(0, 0);
}

void PageAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0)
        page()->SelectOffsets(startOffset, endOffset);
}

int PageAccessible::cursorPosition() const
{
    return page()->Caret();
}

void PageAccessible::setCursorPosition(int position)
{
    page()->MoveCaret(position, false);
}

QString PageAccessible::text(int startOffset, int endOffset) const
{
    const QString& all = page()->Text().Text();
    // Offsets are clamped to the text, and a negative end means "to the end": on 100 characters,
    // (90, -1) gives the last 10 and (-5, 200) gives all 100.
    startOffset = std::clamp(startOffset, 0, static_cast<int>(all.size()));
    endOffset = endOffset < 0 ? static_cast<int>(all.size()) : std::clamp(endOffset, startOffset, static_cast<int>(all.size()));
    return all.mid(startOffset, endOffset - startOffset);
}

int PageAccessible::characterCount() const
{
    return page()->Text().Length();
}

QRect PageAccessible::characterRect(int offset) const
{
    PageLayout* layout = page()->Layout();
    // With no layout there are no drawn positions, so the rectangle is null.
    if (!layout)
        return {};
    const QRect local = page()->Text().CharacterRect(*layout, offset);
    if (local.isNull())
        return {};
    // The layout's rectangle is in widget coordinates; only its top-left corner is mapped to the
    // screen, and the size is kept.
    return QRect(page()->mapToGlobal(local.topLeft()), local.size());
}

int PageAccessible::offsetAtPoint(const QPoint& point) const
{
    PageLayout* layout = page()->Layout();
    if (!layout)
        return -1;
    // Clients give screen points, so the point is mapped into the widget before the text is
    // hit-tested.
    return page()->Text().OffsetAt(*layout, page()->mapFromGlobal(point));
}

void PageAccessible::scrollToSubstring(int, int)
{
    // The whole screen page is always in view.
}

QString PageAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = offset;
    return {};
}

PageHeaderAccessible::PageHeaderAccessible(SeitenkopfWidget* header)
    : QAccessibleWidget(header, QAccessible::StaticText)
{
}

QString PageHeaderAccessible::text(QAccessible::Text kind) const
{
    if (kind == QAccessible::Name)
        return static_cast<SeitenkopfWidget*>(widget())->AccessibleLabel();
    return QAccessibleWidget::text(kind);
}

QList<std::pair<QAccessibleInterface*, QAccessible::Relation>> PageHeaderAccessible::relations(
    QAccessible::Relation match) const
{
    auto list = QAccessibleWidget::relations(match);
    if (match & QAccessible::Labelled) {
        // Page() may be null, in which case no Labelled relation is added.
        if (SeiteWidget* page = static_cast<SeitenkopfWidget*>(widget())->Page()) {
            if (QAccessibleInterface* labelled = QAccessible::queryAccessibleInterface(page))
                list.append({ labelled, QAccessible::Labelled });
        }
    }
    return list;
}

namespace {

QAccessibleInterface* pageAccessibility(const QString& className, QObject* object)
{
    // Matching is by the fully qualified class name string, so renaming either class or the
    // namespace silently stops these interfaces from being built.
    if (className == QLatin1String("folianto::SeiteWidget"))
        return new PageAccessible(static_cast<SeiteWidget*>(object));
    if (className == QLatin1String("folianto::SeitenkopfWidget"))
        return new PageHeaderAccessible(static_cast<SeitenkopfWidget*>(object));
    return nullptr;
}

}

void InstallPageAccessibility()
{
    // The static local is initialised only once, so repeated calls do not register the factory
    // again.
    static const bool installed = [] {
        // Qt owns the interfaces it asks a factory for (its accessible cache deletes them).
        QAccessible::installFactory(pageAccessibility);
        return true;
    }();
    (void)installed;
}

}
