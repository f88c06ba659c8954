// The page panel's text: copying the marked text and whole pages with their
// citation, and the pop-up menus of the pages and headers.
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

// Builds the four contents levels and D from the contents' path for the page, converted to display
// text; it returns an empty path when the volume is not open or the contents are not loaded.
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
    // A source label of 255 gives an empty label instead of being looked up in the volume.
    out.sourceLabel = place.sourceLabel == 255 ? QString() : band.SourceLabel(place.sourceLabel);
    out.bookPage = place.bookPage;
    return out;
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
    // An atom number of 0 or below means there is no range; the range is also dropped when
    // ClampAtomRange fails for the page's atom count.
    if (first <= 0 || !ClampAtomRange(model.AtomCount(), first, last))
        return;
    QList<QByteArray> lines;
    for (const QByteArray& line : ExtractRange(model, first, last, false))
        lines << NormaliseExtractedLine(line);
    // Only the first word of the marked text is looked up in the register.
    const QList<QByteArray> words = KeywordWordList(lines);
    if (words.isEmpty())
        return;
    QMenu menu(this);
    // Choosing an entry asks for its page in mode 2 with toText set and no atom range, the same
    // request that the keyword search menu sends.
    FillKeywordEntries(menu, m_band->Register(), { words.front() }, -1,
        [this](int target) { emit pageRequested(2, target, true, 0, 0); });
    menu.exec(global);
}

QList<QByteArray> SeitenpanelFrame::MarkedLines(SeiteWidget& page)
{
    if (!page.Page())
        return {};
    const PageModel& model = page.Page()->model;
    int first = page.Selection().SelectionStart();
    int last = page.Selection().SelectionEnd();
    // Unlike SelectionText, the lines are extracted with false, so soft line breaks are never
    // joined and no citation is added.
    if (first <= 0 || !ClampAtomRange(model.AtomCount(), first, last))
        return {};
    QList<QByteArray> lines;
    for (const QByteArray& line : ExtractRange(model, first, last, false))
        lines << NormaliseExtractedLine(line);
    return lines;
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
    // Whether soft line breaks are joined follows joinsSoftBreaks, so the copied text and
    // PagesText behave the same way.
    const bool join = joinsSoftBreaks();
    QString text;
    for (const QByteArray& line : ExtractRange(model, first, last, join))
        text += FromCp1252(NormaliseExtractedLine(line)) + QStringLiteral("\r\n");
    CitationInput citation;
    citation.path = contentsPathOf(*m_band, page->PageNumber());
    citation.volumeTitle = m_band->GetTitle();
    citation.page = page->PageNumber();
    citation.wholePage = false;
    // The book pages for the citation are looked up one atom past each end of the range, once for
    // its start and once for its end.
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
    // Stops at the volume's last page, so with current page 10, count 5 and 12 pages in the
    // volume, pages 10 to 12 are taken.
    for (int page = m_current; page < m_current + count && page <= m_band->PageCount(); ++page) {
        const PageModel model = m_band->ParsedPage(page);
        // Only the first page supplies the book page, so the citation gives the same place for
        // first and last.
        if (page == m_current)
            place = BookPageBefore(model, 100);
        QStringList lines;
        // A page without extracted text still adds an empty list, so the page positions passed to
        // JoinPageLines stay aligned.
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
    // The spin box starts at one page; its upper limit comes from the volume's page count and the
    // current page.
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
    // The wait cursor covers the parsing of every requested page; cancelling the dialog returns
    // before any copying.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString text = PagesText(count->value());
    QApplication::restoreOverrideCursor();
    CopyToClipboard(text);
}

void SeitenpanelFrame::PageContextMenu(SeiteWidget& page, QPoint global)
{
    QMenu menu(this);
    // Index 0 is copy, 1 and 2 the bibliographic note and facsimile, and 3 to 6 the Wikipedia
    // entries; a missing index yields null.
    auto windowAction = [this](int index) { return index < m_pageMenuActions.size() ? m_pageMenuActions.at(index) : nullptr; };
    if (QAction* copy = windowAction(0))
        menu.addAction(copy);
    menu.addAction(QStringLiteral("&Seiten kopieren ..."), this, &SeitenpanelFrame::CopyPages);
    const QPoint at = page.mapFromGlobal(global);
    // The comment lives in the marks list; the window opens its dialog.
    const std::pair<int, int> markRange = m_band ? ColouredMarkRangeAt(*m_band, page, at) : std::pair<int, int> {};
    QAction* comment = menu.addAction(QStringLiteral("&Markierung &kommentieren ..."));
    // The comment entry is enabled only on a coloured mark, which ColouredMarkRangeAt reports as a
    // first atom above 0.
    comment->setEnabled(markRange.first > 0);
    const int markedPage = page.PageNumber();
    connect(comment, &QAction::triggered, this, [this, markedPage, markRange] {
        emit commentMarkRequested(markedPage, markRange.first, markRange.second);
    });
    QAction* deleteMark = menu.addAction(QStringLiteral("Markierung &löschen"));
    deleteMark->setEnabled(m_band && HasColouredMarkAt(*m_band, page, at));
    // The lambdas capture the page by reference; they can run only inside menu.exec, while the
    // local menu and the page still exist.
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
    // The separator and the Wikipedia block appear only when at least one of the entries 3 to 6
    // exists and is visible.
    if (wikipedia) {
        menu.addSeparator();
        for (int index = 3; index < 7; ++index)
            menu.addAction(windowAction(index));
    }
    menu.addSeparator();
    // The keyword search submenu needs both a marked range and a volume with a register.
    if (page.HasMarkedRange() && m_band && m_band->HasRegister())
        AddKeywordSearchMenu(menu, m_band->Register(), KeywordWordList(MarkedLines(page)),
            [this](int target) { emit pageRequested(2, target, true, 0, 0); });
    QAction* hits = menu.addAction(QStringLiteral("&Fundstellenliste aufbauen"));
    hits->setVisible(page.HasMarkedRange());
    connect(hits, &QAction::triggered, this, [this, &page] {
        QStringList lines;
        for (const QByteArray& line : MarkedLines(page))
            lines << FromCp1252(line);
        int words = 0;
        const QString query = HitListQuery(lines, &words);
        // The marked passage itself must be a hit, however long it is.
        if (!query.isEmpty())
            emit hitListRequested(query, std::clamp(words, 20, 500));
    });
    menu.exec(global);
}

// The slot is ignored; only the first two header actions, the screen page and the book page, are
// considered, and only while they are visible.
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
    // When neither of those actions is visible, no empty menu pops up.
    if (!menu.isEmpty())
        menu.exec(global);
}

}
