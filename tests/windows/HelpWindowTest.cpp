// The help window on the manual compiled into the program: a context opens its
// page, links inside the manual navigate with "Zurück"/"Vor"/"Inhalt", web
// links go through the shell-open question, and F1 of the library window
// opens the page of the research panel in front. With FOLIANTO_SCREENSHOTS
// naming a folder, the walk saves the window on the search page (run under
// Xvfb for the manual's pictures).

#include "support/Screenshots.h"
#include "support/ScriptedPrompts.h"
#include "support/TempSettings.h"

#include "app/GlobalUserData.h"
#include "app/Globals.h"
#include "app/HelpTopics.h"
#include "app/Shell.h"
#include "volume/Baende.h"
#include "windows/HelpForm.h"
#include "windows/LibForm.h"

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace folianto;
using namespace folianto::testing;

namespace {

// Records each address it is asked to open and reports success, so nothing is really launched.
class RecordingShell : public Shell
{
public:
    QList<QUrl> opened;
    bool Open(const QUrl& url) override
    {
        opened << url;
        return true;
    }
};

// Members are built in the order they are declared: core needs temp, and form needs prompts,
// core's user data and shell, so form must come after them.
struct HelpFixture
{
    TempSettings temp;
    std::unique_ptr<AppCore> core = temp.core();
    ScriptedPrompts prompts;
    RecordingShell shell;
    HelpForm form { prompts, core->globals().UserData(), shell };

    QTextBrowser& browser() { return *form.Browser(); }
    // The full source URL including any fragment, for example "qrc:/manual/suche.html#makros".
    QString shownPage() { return browser().source().toString(); }
};

QString manualFolder()
{
    // The manual's source folder, reached from the fixtures folder; cleanPath resolves the ".."
    // steps.
    return QDir::cleanPath(QStringLiteral(FOLIANTO_FIXTURES "/../../docs/manual"));
}

QStringList filesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next().mid(folder.size() + 1);
    // Sorted so that two listings compare equal whatever order the iterator walked the folders in.
    files.sort();
    return files;
}

// Clicks the link whose text is `text` on the page shown, as the user would.
bool clickLink(QTextBrowser& browser, const QString& text)
{
    const QTextCursor found = browser.document()->find(text);
    // Only text inside an anchor counts, so plain text with the same words is reported as not
    // clickable.
    if (found.isNull() || !found.charFormat().isAnchor())
        return false;
    QTextCursor middle(found);
    middle.setPosition((found.selectionStart() + found.selectionEnd()) / 2);
    browser.setTextCursor(middle);
    // Scrolls the link into view first, because cursorRect is in viewport coordinates and a click
    // off-screen would hit nothing.
    browser.ensureCursorVisible();
    const QPoint at = browser.cursorRect(middle).center();
    QTest::mouseClick(browser.viewport(), Qt::LeftButton, {}, at);
    return true;
}

}

TEST(HelpWindow, TheProgramCarriesTheWholeManual)
{
    const QStringList inSources = filesBelow(manualFolder());
    ASSERT_FALSE(inSources.isEmpty());
    // Every file of the manual sources is in the resources, and nothing else is.
    EXPECT_EQ(filesBelow(HelpResourceFolder), inSources);
}

TEST(HelpWindow, AContextOpensItsPageWithStylesAndPictures)
{
    HelpFixture help;
    help.form.resize(900, 700);
    help.form.ShowContext(HelpContext::SearchPanel);
    ASSERT_TRUE(help.form.isVisible());
    EXPECT_EQ(help.form.windowTitle(), QStringLiteral("Hilfe – Folianto Reader"));
    EXPECT_EQ(help.shownPage(), QStringLiteral("qrc:/manual/suche.html"));
    EXPECT_EQ(help.browser().documentTitle(), QStringLiteral("Volltextsuche"));
    EXPECT_TRUE(help.browser().toPlainText().contains(QStringLiteral("Suchausdrücke")));
    // The shared style sheet and the page's picture come from the resources too:
    // the heading wears the manual's colour.
    QColor headingColour;
    // Looks for a non-empty level-1 heading and takes the colour of its first fragment; if there
    // are several, the last one wins.
    for (QTextBlock block = help.browser().document()->begin(); block.isValid(); block = block.next())
        if (block.blockFormat().headingLevel() == 1 && block.begin() != block.end())
            headingColour = block.begin().fragment().charFormat().foreground().color();
    EXPECT_EQ(headingColour, QColor(0x4a, 0x2a, 0x00));
    // The relative picture name is resolved against the page shown, here inside the manual's
    // resources.
    const QVariant picture = help.browser().loadResource(QTextDocument::ImageResource, QUrl("images/suche.png"));
    EXPECT_FALSE(QImage::fromData(picture.toByteArray()).isNull());

    // A context that is a section of a longer page scrolls to it.
    help.form.ShowContext(HelpContext::Macros);
    // A context that is a section of a page opens the page at that section's fragment.
    EXPECT_EQ(help.shownPage(), QStringLiteral("qrc:/manual/suche.html#makros"));
    // Lets the layout finish, so the scroll position checked next is final.
    Settle();
    EXPECT_GT(help.browser().verticalScrollBar()->value(), 0);
}

TEST(HelpWindow, LinksNavigateAndZurueckVorInhaltStepThroughThem)
{
    HelpFixture help;
    help.form.resize(900, 700);
    help.form.ShowContext(HelpContext::SearchPanel);
    // A newly opened window has no history to go back to.
    EXPECT_FALSE(help.form.ZurueckAction()->isEnabled());

    ASSERT_TRUE(clickLink(help.browser(), QStringLiteral("Markierungsliste")));
    EXPECT_EQ(help.shownPage(), QStringLiteral("qrc:/manual/markierungen.html#liste"));
    EXPECT_EQ(help.browser().documentTitle(), QStringLiteral("Markierstifte und Markierungen"));
    ASSERT_TRUE(help.form.ZurueckAction()->isEnabled());

    help.form.ZurueckAction()->trigger();
    EXPECT_EQ(help.shownPage(), QStringLiteral("qrc:/manual/suche.html"));
    ASSERT_TRUE(help.form.VorAction()->isEnabled());
    help.form.VorAction()->trigger();
    EXPECT_EQ(help.shownPage(), QStringLiteral("qrc:/manual/markierungen.html#liste"));

    help.form.InhaltAction()->trigger();
    EXPECT_EQ(help.shownPage(), QStringLiteral("qrc:/manual/index.html"));
    // Every page of the table of contents opens in the window.
    ASSERT_TRUE(clickLink(help.browser(), QStringLiteral("Tastenkürzel")));
    EXPECT_EQ(help.shownPage(), QStringLiteral("qrc:/manual/tastatur.html"));
    // Links inside the manual never use the shell.
    EXPECT_TRUE(help.shell.opened.isEmpty());
}

TEST(HelpWindow, OnlyWebAndMailAddressesLeaveTheManualAndOnlyAfterTheQuestion)
{
    // Only https and mailto addresses are opened, and only after the question is agreed to; file,
    // javascript and ftp links are never opened, even when agreed.
    const struct {
        const char* link;
        bool agreed;
        bool opened;
    } cases[] = {
        { "https://www.folianto.de/Tessaro4/Datenpakete.htm", true, true },
        { "https://www.folianto.de/Tessaro4/Datenpakete.htm", false, false },
        { "https://de.wikipedia.org/wiki/Folio", true, true },
        { "mailto:leserdienst@folianto.de", true, true },
        { "file:///etc/passwd", true, false },
        { "file:///usr/bin/xterm", true, false },
        { "javascript:alert(1)", true, false },
        { "ftp://example.org/datei", true, false },
    };
    for (const auto& c : cases) {
        // A fresh window, shell and queued answers for each case, so nothing recorded carries over
        // from the previous case.
        HelpFixture help;
        help.form.ShowContext(HelpContext::Installation);
        // Queues the answer that the next once-question will receive.
        help.prompts.onceAnswers.push_back({ c.agreed, false });
        help.form.FollowLink(QUrl(QString::fromLatin1(c.link)));
        EXPECT_EQ(help.shell.opened.size(), c.opened ? 1 : 0) << c.link;
        if (c.opened) {
            EXPECT_EQ(help.shell.opened.value(0), QUrl(QString::fromLatin1(c.link))) << c.link;
        }
        // The manual stays where it was.
        EXPECT_EQ(help.shownPage(), QStringLiteral("qrc:/manual/installation.html")) << c.link;
    }

    // The link on the installation page, clicked: the browser is asked for.
    HelpFixture help;
    help.form.resize(900, 700);
    help.form.ShowContext(HelpContext::Installation);
    help.prompts.onceAnswers.push_back({ true, false });
    ASSERT_TRUE(clickLink(help.browser(), QStringLiteral("Internetseiten der")));
    // Exactly one question is asked before the shell is used.
    ASSERT_EQ(help.prompts.onceQuestions.size(), 1);
    EXPECT_EQ(help.shell.opened, QList<QUrl>({ QUrl("https://www.folianto.de/Tessaro4/Datenpakete.htm") }));
}

TEST(HelpWindow, OneWindowForTheProgramAndF1OfTheLibraryShowsThePanelInFront)
{
    TempSettings temp;
    std::unique_ptr<AppCore> core = temp.core();
    ScriptedPrompts prompts;
    // An empty library folder is enough for F1 and the research panels.
    const QString root = temp.dir.filePath("Bibliothek");
    QDir().mkpath(root);
    core->globals().SetHDPath(root);
    Baende baende(&core->globals());
    LibForm library(core->globals(), baende, prompts);
    library.show();

    auto* f1 = library.findChild<QAction*>(QStringLiteral("HilfeAction"));
    ASSERT_NE(f1, nullptr);
    ASSERT_TRUE(f1->isEnabled());
    EXPECT_EQ(f1->shortcut(), QKeySequence(Qt::Key_F1));

    const struct {
        const char* panelAction;
        const char* page;
    } cases[] = {
        { "SucheInhaltAction", "qrc:/manual/bibliothek.html#inhaltsverzeichnis" },
        { "SucheVolltextAction", "qrc:/manual/suche.html#bibliothek" },
        { "SuchePersonenAction", "qrc:/manual/tabellen.html#personen" },
        { "SucheBilderAction", "qrc:/manual/bilder.html#bibliothek" },
        { "SucheRegisterAction", "qrc:/manual/register.html#kumuliert" },
    };
    HelpForm* first = nullptr;
    for (const auto& c : cases) {
        // Puts the panel in front, so that F1 opens that panel's page.
        library.findChild<QAction*>(QString::fromLatin1(c.panelAction))->trigger();
        f1->trigger();
        // Returns the one shared help window, now showing the table of contents, so that going
        // back leads to the page F1 opened.
        HelpForm* help = ShowHelp(&library, HelpContext::TableOfContents, prompts, core->globals().UserData());
        if (!first)
            first = help;
        EXPECT_EQ(help, first) << "a second F1 reuses the window";
        help->ZurueckAction()->trigger(); // back from the table of contents to what F1 showed
        EXPECT_EQ(help->Browser()->source().toString(), QString::fromLatin1(c.page)) << c.panelAction;
        EXPECT_TRUE(help->isVisible());
    }

    // Closed, the window comes back on the next F1.
    first->close();
    f1->trigger();
    HelpForm* again = ShowHelp(&library, HelpContext::SearchPanel, prompts, core->globals().UserData());
    EXPECT_EQ(again, first);
    EXPECT_TRUE(again->isVisible());
    EXPECT_EQ(again->Browser()->source().toString(), QStringLiteral("qrc:/manual/suche.html"));
    EXPECT_TRUE(SaveScreenshot(*again, "help-window"));
    // Deleted by hand, because close did not delete it.
    delete again;
}
