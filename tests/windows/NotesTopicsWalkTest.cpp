// A walk through the topic search, the search macros, the navigation history
// and the notes of a volume window on the sample library: a topic search on
// the quotation volume lists scored sections, a macro defined in the manager
// is used in a search, back and forward step through the visited pages, and
// closing with unsaved notes asks.
//
// Runs only when FOLIANTO_SAMPLE_LIBRARY names the sample library; meant for
// Xvfb with QT_QPA_PLATFORM=xcb. With FOLIANTO_SCREENSHOTS naming a folder,
// the windows are saved there.
#include "annotations/Makros.h"
#include "annotations/Stellen.h"
#include "database/Record.h"
#include "support/Screenshots.h"
#include "support/TempSettings.h"
#include "volume/Baende.h"
#include "volume/Band.h"
#include "windows/BandButton.h"
#include "annotations/History.h"
#include "windows/BandForm.h"
#include "windows/EditMRU.h"
#include "windows/LibForm.h"
#include "windows/MakroForm.h"
#include "windows/MakrosForm.h"
#include "windows/NotizenFrame.h"
#include "windows/SearchFrame.h"
#include "windows/SeiteWidget.h"
#include "windows/SeitenpanelFrame.h"
#include "windows/StellenFrame.h"
#include "windows/StellenGrid.h"
#include "windows/ThemenFrame.h"
#include "windows/VolumeWindows.h"
#include "windows/WidgetPrompts.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace folianto;
using namespace folianto::testing;

namespace {

BandForm* openVolume(LibForm& library, const QString& folder)
{
    for (BandButton* cover : library.buttons()) {
        if (cover->band().GetFolderName() != folder)
            continue;
        QTest::mouseClick(cover, Qt::LeftButton);
        auto* window = qobject_cast<BandForm*>(cover->window());
        if (!window)
            return nullptr;
        window->showNormal();
        window->resize(1500, 950);
        window->activateWindow();
        if (!QTest::qWaitForWindowExposed(window))
            return nullptr;
        Settle();
        return window;
    }
    return nullptr;
}

// The screen around a window, with whatever dialog stands over it.
void saveScreenShot(QWidget& window, const char* name)
{
    const QString folder = qEnvironmentVariable("FOLIANTO_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    Settle();
    const QRect frame = window.frameGeometry();
    const QPixmap shot = window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    EXPECT_TRUE(shot.save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"), "PNG"));
}

template <typename Widget> Widget* waitForModal(int ms = 5000)
{
    for (int waited = 0; waited < ms; waited += 20) {
        if (auto* widget = qobject_cast<Widget*>(QApplication::activeModalWidget()))
            return widget;
        QTest::qWait(20);
    }
    return nullptr;
}

}

TEST(NotesTopicsWalk, QuotationVolume)
{
    const QString samples = qEnvironmentVariable("FOLIANTO_SAMPLE_LIBRARY");
    if (samples.isEmpty() || !QFileInfo(samples + "/Zitatensammlung/Data/Text.dki").exists())
        GTEST_SKIP() << "FOLIANTO_SAMPLE_LIBRARY does not name the sample library";
    TempSettings temp;
    auto core = temp.core();
    core->globals().SetHDPath(samples);
    ProcessMacros().SetFileName(core->globals().UserFolder() + QStringLiteral("makros.txt"));
    WidgetPrompts prompts;
    Baende baende(&core->globals());
    LibForm library(core->globals(), baende, prompts);
    ConnectVolumeWindows(library, core->globals(), prompts);
    library.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&library));
    BandForm* window = openVolume(library, QStringLiteral("Zitatensammlung"));
    ASSERT_NE(window, nullptr);

    // Topic search: typed into the definition, started with "S&uchen".
    window->action(QStringLiteral("ThemensucheAction"))->trigger();
    auto* topics = qobject_cast<ThemenFrame*>(window->LeftPanelWidget(BandForm::ThemenPanel));
    ASSERT_NE(topics, nullptr);
    // Sections of five pages (the volume has no contents entries to divide by).
    QTest::mouseClick(topics->pagesButton(), Qt::LeftButton);
    topics->pagesPerSection()->setValue(5);
    topics->editor()->setFocus();
    QTest::keyClicks(topics->editor(), QStringLiteral("liebe*"));
    QTest::keyClick(topics->editor(), Qt::Key_Return);
    QTest::keyClicks(topics->editor(), QStringLiteral("herz*"));
    QEventLoop loop;
    QObject::connect(
        &topics->Run(), &TopicSearchRun::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    QTest::mouseClick(topics->searchButton(), Qt::LeftButton);
    if (topics->Busy())
        loop.exec();
    Settle();
    EXPECT_EQ(topics->statusLabel()->text(), QStringLiteral("Bereit."));
    StellenGrid* grid = topics->Passages()->Grid();
    ASSERT_GT(grid->Model().RecordCount(), 1);
    EXPECT_EQ(grid->RecordAt(1)->GetInt(Stellen::FProzent), 100);
    for (int row = 2; row <= grid->Model().RecordCount(); ++row)
        EXPECT_LE(grid->RecordAt(row)->GetInt(Stellen::FProzent),
            grid->RecordAt(row - 1)->GetInt(Stellen::FProzent));
    EXPECT_EQ(window->CurrentPage(), grid->RecordAt(1)->GetInt(Stellen::FSeite));
    EXPECT_EQ((grid->RecordAt(1)->GetInt(Stellen::FSeite) - 1) % 5, 0);
    SaveScreenshot(*window, "topics-panel");

    // A macro defined in the manager goes into the search field and is expanded by the search.
    QTimer::singleShot(0, [window] {
        auto* manager = waitForModal<MakrosForm>();
        if (!manager)
            return;
        QTimer::singleShot(0, [window] {
            auto* editor = waitForModal<MakroForm>();
            if (!editor)
                return;
            QTest::keyClicks(editor->nameEdit(), QStringLiteral("gefuehl"));
            editor->meaningEdit()->setFocus();
            QTest::keyClicks(editor->meaningEdit(), QStringLiteral("liebe* ODER   hass*"));
            saveScreenShot(*window, "macro-edit");
            QTest::keyClick(editor->meaningEdit(), Qt::Key_Return);
        });
        QTest::mouseClick(manager->newButton(), Qt::LeftButton);
        Settle();
        saveScreenShot(*window, "macro-manager");
        QTest::mouseClick(manager->okButton(), Qt::LeftButton);
    });
    window->action(QStringLiteral("MakroAction"))->trigger();
    Settle();
    auto* search = qobject_cast<SearchFrame*>(window->LeftPanelWidget(BandForm::SuchePanel));
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->ExpressionEdit()->currentText(), QStringLiteral("<gefuehl>"));
    EXPECT_EQ(ProcessMacros().MacroMeaning(QStringLiteral("gefuehl")), QStringLiteral("liebe* ODER hass*"));
    QTest::keyClicks(search->ExpressionEdit()->lineEdit(), QStringLiteral(" UND herz*"));
    QEventLoop searchLoop;
    QObject::connect(search, &SearchFrame::searchFinished, &searchLoop, &QEventLoop::quit);
    QTimer::singleShot(60000, &searchLoop, &QEventLoop::quit);
    search->StartSearch();
    if (search->Busy())
        searchLoop.exec();
    Settle();
    EXPECT_GT(search->Hits()->Grid()->Model().RecordCount(), 0);
    SaveScreenshot(*window, "macro-search");

    // History: pages visited (each long enough for the timer), then back and
    // forth with Alt+Left/Right. The page has the focus, so that activating
    // the window does not make a list show its own row's page.
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    if (SeiteWidget* page = window->PagePanel()->FocusedPage())
        page->setFocus();
    Settle();
    for (int page : { 10, 20, 30 }) {
        window->RequestPage(nullptr, 2, false, 0, 0, page);
        // The history's timer takes a page once it was shown long enough.
        ASSERT_TRUE(WaitUntil([&] { return window->NavigationHistory()->Current() == page; })) << page;
    }
    // The keys come from the X server, as the user's would; without xdotool
    // the two actions stand in for them.
    const bool xdotool = !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty();
    const auto press = [window, xdotool](const char* keys, int expectedPage) {
        if (xdotool)
            QProcess::execute(
                QStringLiteral("xdotool"), { QStringLiteral("key"), QString::fromLatin1(keys) });
        else
            window
                ->action(QString::fromLatin1(keys) == QLatin1String("alt+Left")
                        ? QStringLiteral("PrevHistoryAction")
                        : QStringLiteral("NextHistoryAction"))
                ->trigger();
        WaitUntil([&] { return window->CurrentPage() == expectedPage; });
        Settle();
    };
    press("alt+Left", 20);
    EXPECT_EQ(window->CurrentPage(), 20);
    press("alt+Left", 10);
    EXPECT_EQ(window->CurrentPage(), 10);
    press("alt+Right", 20);
    EXPECT_EQ(window->CurrentPage(), 20);
    EXPECT_TRUE(window->action(QStringLiteral("NextHistoryAction"))->isEnabled());
    SaveScreenshot(*window, "history-back");

    // Notes: typed, then closing asks; "Abbrechen" keeps the window and the notes.
    window->action(QStringLiteral("NotizenAction"))->trigger();
    auto* notes = qobject_cast<NotizenFrame*>(window->LeftPanelWidget(BandForm::NotizenPanel));
    ASSERT_NE(notes, nullptr);
    notes->editor()->setFocus();
    QTest::keyClicks(notes->editor(), QStringLiteral("Zitate zur Liebe: siehe Seite 20."));
    bool asked = false;
    QTimer::singleShot(0, [window, &asked] {
        auto* box = waitForModal<QMessageBox>();
        if (!box)
            return;
        asked = true;
        saveScreenShot(*window, "notes-close-question");
        box->button(QMessageBox::Cancel)->click();
    });
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(asked);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(notes->editor()->toPlainText(), QStringLiteral("Zitate zur Liebe: siehe Seite 20."));
    SaveScreenshot(*window, "notes-panel");

    // "Nein" discards them (and the unsaved topic definition) and closes. Each
    // question is answered from a timer of its own: the next one only shows
    // once the answered one has returned.
    int questions = 0;
    std::function<void()> answerNo = [&questions, &answerNo] {
        auto* box = waitForModal<QMessageBox>(2000);
        if (!box)
            return;
        ++questions;
        box->button(QMessageBox::No)->click();
        QTimer::singleShot(0, answerNo);
    };
    QTimer::singleShot(0, answerNo);
    EXPECT_TRUE(window->close());
    EXPECT_EQ(questions, 2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ProcessMacros().SetFileName({});
}
