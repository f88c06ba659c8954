#pragma once

#include "display/PageGeometry.h"
#include "display/PageSelection.h"
#include "display/PageText.h"
#include "display/Seitenkopf.h"

#include <QWidget>

class QPainter;

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace folianto {

class SeitenpanelFrame;
class SeitenkopfWidget;
struct CachedPage;
struct PageLayout;

// One page control of the page panel: shows one screen page through the
// page renderer. Keys, wheel and mouse go to the panel, which decides; only
// the keyboard caret and its selection are the page's own.
class SeiteWidget : public QWidget
{
    Q_OBJECT
public:
    SeiteWidget(SeitenpanelFrame& panel, int slot, QWidget* parent);

    int Slot() const { return m_slot; }
    int PageNumber() const;
    void SetPage(std::shared_ptr<CachedPage> page);
    CachedPage* Page() const { return m_page.get(); }
    void SetGeometryFor(const PageGeometry& geometry);
    const PageGeometry& Geometry() const { return m_geometry; }
    // The layout of the shown page (laid out on first use per size); null without a page.
    PageLayout* Layout();

    void SetFocusMark(bool on);
    bool FocusMark() const { return m_focusMark; }
    void SetHalfPage(bool on);
    // The atoms first..last shown as found (0, 0: none).
    void Highlight(int first, int last);
    PageSelection& Selection() { return m_selection; }
    void SelectAll();
    bool HasMarkedRange() const { return m_selection.SelectionStart() > 0; }

    // The page as running text, with a caret in it for the keyboard and for
    // assistive technology (character offsets into Text()).
    const PageText& Text();
    int Caret() const { return m_caret; }
    // Moves the caret; `extend` selects from where the keyboard selection began to it.
    void MoveCaret(int offset, bool extend);
    // The selected characters, else those of the hit shown; empty when neither exists.
    std::pair<int, int> SelectedOffsets();
    // Selects the words between two offsets, as a temporary marking (to > from), or nothing.
    void SelectOffsets(int from, int to);
    bool HasKeyboardSelection() const { return m_keyboardAnchor >= 0 && HasMarkedRange(); }
    // A mouse or pen changed the selection; assistive technology hears of it.
    void SelectionChanged();
    SeitenkopfWidget* Header() const;
    QString AccessibleName() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool caretKey(const QKeyEvent& event);
    void paintCaret(QPainter& painter, const PageLayout& layout);
    void notifyCaret();

    SeitenpanelFrame& m_panel;
    int m_slot;
    std::shared_ptr<CachedPage> m_page;
    std::optional<PageText> m_text;
    int m_caret = 0;
    int m_keyboardAnchor = -1; // where a Shift selection began, -1 when none
    std::pair<int, int> m_highlightAtoms { 0, 0 };
    PageGeometry m_geometry;
    PageSelection m_selection;
    std::vector<bool> m_highlight;
    bool m_focusMark = false;
    bool m_halfPage = false;
};

// The header strip above a page control.
class SeitenkopfWidget : public QWidget
{
    Q_OBJECT
public:
    enum Area { NoArea, ScreenPageArea, BookPageArea, ContentsArea };

    SeitenkopfWidget(SeitenpanelFrame& panel, int slot, QWidget* parent);

    Seitenkopf& Kopf() { return m_kopf; }
    Area AreaAt(QPoint point) const;
    SeiteWidget* Page() const;
    // Screen page, heading, siglum and book page as one line to read out.
    QString AccessibleLabel() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    SeitenpanelFrame& m_panel;
    int m_slot;
    Seitenkopf m_kopf;
};

}
