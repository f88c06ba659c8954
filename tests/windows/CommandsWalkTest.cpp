// A walk through the volume window's commands on the sample library: each of
// the twelve menus opened from the keyboard (Alt + its letter) and captured,
// the tool bar's commands following the page and the focus, and the edit
// commands reaching the focused control.
//
// Runs only when FOLIANTO_SAMPLE_LIBRARY names the sample library; meant for
// Xvfb with QT_QPA_PLATFORM=xcb. With FOLIANTO_SCREENSHOTS naming a folder,
// the menus are saved there.
#include "support/SampleLibraryWalk.h"
#include "windows/EditMRU.h"
#include "windows/HelpForm.h"
#include "windows/SeiteWidget.h"
#include "windows/SeitenpanelFrame.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTextBrowser>
#include <QTest>

#include <gtest/gtest.h>

using namespace folianto;
using namespace folianto::testing;

namespace {

// The screen around the window and its open menu: pop-up menus are windows of
// their own, which grabbing the volume window alone would miss.
void saveScreenRegion(const QRect& region, const QString& name)
{
    const QString folder = qEnvironmentVariable("FOLIANTO_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    Settle();
    QScreen* screen = QGuiApplication::primaryScreen();
    const QPixmap shot = screen->grabWindow(0, region.x(), region.y(), region.width(), region.height());
    EXPECT_TRUE(shot.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"), "PNG")) << name.toStdString();
}

// The library shown and the dictionary opened in the screen's top left corner.
BandForm* openDictionary(SampleLibrary& sample)
{
    sample.library->show();
    if (!QTest::qWaitForWindowExposed(sample.library.get()))
        return nullptr;
    BandForm* window = sample.openVolume(QStringLiteral("DeutschEnglisch"), QSize(1200, 800));
    if (window)
        window->move(0, 0);
    return window;
}

QString plainCaption(QString caption)
{
    return caption.remove(QLatin1Char('&'));
}

}

TEST(CommandsWalk, EveryMenuOpensFromTheKeyboard)
{
    SampleLibrary sample;
    if (!sample.open())
        GTEST_SKIP() << "FOLIANTO_SAMPLE_LIBRARY does not name the sample library";
    BandForm* window = openDictionary(sample);
    ASSERT_NE(window, nullptr);

    const QList<QAction*> menus = window->menuBar()->actions();
    ASSERT_EQ(menus.size(), 12);
    for (QAction* entry : menus) {
        const QString caption = entry->text();
        const qsizetype amp = caption.indexOf(QLatin1Char('&'));
        ASSERT_GE(amp, 0) << caption.toStdString();
        const QChar letter = caption.at(amp + 1).toUpper();
        window->activateWindow();
        window->PagePanel()->FocusedPage()->setFocus();
        Settle();
        QTest::keyClick(window, static_cast<Qt::Key>(letter.unicode()), Qt::AltModifier);
        Settle();
        auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(open, nullptr) << "Alt+" << letter.toLatin1() << " opened no menu";
        EXPECT_EQ(open, entry->menu()) << caption.toStdString();
        const QRect region = window->frameGeometry().united(open->geometry());
        saveScreenRegion(region.intersected(QGuiApplication::primaryScreen()->geometry()),
            QStringLiteral("menu-") + plainCaption(caption).toLower().replace(QStringLiteral("ü"), QStringLiteral("ue")));
        QTest::keyClick(open, Qt::Key_Escape);
        Settle();
        if (QApplication::activePopupWidget())
            QApplication::activePopupWidget()->close();
    }
    window->close();
}

TEST(CommandsWalk, CommandsFollowThePageAndTheFocus)
{
    SampleLibrary sample;
    if (!sample.open())
        GTEST_SKIP() << "FOLIANTO_SAMPLE_LIBRARY does not name the sample library";
    BandForm* window = openDictionary(sample);
    ASSERT_NE(window, nullptr);
    auto state = [window](const char* name) { return window->action(QString::fromLatin1(name)); };

    // Page ends: nothing before the first page, something after it.
    window->RequestPage(nullptr, 2, true, 0, 0, 1);
    Settle();
    window->UpdateCommands();
    EXPECT_FALSE(state("PrevPageAction2")->isEnabled());
    EXPECT_TRUE(state("NextPageAction2")->isEnabled());
    state("NextPageAction2")->trigger();
    Settle();
    EXPECT_EQ(window->CurrentPage(), 2);
    EXPECT_TRUE(state("PrevPageAction2")->isEnabled());
    // The dictionary is no encyclopedia and has no forum page.
    EXPECT_FALSE(state("WikipediaArtikelAction")->isVisible());
    EXPECT_FALSE(state("ForumAction")->isVisible());
    // The restriction needs the contents panel's check boxes.
    EXPECT_FALSE(state("InhaltAuswahlAction")->isEnabled());
    state("InhaltCheckboxesAction")->trigger();
    Settle();
    EXPECT_TRUE(state("InhaltCheckboxesAction")->isChecked());
    EXPECT_TRUE(state("InhaltAuswahlAction")->isEnabled());
    state("InhaltCheckboxesAction")->trigger();
    Settle();
    EXPECT_FALSE(state("InhaltAuswahlAction")->isEnabled());

    // Edit commands go to the focused control: the page copies its marked text ...
    SeiteWidget* page = window->PagePanel()->FocusedPage();
    ASSERT_NE(page, nullptr);
    page->setFocus();
    Settle();
    window->UpdateCommands();
    EXPECT_FALSE(state("EditCopyAction")->isEnabled()) << "nothing marked yet";
    EXPECT_FALSE(state("EditPasteAction")->isEnabled()) << "a page takes nothing in";
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    Settle();
    window->UpdateCommands();
    EXPECT_TRUE(page->HasMarkedRange());
    EXPECT_TRUE(state("EditCopyAction")->isEnabled());
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(window, Qt::Key_C, Qt::ControlModifier);
    Settle();
    EXPECT_FALSE(QGuiApplication::clipboard()->text().isEmpty());

    // ... and a keyword field cuts and pastes through the same commands.
    state("VolltextsucheAction")->trigger();
    Settle();
    auto* field = window->findChild<EditMRU*>(QStringLiteral("SuchausdruckEdit"));
    ASSERT_NE(field, nullptr);
    field->setFocus();
    field->setEditText(QStringLiteral("Haus"));
    field->lineEdit()->selectAll();
    Settle();
    window->UpdateCommands();
    EXPECT_TRUE(state("EditCutAction")->isEnabled());
    state("EditCutAction")->trigger();
    EXPECT_EQ(field->currentText(), QString());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Haus"));
    window->UpdateCommands();
    EXPECT_TRUE(state("EditPasteAction")->isEnabled());
    state("EditPasteAction")->trigger();
    EXPECT_EQ(field->currentText(), QStringLiteral("Haus"));

    // F1 opens the manual at the focused panel: the search panel here, the pages there.
    QTest::keyClick(field, Qt::Key_F1);
    Settle();
    HelpForm* help = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<HelpForm*>(top); form && form->isVisible())
            help = form;
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->Browser()->source(), HelpUrl(HelpContext::SearchPanel));
    help->resize(900, 700);
    EXPECT_TRUE(SaveScreenshot(*help, "help-f1-volume-search"));
    window->activateWindow();
    page->setFocus();
    Settle();
    QTest::keyClick(page, Qt::Key_F1);
    Settle();
    EXPECT_EQ(help->Browser()->source(), HelpUrl(HelpContext::VolumeWindow));
    delete help; // it asks through this test's prompts
    window->close();

    // A volume with tables and persons: its tables command is there, its "Tabellen"
    // menu lists the tables; no pictures in it.
    BandForm* days = sample.openVolume(QStringLiteral("Gedenktage"), QSize(1200, 800));
    ASSERT_NE(days, nullptr);
    days->UpdateCommands();
    EXPECT_TRUE(days->action(QStringLiteral("TabellenAction"))->isEnabled());
    EXPECT_FALSE(days->action(QStringLiteral("AbbildungenAction"))->isEnabled());
    QMenu* tables = nullptr;
    for (QAction* entry : days->menuBar()->actions())
        if (entry->text() == QLatin1String("&Tabellen"))
            tables = entry->menu();
    ASSERT_NE(tables, nullptr);
    EXPECT_GT(tables->actions().size(), 2) << "one entry per table after the separator";
    days->close();
}
