// The volume window's links out of its pages: HTML pages in their own
// windows and the online article of the page shown.
#include "windows/BandForm.h"

#include "app/Cp1252.h"
#include "app/Globals.h"
#include "volume/Band.h"
#include "volume/ImageLibrary.h"
#include "windows/HTMLForm.h"
#include "windows/PageLinks.h"

#include <QAction>

namespace folianto {

namespace {

// The four article commands in tag order: position 0 to 3 is the tag passed to openArticle, and
// position plus one is stored as each action's data.
const char* const ArticleActions[] = { "WikipediaArtikelAction", "WikipediaDiskussionAction",
    "WikipediaBearbeitenAction", "WikipediaVersionenAction" };

}

// Hands the page to ShowHtml with three callbacks bound to this window: images come from the
// volume's image library, keyword links become page requests, and web addresses are opened
// externally.
void BandForm::showHtml(const QString& html, const QString& baseFolder, const QString& pageName)
{
    HtmlServices services;
    // Reports no image when no volume is open or the bitmap comes back empty.
    services.image = [this](const QByteArray& name, QByteArray& stream) {
        if (!m_band || !m_band->IsOpen())
            return false;
        stream = m_band->Images().WriteBitmap(name, 2);
        return !stream.isEmpty();
    };
    services.registerLink = [this](const QByteArray& word) {
        // A keyword that resolves to page 0 or less is reported as not handled, and no page is
        // requested.
        const int page = m_band ? m_band->RegisterKeywordPage(word) : 0;
        if (page <= 0)
            return false;
        RequestPage(this, 2, true, 0, 0, page);
        return true;
    };
    services.webLink = [this](const QString& address) { shellOpen(address); };
    ShowHtml(this, m_band, baseFolder, std::move(services), html, pageName);
}

void BandForm::setupArticleActions()
{
    for (int tag = 0; tag < 4; ++tag) {
        QAction* a = action(QString::fromLatin1(ArticleActions[tag]));
        a->setData(tag + 1);
        MarkHandled(a);
        connect(a, &QAction::triggered, this, [this, tag] { openArticle(tag); });
    }
}

void BandForm::openArticle(int tag)
{
    if (!m_band || !m_band->IsOpen() || !m_band->IsEncyclopedia())
        return;
    // With no page shown yet (page 0), page 1's article is used.
    const QByteArray title = m_band->ArticleAddress(std::max(1, m_currentPage));
    if (title.isEmpty())
        return;
    shellOpen(WikipediaAddress(FromCp1252(title), tag));
}

}
