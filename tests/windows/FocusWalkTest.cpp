// Where the focus goes when a dialog or a tool window of a volume window
// closes, with a real window manager: the keys come from the X server
// (xdotool), and the window manager decides what becomes active, as it does
// for a user. A focus left with the library window would let the next Esc
// meant for the volume window end the whole program.
//
// Runs only when FOLIANTO_SAMPLE_LIBRARY names the sample library; meant for
// Xvfb with openbox and QT_QPA_PLATFORM=xcb (scripts/run-walks.sh).

#include "app/GlobalUserData.h"
#include "app/Globals.h"
#include "support/SampleLibraryWalk.h"
#include "windows/MDBExtGrid.h"
#include "windows/MDBGrid.h"
#include "windows/TabForm.h"
#include "windows/TabsFrame.h"
#include "windows/WidgetPrompts.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

using namespace folianto;
using namespace folianto::testing;

namespace {

// The notes shown once ("do not show again") are real dialogs here, so that
// their closing moves the focus as it does for a user; everything else is
// answered by the script.
struct NoticePrompts : ScriptedPrompts
{
    Prompts* real = nullptr;
    std::function<void()> whileShown; // runs inside the note's own event loop
    OnceAnswer ShowOnce(const OnceQuestion& question) override
    {
        if (!real)
            return ScriptedPrompts::ShowOnce(question);
        if (whileShown)
            QTimer::singleShot(0, whileShown);
        return real->ShowOnce(question);
    }
};

void pressKey(const char* key)
{
    QProcess::execute(QStringLiteral("xdotool"), { QStringLiteral("key"), QString::fromLatin1(key) });
}

// The modal dialog once the window manager has made it the active window.
QWidget* activeModal()
{
    QWidget* modal = nullptr;
    WaitUntil([&] {
        modal = QApplication::activeModalWidget();
        return modal && modal->isActiveWindow();
    });
    return modal && modal->isActiveWindow() ? modal : nullptr;
}

// A walk that went wrong must not wait for ever on a dialog left open.
void closeModals()
{
    while (QWidget* modal = QApplication::activeModalWidget())
        modal->close();
}

// Whether `window` becomes the active window (the window manager's choice
// arrives a little after the dialog is gone).
bool becomesActive(QWidget* window)
{
    return WaitUntil([window] { return QApplication::activeWindow() == window; }, 3000);
}

QString activeName()
{
    QWidget* active = QApplication::activeWindow();
    return active ? active->metaObject()->className() + QStringLiteral(" ") + active->windowTitle()
                  : QStringLiteral("none");
}

}

TEST(FocusWalk, DialogsAndTableWindowGiveTheFocusBackToTheVolumeWindow)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "xdotool is not installed";
    const QString samples = qEnvironmentVariable("FOLIANTO_SAMPLE_LIBRARY");
    if (samples.isEmpty() || !QFileInfo(samples + "/Gedenktage/Tables/Monat01.txt").exists())
        GTEST_SKIP() << "FOLIANTO_SAMPLE_LIBRARY does not name the sample library";

    TempSettings temp;
    auto core = temp.core();
    core->globals().SetHDPath(samples);
    NoticePrompts prompts;
    WidgetPrompts notices(&core->globals().UserData());
    Baende baende(&core->globals());
    LibForm library(core->globals(), baende, prompts);
    ConnectVolumeWindows(library, core->globals(), prompts);
    library.resize(1200, 800);
    library.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&library));

    BandForm* window = nullptr;
    for (BandButton* cover : library.buttons()) {
        if (cover->band().GetFolderName() == QLatin1String("Gedenktage")) {
            QTest::mouseClick(cover, Qt::LeftButton);
            window = qobject_cast<BandForm*>(cover->window());
        }
    }
    ASSERT_NE(window, nullptr);
    QPointer<BandForm> volume = window;
    window->showNormal();
    window->resize(1300, 850);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->activateWindow();
    ASSERT_TRUE(becomesActive(window)) << activeName().toStdString();

    // "Über ..." of the volume window, closed with Esc.
    bool aboutSeen = false;
    QTimer::singleShot(0, [&] {
        QWidget* about = activeModal();
        if (!about)
            closeModals();
        ASSERT_NE(about, nullptr) << activeName().toStdString();
        aboutSeen = about->windowTitle() == QStringLiteral("Über ...");
        // The picture, the legal notice and the maker's web site, in a box
        // wide enough for its title.
        auto* picture = about->findChild<QLabel*>(QStringLiteral("PictureLabel"));
        EXPECT_TRUE(picture && !picture->pixmap().isNull());
        auto* legal = about->findChild<QLabel*>(QStringLiteral("LegalLabel"));
        EXPECT_TRUE(legal && legal->text().contains(QStringLiteral("Alle Rechte vorbehalten")));
        auto* link = about->findChild<QLabel*>(QStringLiteral("WebLinkLabel"));
        EXPECT_TRUE(link && link->text().contains(QStringLiteral("href=\"https://")));
        EXPECT_GE(about->width(), 360);
        // Centred on the volume window that asked for it.
        EXPECT_LE((about->frameGeometry().center() - window->frameGeometry().center()).manhattanLength(), 40);
        EXPECT_TRUE(SaveScreenshot(*about, "about-box"));
        pressKey("Escape");
    });
    window->action(QStringLiteral("AboutAction"))->trigger();
    EXPECT_TRUE(aboutSeen);
    EXPECT_TRUE(becomesActive(window)) << "after the about box: " << activeName().toStdString();

    // The column dialog of a record grid, confirmed with Enter, and the note
    // it shows once, closed with Enter too.
    window->ShowLeftPanel(BandForm::TabellenPanel);
    auto* tables = window->findChild<TabsFrame*>();
    ASSERT_NE(tables, nullptr);
    ASSERT_GE(tables->TableCount(), 1);
    tables->ShowTable(0);
    MDBGrid* grid = tables->GridOf(0) ? tables->GridOf(0)->Grid() : nullptr;
    ASSERT_NE(grid, nullptr);
    prompts.real = &notices;
    int dialogsSeen = 0;
    QWidget* columns = nullptr;
    prompts.whileShown = [&] {
        QWidget* note = nullptr;
        WaitUntil([&] {
            note = QApplication::activeModalWidget();
            return note && note != columns && note->isActiveWindow();
        });
        if (!note || note == columns)
            closeModals();
        ASSERT_TRUE(note && note != columns) << activeName().toStdString();
        ++dialogsSeen;
        pressKey("Return");
    };
    QTimer::singleShot(0, [&] {
        columns = activeModal();
        if (!columns)
            closeModals();
        ASSERT_NE(columns, nullptr) << activeName().toStdString();
        EXPECT_EQ(columns->windowTitle(), QStringLiteral("Spalten anordnen"));
        ++dialogsSeen;
        pressKey("Return");
    });
    grid->OpenColumnsDialog();
    prompts.real = nullptr;
    EXPECT_EQ(dialogsSeen, 2);
    EXPECT_TRUE(becomesActive(window)) << "after the column dialog: " << activeName().toStdString();

    // The table window stays on top of its volume window; Esc closes it alone.
    QPointer<TabForm> table = ShowTableFile(window, samples + QStringLiteral("/Gedenktage/Tables/Monat01.txt"));
    ASSERT_FALSE(table.isNull());
    ASSERT_TRUE(becomesActive(table)) << activeName().toStdString();
    // A long table: the window, frame and title bar included, fits the work
    // area and stands in its middle.
    const QRect work = table->screen()->availableGeometry();
    EXPECT_TRUE(WaitUntil([&] { return table->frameGeometry().size() != table->size(); }));
    Settle();
    const QRect frame = table->frameGeometry();
    EXPECT_TRUE(work.contains(frame)) << frame.y() << "+" << frame.height() << " in " << work.height();
    EXPECT_LE(std::abs(frame.center().y() - work.center().y()), 2);
    EXPECT_LE(std::abs(frame.center().x() - work.center().x()), 2);
    EXPECT_TRUE(SaveScreenshot(*table, "table-window"));
    pressKey("Escape");
    EXPECT_TRUE(WaitUntil([&] { return table.isNull() || !table->isVisible(); }));
    // The same key event would have closed the volume window with it.
    ASSERT_FALSE(volume.isNull());
    EXPECT_TRUE(window->isVisible()) << "Esc in the table window closed the volume window";
    EXPECT_TRUE(becomesActive(window)) << "after the table window: " << activeName().toStdString();

    // Esc now closes the volume window and leaves the library open.
    pressKey("Escape");
    EXPECT_TRUE(WaitUntil([&] { return volume.isNull() || !volume->isVisible(); }));
    EXPECT_TRUE(library.isVisible()) << "Esc meant for the volume window closed the library";
}
