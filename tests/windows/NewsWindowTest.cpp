// The news window, the check window "Auf neue Software prüfen" against a
// local HTTPS server, and "Auf Updates prüfen" of the library window. With
// FOLIANTO_SCREENSHOTS naming a folder, the walk saves the news window there
// (run under Xvfb for the manual).

#include "support/LocalHttpsServer.h"
#include "support/ScriptedPrompts.h"
#include "support/TempSettings.h"

#include "Version.h"
#include "app/GlobalUserData.h"
#include "app/Shell.h"
#include "app/Util.h"
#include "update/NewsModel.h"
#include "update/QuillonUpdate.h"
#include "update/UpdateCheck.h"
#include "volume/Baende.h"
#include "windows/LibForm.h"
#include "windows/NewsForm.h"
#include "windows/UpdateCheckForm.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace folianto;
using namespace folianto::testing;

namespace {

// A Shell that records each URL given to Open and reports success, so tests can count and compare
// what would have been opened without starting anything.
class RecordingShell : public Shell
{
public:
    // URLs in call order; tests read size() and last().
    QList<QUrl> opened;
    bool Open(const QUrl& url) override
    {
        opened << url;
        return true;
    }
};

// Builds one news item the way the server's list would supply it. The sort date is parsed from the
// same text the date column shows, so both stay consistent. brandNew defaults to false.
QuillonNews news(const char* date, const char* category, const char* headline, const char* url, bool brandNew = false)
{
    QuillonNews item;
    item.dateText = QString::fromUtf8(date);
    // The shown text stays as written, while sorting uses this parsed date.
    item.date = ParseNewsDate(item.dateText);
    item.category = QString::fromUtf8(category);
    item.headline = QString::fromUtf8(headline);
    item.url = QString::fromUtf8(url);
    item.brandNew = brandNew;
    return item;
}

// Press, release, double click, release, as the window system delivers them.
void doubleClick(QWidget* widget, QPoint at)
{
    // The global position is computed once and shared by all four events.
    const QPointF global = widget->mapToGlobal(QPointF(at));
    for (const QEvent::Type type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
             QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease }) {
        // The button is held for press and double click and released for both releases, matching
        // what the window system reports.
        const bool down = type != QEvent::MouseButtonRelease;
        QMouseEvent event(type, QPointF(at), global, Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton, {});
        // sendEvent delivers the event at once, so the view has reacted before the next event and
        // before the helper returns.
        QCoreApplication::sendEvent(widget, &event);
    }
}

// Collects the display text of one column for every row, in model row order. The tests expect a
// sort to reorder exactly that order.
QStringList column(const QTreeView& view, int column)
{
    QStringList texts;
    for (int row = 0; row < view.model()->rowCount(); ++row)
        texts << view.model()->index(row, column).data().toString();
    return texts;
}

// The fixture's base address, which ends in a folder, plus its control file name, resolves to this
// path, so routing it answers every check.
const QByteArray ControlPath = "/Tessaro4/TessaroQuillon.xml";

// The news of a season as the server announces them.
const QByteArray SeasonFile
    = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
      "<newslist version=\"14\">\r\n"
      "<news headline=\"Neu erschienen: Wörterbuch Deutsch–Englisch, zweite Auflage\" date=\"04.03.2024\" "
      "category=\"Neue Bände\" url=\"https://www.folianto.de/Tessaro4/woerterbuch.htm\" brandnew=\"yes\"/>\r\n"
      "<news headline=\"Suchinformationen für die Zitatensammlung als Datenpaket\" date=\"12.02.2024\" "
      "category=\"Datenpakete\" url=\"https://www.folianto.de/Tessaro4/Datenpakete.htm\"/>\r\n"
      "<news headline=\"Wartungsarbeiten am Server am Wochenende\" date=\"28.01.2024\" category=\"Service\" "
      "url=\"https://www.folianto.de/Tessaro4/service.htm\"/>\r\n"
      "<news headline=\"Fragen zur Installation? Schreiben Sie uns\" date=\"9.1.2024\" category=\"Service\" "
      "url=\"mailto:leserdienst@folianto.de\"/>\r\n"
      "<news headline=\"Konversationslexikon: Register der Orte ergänzt\" date=\"15.12.2023\" "
      "category=\"Aktualisierungen\" url=\"https://www.folianto.de/Tessaro4/lexikon.htm\"/>\r\n"
      "</newslist>\r\n";

// Shared set-up for the update-check window. It holds the local HTTPS server, the temporary
// settings with their core, scripted prompts, the recording shell and a record of the news each
// check would have shown.
struct CheckFixture
{
    LocalHttpsServer server;
    TempSettings temp;
    std::unique_ptr<AppCore> core = temp.core();
    ScriptedPrompts prompts;
    RecordingShell shell;
    // One entry per showNews call, so its size counts how often a news window would have appeared.
    std::vector<QStringList> newsShown; // headlines of each news window

    // The user preferences the check reads and writes, such as LastDateChecked and LastVersion.
    GlobalUserData& user() { return core->globals().UserData(); }

    // Points the check at the local server and trusts the local test certificate as an extra CA.
    // Own build and today are fixed, so results do not depend on the real program or clock.
    UpdateCheckForm::Environment environment()
    {
        UpdateCheckForm::Environment environment;
        environment.server.baseAddress = server.Url(QStringLiteral("/Tessaro4/"));
        environment.server.controlFile = QStringLiteral("TessaroQuillon.xml");
        environment.server.downloadPage = QStringLiteral("https://www.folianto.de/Tessaro4/Download.htm");
        environment.server.extraCaCertificates = { LocalTestCertificate().certificate };
        environment.localControlFile = temp.dir.filePath(QStringLiteral("TessaroQuillon.xml"));
        // Fixed so that a server build of 400200 or 400001 counts as newer.
        environment.ownBuild = 400000;
        environment.today = QDate(2024, 3, 9);
        environment.shell = &shell;
        // Records the headlines instead of opening a news window.
        environment.showNews = [this](const QuillonUpdate& update) {
            QStringList headlines;
            for (const QuillonNews& item : update.News())
                headlines << item.headline;
            newsShown.push_back(headlines);
        };
        return environment;
    }

    // Starts a check and waits until it is done; the window, if it is still
    // there, is handed back.
    QPointer<UpdateCheckForm> check(bool automatic)
    {
        // A QPointer lets callers see whether the form deleted itself. With WA_DeleteOnClose, a
        // closed form turns null once deferred deletes are processed.
        QPointer<UpdateCheckForm> form = new UpdateCheckForm(environment(), user(), prompts, automatic);
        form->setAttribute(Qt::WA_DeleteOnClose);
        bool done = false;
        // Connected before Start, so no Done signal can be missed.
        QObject::connect(form, &UpdateCheckForm::Done, [&done] { done = true; });
        form->Start();
        // A check the user starts shows its window at once; an automatic one stays hidden.
        EXPECT_EQ(form->isVisible(), !automatic);
        EXPECT_TRUE(WaitUntil([&done] { return done; }));
        // Flushes deferred deletes, so a form that closed itself at the end is already null when
        // returned.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return form;
    }
};

}

TEST(NewsWindow, ListSortsByHeaderAndOpensOnlyWebAndMailAddresses)
{
    TempSettings temp;
    auto core = temp.core();
    ScriptedPrompts prompts;
    RecordingShell shell;
    // Four items: one brand new, one mail address and one local file address, which must never be
    // opened.
    NewsForm form({ news("10.01.2024", "Service", "Wartung", "https://www.folianto.de/w.htm"),
                      news("02.02.2024", "Bände", "Neuer Band", "https://www.folianto.de/n.htm", true),
                      news("9.12.2023", "Service", "Post", "mailto:post@folianto.de"),
                      news("01.03.2024", "Pakete", "Gefährlich", "file:///usr/bin/xterm") },
        prompts, core->globals().UserData(), shell);
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Folianto - Meldungen"));
    QTreeView& view = *form.view();
    EXPECT_EQ(view.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Datum"));
    EXPECT_EQ(view.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Kategorie"));
    EXPECT_EQ(view.model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Schlagzeile"));
    // Sorted at once, the newest first.
    EXPECT_EQ(column(view, 2), (QStringList { "Gefährlich", "Neuer Band", "Wartung", "Post" }));
    // The entry written with a single-digit day comes last. As text its leading 9 would put it
    // first in a descending order, so sorting must use the parsed date.
    EXPECT_EQ(column(view, 0), (QStringList { "01.03.2024", "02.02.2024", "10.01.2024", "9.12.2023" }));
    // Row 1 is the brand-new item after the newest-first sort, and it is drawn in bold.
    EXPECT_TRUE(view.model()->index(1, 2).data(Qt::FontRole).value<QFont>().bold()) << "brand new";

    // A click on a header sorts by it, a second click reverses.
    QHeaderView* header = view.header();
    // The middle of the category section, in header viewport coordinates, is where the clicks
    // land.
    const QPoint category(header->sectionViewportPosition(1) + header->sectionSize(1) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, category);
    // Ascending by category. The two rows with equal categories keep newest first.
    EXPECT_EQ(column(view, 1), (QStringList { "Bände", "Pakete", "Service", "Service" }));
    EXPECT_EQ(column(view, 2), (QStringList { "Neuer Band", "Gefährlich", "Wartung", "Post" }));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, category);
    // Descending by category, while the two equal rows still stay newest first.
    EXPECT_EQ(column(view, 2), (QStringList { "Wartung", "Post", "Gefährlich", "Neuer Band" }));

    // Double click on a row: the address after the security question.
    prompts.onceAnswers.push_back({ true, false });
    // After the reversed sort, row 0 is the item with the w.htm address, which is what the test
    // expects to open.
    const QRect first = view.visualRect(view.model()->index(0, 2));
    doubleClick(view.viewport(), first.center());
    ASSERT_EQ(shell.opened.size(), 1);
    EXPECT_EQ(shell.opened.last(), QUrl(QStringLiteral("https://www.folianto.de/w.htm")));
    // The double click asked exactly once, and the question carried the address.
    ASSERT_EQ(prompts.onceQuestions.size(), 1);
    EXPECT_EQ(prompts.onceQuestions.last().address, QStringLiteral("https://www.folianto.de/w.htm"));

    // Enter on the mail address asks "EMail"; a "No" opens nothing.
    view.setCurrentIndex(view.model()->index(1, 0));
    // Row 1 is now the mail address. The queued "no" still counts as an asked question, but the
    // shell gets nothing.
    prompts.onceAnswers.push_back({ false, false });
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(prompts.onceQuestions.size(), 2);
    EXPECT_EQ(shell.opened.size(), 1);
    prompts.onceAnswers.push_back({ true, false });
    // The keypad Enter key opens the row just as Return does.
    QTest::keyClick(&view, Qt::Key_Enter);
    ASSERT_EQ(shell.opened.size(), 2);
    EXPECT_EQ(shell.opened.last(), QUrl(QStringLiteral("mailto:post@folianto.de")));

    // A local file from the server never reaches the desktop, not even a question.
    EXPECT_FALSE(form.OpenRow(2));
    // Still three questions, one from the double click and one from each Enter key: the file
    // address was refused before any question.
    EXPECT_EQ(prompts.onceQuestions.size(), 3);
    EXPECT_EQ(shell.opened.size(), 2);
    // Neither Return nor Enter closed the window.
    EXPECT_TRUE(form.isVisible()) << "Enter opens the row, it does not close the window";

    // The status bar names the address under the mouse.
    QTest::mouseMove(view.viewport(), view.visualRect(view.model()->index(3, 1)).center());
    // Lets the hover be processed before the status bar is read. Row 3 holds the n.htm address.
    QCoreApplication::processEvents();
    EXPECT_EQ(form.statusBar()->currentMessage(), QStringLiteral("https://www.folianto.de/n.htm"));
}

TEST(UpdateCheckWindow, UsersCheckSaysWhatItFound)
{
    CheckFixture fixture;
    ASSERT_TRUE(fixture.server.Start());

    // Failure: the window stays with the reason; nothing stored but the date.
    fixture.server.Route(ControlPath, { 404, "weg", {}, -1 });
    // A check started by the user, against a server that answers 404.
    QPointer<UpdateCheckForm> form = fixture.check(false);
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Auf neue Software prüfen"));
    EXPECT_TRUE(form->statusBox()->toPlainText().endsWith(
        QStringLiteral("Der Server hat die Steuerdatei nicht geliefert (HTTP-Status 404).")));
    EXPECT_EQ(form->button()->text(), QStringLiteral("&Schließen"));
    EXPECT_FALSE(form->downloadLink()->isVisible());
    // The day of the check is stored even though the check failed.
    EXPECT_EQ(fixture.user().get(UserPrefs::LastDateChecked), DayNumber(QDate(2024, 3, 9)));
    form->button()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The close button closed the window, and after the deferred delete it is gone.
    EXPECT_FALSE(form);

    // News only: the window goes and the news come.
    fixture.server.Route(ControlPath, { 200, SeasonFile, {}, -1 });
    form = fixture.check(false);
    // The answer holds only news, so the window closed itself and the five headlines of SeasonFile
    // were handed to showNews.
    EXPECT_FALSE(form);
    ASSERT_EQ(fixture.newsShown.size(), 1u);
    EXPECT_EQ(fixture.newsShown[0].size(), 5);
    // Taken from the version attribute of the news list.
    EXPECT_EQ(fixture.user().get(UserPrefs::LastVersion), 14);

    // Seen already, nothing newer: the window says so.
    form = fixture.check(false);
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->statusBox()->toPlainText().endsWith(QStringLiteral("Es liegt keine neuere Version vor.")));
    EXPECT_EQ(fixture.newsShown.size(), 1u);
    // Deleted directly, because this window was never closed.
    delete form;

    // A newer build: its version and the download page, which opens in the browser.
    fixture.server.Route(ControlPath,
        { 200, SeasonFile + "<software version=\"400200\"/><redirect url=\"https://www.folianto.de/neu.htm\"/>", {}, -1 });
    // The answer now adds a software build newer than ownBuild and a redirect address.
    form = fixture.check(false);
    ASSERT_TRUE(form);
    // The test expects build 400200 to be written as 4.00.200.
    EXPECT_TRUE(form->statusBox()->toPlainText().contains(QStringLiteral("Es liegt eine neuere Version vor: Version 4.00.200.")));
    EXPECT_TRUE(form->downloadLink()->isVisible());
    EXPECT_TRUE(form->downloadLink()->text().contains(QStringLiteral("https://www.folianto.de/neu.htm")));
    // With AutoLoad off, nothing is opened until the link is used.
    EXPECT_TRUE(fixture.shell.opened.isEmpty()) << "\"AutoLoad\" is off";
    // The queued "yes" answers the question asked before the address is opened.
    fixture.prompts.onceAnswers.push_back({ true, false });
    // Emitting the link's signal directly runs the same handling a click on the link would.
    emit form->downloadLink()->linkActivated(QStringLiteral("https://www.folianto.de/neu.htm"));
    ASSERT_EQ(fixture.shell.opened.size(), 1);
    EXPECT_EQ(fixture.shell.opened[0], QUrl(QStringLiteral("https://www.folianto.de/neu.htm")));
    delete form;
}

TEST(UpdateCheckWindow, CancelClosesTheWindowAndShowsNothing)
{
    CheckFixture fixture;
    ASSERT_TRUE(fixture.server.Start());
    // The server answers the control file only with the settings given here, so the test waits for
    // the request itself rather than for an answer.
    fixture.server.Route(ControlPath, { 200, SeasonFile, {}, 1000000 });
    QPointer<UpdateCheckForm> form = new UpdateCheckForm(fixture.environment(), fixture.user(), fixture.prompts, false);
    form->setAttribute(Qt::WA_DeleteOnClose);
    bool done = false;
    QObject::connect(form, &UpdateCheckForm::Done, [&done] { done = true; });
    form->Start();
    // Waits until the server has seen the request, so the check is in flight when it is cancelled.
    ASSERT_TRUE(WaitUntil([&] { return fixture.server.Requests(ControlPath) == 1; }));
    EXPECT_TRUE(form->IsRunning());
    // While running, the window's single button cancels instead of closing.
    EXPECT_EQ(form->button()->text(), QStringLiteral("&Abbrechen"));
    form->button()->click();
    ASSERT_TRUE(WaitUntil([&done] { return done; }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Cancelling closed the window, and it deleted itself.
    EXPECT_FALSE(form);
    EXPECT_TRUE(fixture.newsShown.empty());
    // Nothing was taken over from the news list: LastVersion is still at its initial 0.
    EXPECT_EQ(fixture.user().get(UserPrefs::LastVersion), 0);
}

TEST(UpdateCheckWindow, AutomaticCheckSpeaksOnlyOfNewThings)
{
    CheckFixture fixture;
    ASSERT_TRUE(fixture.server.Start());

    // An automatic check against a server answering 503.
    fixture.server.Route(ControlPath, { 503, "später", {}, -1 });
    QPointer<UpdateCheckForm> form = fixture.check(true);
    // The day is stored below even though nothing appeared.
    EXPECT_FALSE(form) << "a failed automatic check shows nothing";
    EXPECT_EQ(fixture.user().get(UserPrefs::LastDateChecked), DayNumber(QDate(2024, 3, 9)));

    // Build 400001 is one above ownBuild, so it counts as newer.
    fixture.server.Route(ControlPath, { 200, SeasonFile + "<software version=\"400001\"/>", {}, -1 });
    // AutoLoad makes the check open the download page itself, after a question that the queued
    // "yes" answers.
    fixture.user().SetAutoLoad(true);
    fixture.prompts.onceAnswers.push_back({ true, false });
    form = fixture.check(true);
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->downloadLink()->isVisible());
    // "AutoLoad": the download page opens (after the question), nothing is downloaded.
    ASSERT_EQ(fixture.shell.opened.size(), 1);
    // The answer has no redirect, so the environment's download page is used.
    EXPECT_EQ(fixture.shell.opened[0], QUrl(QStringLiteral("https://www.folianto.de/Tessaro4/Download.htm")));
    // Two requests across the whole fixture: the failed check and this one.
    EXPECT_EQ(fixture.server.AllRequests(), 2);
    // LastVersion was still 0, so the news counts as new and is shown once.
    ASSERT_EQ(fixture.newsShown.size(), 1u);
    delete form;
}

TEST(LibraryUpdateCheck, ActionAndAutomaticCheck)
{
    TempSettings temp;
    auto core = temp.core();
    core->globals().SetHDPath(temp.dir.filePath(QStringLiteral("Bibliothek")));
    Baende baende(&core->globals());
    ScriptedPrompts prompts;
    std::vector<bool> checks;
    {
        LibForm form(core->globals(), baende, prompts);
        // The checker is replaced by a recorder of the automatic flag passed to it.
        form.setUpdateChecker([&checks](bool automatic) { checks.push_back(automatic); });
        QCoreApplication::processEvents();
        // Event processing runs the library window's idle work, yet nothing is checked, because
        // AutoUpdate is off.
        EXPECT_TRUE(checks.empty()) << "\"AutoUpdate\" is off by default";
        ASSERT_TRUE(form.checkUpdatesAction()->isEnabled());
        form.checkUpdatesAction()->trigger();
        // The menu action starts a user check, recorded as false.
        EXPECT_EQ(checks, std::vector<bool> { false });
    }

    checks.clear();
    GlobalUserData& user = core->globals().UserData();
    user.SetAutoUpdate(true);
    user.set(UserPrefs::Interval, 3);
    // Last check two days ago with an interval of 3: 2 < 3, so no automatic check is due.
    user.set(UserPrefs::LastDateChecked, DayNumber(QDate::currentDate()) - 2);
    {
        LibForm form(core->globals(), baende, prompts);
        form.setUpdateChecker([&checks](bool automatic) { checks.push_back(automatic); });
        QCoreApplication::processEvents();
        EXPECT_TRUE(checks.empty()) << "checked two days ago, interval three";
    }
    // Three days ago: the interval is reached, so the next library window checks automatically.
    user.set(UserPrefs::LastDateChecked, DayNumber(QDate::currentDate()) - 3);
    {
        LibForm form(core->globals(), baende, prompts);
        form.setUpdateChecker([&checks](bool automatic) { checks.push_back(automatic); });
        // The check waits for event processing and does not happen in the constructor.
        EXPECT_TRUE(checks.empty()) << "not before the first idle moment";
        QCoreApplication::processEvents();
        // Even with two passes the check ran only once.
        QCoreApplication::processEvents();
        EXPECT_EQ(checks, std::vector<bool> { true }) << "once";
    }
}

// The walk: the library window on the sample library (when it has been
// built), "Auf Updates prüfen" through the real check against the local
// server named by the environment, and the news window it opens.
TEST(NewsWalk, LibraryFetchesAndShowsTheNews)
{
    // Moves the standard locations to test folders, so this walk touches no real user data.
    QStandardPaths::setTestModeEnabled(true);
    LocalHttpsServer server;
    ASSERT_TRUE(server.Start());
    // One build above the program's own, so the check announces a newer version whatever the real
    // build number is.
    const int newerBuild = ProgramBuildNumber + 200;
    server.Route(ControlPath,
        { 200, SeasonFile + "<software version=\"" + QByteArray::number(newerBuild) + "\"/>\r\n", {}, -1 });
    // Exported before the check is triggered and removed at the end, so later tests in the same
    // process do not inherit them.
    qputenv("FOLIANTO_UPDATE_SERVER", server.Url(QStringLiteral("/Tessaro4/")).toUtf8());
    qputenv("FOLIANTO_UPDATE_CA", LocalTestCertificate().certificateFile.toUtf8());

    TempSettings temp;
    auto core = temp.core();
    const QString samples = QStringLiteral(FOLIANTO_BIN_DIR "/../samples");
    // Uses the sample library when it has been built; otherwise it falls back to an empty library
    // folder inside the temporary settings.
    core->globals().SetHDPath(QDir(samples).exists() ? samples : temp.dir.filePath(QStringLiteral("Bibliothek")));
    // Below the file's version 14, so the news counts as new and its window appears.
    core->globals().UserData().set(UserPrefs::LastVersion, 12);
    Baende baende(&core->globals());
    ScriptedPrompts prompts;
    LibForm library(core->globals(), baende, prompts);
    library.resize(1000, 700);
    library.move(40, 40);
    library.show();
    library.LayoutButtons();
    QCoreApplication::processEvents();

    QStringList headlines;
    QString title;
    QString status;
    bool centred = false;
    // Polls the top-level widgets every 20 ms for a visible news window. It stops at the first one
    // it finds, reads everything the test checks and closes that window, so the reading happens
    // once.
    QTimer watcher;
    watcher.setInterval(20);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* news = qobject_cast<NewsForm*>(widget);
            if (!news || !news->isVisible())
                continue;
            watcher.stop();
            QCoreApplication::processEvents();
            title = news->windowTitle();
            headlines = column(*news->view(), NewsModel::HeadlineColumn);
            // Counts as centred when the two centres differ by less than 40 in Manhattan length;
            // offsets of 10 and 25 give 35, which passes.
            centred = (news->frameGeometry().center() - library.frameGeometry().center()).manhattanLength() < 40;
            // The pointer rests on the second row: the status bar names its address.
            QTreeView* view = news->view();
            // In newest-first order, row 1 is the file's second news item, so its address is the
            // status the test expects.
            const QPoint over = view->visualRect(view->model()->index(1, 2)).center();
            // The move is sent without any button held and delivered at once, before the status
            // bar is read.
            QMouseEvent move(QEvent::MouseMove, QPointF(over), view->viewport()->mapToGlobal(QPointF(over)),
                Qt::NoButton, Qt::NoButton, {});
            QCoreApplication::sendEvent(view->viewport(), &move);
            status = news->statusBar()->currentMessage();
            QCoreApplication::processEvents();
            const QString folder = qEnvironmentVariable("FOLIANTO_SCREENSHOTS");
            if (!folder.isEmpty()) {
                news->grab().save(folder + QStringLiteral("/news-window.png"));
                // On a real display: the news over the library window.
                const QPixmap screen = news->screen()->grabWindow(0);
                if (!screen.isNull())
                    screen.copy(library.frameGeometry().united(news->frameGeometry()))
                        .save(folder + QStringLiteral("/news-over-library.png"));
            }
            // Closing the window ends the walk's use of it; the return stops the loop, since the
            // timer is already stopped.
            news->close();
            return;
        }
    });
    watcher.start();
    library.checkUpdatesAction()->trigger();
    // Waits until the watcher has found the news window and filled in the title.
    EXPECT_TRUE(WaitUntil([&] { return !title.isEmpty(); }));
    EXPECT_EQ(title, QStringLiteral("Folianto - Meldungen"));
    EXPECT_EQ(headlines.size(), 5);
    EXPECT_EQ(headlines.value(0), QStringLiteral("Neu erschienen: Wörterbuch Deutsch–Englisch, zweite Auflage"));
    EXPECT_TRUE(centred);
    EXPECT_EQ(status, QStringLiteral("https://www.folianto.de/Tessaro4/Datenpakete.htm"));
    // Raised from 12 to the news list's version 14 by the real check.
    EXPECT_EQ(core->globals().UserData().get(UserPrefs::LastVersion), 14);
    // A single request served both the news and the software version.
    EXPECT_EQ(server.Requests(ControlPath), 1);

    // Behind it the check window announces the newer build with its download page.
    UpdateCheckForm* check = library.findChild<UpdateCheckForm*>();
    ASSERT_TRUE(check);
    EXPECT_TRUE(check->isVisible());
    EXPECT_TRUE(check->statusBox()->toPlainText().endsWith(
        QStringLiteral("Es liegt eine neuere Version vor: Version %1.").arg(VersionText(newerBuild))));
    EXPECT_TRUE(check->downloadLink()->isVisible());
    const QString folder = qEnvironmentVariable("FOLIANTO_SCREENSHOTS");
    if (!folder.isEmpty())
        check->grab().save(folder + QStringLiteral("/update-check.png"));
    // The button closes the check window. After the deferred delete, the library window no longer
    // has it as a child.
    check->button()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(library.findChild<UpdateCheckForm*>());
    qunsetenv("FOLIANTO_UPDATE_SERVER");
    qunsetenv("FOLIANTO_UPDATE_CA");
}
