/*
 * Checks the keyword-search submenu that AddKeywordSearchMenu adds to a menu. The submenu holds an
 * all-groups entry, a separator and one entry per register group. Entries are filled only when a
 * group's aboutToShow fires, and a chosen entry reports its page through the callback.
 * FillKeywordEntries is also called on its own, for the case where no entry matches.
 */
#include "search/Lemmata.h"
#include "windows/KeywordMenu.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

using namespace folianto;

namespace {

// Turns a menu into its captions, with separators as "-", so a whole menu can be compared in one
// equality check.
QStringList Captions(const QMenu& menu)
{
    QStringList captions;
    for (const QAction* action : menu.actions())
        captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return captions;
}

}

// The page's "In Stichwörtern suchen": all groups first, then each group,
// entries looked up when a group opens, an empty group saying so.
TEST(KeywordMenu, GroupsEntriesAndRequests)
{
    Lemmata reg({ QStringLiteral("Personen"), QStringLiteral("Orte") }, QString());
    ASSERT_TRUE(reg.LoadFromBytes("Hafen & Meer#A7\nHafenstadt#B9\nHafer#B3\n"));
    QMenu menu;
    int requested = 0;
    AddKeywordSearchMenu(menu, reg, { "hafen" }, [&requested](int page) { requested = page; });
    ASSERT_EQ(menu.actions().size(), 1);
    QMenu* search = menu.actions().front()->menu();
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->title(), QStringLiteral("In Stichwörtern suchen"));
    EXPECT_EQ(Captions(*search), QStringList({ "Alle Stichwörter", "-", "Personen", "Orte" }));

    QMenu* all = search->actions().at(0)->menu();
    emit all->aboutToShow();
    // Qt reads a single "&" in an action text as a mnemonic marker, so the caption doubles it to
    // show a literal ampersand.
    EXPECT_EQ(Captions(*all), QStringList({ "Hafen && Meer", "Hafenstadt" }));
    all->actions().at(1)->trigger();
    EXPECT_EQ(requested, 9);

    Lemmata none({ QStringLiteral("Orte") }, QString());
    ASSERT_TRUE(none.LoadFromBytes("Rom#A1\n"));
    QMenu empty;
    // A register whose only entry does not match still gets one disabled placeholder, so the menu
    // is never empty.
    FillKeywordEntries(empty, none, { "hafen" }, -1, [](int) {});
    ASSERT_EQ(empty.actions().size(), 1);
    EXPECT_EQ(empty.actions().front()->text(), QStringLiteral("[Kein Eintrag]"));
    EXPECT_FALSE(empty.actions().front()->isEnabled());
}
