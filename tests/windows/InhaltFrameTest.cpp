/*
 * Exercises the table-of-contents pane of a small sample volume with gtest. Each test builds an
 * OpenVolume, which writes the novels volume into a temporary settings folder, opens it as a Band
 * and wraps it in an InhaltFrame whose pageRequested signals are collected in order. The tests
 * then drive the frame's public calls, such as showing levels, following a page, title search,
 * ticking entries, restricting the volume and saving or loading selection files. They check tree
 * expansion, hidden rows, copied text, recorded prompts and the band's page selection. Prompts go
 * through ScriptedPrompts, so each message ends up in its shown list.
 */
#include "windows/VolumeFixture.h"

#include "app/Globals.h"
#include "search/Fundstellen.h"
#include "support/ScriptedPrompts.h"
#include "support/TempSettings.h"
#include "volume/Band.h"
#include "volume/Inhalt.h"
#include "volume/InhaltModel.h"
#include "volume/SelectionFile.h"
#include "windows/EditMRU.h"
#include "windows/InhaltFrame.h"
#include "windows/NavBar.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace folianto;
using namespace folianto::testing;

namespace {

// Per-test fixture that owns the settings, core, band and frame; the destructor drops the frame
// before Band::Close because the frame was built on *band.
struct OpenVolume
{
    TempSettings temp;
    std::unique_ptr<AppCore> core;
    ScriptedPrompts prompts;
    std::unique_ptr<Band> band;
    std::unique_ptr<InhaltFrame> frame;
    // Every pageRequested emission as (page, toText), in the order emitted; tests clear it before
    // the step they check.
    std::vector<std::pair<int, bool>> requests;

    OpenVolume()
    {
        core = temp.core();
        const QString root = temp.dir.filePath("Romane");
        writeVolume(root, novels());
        band = std::make_unique<Band>(root, &core->globals());
        band->Open();
        frame = std::make_unique<InhaltFrame>(*band, core->globals(), prompts);
        // The lambda captures this, so the fixture must stay where it was built; the tests only
        // ever use it as a local.
        QObject::connect(frame.get(), &InhaltFrame::pageRequested, [this](int page, bool toText) {
            requests.emplace_back(page, toText);
        });
        frame->resize(400, 600);
        // The tree is built after the resize; the tests expect it to start with the title focused
        // and node 0 expanded.
        frame->BuildTree();
    }
    ~OpenVolume()
    {
        frame.reset();
        band->Close();
    }

    // Translates a node number to a model index through indexOfNode before asking the view.
    bool expanded(int node) const { return frame->tree()->isExpanded(frame->model()->indexOfNode(node)); }
    bool hidden(int node) const
    {
        const QModelIndex index = frame->model()->indexOfNode(node);
        // QTreeView tracks hidden rows by row and parent, not by index, so the index is split
        // here.
        return frame->tree()->isRowHidden(index.row(), index.parent());
    }
    std::vector<int> selectedPages() const
    {
        std::vector<int> pages;
        // Scans pages 1 to 12, the sample volume's page count, which the unrestricted case below
        // expects to find selected in full.
        for (int page = 1; page <= 12; ++page) {
            if (band->Selection()->Contains(page))
                pages.push_back(page);
        }
        return pages;
    }
};

}

// The frame opens at level one and ShowLevel(n) expands entries down to level n; copied text holds
// only visible rows, each indented by one tab per level and ended with CRLF.
TEST(InhaltFrame, StartsAtLevelOneAndShowsLevelsOnRequest)
{
    OpenVolume volume;
    InhaltFrame& frame = *volume.frame;
    EXPECT_EQ(frame.focusedNode(), Inhalt::TitleNode);
    EXPECT_TRUE(volume.expanded(0));
    EXPECT_FALSE(volume.expanded(1));

    frame.ShowLevel(2);
    EXPECT_TRUE(volume.expanded(1));
    EXPECT_TRUE(volume.expanded(5));
    EXPECT_FALSE(volume.expanded(3)); // a level-2 entry stays collapsed

    // The copy holds exactly what is shown, indented by level.
    frame.ShowLevel(1);
    // CopyContents places the text of the visible rows on the system clipboard.
    frame.CopyContents();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Titel\t12\r\n\tRomane\t7\r\n\tBriefe\t4\r\n"));
    // At level 3 the level-3 entry "Anhang" appears with three tabs; ContentsTextShown gives the
    // same text without using the clipboard.
    frame.ShowLevel(3);
    EXPECT_EQ(frame.ContentsTextShown(),
        QStringLiteral("Titel\t12\r\n\tRomane\t7\r\n\t\tKurze Romane\t2\r\n\t\tWeltgeschichten und Romane\t4\r\n"
                       "\t\t\tAnhang\t2\r\n\tBriefe\t4\r\n\t\tGeschichte der Briefe\t3\r\n"));
}

// Selecting the entry for a page that is already shown moves the focus and opens its branch but
// emits no pageRequested, so the window is not asked for the page again.
TEST(InhaltFrame, FollowsThePageShownWithoutAskingForItAgain)
{
    OpenVolume volume;
    InhaltFrame& frame = *volume.frame;
    volume.requests.clear();
    frame.SelectPageEntry(8);
    EXPECT_EQ(frame.focusedNode(), 4);
    EXPECT_TRUE(volume.expanded(3)); // its branch opened
    EXPECT_TRUE(volume.requests.empty());
    EXPECT_EQ(frame.AncestorPageRange(1), (AncestorRange { 2, 8, true }));
    EXPECT_EQ(frame.AncestorPageRange(4), (AncestorRange { 1, 1, false }));

    // The user's move asks the window for the entry's page.
    frame.focusNode(5);
    EXPECT_EQ(volume.requests, (std::vector<std::pair<int, bool>> { { 9, false } }));
    // Page 1 maps back to the title node.
    frame.SelectPageEntry(1);
    EXPECT_EQ(frame.focusedNode(), Inhalt::TitleNode);
}

// In Und mode every word must occur in a title. With "rom geschichte" the first hit is node 3,
// "Weltgeschichten und Romane", even though "Romane" is capitalised; "Geschichte der Briefe" lacks
// "rom".
TEST(InhaltFrame, TitleSearchInUndModeGoesOnAfterTheLastHit)
{
    OpenVolume volume;
    InhaltFrame& frame = *volume.frame;
    // The surrounding spaces are trimmed, as the history entry checked below shows.
    frame.keywordsEdit()->setEditText(QStringLiteral("  rom geschichte "));
    frame.undButton()->setChecked(true);
    volume.requests.clear();
    frame.Search();
    EXPECT_EQ(frame.focusedNode(), 3);
    // The hit asks for its entry's page, 5, once.
    EXPECT_EQ(volume.requests, (std::vector<std::pair<int, bool>> { { 5, false } }));
    EXPECT_TRUE(volume.prompts.shown.isEmpty());
    // A second search finds nothing after node 3: the focus stays and one notice is recorded.
    frame.Search();
    EXPECT_EQ(frame.focusedNode(), 3);
    EXPECT_EQ(volume.prompts.shown, QStringList({ "Hinweis: Keine weitere Fundstelle." }));
    // The keywords went into the shared history.
    EXPECT_EQ(volume.core->globals().UserData().MRU().entries().value(0), QStringLiteral("rom geschichte"));

    volume.prompts.shown.clear();
    // An expression starting with an unmatched bracket is reported as invalid.
    frame.keywordsEdit()->setEditText(QStringLiteral("[rom"));
    frame.Search();
    EXPECT_EQ(volume.prompts.shown, QStringList({ "Hinweis: Ungültiger Suchausdruck." }));
}

// Unticking node 3 and restricting drops pages 5 to 8, which includes those of its child entry;
// the row is hidden and the check boxes are hidden while restricted.
TEST(InhaltFrame, TickedEntriesRestrictTheVolumeAndItsSearch)
{
    OpenVolume volume;
    InhaltFrame& frame = *volume.frame;
    frame.SetCheckBoxes(true);
    EXPECT_EQ(frame.model()->data(frame.model()->indexOfNode(3), Qt::CheckStateRole).toInt(),
        static_cast<int>(Qt::Checked));
    // Written through setData with CheckStateRole, the way the view would change it.
    frame.model()->setData(frame.model()->indexOfNode(3), Qt::Unchecked, Qt::CheckStateRole);
    frame.SetRestricted(true);
    EXPECT_EQ(volume.selectedPages(), std::vector<int>({ 1, 2, 3, 4, 9, 10, 11, 12 }));
    EXPECT_TRUE(volume.hidden(3));
    EXPECT_FALSE(volume.hidden(2));
    EXPECT_FALSE(frame.model()->checkBoxesShown());
    // Navigation skips what is not selected.
    EXPECT_EQ(volume.band->NextSelectedPage(4, 1), 9);

    // The search does not stop on an entry outside the selection.
    frame.keywordsEdit()->setEditText(QStringLiteral("rom geschichte"));
    frame.undButton()->setChecked(true);
    // The only Und hit, node 3, now lies outside the selection, so the search ends with the
    // no-further-hit notice.
    frame.Search();
    EXPECT_EQ(volume.prompts.shown, QStringList({ "Hinweis: Keine weitere Fundstelle." }));

    // Lifting the restriction brings back all 12 pages, the hidden row and the check boxes.
    frame.SetRestricted(false);
    EXPECT_EQ(volume.selectedPages().size(), 12u);
    EXPECT_FALSE(volume.hidden(3));
    EXPECT_TRUE(frame.model()->checkBoxesShown());
    // Hiding the check boxes makes every entry whole again.
    frame.SetCheckBoxes(false);
    frame.SetCheckBoxes(true);
    EXPECT_EQ(frame.model()->marks().StateDigits(), QByteArray("2222222"));
}

// Saving writes the ticked marks to a file; loading it back restores them, turns the restriction
// on and names the selection after the file; a file with too few digits is refused with a Problem
// prompt.
TEST(InhaltFrame, SelectionFilesRoundTripAndRefuseAnotherTree)
{
    OpenVolume volume;
    InhaltFrame& frame = *volume.frame;
    frame.SetCheckBoxes(true);
    frame.model()->setNodeChecked(5, false);
    // A name typed without extension is saved with the volume's, so that
    // "Auswahl laden" lists it.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QStringLiteral("GundP"));
        // A question the dialog might ask (a file of that name exists) must
        // not hold the test; the dialog is then left without a file.
        QTimer::singleShot(0, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->reject();
        });
        QTest::keyClick(name, Qt::Key_Return);
        // If Return did not close the dialog, for example after the question above was rejected,
        // it is closed here so that SaveSelection returns.
        if (dialog->isVisible())
            dialog->reject();
    });
    frame.SaveSelection();
    const QString chosenFolder = volume.core->globals().GetAuswahlPath();
    // On failure the folder's listing is printed to show what was written instead.
    EXPECT_TRUE(QFileInfo::exists(chosenFolder + "GundP.aus01")) << QDir(chosenFolder).entryList().join(' ').toStdString();
    EXPECT_FALSE(QFileInfo::exists(chosenFolder + "GundP"));

    const QString folder = volume.temp.dir.filePath("Auswahlen");
    QDir().mkpath(folder);
    const QString path = folder + "/Nur Romane.aus01";
    // Saving to an explicit path also records that path's folder, with a trailing slash, as the
    // selection folder.
    ASSERT_TRUE(frame.SaveSelectionTo(path));
    EXPECT_EQ(volume.core->globals().GetAuswahlPath(), folder + "/");

    // Ticking everything first shows that the load really restores the saved marks.
    frame.model()->checkAll();
    ASSERT_TRUE(frame.LoadSelectionFrom(path));
    EXPECT_EQ(frame.model()->marks().StateDigits(), QByteArray("4222200"));
    EXPECT_TRUE(frame.restricted());
    EXPECT_EQ(volume.band->Selection()->Name(), QStringLiteral("Nur Romane"));
    // Only node 5 was unticked, so its pages 9 to 12 drop out of the selection.
    EXPECT_EQ(volume.selectedPages(), std::vector<int>({ 1, 2, 3, 4, 5, 6, 7, 8 }));

    // One digit short: refused, the marks stay.
    writeFile(path, "Folianto Auswahldatei\r\nCDMajor=1\r\nCDMinor=1\r\n222222\r\n");
    EXPECT_FALSE(frame.LoadSelectionFrom(path));
    // The failed load shows exactly one prompt, built from SelectionFile::LoadFailedMessage for
    // that path.
    EXPECT_EQ(volume.prompts.shown, QStringList({ "Problem: " + SelectionFile::LoadFailedMessage(path) }));
    EXPECT_EQ(frame.model()->marks().StateDigits(), QByteArray("4222200"));
}

// In a small pane the search group's controls keep their size and scroll
// rather than lie over one another. The volume window places its left pane
// without regard to the pane's minimum size, as the holder here does.
TEST(InhaltFrame, SearchControlsNeverOverlapInASmallPane)
{
    OpenVolume volume;
    InhaltFrame& frame = *volume.frame;
    // The holder lets setGeometry shrink the frame below its minimum size, as no layout enforces
    // it.
    QWidget holder;
    holder.resize(400, 600);
    frame.setParent(&holder);
    holder.show();
    // Opens the first bar group, which holds the keyword controls, so that they are laid out and
    // visible.
    frame.navBar()->setExpanded(0, true);
    QWidget* search = frame.keywordsEdit()->parentWidget();
    const QList<QWidget*> controls = { frame.keywordsEdit(), frame.undButton(), frame.tolerantBox(), frame.caseBox(),
        search->findChild<QPushButton*>() };
    // Three sizes, from roomy down to smaller than the search group needs.
    for (const QSize size : { QSize(400, 600), QSize(260, 170), QSize(150, 120) }) {
        SCOPED_TRACE(size.width());
        frame.setGeometry(QRect(QPoint(0, 0), size));
        frame.show();
        QApplication::processEvents();
        std::vector<QRect> rects;
        for (QWidget* control : controls) {
            ASSERT_NE(control, nullptr);
            // Rectangles are mapped into the search group's coordinates so that controls with
            // different parents can be compared.
            rects.emplace_back(control->mapTo(search, QPoint(0, 0)), control->size());
            EXPECT_GE(control->height(), control->minimumSizeHint().height());
        }
        for (QLabel* label : search->findChildren<QLabel*>())
            rects.emplace_back(label->mapTo(search, QPoint(0, 0)), label->size());
        // Every pair of controls and labels is checked; the pair's positions are printed on
        // failure.
        for (std::size_t a = 0; a < rects.size(); ++a) {
            for (std::size_t b = a + 1; b < rects.size(); ++b)
                EXPECT_FALSE(rects[a].intersects(rects[b])) << a << " " << b;
        }
    }
    // The holder is destroyed before the fixture and would delete the frame as its child, which
    // the fixture's unique_ptr still owns.
    frame.setParent(nullptr);
}
