#pragma once

#include "display/PageRenderer.h"
#include "windows/PageCache.h"
#include "windows/PagePanelLayout.h"
#include "windows/PageSlots.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QSlider;
class QKeyEvent;
class QMouseEvent;
class QWheelEvent;

namespace folianto {

class Band;
class QtTextMetrics;
class SeiteWidget;
class SeitenkopfWidget;
struct HitResult;

// The right-hand part of a volume window: page slots (header above page) laid
// out by mode, and the trackbar. It never changes the page on its own: every
// page change goes out as pageRequested and comes back through ShowPage.
class SeitenpanelFrame : public QWidget
{
    Q_OBJECT
public:
    explicit SeitenpanelFrame(QWidget* parent = nullptr);
    ~SeitenpanelFrame() override;

    void SetBand(Band* band);
    Band* GetBand() const { return m_band; }
    // The room the window gives; layout waits until this is set.
    void SetAvailableSize(std::function<QSize()> size) { m_availableSize = std::move(size); }
    void SetContentsVisible(std::function<bool()> visible) { m_contentsVisible = std::move(visible); }

    void ShowPage(int page);
    void LayoutPages(int mode, bool focus);
    void SetTrackbarPosition(int position);
    // Gives the trackbar its range and shows it wherever the layout places it
    // (also after later layouts); HideTrackbar takes it away until the next range.
    void SetTrackbarRange(int first, int current, int last);
    void HideTrackbar();
    // Chooses the pen; a coloured pen marks the focused page's keyboard selection, if any.
    void SetPen(int pen);
    int Pen() const { return m_pen; }
    // Marks the page's keyboard selection with the current pen, as releasing
    // the mouse does after a selection; false with the temporary pen.
    bool MarkKeyboardSelection(SeiteWidget& page);
    void RepaintPages(bool focusedOnly);
    // The marks list deleted, added (code 0) or recoloured (code 1, the focused page) marks.
    void MarksChanged(int code);
    void SetShowBookPages(bool on);
    void SetJustified(bool on);
    void SetShowGreek(bool on) { m_showGreek = on; }
    void SetHardLineEnds(bool on) { m_hardLineEnds = on; }
    void SetAutoImages(bool on) { m_autoImages = on; }
    // Emphasises a book page ("|:") on the screen page it was found on.
    void SetMarkedBookPage(int screenPage, int bookPage);
    // Text colours 0-10 and the background, also given to the headers.
    void SetColours(const PageColours& colours);
    const PageColours& Colours() const { return m_colours; }
    // The font of the page text (also the character tables'); lays the pages out again.
    void SetPageFont(const QString& name);

    SeiteWidget* FocusedPage() const;
    int FocusedSlot() const { return m_focused; }
    int CurrentPage() const { return m_current; }
    int Mode() const { return m_mode; }
    bool LowerHalf() const { return m_lowerHalf; }
    const PanelLayout& CurrentLayout() const { return m_layout; }
    int VisibleSlots() const;
    SeiteWidget* PageAt(int slot) const;
    SeitenkopfWidget* HeaderAt(int slot) const;
    QSlider* Trackbar() const { return m_trackbar; }
    int TrackbarPosition() const { return m_trackbarPos; }
    PageCache& Cache() { return m_cache; }
    QtTextMetrics& Metrics() { return *m_metrics; }

    // The focused page's marked text with its citation as the last line; empty without a marked range.
    QString SelectionText();
    // The marked text of a page as plain lines, without the citation.
    QList<QByteArray> MarkedLines(SeiteWidget& page);
    void CopySelection();
    void ClosePreview();
    void CloseHint();
    QWidget* HintWindow() const { return m_hint; }
    void HandlePendingDoubleClick();
    void Release();

    // The window's actions shown in the page's pop-up menu (copy, bibliographic
    // note, facsimile, the four Wikipedia entries) and in the header's (screen
    // page, book page, contents).
    void SetPageMenuActions(QList<QAction*> actions) { m_pageMenuActions = std::move(actions); }
    void SetHeaderMenuActions(QList<QAction*> actions) { m_headerMenuActions = std::move(actions); }
    // The whole text of `count` pages from the current one on, with the citation as the last line.
    QString PagesText(int count);
    // "Seiten kopieren ...": asks for the number of pages and copies them.
    void CopyPages();
    void PageContextMenu(SeiteWidget& page, QPoint global);
    void HeaderContextMenu(int slot, QPoint global);

    // Steps as the keys do: by k selected pages, or by halves in half-page mode.
    void Step(int k, bool forward);
    void GoHome();
    void GoEnd();

    // From the page controls and headers.
    bool PageKey(SeiteWidget& page, QKeyEvent& event);
    void PageWheel(SeiteWidget& page, QWheelEvent& event);
    void PagePress(SeiteWidget& page, QMouseEvent& event);
    void PageMove(SeiteWidget& page, QMouseEvent& event);
    void PageRelease(SeiteWidget& page, QMouseEvent& event);
    void PageDoubleClick(SeiteWidget& page);
    void PageFocused(SeiteWidget& page);
    void PageLeft(SeiteWidget& page);
    void HeaderClicked(int slot, int area);
    void Hovered(int slot);
    bool ContentsVisible() const { return m_contentsVisible && m_contentsVisible(); }

signals:
    void pageRequested(int mode, int page, bool toText, int atomFrom, int atomTo);
    // "Markierung kommentieren" on the coloured mark of atoms first..last.
    void commentMarkRequested(int page, int first, int last);
    // "Fundstellenliste aufbauen": search the volume for the marked words,
    // no farther apart than `distance` words.
    void hitListRequested(const QString& query, int distance);
    void onePageRequested(int page);
    // 1 screen page, 2 book page, 3 contents.
    void headerCommand(int area);
    void picturePathRequested(const QString& name);
    void tableRequested(const QString& path);
    // An HTML page for the HTML window: the text itself (Wikipedia source
    // pages), or null and the name of a page of the volume's HTML pages.
    void htmlRequested(const QString& html, const QString& baseFolder, const QString& pageName);
    void shellOpenRequested(const QString& target);
    void layoutChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    SelectedPages selection() const;
    bool joinsSoftBreaks() const;
    void ensureSlots(int count);
    void assignPages();
    void showInSlot(int slot, int page);
    void updateHeaderPlace(int slot, QPoint pagePoint);
    void keywordEntriesMenu(SeiteWidget& page, const HitResult& hit, QPoint global);
    void click(SeiteWidget& page, const HitResult& hit, QPoint at);
    void showPreview(const QByteArray& name, QPoint global);
    void showHint(const QByteArray& text, int pageWidth, int fontHeight, QPoint global);
    void trackbarMoved(int value);
    bool trackbarPlaced() const;
    void setTrackbarOrientation(Qt::Orientation orientation);

    Band* m_band = nullptr;
    std::unique_ptr<QtTextMetrics> m_metrics;
    PageCache m_cache;
    std::function<QSize()> m_availableSize;
    std::function<bool()> m_contentsVisible;
    std::vector<SeiteWidget*> m_pages;
    std::vector<SeitenkopfWidget*> m_headers;
    PanelLayout m_layout;
    QSlider* m_trackbar = nullptr;
    int m_trackbarPos = TrackbarPos::None;
    bool m_trackbarWanted = false; // a range was given and not taken away since
    int m_focused = -1;
    int m_current = 0;
    int m_mode = -1;
    int m_rows = 1;
    int m_requestedRows = 1;
    bool m_lowerHalf = false;
    int m_pen = 1;
    bool m_showGreek = true;
    bool m_hardLineEnds = true;
    bool m_autoImages = true;
    PageColours m_colours;
    bool m_closing = false;
    QPoint m_pressAt;
    QByteArray m_previewName;
    QPointer<QWidget> m_preview;
    QPointer<QWidget> m_hint;
    int m_pendingDoubleClick = 0;
    QList<QAction*> m_pageMenuActions;
    QList<QAction*> m_headerMenuActions;
};

}
