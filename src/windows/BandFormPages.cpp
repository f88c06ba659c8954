// The volume window's page requests: every page shown goes through RequestPage,
// page turning, the restriction to a selection and the trackbar's levels.
#include "windows/BandForm.h"

#include "display/PageQueries.h"
#include "search/Fundstellen.h"
#include "volume/Band.h"
#include "volume/Inhalt.h"
#include "windows/SeiteWidget.h"
#include "windows/SeitenpanelFrame.h"
#include "windows/SimpleViewers.h"

#include <QMenu>

#include <algorithm>

namespace folianto {

// A request outside 1 to PageCount, or for a page the active selection excludes, is dropped
// without a message, and the current page stays.
void BandForm::RequestPage(QObject* sender, int mode, bool toText, int atomFrom, int atomTo, int page)
{
    Q_UNUSED(sender);
    if (!m_band)
        return;
    if (page < 1 || page > m_band->PageCount())
        return;
    const Fundstellen* selection = m_band->Selection();
    if (selection && !selection->Contains(page))
        return;
    GotoPage(mode, page);
    // Highlighting needs both atom bounds to be positive; a 0 in either means no highlight.
    if (atomFrom > 0 && atomTo > 0) {
        if (SeiteWidget* focused = m_pagePanel->FocusedPage())
            focused->Highlight(atomFrom, atomTo);
    }
    // In compact mode, a request with toText also switches to the text view.
    if (toText && m_compact)
        action(QStringLiteral("CompactShowTextAction"))->trigger();
}

// A request for the page already current does nothing: it neither reshows the page nor emits
// pageChanged.
void BandForm::GotoPage(int mode, int page)
{
    if (page == m_currentPage)
        return;
    m_currentPage = page;
    // Modes 0 to 2 show the page, and modes 0 and 2 also refresh the trackbar; any other mode only
    // updates the current page, the page facts and the signal.
    if (mode == 0 || mode == 1 || mode == 2)
        m_pagePanel->ShowPage(page);
    if (mode == 0 || mode == 2)
        refreshTrackbar();
    updatePageFacts();
    emit pageChanged(page, mode);
}

void BandForm::ApplyRestriction(bool restricted, const QString& selectionName)
{
    if (!m_band)
        return;
    QString caption = m_band->GetFolderName() + QStringLiteral(": ") + m_band->GetTitle();
    if (restricted)
        caption += selectionName.isEmpty() ? QStringLiteral(" [Unbenannte Auswahl]")
                                           : QStringLiteral(" [") + selectionName + QLatin1Char(']');
    setWindowTitle(caption);
    const int before = m_currentPage;
    // The slots are filled again for the new selection even when the page stays.
    m_currentPage = 0;
    m_pagePanel->ShowPage(0);
    // The search for a selected page starts at the old page, or at page 1 when none was shown.
    const int target = m_band->FirstSelectedPageFrom(std::max(1, before));
    RequestPage(this, 2, false, 0, 0, target);
    if (m_currentPage == 0) {
        // Page 1 was not selected either: the request was ignored, the page stays.
        m_currentPage = before;
        m_pagePanel->ShowPage(before);
    }
}

void BandForm::StepPage(int delta)
{
    if (!m_band || delta == 0)
        return;
    // A positive delta steps forward through the selected pages, a negative one steps back by its
    // size; for example, -3 asks PreviousSelectedPage for 3 steps.
    const int target = delta > 0 ? m_band->NextSelectedPage(m_currentPage, delta)
                                 : m_band->PreviousSelectedPage(m_currentPage, -delta);
    // Mode 2 both shows the page and refreshes the trackbar.
    GotoPage(2, target);
}

void BandForm::SetTrackbarLevel(int level)
{
    if (level == m_trackbarLevel)
        return;
    m_trackbarLevel = level;
    refreshTrackbar();
}

void BandForm::refreshTrackbar()
{
    // With no page shown there is no position for the trackbar.
    if (!m_band || m_currentPage <= 0)
        return;
    // Without loaded contents the range is the whole volume, from 1 to PageCount, and never less
    // than 1.
    int first = 1;
    int last = std::max(1, m_band->PageCount());
    if (m_band->IsOpen() && m_band->Contents().IsLoaded()) {
        const Inhalt& contents = m_band->Contents();
        int node = contents.EntryOfPage(m_currentPage);
        // When the page's entry sits above the chosen level, no range fits and the trackbar is
        // hidden.
        if (node != Inhalt::NoNode && contents.node(node).level < m_trackbarLevel) {
            m_pagePanel->HideTrackbar();
            return;
        }
        // Climbs from the page's entry to its ancestor at the trackbar level, never past the title
        // node; for example, at level 2 an entry at level 4 goes up two parents.
        while (node > Inhalt::TitleNode && contents.node(node).level > m_trackbarLevel)
            node = contents.node(node).parent;
        const Inhalt::PageRange range = contents.EntryPageRange(std::max(node, int(Inhalt::TitleNode)));
        first = std::max(1, range.first);
        // The range starts at page 1 or later and ends between its first page and the page count.
        last = std::clamp(range.last, first, std::max(first, m_band->PageCount()));
    }
    m_pagePanel->SetTrackbarRange(first, m_currentPage, last);
}

void BandForm::trackbarMenu(QPoint global)
{
    if (!m_band || !m_band->IsOpen() || !m_band->Contents().IsLoaded())
        return;
    const Inhalt& contents = m_band->Contents();
    std::vector<int> path;
    // Collects the page's entry and its ancestors up to, but not including, the title node,
    // deepest first.
    for (int node = contents.EntryOfPage(m_currentPage); node > Inhalt::TitleNode; node = contents.node(node).parent)
        path.push_back(node);
    if (path.empty())
        return;
    QMenu menu(this);
    menu.addSection(QStringLiteral("Anwenden auf ..."));
    // Walks the path in reverse, so the outermost entry comes first; each item is indented three
    // spaces per level above 1 and sets that level.
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        const int level = contents.node(*it).level;
        const QString indent(3 * std::max(0, level - 1), QLatin1Char(' '));
        menu.addAction(indent + contents.DisplayTitle(*it), this, [this, level] { SetTrackbarLevel(level); });
    }
    menu.exec(global);
}

void BandForm::updatePageFacts()
{
    if (!m_band)
        return;
    m_biblioPage = 0;
    // Stays 0 when no page is focused or the focused slot holds no page.
    if (SeiteWidget* page = m_pagePanel->FocusedPage(); page && page->Page())
        m_biblioPage = BibliographicNotePage(page->Page()->model);
    UpdateCommands();
}

}
