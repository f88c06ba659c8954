/*
 * Drives a real volume window over a twelve-page volume whose contents tree comes from novels(),
 * with node 3 covering pages 5 to 8 and node 5 pages 9 to 12. VolumeWindow writes the volume files
 * into a temporary folder, then builds the Band and the window from them, shows the window and
 * lets pending events run. Each test then works through the window's actions, the contents frame
 * and its model. The tests check that page turns and the focused tree node follow each other, and
 * that ticks limit navigation. They also check that the selection and copy commands are enabled to
 * match the check boxes and the focus.
 */
#include "windows/ReadingVolume.h"
#include "windows/VolumeFixture.h"

#include "app/Globals.h"
#include "support/ScriptedPrompts.h"
#include "support/TempSettings.h"
#include "volume/Band.h"
#include "volume/InhaltModel.h"
#include "windows/BandForm.h"
#include "windows/EditMRU.h"
#include "windows/InhaltFrame.h"
#include "windows/NavBar.h"
#include "windows/SeiteWidget.h"
#include "windows/SeitenpanelFrame.h"
#include "windows/VolumeWindows.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace folianto;
using namespace folianto::testing;

namespace {

// Twelve pages with the contents of novels() (entries at 2, 3, 5, 7, 9, 10).
struct VolumeWindow
{
    // Owns the temporary folder and settings that core is created from. It is destroyed last,
    // after the window and band that read its files.
    TempSettings temp;
    std::unique_ptr<AppCore> core;
    ScriptedPrompts prompts;
    std::unique_ptr<Band> band;
    std::unique_ptr<BandForm> form;
    // Non-owning pointer into the window's left panel. It is null if that panel is not an
    // InhaltFrame, which the first test asserts.
    InhaltFrame* contents = nullptr;

    VolumeWindow()
    {
        core = temp.core();
        const QString root = temp.dir.filePath("Romane");
        // Writes twelve empty pages. The tree and information files written next add the contents
        // of novels() and its title.
        EXPECT_TRUE(WriteReadingVolume(root, 12));
        const VolumeFiles files = novels();
        writeFile(root + "/Data/Tree.dki", files.dki);
        writeFile(root + "/Data/Tree.dka", files.dka);
        authoring::VolumeInfoSource info;
        info.title = files.title;
        writeFile(root + "/Data/Tessaro.txt", authoring::WriteVolumeInfo(info));
        band = std::make_unique<Band>(root, &core->globals());
        // Takes ownership of the window pointer returned by MakeVolumeWindow.
        form.reset(MakeVolumeWindow(core->globals(), prompts, *band));
        contents = qobject_cast<InhaltFrame*>(form->LeftPanelWidget(BandForm::InhaltPanel));
        form->resize(1200, 900);
        form->show();
        // Lets show and layout finish before the tests query pages, focus or window state.
        QApplication::processEvents();
    }
    ~VolumeWindow()
    {
        // Closes the window while band, core and prompts still exist.
        form->close();
        form.reset();
    }
};

}

TEST(VolumeWindowContents, EntriesShowTheirPagesAndTheTreeFollowsPageTurns)
{
    VolumeWindow volume;
    ASSERT_NE(volume.contents, nullptr);
    BandForm& form = *volume.form;
    InhaltFrame& contents = *volume.contents;

    // Node 5 starts at page 9.
    contents.focusNode(5); // "Briefe"
    EXPECT_EQ(form.CurrentPage(), 9);
    form.StepPage(1);
    EXPECT_EQ(form.CurrentPage(), 10);
    EXPECT_EQ(contents.focusedNode(), 6);
    // From page 10, four steps back reach page 6, which lies in node 3 (pages 5 to 8) because node
    // 4 starts only at page 7.
    form.StepPage(-4);
    EXPECT_EQ(contents.focusedNode(), 3);
    EXPECT_EQ(form.CurrentPage(), 6);

    // The window's "&Kopieren" copies the tree while the tree has the focus.
    contents.ShowLevel(1);
    contents.tree()->setFocus();
    QApplication::processEvents();
    // If the platform does not grant focus, the copy check is skipped. The expected text shows
    // level 1 with page counts: 12 in all, 7 for pages 2 to 8, and 4 for pages 9 to 12.
    if (QApplication::focusWidget() == contents.tree()) {
        form.action(QStringLiteral("EditCopyAction"))->trigger();
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Titel\t12\r\n\tRomane\t7\r\n\tBriefe\t4\r\n"));
    }
}

TEST(VolumeWindowContents, TickedEntriesLimitNavigation)
{
    VolumeWindow volume;
    BandForm& form = *volume.form;
    InhaltFrame& contents = *volume.contents;
    form.action(QStringLiteral("InhaltCheckboxesAction"))->trigger();
    EXPECT_TRUE(contents.checkBoxesShown());
    EXPECT_TRUE(form.action(QStringLiteral("InhaltCheckboxesAction"))->isChecked());
    // With nodes 3 and 5 unticked, only pages 1 to 4 stay selected.
    contents.model()->setNodeChecked(3, false); // pages 5 to 8
    contents.model()->setNodeChecked(5, false); // pages 9 to 12
    form.action(QStringLiteral("InhaltAuswahlAction"))->trigger();
    ASSERT_TRUE(contents.restricted());
    EXPECT_TRUE(form.windowTitle().endsWith(QStringLiteral(" [Unbenannte Auswahl]"))) << form.windowTitle().toStdString();

    contents.focusNode(2);
    // Node 2 starts at page 3. The two steps forward stop at page 4, the last selected page.
    EXPECT_EQ(form.CurrentPage(), 3);
    form.StepPage(1);
    form.StepPage(1);
    EXPECT_EQ(form.CurrentPage(), 4); // nothing selected beyond page 4
    // A request for page 10 lies outside the selection and leaves the window on page 4.
    form.RequestPage(nullptr, 2, false, 0, 0, 10);
    EXPECT_EQ(form.CurrentPage(), 4);

    form.action(QStringLiteral("InhaltAuswahlAction"))->trigger();
    EXPECT_FALSE(contents.restricted());
    form.StepPage(1);
    EXPECT_EQ(form.CurrentPage(), 5);
}

// "Auf Auswahl beschränken" and "Auswahl speichern" work on the ticks: they are
// offered only while the check boxes are on. Switching the check boxes off
// lifts a restriction first, so that the commands never disagree.
TEST(VolumeWindowContents, SelectionCommandsFollowTheCheckBoxes)
{
    VolumeWindow volume;
    BandForm& form = *volume.form;
    InhaltFrame& contents = *volume.contents;
    QAction* checkBoxes = form.action(QStringLiteral("InhaltCheckboxesAction"));
    QAction* restrict = form.action(QStringLiteral("InhaltAuswahlAction"));
    QAction* save = form.action(QStringLiteral("InhaltAuswahlSaveAction"));
    QAction* load = form.action(QStringLiteral("InhaltAuswahlLoadAction"));
    // The order is: check boxes ticked, restriction enabled, restriction checked, save enabled,
    // load enabled. Loading stays enabled in every state.
    auto states = [&] {
        return std::vector<bool> { checkBoxes->isChecked(), restrict->isEnabled(), restrict->isChecked(), save->isEnabled(),
            load->isEnabled() };
    };
    EXPECT_EQ(states(), std::vector<bool>({ false, false, false, false, true }));
    // The restriction is still disabled here, so triggering it changes nothing.
    restrict->trigger();
    EXPECT_FALSE(contents.restricted());
    EXPECT_FALSE(restrict->isChecked());

    checkBoxes->trigger();
    EXPECT_EQ(states(), std::vector<bool>({ true, true, false, true, true }));
    contents.model()->setNodeChecked(3, false); // pages 5 to 8
    contents.model()->setNodeChecked(5, false); // pages 9 to 12
    restrict->trigger();
    ASSERT_TRUE(contents.restricted());
    EXPECT_EQ(states(), std::vector<bool>({ true, true, true, true, true }));
    const QString saved = volume.temp.dir.filePath(QStringLiteral("Romane.aus01"));
    ASSERT_TRUE(contents.SaveSelectionTo(saved));

    // Off: the restriction goes first, then the check boxes.
    checkBoxes->trigger();
    EXPECT_FALSE(contents.restricted());
    EXPECT_FALSE(contents.checkBoxesShown());
    EXPECT_FALSE(contents.model()->checkBoxesShown());
    EXPECT_EQ(states(), std::vector<bool>({ false, false, false, false, true }));
    EXPECT_FALSE(form.windowTitle().contains(QLatin1Char('['))) << form.windowTitle().toStdString();
    form.RequestPage(nullptr, 2, false, 0, 0, 10);
    EXPECT_EQ(form.CurrentPage(), 10);
    // The disabled restriction cannot bring the check boxes back.
    restrict->trigger();
    EXPECT_FALSE(contents.checkBoxesShown());
    EXPECT_FALSE(contents.restricted());

    // Loading a selection turns the check boxes on with the restriction.
    ASSERT_TRUE(contents.LoadSelectionFrom(saved));
    EXPECT_TRUE(contents.restricted());
    EXPECT_EQ(states(), std::vector<bool>({ true, true, true, true, true }));
    EXPECT_TRUE(form.windowTitle().endsWith(QStringLiteral(" [Romane]"))) << form.windowTitle().toStdString();
    // Lifting the restriction keeps the check boxes on.
    restrict->trigger();
    EXPECT_FALSE(contents.restricted());
    EXPECT_TRUE(contents.checkBoxesShown());
    EXPECT_EQ(states(), std::vector<bool>({ true, true, false, true, true }));
}

// "Kopieren" is offered only when the focused control has something to copy.
TEST(VolumeWindowContents, CopyNeedsASelection)
{
    VolumeWindow volume;
    InhaltFrame& contents = *volume.contents;
    QLineEdit* keywords = contents.keywordsEdit()->lineEdit();
    ASSERT_NE(keywords, nullptr);
    // The combo's editor holds no text yet. The next check shows that text alone is not enough
    // without a selection.
    EXPECT_FALSE(CopyAvailable(contents.keywordsEdit()));
    keywords->setText(QStringLiteral("Romane"));
    EXPECT_FALSE(CopyAvailable(contents.keywordsEdit()));
    keywords->setSelection(0, 3);
    EXPECT_TRUE(CopyAvailable(contents.keywordsEdit()));
    EXPECT_TRUE(CopyAvailable(keywords));
    // The tree always offers copying, while the page needs SelectAll first. Null and a plain label
    // never offer it.
    EXPECT_TRUE(CopyAvailable(contents.tree())) << "the contents tree copies itself whole";
    SeiteWidget* page = volume.form->PagePanel()->FocusedPage();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(CopyAvailable(page));
    page->SelectAll();
    EXPECT_TRUE(CopyAvailable(page));
    EXPECT_FALSE(CopyAvailable(nullptr));
    QLabel label(QStringLiteral("Text"));
    EXPECT_FALSE(CopyAvailable(&label));

    // The window's command follows the focus.
    QAction* copy = volume.form->action(QStringLiteral("EditCopyAction"));
    // An empty keywords field gives nothing to copy while it has the focus.
    keywords->clear();
    volume.form->activateWindow();
    contents.navBar()->setExpanded(0, true);
    contents.keywordsEdit()->setFocus();
    QApplication::processEvents();
    // This part runs only if the window really got the focus. Moving the focus to the tree must
    // then enable the copy command.
    if (QApplication::focusWidget() == contents.keywordsEdit() || QApplication::focusWidget() == keywords) {
        EXPECT_FALSE(copy->isEnabled());
        contents.tree()->setFocus();
        QApplication::processEvents();
        EXPECT_TRUE(copy->isEnabled());
    }
}
