/*
 * Covers the cover-button layout arithmetic and the library window LibForm. For LibForm it checks
 * the menus, the panel switching, one cover button per installed volume, one window per volume,
 * and removal that closes the volume's window before deleting its folder. The fixture creates
 * "Zitate" and "Lexikon" with only an empty Data/Text.dki, which the form lists as installed.
 * Volume windows come from a factory that makes named labels.
 */
#include "app/Globals.h"
#include "support/ScriptedPrompts.h"
#include "support/TempSettings.h"
#include "volume/Baende.h"
#include "volume/Band.h"
#include "windows/BandButton.h"
#include "windows/CoverLayout.h"
#include "windows/LibForm.h"
#include "windows/NavBar.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <gtest/gtest.h>

using namespace folianto;
using folianto::testing::TempSettings;

// The expected points follow from a 4-pixel margin and 63-pixel columns: x values are 4 and
// 4+63+4=71. Rows start 4+15+4=23 below a 15-pixel label and advance by the tallest button plus 4.
// Open: 23, then 23+90+4=117. The closed label sits at 117, closed rows at 136 and
// 136+max(80,100)+4=240, and the height is 240+70+4=314.
TEST(CoverLayout, ColumnsFollowTheBoxWidthAndRowsTheTallestButton)
{
    // 71 pixels and less: one column all the same.
    CoverLayout narrow = LayoutCovers(40, 15, { 90, 90 }, {});
    EXPECT_EQ(narrow.openButtons, std::vector<QPoint>({ { 4, 23 }, { 4, 117 } }));

    // 150 pixels: two columns of 63 + 4.
    CoverLayout wide = LayoutCovers(150, 15, { 90 }, { 80, 100, 70 });
    EXPECT_EQ(wide.openLabel, QPoint(4, 4));
    EXPECT_EQ(wide.openButtons, std::vector<QPoint>({ { 4, 23 } }));
    EXPECT_EQ(wide.closedLabel, QPoint(4, 117));
    EXPECT_EQ(wide.closedButtons, std::vector<QPoint>({ { 4, 136 }, { 71, 136 }, { 4, 240 } }));
    EXPECT_EQ(wide.height, 314);

    // With no open buttons, the closed label takes the first row's place at 23.
    CoverLayout empty = LayoutCovers(150, 15, {}, {});
    EXPECT_EQ(empty.closedLabel, QPoint(4, 23));
}

namespace {

struct Library
{
    TempSettings temp;
    std::unique_ptr<AppCore> core;
    std::unique_ptr<Baende> baende;
    folianto::testing::ScriptedPrompts prompts;
    std::unique_ptr<LibForm> form;

    Library()
    {
        core = temp.core();
        const QString root = temp.dir.filePath("Bibliothek");
        for (const char* code : { "Zitate", "Lexikon" }) {
            // An empty Text.dki under Data is all each code folder gets; no tree or page data is
            // written.
            QDir().mkpath(root + "/" + code + "/Data");
            QFile text(root + "/" + code + "/Data/Text.dki");
            text.open(QIODevice::WriteOnly);
        }
        core->globals().SetHDPath(root);
        baende = std::make_unique<Baende>(&core->globals());
        form = std::make_unique<LibForm>(core->globals(), *baende, prompts);
        form->setVolumeWindowFactory([](Band& band) {
            auto* window = new QLabel(band.GetTitle());
            window->setObjectName("Bandfenster");
            return window;
        });
    }
};

// Collects the buttons' tooltips, which carry the volume titles, in the form's button order.
QStringList buttonTitles(const LibForm& form)
{
    QStringList titles;
    for (const BandButton* button : form.buttons())
        titles << button->toolTip();
    return titles;
}

}

TEST(LibForm, MenusPanelsAndCoverButtonsOfInstalledVolumes)
{
    Library library;
    LibForm& form = *library.form;
    QStringList menus;
    for (QAction* menu : form.menuBar()->actions())
        menus << menu->text();
    EXPECT_EQ(menus, QStringList({ "&Bibliothek", "&Recherche", "&Verwaltung", "&Hilfe" }));
    EXPECT_EQ(form.shownPanel(), 0); // the contents panel comes first
    EXPECT_EQ(form.navBar()->groupCount(), 3);

    // Panel actions are exclusive: triggering one shows its panel and unchecks the others.
    form.panelAction(2)->trigger();
    EXPECT_EQ(form.shownPanel(), 2);
    EXPECT_TRUE(form.panelAction(2)->isChecked());
    EXPECT_FALSE(form.panelAction(0)->isChecked());

    // Only the installed volumes, in code order.
    EXPECT_EQ(buttonTitles(form), QStringList({ "Konversationslexikon", "Zitate und Sprichwörter" }));
    for (const BandButton* button : form.buttons()) {
        EXPECT_EQ(button->width(), 63);
        // Every button is 63 wide and 8 taller than its picture.
        EXPECT_EQ(button->height(), button->pictureHeight() + 8);
    }
}

TEST(LibForm, OneWindowPerVolumeAndTheLastClosedComesFirst)
{
    Library library;
    LibForm& form = *library.form;
    Band& zitate = *library.baende->ByCode("Zitate");
    QWidget* window = form.OpenVolume(zitate);
    ASSERT_NE(window, nullptr);
    // Asking again for an open, minimized volume returns the same window and restores it.
    window->showMinimized();
    EXPECT_EQ(form.OpenVolume(zitate), window); // shown again, not opened twice
    EXPECT_FALSE(window->isMinimized());

    window->close(); // deleted on close
    // Flushing deferred deletes destroys the window, after which the last-closed volume moves to
    // the front and its button holds no window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(buttonTitles(form), QStringList({ "Zitate und Sprichwörter", "Konversationslexikon" }));
    EXPECT_EQ(form.buttons().front()->window(), nullptr);
}

TEST(LibForm, RemovingAVolumeClosesItsWindowFirstAndDeletesOnlyItsFolder)
{
    Library library;
    LibForm& form = *library.form;
    Band& zitate = *library.baende->ByCode("Zitate");
    const QString folder = zitate.RootPath();
    form.OpenVolume(zitate);
    // The open window is closed first; only then is Zitate's folder deleted, while Lexikon's
    // stays.
    form.RemoveVolume(zitate);
    EXPECT_FALSE(QDir(folder).exists());
    EXPECT_TRUE(QDir(library.temp.dir.filePath("Bibliothek/Lexikon")).exists());
    EXPECT_EQ(buttonTitles(form), QStringList({ "Konversationslexikon" }));
    EXPECT_EQ(library.prompts.shown, QStringList({ "Hinweis: Der Band wurde von der Festplatte entfernt." }));
    EXPECT_NE(zitate.Kind(), 2);
}

TEST(LibForm, AVolumeWhoseWindowStaysOpenIsNotDeleted)
{
    Library library;
    struct Stubborn : QWidget
    {
        void closeEvent(QCloseEvent* event) override { event->ignore(); }
    };
    library.form->setVolumeWindowFactory([](Band&) { return new Stubborn; });
    Band& zitate = *library.baende->ByCode("Zitate");
    QWidget* window = library.form->OpenVolume(zitate);
    library.form->RemoveVolume(zitate);
    EXPECT_TRUE(QDir(zitate.RootPath()).exists());
    // Both buttons remain because the refused close stops the removal.
    EXPECT_EQ(library.form->buttons().size(), 2u);
    // The window never closed, so the test deletes it.
    delete window;
}
