/*
 * GUI tests of BandForm, the reading window of a volume, run against a 60-page volume written to a
 * temporary folder. ReadingWindow builds the settings, core, volume, scripted prompts and form in
 * a fixed order and shows the form at 1200 x 900. It lets each test send keys to the focused page,
 * trigger actions by object name and list the visible pages. The tests send key and mouse events
 * straight to widgets, then check the current page, page mode, slot layout, window title, geometry
 * and copied text.
 */
#include "app/BandUserData.h"
#include "app/Globals.h"
#include "display/PageLayout.h"
#include "search/Fundstellen.h"
#include "support/ScriptedPrompts.h"
#include "support/TempSettings.h"
#include "volume/Band.h"
#include "windows/BandForm.h"
#include "windows/ReadingVolume.h"
#include "windows/SeiteWidget.h"
#include "windows/PaneRow.h"
#include "windows/SeitenpanelFrame.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

#include <functional>

using namespace folianto;
using folianto::testing::TempSettings;

namespace {

// Page count of the volume written for ReadingWindow; End must reach this page.
constexpr int Pages = 60;

// Scripted prompts that also let a test look at the window while a question is open.
struct ObservedPrompts : folianto::testing::ScriptedPrompts
{
    // Runs, if set, before the scripted answer is given, so a test sees the window as it stands
    // while the question is open.
    std::function<void()> whileAsked;
    OnceAnswer ShowOnce(const OnceQuestion& question) override
    {
        if (whileAsked)
            whileAsked();
        return ScriptedPrompts::ShowOnce(question);
    }
};

// Members are destroyed in reverse order, so temp, which holds the volume's folder, outlives
// everything else, and prompts, which is handed to the form, is declared before it.
struct ReadingWindow
{
    TempSettings temp;
    std::unique_ptr<AppCore> core;
    ObservedPrompts prompts;
    std::unique_ptr<Band> band;
    std::unique_ptr<BandForm> form;

    explicit ReadingWindow(QRect stored = {})
    {
        core = temp.core();
        const QString root = temp.dir.filePath("Lesen");
        EXPECT_TRUE(folianto::testing::WriteReadingVolume(root, Pages));
        band = std::make_unique<Band>(root, &core->globals());
        // The stored rectangle is written to the volume's user state before the form is given the
        // volume, and StoredPlacementIsPulledOnScreen shows the form uses it.
        if (stored.isValid())
            band->UserState()->SetWindowRect(stored);
        form = std::make_unique<BandForm>(core->globals(), prompts);
        form->SetBand(*band);
        form->resize(1200, 900);
        form->show();
        // Lets pending layout and show events run, so the page panel has its size before a test
        // looks.
        QApplication::processEvents();
    }
    ~ReadingWindow()
    {
        // Closing first runs the form's close handling while the volume still exists;
        // StoredPlacementIsPulledOnScreen shows that this saves the rectangle and closes the
        // volume.
        form->close();
        form.reset();
    }

    SeitenpanelFrame& panel() { return *form->PagePanel(); }
    SeiteWidget& focused() { return *panel().FocusedPage(); }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        // sendEvent delivers the key straight to the focused page, so the form's page state is
        // already updated when key returns.
        QApplication::sendEvent(&focused(), &press);
    }
    std::vector<int> shownPages()
    {
        std::vector<int> pages;
        // Slots are numbered from 0 until PageAt returns null; hidden slots are skipped, so only
        // pages on screen are listed.
        for (int slot = 0; panel().PageAt(slot); ++slot) {
            if (panel().PageAt(slot)->isVisibleTo(&panel()))
                pages.push_back(panel().PageAt(slot)->PageNumber());
        }
        return pages;
    }
    // Actions are looked up by object name, and trigger runs them synchronously.
    void trigger(const char* name) { form->action(QString::fromLatin1(name))->trigger(); }
};

void Click(QWidget& widget, QPoint press, QPoint release)
{
    // The press holds the left button; the release reports no button held and may land elsewhere,
    // so tests can check how far a click may drift.
    QMouseEvent down(QEvent::MouseButtonPress, press, widget.mapToGlobal(press), Qt::LeftButton, Qt::LeftButton,
        Qt::NoModifier);
    QApplication::sendEvent(&widget, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, release, widget.mapToGlobal(release), Qt::LeftButton, Qt::NoButton,
        Qt::NoModifier);
    QApplication::sendEvent(&widget, &up);
}

// The centres of the links of a page, one per line.
std::vector<QPoint> LinkPoints(SeiteWidget& page)
{
    std::vector<QPoint> points;
    const PageLayout* layout = page.Layout();
    int lastTop = -1;
    // Atoms are numbered from 1 to atomCount; a null layout gives no points.
    for (int atom = 1; layout && atom <= layout->atomCount(); ++atom) {
        const AtomLayout& a = layout->atom(atom);
        // Only link atoms with some width count, and an atom is skipped when its top equals that
        // of the last point taken, so a link split into several atoms on one line gives one point.
        if (a.isLink && a.right > a.left && a.top != lastTop) {
            // x comes from the atom's screen coordinates, y from its layout top and bottom.
            points.emplace_back((a.screenLeft() + a.screenRight()) / 2, (a.top + a.bottom) / 2);
            lastTop = a.top;
        }
    }
    return points;
}

}

TEST(BandForm, OpensOnTheFirstPageAndPagesWithTheKeys)
{
    ReadingWindow w;
    // A fresh window opens on page 1 in one-page mode, and its title ends in the volume's title
    // after a colon.
    EXPECT_EQ(w.form->CurrentPage(), 1);
    EXPECT_EQ(w.form->PageMode(), PageMode::OnePage);
    EXPECT_EQ(w.shownPages(), std::vector<int>({ 1 }));
    EXPECT_TRUE(w.form->windowTitle().endsWith(": " + w.band->GetTitle()));

    // In one-page mode, PageDown and Down each advance one page and PageUp goes back one.
    w.key(Qt::Key_PageDown);
    EXPECT_EQ(w.form->CurrentPage(), 2);
    w.key(Qt::Key_Down);
    EXPECT_EQ(w.form->CurrentPage(), 3);
    w.key(Qt::Key_PageUp);
    EXPECT_EQ(w.form->CurrentPage(), 2);
    w.key(Qt::Key_End);
    EXPECT_EQ(w.form->CurrentPage(), Pages);
    // On the last page the next-page action is disabled; on the first, the previous-page action
    // is.
    EXPECT_FALSE(w.form->action("NextPageAction2")->isEnabled());
    w.key(Qt::Key_Home);
    EXPECT_EQ(w.form->CurrentPage(), 1);
    EXPECT_FALSE(w.form->action("PrevPageAction2")->isEnabled());

    // Two pages: on the last page it stands right, the page before it left; PageDown steps by two.
    EXPECT_EQ(w.form->action("ZweiSeitenAction")->shortcut(), QKeySequence("Ctrl+2"));
    w.trigger("ZweiSeitenAction");
    EXPECT_EQ(w.shownPages(), std::vector<int>({ 1, 2 }));
    // From the pair 1 and 2, PageDown goes to 3, two pages on.
    w.key(Qt::Key_PageDown);
    EXPECT_EQ(w.form->CurrentPage(), 3);
    w.key(Qt::Key_End);
    EXPECT_EQ(w.shownPages(), std::vector<int>({ Pages - 1, Pages }));
    // Slot 1 is the right-hand slot, where the last page stands.
    EXPECT_EQ(w.panel().FocusedSlot(), 1);

    // More pages, then back to one; no page hides the panel.
    w.trigger("SeitenVerkleinernAction");
    // Shrinking the pages switches to KeepWidth, which lays out at least two slots.
    EXPECT_EQ(w.form->PageMode(), PageMode::KeepWidth);
    EXPECT_GE(w.panel().CurrentLayout().slotCount(), 2);
    w.trigger("EineSeiteAction");
    EXPECT_EQ(w.shownPages().size(), 1u);
    w.trigger("KeineSeiteAction");
    // With no page, the whole page panel is hidden.
    EXPECT_FALSE(w.panel().isVisible());
    w.trigger("EineSeiteAction");
    EXPECT_TRUE(w.panel().isVisible());
}

TEST(BandForm, HalfPageModeStepsByHalves)
{
    ReadingWindow w;
    // Half-page mode starts on the upper half of the page.
    w.trigger("HalbeSeiteAction");
    EXPECT_FALSE(w.panel().LowerHalf());
    const int upperY = w.focused().y();
    w.key(Qt::Key_PageDown);
    EXPECT_EQ(w.form->CurrentPage(), 1);
    EXPECT_TRUE(w.panel().LowerHalf());
    // The lower half is shown by moving the same page up, so its top lies higher than before.
    EXPECT_LT(w.focused().y(), upperY);
    w.key(Qt::Key_PageDown);
    EXPECT_EQ(w.form->CurrentPage(), 2);
    EXPECT_FALSE(w.panel().LowerHalf());
    // The next PageDown goes to the upper half of page 2, back at the starting height.
    EXPECT_EQ(w.focused().y(), upperY);
}

TEST(BandForm, RequestsOutsideTheSelectionAreIgnored)
{
    ReadingWindow w;
    Fundstellen* selection = w.band->Selection();
    ASSERT_NE(selection, nullptr);
    // The selection holds pages 10 to 20 only.
    selection->Clear();
    for (int page = 10; page <= 20; ++page)
        selection->Add(page);

    // Page 40 is outside the selection and page 65 is outside the volume; both requests leave the
    // window on page 1.
    w.form->RequestPage(nullptr, 2, false, 0, 0, 40);
    EXPECT_EQ(w.form->CurrentPage(), 1);
    w.form->RequestPage(nullptr, 2, false, 0, 0, Pages + 5);
    EXPECT_EQ(w.form->CurrentPage(), 1);
    w.form->RequestPage(nullptr, 2, false, 0, 0, 20);
    EXPECT_EQ(w.form->CurrentPage(), 20);
    // Page 21 is not selected, so stepping forward from 20 stays put and the next-page action is
    // disabled.
    w.form->StepPage(1);
    EXPECT_EQ(w.form->CurrentPage(), 20);
    EXPECT_FALSE(w.form->action("NextPageAction2")->isEnabled());
    // Stepping back three from 20 lands on 17, within the selection.
    w.form->StepPage(-3);
    EXPECT_EQ(w.form->CurrentPage(), 17);

    // In four slots only the selected pages show.
    w.form->RequestPage(nullptr, 2, false, 0, 0, 19);
    w.trigger("ZweiSeitenAction");
    w.key(Qt::Key_End);
    // End in two-page mode shows the last two selected pages.
    EXPECT_EQ(w.shownPages(), std::vector<int>({ 19, 20 }));
}

TEST(BandForm, RestrictingMovesToTheFirstSelectedPageAtOrAfterTheCurrentOne)
{
    ReadingWindow w;
    // Starts on page 5, before the selection of 10 to 20.
    w.form->RequestPage(nullptr, 2, false, 0, 0, 5);
    Fundstellen* selection = w.band->Selection();
    selection->Clear();
    for (int page = 10; page <= 20; ++page)
        selection->Add(page);
    w.form->ApplyRestriction(true);
    // Restricting moves to page 10; with no name given, the title gets a default name in brackets.
    EXPECT_EQ(w.form->CurrentPage(), 10);
    EXPECT_TRUE(w.form->windowTitle().endsWith(" [Unbenannte Auswahl]"));

    // From page 30 none follows: page 1 is requested, and ignored as it is not selected.
    selection->SetAll();
    // With every page selected, page 30 can be reached before the selection shrinks again.
    w.form->RequestPage(nullptr, 2, false, 0, 0, 30);
    selection->Clear();
    for (int page = 10; page <= 20; ++page)
        selection->Add(page);
    // The named restriction puts its name in the title.
    w.form->ApplyRestriction(true, "Kapitel");
    EXPECT_EQ(w.form->CurrentPage(), 30);
    EXPECT_EQ(w.focused().PageNumber(), 30);
    EXPECT_TRUE(w.form->windowTitle().endsWith(" [Kapitel]"));

    selection->SetAll();
    // Lifting the restriction removes any bracketed name.
    w.form->ApplyRestriction(false);
    EXPECT_FALSE(w.form->windowTitle().contains("["));
}

TEST(BandForm, PageChangesAreAnnounced)
{
    ReadingWindow w;
    std::vector<std::pair<int, int>> seen;
    // Records every pageChanged emission with its page and mode.
    QObject::connect(w.form.get(), &BandForm::pageChanged, [&seen](int page, int mode) { seen.emplace_back(page, mode); });
    w.form->RequestPage(nullptr, 0, false, 0, 0, 7);
    w.panel().Trackbar()->setValue(9);
    // The request here is announced with mode 0 and the trackbar move with mode 1, each once and
    // in that order.
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>({ { 7, 0 }, { 9, 1 } })));
}

TEST(BandForm, LinkClickFollowsOnlyWithinTwoPixels)
{
    ReadingWindow w;
    const std::vector<QPoint> links = LinkPoints(w.focused());
    // Page 1 of the written volume carries two links: the first to page 5 and the second to a
    // picture file.
    ASSERT_EQ(links.size(), 2u);
    const QPoint link = links[0];
    // A release three pixels right of the press is a drag, not a click, so the page stays.
    Click(w.focused(), link, link + QPoint(3, 0));
    EXPECT_EQ(w.form->CurrentPage(), 1);

    // A link to a picture file goes to the picture viewer by its name.
    QStringList pictures;
    QObject::connect(&w.panel(), &SeitenpanelFrame::picturePathRequested,
        [&pictures](const QString& name) { pictures << name; });
    Click(w.focused(), links[1], links[1]);
    // The picture link is not followed as a page; only its file name is passed on.
    EXPECT_EQ(pictures, QStringList({ "Bild.jpg" }));
    EXPECT_EQ(w.form->CurrentPage(), 1);

    // Two pixels off on each axis still counts as a click, so the first link is followed to page
    // 5.
    Click(w.focused(), link, link + QPoint(2, -2));
    EXPECT_EQ(w.form->CurrentPage(), 5);
}

TEST(BandForm, OnePageTurnLaysOutOnePage)
{
    ReadingWindow w;
    // grab paints the page; the first paint may lay it out, so counting starts after it.
    w.focused().grab();
    const int start = w.panel().Cache().LayoutCount();
    w.focused().grab();
    EXPECT_EQ(w.panel().Cache().LayoutCount(), start) << "a repaint lays nothing out";

    // Turning one page lays out the new page once, and painting it again adds nothing.
    w.key(Qt::Key_PageDown);
    w.focused().grab();
    EXPECT_EQ(w.panel().Cache().LayoutCount(), start + 1);
    w.focused().grab();
    EXPECT_EQ(w.panel().Cache().LayoutCount(), start + 1);

    // Two pages, paging by one: the page that moves to the other slot keeps its layout.
    w.trigger("ZweiSeitenAction");
    w.panel().grab();
    // Counting restarts after the pair has been painted.
    const int two = w.panel().Cache().LayoutCount();
    w.key(Qt::Key_Down);
    w.panel().grab();
    EXPECT_EQ(w.panel().Cache().LayoutCount(), two + 1);
}

TEST(BandForm, CompactModeRestoresTheWindow)
{
    ReadingWindow w;
    w.trigger("ZweiSeitenAction");
    // The first value answers yes to the compact-mode question.
    w.prompts.onceAnswers.push_back({ true, false });
    w.form->action("CompactAction")->trigger();
    EXPECT_TRUE(w.form->IsCompact());
    EXPECT_EQ(w.form->PageMode(), PageMode::Compact);
    // Compact mode hides the menu bar and the trackbar.
    EXPECT_FALSE(w.form->menuBar()->isVisible());
    EXPECT_EQ(w.panel().TrackbarPosition(), TrackbarPos::Hidden);
    // The window is sized to the page; a larger window makes a larger page (a
    // taller one alone does not: the page keeps its proportions).
    QApplication::processEvents();
    const int pageHeight = w.focused().height();
    w.form->resize(w.form->width() + 100, w.form->height() + 100);
    QApplication::processEvents();
    // IdleStep is called directly, and the larger page is checked after it.
    w.form->IdleStep();
    EXPECT_GT(w.focused().height(), pageHeight);

    w.trigger("CompactAction");
    EXPECT_FALSE(w.form->IsCompact());
    EXPECT_TRUE(w.form->menuBar()->isVisible());
    // Leaving compact mode restores the two-page mode and the trackbar on the right, as they were
    // before.
    EXPECT_EQ(w.form->PageMode(), PageMode::TwoPages);
    EXPECT_EQ(w.panel().TrackbarPosition(), TrackbarPos::Right);

    // The trackbar is back with the layout, before any page is turned.
    EXPECT_TRUE(w.panel().Trackbar()->isVisible());

    // Answering No leaves the view unchanged.
    w.prompts.onceAnswers.push_back({ false, false });
    w.trigger("CompactAction");
    EXPECT_FALSE(w.form->IsCompact());
    // After No, the compact action is left unticked.
    EXPECT_FALSE(w.form->action("CompactAction")->isChecked());
}

TEST(BandForm, CompactIsTickedOnlyOnceCompactModeIsEntered)
{
    ReadingWindow w;
    QAction* compact = w.form->action("CompactAction");
    std::vector<bool> tickedWhileAsked;
    // Records the action's tick each time the question is asked.
    w.prompts.whileAsked = [&] { tickedWhileAsked.push_back(compact->isChecked()); };
    for (const bool yes : { false, true }) {
        w.prompts.onceAnswers.push_back({ yes, false });
        compact->trigger();
        EXPECT_EQ(compact->isChecked(), yes);
        EXPECT_EQ(w.form->IsCompact(), yes);
    }
    // Both times, even before the yes, the action was unticked while asked, so the tick follows
    // the answer.
    EXPECT_EQ(tickedWhileAsked, std::vector<bool>({ false, false }));

    // A double click on the page leaves compact mode; the trackbar comes back at once.
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPoint(20, 20), w.focused().mapToGlobal(QPoint(20, 20)),
        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w.focused(), &twice);
    // The double click is acted on when HandlePendingDoubleClick runs, so it is called here
    // directly before the checks.
    w.panel().HandlePendingDoubleClick();
    EXPECT_FALSE(w.form->IsCompact());
    EXPECT_FALSE(compact->isChecked());
    // Leaving compact mode by double click lands in one-page mode.
    EXPECT_EQ(w.form->PageMode(), PageMode::OnePage);
    EXPECT_TRUE(w.panel().Trackbar()->isVisible());
}

// The trackbar's first page lies at the top: pressing Down, or clicking below
// the knob, turns pages forward.
TEST(BandForm, TrackbarRunsDownwards)
{
    ReadingWindow w;
    QSlider* trackbar = w.panel().Trackbar();
    ASSERT_TRUE(trackbar->isVisible());
    // The panel's trackbar is a vertical slider whose minimum is page 1.
    ASSERT_EQ(trackbar->orientation(), Qt::Vertical);
    EXPECT_EQ(trackbar->value(), 1);
    EXPECT_EQ(trackbar->minimum(), 1);
    // Down on the slider steps forward one page.
    QTest::keyClick(trackbar, Qt::Key_Down);
    EXPECT_EQ(w.form->CurrentPage(), 2);
    // A click near the bottom moves forward from page 2, and one near the top then moves back.
    QTest::mouseClick(trackbar, Qt::LeftButton, Qt::NoModifier, QPoint(trackbar->width() / 2, trackbar->height() - 5));
    const int forward = w.form->CurrentPage();
    EXPECT_GT(forward, 2);
    QTest::mouseClick(trackbar, Qt::LeftButton, Qt::NoModifier, QPoint(trackbar->width() / 2, 5));
    EXPECT_LT(w.form->CurrentPage(), forward);
    // The knob of the first page stands at the top, that of the last page at the bottom.
    QStyleOptionSlider option;
    option.initFrom(trackbar);
    option.orientation = Qt::Vertical;
    option.minimum = trackbar->minimum();
    option.maximum = trackbar->maximum();
    // The option is filled as QSlider fills its own for a vertical slider, where upsideDown is the
    // inverse of invertedAppearance, so the style places the knobs as they appear on screen.
    option.upsideDown = !trackbar->invertedAppearance();
    option.sliderPosition = Pages;
    option.sliderValue = Pages;
    option.subControls = QStyle::SC_SliderHandle;
    const QRect lastKnob = trackbar->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, trackbar);
    option.sliderPosition = option.sliderValue = 1;
    const QRect firstKnob = trackbar->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, trackbar);
    // The first page's knob lies in the top quarter and the last page's in the bottom quarter.
    EXPECT_LT(firstKnob.center().y(), trackbar->height() / 4);
    EXPECT_GT(lastKnob.center().y(), trackbar->height() * 3 / 4);
}

// At 1600 x 1000 the pages stand at the right, as wide as they need; the left
// pane takes the rest, and all of it without a page.
TEST(BandForm, TheLeftPaneTakesTheRoomThePagesLeave)
{
    ReadingWindow w;
    // The window is resized to the full test screen.
    w.form->resize(1600, 1000);
    QApplication::processEvents();
    QWidget* left = w.form->findChild<QWidget*>("LeftPane");
    QWidget* host = w.form->findChild<QWidget*>("PageHost");
    QWidget* row = w.form->findChild<QWidget*>("PaneRow");
    // The left pane, the page host and the row holding them are found by object name.
    ASSERT_TRUE(left && host && row);
    for (const char* mode : { "EineSeiteAction", "ZweiSeitenAction", "HalbeSeiteAction", "KeineSeiteAction" }) {
        SCOPED_TRACE(mode);
        w.trigger(mode);
        QApplication::processEvents();
        if (w.form->PageMode() == PageMode::NoPage) {
            EXPECT_FALSE(host->isVisible());
            // Without pages the host is hidden, and the left pane fills the row from its origin.
            EXPECT_EQ(left->geometry(), QRect(0, 0, row->width(), row->height()));
            continue;
        }
        EXPECT_EQ(host->width(), w.panel().width());
        // QRect::right is inclusive, so width - 1 puts the host flush with the row's right edge.
        EXPECT_EQ(host->geometry().right(), row->width() - 1);
        // The left pane gets whatever remains after the splitter and the host.
        EXPECT_EQ(left->width(), row->width() - SplitterWidth - host->width());
        EXPECT_EQ(w.panel().CurrentLayout().panel.width(), host->width());
        if (w.form->PageMode() == PageMode::OnePage) {
            // In one-page mode at this size, more than 700 pixels remain for the left pane.
            EXPECT_GT(left->width(), 700);
        }
    }

    // A narrower window: one page keeps its width, the left pane gives way.
    w.trigger("EineSeiteAction");
    const int pageWidth = host->width();
    w.form->resize(1000, 1000);
    QApplication::processEvents();
    // At 1000 wide the page keeps its width, and all of the loss comes from the left pane.
    EXPECT_EQ(host->width(), pageWidth);
    EXPECT_EQ(left->width(), row->width() - SplitterWidth - pageWidth);

    // Dragging the splitter 100 pixels to the left widens the page panel by as much.
    QWidget* splitter = w.form->findChild<QWidget*>("Splitter");
    ASSERT_NE(splitter, nullptr);
    // The press at x 2 and the release at x -98, in the splitter's own coordinates, drag it 100
    // pixels left.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 50), splitter->mapToGlobal(QPointF(2, 50)), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(splitter, &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(-98, 50), splitter->mapToGlobal(QPointF(-98, 50)), Qt::NoButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(splitter, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(-98, 50), splitter->mapToGlobal(QPointF(-98, 50)),
        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(splitter, &release);
    // Moving the splitter by hand switches the panel to KeepWidth.
    EXPECT_EQ(w.form->PageMode(), PageMode::KeepWidth);
    EXPECT_EQ(host->width(), pageWidth + 100);
    EXPECT_EQ(left->width(), row->width() - SplitterWidth - pageWidth - 100);
}

TEST(BandForm, StoredPlacementIsPulledOnScreen)
{
    // The test screen is 1600 x 1000.
    ReadingWindow w(QRect(1500, -50, 800, 600));
    // (The offscreen platform may add a frame of a few pixels at the top.)
    EXPECT_EQ(w.form->geometry().size(), QSize(800, 600));
    // The stored rectangle reaches 700 pixels past the right edge; it keeps its size and is moved
    // so its right side meets the edge at 1600, giving a left of 800.
    EXPECT_EQ(w.form->geometry().left(), 800);
    // The top, stored at -50, is pulled onto the screen as well.
    EXPECT_TRUE(QRect(0, 0, 1600, 1000).contains(w.form->geometry()));
    w.form->setGeometry(QRect(100, 120, 700, 500));
    w.form->close();
    // Closing stores the window's last geometry in the volume's user state and closes the volume.
    EXPECT_EQ(w.band->UserState()->WindowRect(), QRect(100, 120, 700, 500));
    EXPECT_FALSE(w.band->IsOpen());
}

TEST(BandForm, LeftPanelsCanBeAdded)
{
    ReadingWindow w;
    auto* contents = new QWidget;
    // A panel set for the contents slot appears when InhaltAction shows that slot.
    w.form->SetLeftPanel(BandForm::InhaltPanel, contents);
    w.trigger("InhaltAction");
    EXPECT_EQ(w.form->LeftPanelWidget(BandForm::InhaltPanel), contents);
    EXPECT_TRUE(contents->isVisible());
    auto* extra = new QWidget;
    // AddLeftPanel returns the index that ShowLeftPanel then takes.
    const int index = w.form->AddLeftPanel(extra, "Extra");
    w.form->ShowLeftPanel(index);
    EXPECT_TRUE(extra->isVisible());
    // Showing a panel returns a two-page layout to one page.
    w.trigger("ZweiSeitenAction");
    w.trigger("InhaltAction");
    EXPECT_EQ(w.form->PageMode(), PageMode::OnePage);
}

TEST(BandForm, CopiesMarkedTextAndPagesWithTheirCitation)
{
    ReadingWindow w;
    // Page 2 of the written volume begins with the heading Seite 2.
    w.form->RequestPage(nullptr, 2, false, 0, 0, 2);
    SeiteWidget& page = w.focused();
    const PageLayout* layout = page.Layout();
    ASSERT_NE(layout, nullptr);
    auto centre = [layout](int atom) {
        const AtomLayout& a = layout->atom(atom);
        return QPoint((a.screenLeft() + a.screenRight()) / 2, (a.top + a.bottom) / 2);
    };
    // Drag over "Seite 2" with the temporary pen.
    QMouseEvent down(QEvent::MouseButtonPress, centre(1), page.mapToGlobal(centre(1)), Qt::LeftButton, Qt::LeftButton,
        Qt::NoModifier);
    QApplication::sendEvent(&page, &down);
    QMouseEvent move(QEvent::MouseMove, centre(3), page.mapToGlobal(centre(3)), Qt::NoButton, Qt::LeftButton,
        Qt::NoModifier);
    QApplication::sendEvent(&page, &move);
    QMouseEvent up(QEvent::MouseButtonRelease, centre(3), page.mapToGlobal(centre(3)), Qt::LeftButton, Qt::NoButton,
        Qt::NoModifier);
    QApplication::sendEvent(&page, &up);
    // Dragging with the left button from atom 1 to atom 3 marks that range.
    EXPECT_TRUE(page.HasMarkedRange());
    const QString marked = w.panel().SelectionText();
    // The marked text uses CRLF line ends and is followed by a citation that ends with the page.
    EXPECT_TRUE(marked.startsWith("Seite 2\r\n")) << marked.toStdString();
    EXPECT_TRUE(marked.endsWith(", S. 2]")) << marked.toStdString();
    EXPECT_FALSE(marked.contains("Zeile"));

    // PagesText(3) copies three pages from the current one, pages 2 to 4, with the citation of the
    // first page.
    const QString pages = w.panel().PagesText(3);
    EXPECT_TRUE(pages.startsWith("Seite 2\r\n")) << pages.toStdString();
    EXPECT_TRUE(pages.contains("Seite 4\r\n"));
    EXPECT_FALSE(pages.contains("Seite 5"));
    EXPECT_TRUE(pages.endsWith(", S. 2]"));
}

TEST(BandForm, GreekPassagesShowAHintAndTheHeaderFollowsThePointer)
{
    ReadingWindow w;
    w.form->RequestPage(nullptr, 2, false, 0, 0, 2);
    SeiteWidget& page = w.focused();
    const PageLayout* layout = page.Layout();
    QPoint greek;
    for (int atom = 1; atom <= layout->atomCount(); ++atom) {
        // The Greek word is found by its raw text in the page model, and the last atom with that
        // text is used.
        if (page.Page()->model.atomText(atom) == QByteArrayView("lo/gos")) {
            const AtomLayout& a = layout->atom(atom);
            greek = QPoint((a.screenLeft() + a.screenRight()) / 2, (a.top + a.bottom) / 2);
        }
    }
    ASSERT_FALSE(greek.isNull());
    QMouseEvent over(QEvent::MouseMove, greek, page.mapToGlobal(greek), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&page, &over);
    // Hovering over the word opens a hint window of some width.
    ASSERT_NE(w.panel().HintWindow(), nullptr);
    EXPECT_GE(w.panel().HintWindow()->width(), 8);
    // Moving away to plain text closes it.
    QMouseEvent away(QEvent::MouseMove, QPoint(2, 2), page.mapToGlobal(QPoint(2, 2)), Qt::NoButton, Qt::NoButton,
        Qt::NoModifier);
    QApplication::sendEvent(&page, &away);
    // HintWindow returns null again once the pointer is over plain text.
    EXPECT_EQ(w.panel().HintWindow(), nullptr);
}

TEST(BandForm, DoubleClickShowsThatPageAlone)
{
    ReadingWindow w;
    w.trigger("ZweiSeitenAction");
    // Slot 1 holds page 2, the right page of the first pair.
    SeiteWidget* right = w.panel().PageAt(1);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->PageNumber(), 2);
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPoint(20, 20), right->mapToGlobal(QPoint(20, 20)), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(right, &twice);
    // The pending double click is handled directly, as in the compact test.
    w.panel().HandlePendingDoubleClick();
    EXPECT_EQ(w.form->PageMode(), PageMode::OnePage);
    EXPECT_EQ(w.form->CurrentPage(), 2);
    // The clicked page becomes the current page and is shown alone.
    EXPECT_EQ(w.shownPages(), std::vector<int>({ 2 }));
}

TEST(BandForm, AVolumeWithoutPagesOrWithDamagedTextStaysCalm)
{
    // Runs once with an empty text file and once with a short damaged one.
    for (const QByteArray& text : { QByteArray(), QByteArray("\x05\x00\x00\x00\xFF\xFF", 6) }) {
        TempSettings temp;
        const std::unique_ptr<AppCore> core = temp.core();
        const QString root = temp.dir.filePath("Leer");
        // The volume has only Data/Text.dki; no other file is written.
        QDir().mkpath(root + "/Data");
        QFile file(root + "/Data/Text.dki");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        Band band(root, &core->globals());
        folianto::testing::ScriptedPrompts prompts;
        BandForm form(core->globals(), prompts);
        form.SetBand(band);
        form.resize(900, 700);
        form.show();
        QApplication::processEvents();
        SeitenpanelFrame& panel = *form.PagePanel();
        // Keys and mode changes run against a volume with no readable pages; afterwards the form
        // must report at most page 1 and no selected text.
        for (int key : { Qt::Key_PageDown, Qt::Key_End, Qt::Key_Up, Qt::Key_Home }) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(panel.FocusedPage(), &press);
        }
        for (const char* mode : { "ZweiSeitenAction", "HalbeSeiteAction", "SeitenVerkleinernAction" })
            form.action(mode)->trigger();
        // grab forces a paint of the panel in the last mode reached.
        panel.grab();
        EXPECT_LE(form.CurrentPage(), 1);
        EXPECT_TRUE(panel.SelectionText().isEmpty());
        form.close();
    }
}

TEST(BandForm, UnmarkedWordsLieOnThePageColour)
{
    ReadingWindow w;
    // No word may paint a white cell on the cream page.
    const QImage shot = w.focused().grab().toImage();
    int white = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x)
            white += shot.pixelColor(x, y) == QColor(Qt::white) ? 1 : 0;
    }
    EXPECT_EQ(white, 0);
}
