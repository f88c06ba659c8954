/*
 * Builds the register menus of the page's pop-up. Each keyword group gets a submenu that starts
 * empty. When it is about to show, FillKeywordEntries clears and refills it with the suggestions
 * for the marked words, and each entry passes its page to the callback.
 */
#include "windows/KeywordMenu.h"

#include "search/Lemmata.h"
#include "volume/Unicode.h"

#include <QMenu>

namespace folianto {

void FillKeywordEntries(QMenu& menu, const Lemmata& reg, const QList<QByteArray>& words, int group,
    const std::function<void(int page)>& requestPage)
{
    // The group is -1 when the call comes from the all-groups submenu.
    const std::vector<Lemmata::Suggestion> found = reg.SuggestKeywords(words, group);
    if (found.empty()) {
        menu.addAction(QStringLiteral("[Kein Eintrag]"))->setEnabled(false);
        return;
    }
    for (const Lemmata::Suggestion& entry : found) {
        const int page = entry.page;
        QString caption = Unicode::ToDisplayText(entry.keyword);
        // A single & would turn the next letter into a mnemonic, so doubling it shows the
        // ampersand as written.
        caption.replace(QLatin1Char('&'), QLatin1String("&&"));
        menu.addAction(caption, &menu, [requestPage, page] { requestPage(page); });
    }
}

void AddKeywordSearchMenu(QMenu& menu, const Lemmata& reg, const QList<QByteArray>& words,
    const std::function<void(int page)>& requestPage)
{
    if (reg.Count() == 0 || reg.GroupCount() == 0)
        return;
    QMenu* search = menu.addMenu(QStringLiteral("In Stichwörtern suchen"));
    search->setObjectName(QStringLiteral("KeywordSearchMenu"));
    // The entries are looked up when a group is opened, not for every pop-up.
    const auto addGroup = [&](const QString& caption, int group) {
        QMenu* entries = search->addMenu(caption);
        // The slot runs after this function returns, so it copies words, group and requestPage;
        // reg is held by reference and must outlive the menu.
        QObject::connect(entries, &QMenu::aboutToShow, entries, [entries, &reg, words, group, requestPage] {
            // Clearing first keeps entries from piling up each time the submenu opens.
            entries->clear();
            FillKeywordEntries(*entries, reg, words, group, requestPage);
        });
    };
    if (reg.GroupCount() >= 2) {
        addGroup(QStringLiteral("Alle Stichwörter"), -1);
        search->addSeparator();
    }
    for (int g = 0; g < reg.GroupCount(); ++g)
        addGroup(reg.GroupName(g), g);
}

}
