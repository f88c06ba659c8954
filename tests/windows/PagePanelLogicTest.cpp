#include "volume/VolumeFolder.h"
#include "windows/CopyPages.h"
#include "windows/PageLinks.h"
#include "windows/PagePanelLayout.h"
#include "windows/PageSlots.h"
#include "windows/PaneRow.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <set>

using namespace folianto;

namespace {

struct LayoutCase
{
    const char* name;
    PanelLayoutInput input;
    bool hidden;
    int rows;
    int columns;
    QSize page;
    QSize panel;
    std::vector<QPoint> pages;
    QRect trackbar;
};

PanelLayoutInput In(int mode, int width, int height, int trackbar = TrackbarPos::None, int rows = 1,
    int requested = 1, int previous = -1, bool lower = false)
{
    PanelLayoutInput input;
    input.mode = mode;
    input.previousMode = previous;
    input.availableWidth = width;
    input.availableHeight = height;
    input.trackbarPos = trackbar;
    input.rows = rows;
    input.requestedRows = requested;
    input.lowerHalf = lower;
    return input;
}

}

// Numbers worked out by hand: a page sized to height h is round(h / 1463 * 1000)
// wide; slots lie 8 pixels apart, each below its 19-pixel header.
TEST(PanelLayout, ModesByHand)
{
    const LayoutCase cases[] = {
        // One page: fitted to (800 - 2) - 19 - 2 = 777, 531 wide; 1000 - 240 leaves room, panel 547.
        { "one page", In(PageMode::OnePage, 1000, 800), false, 1, 1, { 531, 777 }, { 547, 800 }, { { 8, 21 } }, {} },
        // Two pages do not fit next to the reserve: narrowed to (1000 - 8) / 2 - 8 = 488 wide,
        // centred vertically: (800 - 735 - 2) / 2 = 31.
        { "two pages", In(PageMode::TwoPages, 1000, 800), false, 1, 2, { 488, 714 }, { 1000, 800 },
            { { 8, 52 }, { 504, 52 } }, {} },
        // One more row, trackbar right: pages of (798 / 2) - 21 = 378, two columns in 974 - 240.
        { "more rows", In(PageMode::MoreRows, 1000, 800, TrackbarPos::Right), false, 2, 2, { 258, 378 },
            { 566, 800 }, { { 8, 21 }, { 274, 21 }, { 8, 420 }, { 274, 420 } }, { 540, 0, 26, 800 } },
        // Fewer rows from three: two remain.
        { "fewer rows", In(PageMode::FewerRows, 1000, 800, TrackbarPos::None, 3, 3), false, 2, 2, { 258, 378 },
            { 540, 800 }, { { 8, 21 }, { 274, 21 }, { 8, 420 }, { 274, 420 } }, {} },
        // Keep width: no reserve, four columns in 1200, the block centred: (1200 - 1064 - 8) / 2 = 64.
        { "keep width", In(PageMode::KeepWidth, 1200, 800, TrackbarPos::None, 2, 2), false, 2, 4, { 258, 378 },
            { 1200, 800 }, { { 72, 21 }, { 338, 21 }, { 604, 21 }, { 870, 21 }, { 72, 420 }, { 338, 420 }, { 604, 420 },
                               { 870, 420 } }, {} },
        // Compact: the panel is the page plus its frame.
        { "compact", In(PageMode::Compact, 600, 800, TrackbarPos::Hidden), false, 1, 1, { 531, 777 }, { 547, 800 },
            { { 8, 21 } }, {} },
        // Half page: laid out for twice the height; upper half at the top.
        { "half page, upper", In(PageMode::HalfPage, 1000, 400, TrackbarPos::None, 1, 1, PageMode::OnePage, true),
            false, 1, 1, { 531, 777 }, { 547, 400 }, { { 8, 21 } }, {} },
        // Lower half: moved up by 400 - 777 - 19 = -396.
        { "half page, lower", In(PageMode::HalfPage, 1000, 400, TrackbarPos::None, 1, 1, PageMode::HalfPage, true),
            false, 1, 1, { 531, 777 }, { 547, 400 }, { { 8, -375 } }, {} },
        // Trackbar left shifts the pages; trackbar at the bottom sits 30 pixels above the lower edge.
        { "trackbar left", In(PageMode::OnePage, 1000, 800, TrackbarPos::Left), false, 1, 1, { 531, 777 },
            { 573, 800 }, { { 34, 21 } }, { 0, 0, 26, 800 } },
        { "trackbar top", In(PageMode::OnePage, 1000, 830, TrackbarPos::Top), false, 1, 1, { 531, 777 },
            { 547, 830 }, { { 8, 49 } }, { 0, 0, 547, 26 } },
        // Too little height: no page.
        { "99 pixels", In(PageMode::OnePage, 1000, 99), true, 1, 1, {}, { 1000, 99 }, {}, {} },
        { "100 pixels", In(PageMode::OnePage, 1000, 100), false, 1, 1, { 53, 77 }, { 69, 100 }, { { 8, 21 } }, {} },
        { "99 after the trackbar", In(PageMode::OnePage, 1000, 129, TrackbarPos::Bottom), true, 1, 1, {}, { 1000, 129 },
            {}, {} },
        { "100 after the trackbar", In(PageMode::OnePage, 1000, 130, TrackbarPos::Bottom), false, 1, 1, { 53, 77 },
            { 69, 130 }, { { 8, 21 } }, { 0, 100, 69, 26 } },
        // Narrowing to no width at all hides the pages instead of sizing them negative.
        { "no width", In(PageMode::TwoPages, 20, 800), true, 1, 2, {}, { 20, 800 }, {}, {} },
        { "no width beside trackbar", In(PageMode::OnePage, 26, 800, TrackbarPos::Left), true, 1, 1, {}, { 26, 800 }, {},
            {} },
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PanelLayout layout = ComputePanelLayout(c.input);
        EXPECT_FALSE(layout.panelHidden);
        EXPECT_EQ(layout.pagesHidden, c.hidden);
        EXPECT_EQ(layout.rows, c.rows);
        if (!c.hidden) {
            EXPECT_EQ(layout.columns, c.columns);
            EXPECT_EQ(layout.page, c.page);
        }
        EXPECT_EQ(layout.panel, c.panel);
        EXPECT_EQ(layout.pages, c.pages);
        EXPECT_EQ(layout.trackbar, c.trackbar);
    }
}

TEST(PanelLayout, NoPageHidesThePanelAndRowsShrinkUntilTheyFit)
{
    EXPECT_TRUE(ComputePanelLayout(In(PageMode::NoPage, 1000, 800)).panelHidden);

    // Four rows of 350 / 4 = 87 pixels do not fit; three of 116 do.
    const PanelLayout rows = ComputePanelLayout(In(PageMode::MoreRows, 1000, 350, TrackbarPos::None, 3, 3));
    EXPECT_EQ(rows.rows, 3);
    EXPECT_EQ(rows.requestedRows, 4);
    // Keep width remembers the requested rows and takes them back when room returns.
    EXPECT_EQ(ComputePanelLayout(In(PageMode::KeepWidth, 1000, 800, TrackbarPos::None, 3, 4)).rows, 4);
    // Half page entered from another mode starts on the upper half.
    EXPECT_FALSE(ComputePanelLayout(In(PageMode::HalfPage, 1000, 400, TrackbarPos::None, 1, 1, 4, true)).lowerHalf);
    // Headers lie directly above their pages.
    const PanelLayout two = ComputePanelLayout(In(PageMode::TwoPages, 1000, 800));
    EXPECT_EQ(two.headerRect(1), QRect(504, 33, 488, 19));
}

// The page panel takes the width its pages need and stands at the right; the
// left pane gets the rest of the row (the row is the window without the
// quick-select bar, 930 pixels high; trackbar at the right).
TEST(PanelLayout, TheLeftPaneTakesWhatThePagesLeave)
{
    struct Case
    {
        const char* name;
        int mode;
        int rowWidth;
        int panelWidth; // 0: no page panel
        int leftWidth;  // 0: no left pane
    };
    const Case cases[] = {
        // Pages of (930 - 2) - 19 - 2 = 907 pixels are 620 wide: N = 636, plus the trackbar.
        { "one page, wide", PageMode::OnePage, 1556, 662, 1556 - 5 - 662 },
        { "one page, narrow", PageMode::OnePage, 956, 662, 956 - 5 - 662 },
        // Two pages need (620 + 8) * 2 + 8 = 1264 beside the reserve of 240.
        { "two pages, wide", PageMode::TwoPages, 1556, 1290, 1556 - 5 - 1290 },
        // Not in 1275 - 26 - 240: narrowed to the whole row, no left pane.
        { "two pages, narrowed", PageMode::TwoPages, 1280, 1275, 0 },
        // They fit 1469 but not beside the reserve: they keep their size, and the
        // left pane gets what they leave instead of empty margins around them.
        { "two pages, beside a narrow left pane", PageMode::TwoPages, 1500, 1290, 1500 - 5 - 1290 },
        // Twice the height: 1837 pixels high, 1256 wide, N = 1272.
        { "half page", PageMode::HalfPage, 1556, 1298, 1556 - 5 - 1298 },
        { "no page", PageMode::NoPage, 1556, 0, 1556 },
        { "no page, narrow", PageMode::NoPage, 700, 0, 700 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PanelLayout layout = ComputePanelLayout(In(c.mode, c.rowWidth - SplitterWidth, 930, TrackbarPos::Right));
        PaneInput input;
        input.rowWidth = c.rowWidth;
        input.rowHeight = 930;
        input.pageWidth = layout.panel.width();
        input.pageShown = !layout.panelHidden;
        const PaneGeometry panes = PlacePanes(input);
        EXPECT_EQ(panes.pageHost.width(), c.panelWidth);
        EXPECT_EQ(panes.left.width(), c.leftWidth);
        if (c.panelWidth > 0) {
            EXPECT_EQ(panes.pageHost.right(), c.rowWidth - 1) << "the pages stand at the right";
            EXPECT_EQ(panes.splitter.right() + 1, panes.pageHost.left());
        } else {
            EXPECT_TRUE(panes.splitter.isEmpty());
        }
        if (c.leftWidth > 0) {
            EXPECT_EQ(panes.left.right() + 1, panes.splitter.isEmpty() ? c.rowWidth : panes.splitter.left());
        }
        if (c.mode == PageMode::OnePage) {
            EXPECT_GE(panes.left.width(), PanelLayout::Reserve - PanelLayout::TrackbarThickness - SplitterWidth);
        }
    }

    // Compact: the page from the left edge; a left pane shown lies in front of it.
    PaneInput compact;
    compact.rowWidth = 700;
    compact.rowHeight = 930;
    compact.pageWidth = 547;
    compact.compact = true;
    compact.leftShown = false;
    EXPECT_EQ(PlacePanes(compact).pageHost, QRect(0, 0, 547, 930));
    EXPECT_TRUE(PlacePanes(compact).left.isEmpty());
    compact.leftShown = true;
    EXPECT_EQ(PlacePanes(compact).left, QRect(0, 0, 700, 930));
}

TEST(PanelLayout, TrackbarPageSizeAndClickRule)
{
    EXPECT_EQ(TrackbarPageSize(1, 1000, 400), 2);
    EXPECT_EQ(TrackbarPageSize(1, 100, 400), 1);
    EXPECT_EQ(TrackbarPageSize(5, 5, 100), 1);
    // A trackbar without length (hidden, not laid out yet) never divides by zero.
    EXPECT_EQ(TrackbarPageSize(1, 1000, 0), 1);
    EXPECT_EQ(TrackbarPageSize(1, 1000, -26), 1);

    EXPECT_TRUE(IsClick({ 10, 10 }, { 10, 10 }));
    EXPECT_TRUE(IsClick({ 10, 10 }, { 12, 8 }));
    EXPECT_FALSE(IsClick({ 10, 10 }, { 13, 10 }));
    EXPECT_FALSE(IsClick({ 10, 10 }, { 10, 7 }));
}

namespace {

// Selected pages from a set, answering as the volume does (the start page when too few exist).
SelectedPages FromSet(std::set<int> pages)
{
    auto shared = std::make_shared<std::set<int>>(std::move(pages));
    SelectedPages selection;
    selection.next = [shared](int start, int n) {
        auto it = shared->upper_bound(start);
        for (; it != shared->end(); ++it) {
            if (--n == 0)
                return *it;
        }
        return start;
    };
    selection.previous = [shared](int start, int n) {
        auto it = std::make_reverse_iterator(shared->lower_bound(start));
        for (; it != shared->rend(); ++it) {
            if (--n == 0)
                return *it;
        }
        return start;
    };
    selection.last = [shared] { return *shared->rbegin(); };
    return selection;
}

std::set<int> Range(int first, int last)
{
    std::set<int> pages;
    for (int p = first; p <= last; ++p)
        pages.insert(p);
    return pages;
}

}

TEST(PageSlots, AssignmentAtTheEndsOfTheSelection)
{
    const SelectedPages all = FromSet(Range(1, 100));
    struct Case
    {
        const char* name;
        int slotCount, focused, current;
        int expectFocused;
        std::vector<int> pages;
    };
    const Case cases[] = {
        { "two pages on the last page", 2, 0, 100, 1, { 99, 100 } },
        { "two pages on page 1", 2, 1, 1, 0, { 1, 2 } },
        { "two pages in the middle keep the focus", 2, 1, 50, 1, { 49, 50 } },
        { "focus beyond the slots is limited", 2, 7, 50, 1, { 49, 50 } },
        { "four slots near the end", 4, 0, 99, 3, { 96, 97, 98, 99 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SlotAssignment a = AssignPages(c.slotCount, c.focused, c.current, all);
        EXPECT_EQ(a.focused, c.expectFocused);
        EXPECT_EQ(a.pages, c.pages);
    }
    // A selection of pages 10..12 in four slots: the fourth slot stays empty.
    const SlotAssignment few = AssignPages(4, 0, 10, FromSet(Range(10, 12)));
    EXPECT_EQ(few.pages, std::vector<int>({ 10, 11, 12, 0 }));
    // Gaps in the selection are skipped.
    const SlotAssignment gaps = AssignPages(3, 1, 20, FromSet({ 3, 20, 41, 42 }));
    EXPECT_EQ(gaps.pages, std::vector<int>({ 3, 20, 41 }));
}

TEST(PageSlots, HalfPageSteps)
{
    const SelectedPages pages = FromSet(Range(1, 5));
    struct Case
    {
        const char* name;
        int current;
        bool lower;
        int steps;
        bool forward;
        int request;
        bool lowerAfter;
    };
    const Case cases[] = {
        { "down on the upper half shows the lower half", 2, false, 1, true, 0, true },
        { "down on the lower half shows the next page's upper half", 2, true, 1, true, 3, false },
        { "down by two still moves one page", 2, true, 2, true, 3, false },
        { "down on the last page stays on its lower half", 5, false, 1, true, 0, true },
        { "up on the upper half shows the page before's lower half", 3, false, 1, false, 2, true },
        { "up by two on the upper half", 3, false, 2, false, 1, true },
        { "up on the lower half shows the upper half", 3, true, 1, false, 0, false },
        { "up on page 1 shows its upper half", 1, true, 1, false, 0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HalfPageStep step = StepHalfPage(c.current, c.lower, c.steps, c.forward, pages);
        EXPECT_EQ(step.request, c.request);
        EXPECT_EQ(step.lowerHalf, c.lowerAfter);
    }
    // Up from the first selected page that is not page 1: no page before it is selected.
    const HalfPageStep first = StepHalfPage(10, false, 1, false, FromSet(Range(10, 12)));
    EXPECT_EQ(first.request, 0);
    EXPECT_FALSE(first.lowerHalf);
}

TEST(PageLinks, FileLinksByName)
{
    QTemporaryDir dir;
    const QString root = dir.filePath("Band");
    for (const char* file : { "Images/Bild.jpg", "Tables/Tab.txt", "Wavs/Lied.mp3" }) {
        QDir().mkpath(QFileInfo(root + "/" + file).absolutePath());
        QFile f(root + "/" + file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QFile outside(dir.filePath("geheim.jpg"));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    const VolumeFolder volume(root);

    const FileLinkTarget picture = ClassifyFileLink(volume, "BILD.JPG");
    EXPECT_EQ(picture.kind, FileLinkTarget::Kind::Picture);
    EXPECT_EQ(picture.path, root + "/Images/Bild.jpg");
    EXPECT_EQ(ClassifyFileLink(volume, "Tab.txt").path, root + "/Tables/Tab.txt");
    EXPECT_EQ(ClassifyFileLink(volume, "Lied.mp3").kind, FileLinkTarget::Kind::Sound);

    // Names from the volume never reach outside its folders.
    for (const char* name : { "../../geheim.jpg", "..\\..\\geheim.jpg", "/etc/passwd.t", "..", "Images/../../geheim.jpg" }) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(ClassifyFileLink(volume, name).path.isEmpty());
    }

    // ".wav" is cut only as the extension.
    EXPECT_EQ(ClassifyFileLink(volume, "Sound.wav").lookupName, QByteArray("Sound"));
    EXPECT_EQ(ClassifyFileLink(volume, "Sound.WAV").lookupName, QByteArray("Sound"));
    EXPECT_EQ(ClassifyFileLink(volume, "a.wavelet").lookupName, QByteArray("a.wavelet"));
    EXPECT_EQ(ClassifyFileLink(volume, "Artikel").lookupName, QByteArray("Artikel"));
}

TEST(PageLinks, GreekHintUnitsAndWrapping)
{
    // Every character 10 pixels wide, "i" 4.
    const HintMeasure measure = [](QByteArrayView text) {
        int w = 0;
        for (char c : text)
            w += c == 'i' ? 4 : 10;
        return w;
    };
    const std::vector<HintUnit> units = SplitHintUnits("a^/ib");
    ASSERT_EQ(units.size(), 3u);
    EXPECT_EQ(units[1].first, QByteArray("/"));
    EXPECT_EQ(units[1].second, QByteArray("i"));
    // A "^" at the very end, or with one character after it, reads nothing past the text.
    EXPECT_EQ(SplitHintUnits("ab^").size(), 2u);
    const std::vector<HintUnit> shortAccent = SplitHintUnits("ab^x");
    ASSERT_EQ(shortAccent.size(), 3u);
    EXPECT_EQ(shortAccent[2].first, QByteArray("x"));
    EXPECT_TRUE(shortAccent[2].second.isEmpty());

    // The accent counts as the wider of its two characters.
    const std::vector<HintLine> one = WrapHint("a^/ib", 500, measure);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].width, 30);
    // Wrapped at blanks; a word too long for the width stands alone.
    const std::vector<HintLine> lines = WrapHint("aaa bbb ccccccccccccccccccccc dd", 80, measure);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].width, 70);
    EXPECT_EQ(lines[1].width, 210);
    EXPECT_EQ(lines[2].width, 20);

    EXPECT_EQ(HintWrapWidth(100), 200);
    EXPECT_EQ(HintWrapWidth(600), 532);
    const QRect work(0, 0, 1000, 800);
    EXPECT_EQ(HintPosition({ 100, 100 }, { 200, 50 }, work), QPoint(100, 100));
    EXPECT_EQ(HintPosition({ 900, 760 }, { 200, 50 }, work), QPoint(789, 739));
    EXPECT_EQ(PreviewPosition({ 100, 100 }, { 200, 50 }, work), QPoint(116, 116));
    EXPECT_EQ(PreviewPosition({ 950, 790 }, { 200, 50 }, work), QPoint(800, 750));
}

TEST(PageLinks, WikipediaSourcePage)
{
    const QString opening = "<p>Folgende Autoren haben daran mitgearbeitet: ";
    const QString plain = WikipediaSourcePage("Titel@...@0");
    EXPECT_TRUE(plain.contains(opening + "....</p>")) << plain.toStdString();
    const QString anonymous = WikipediaSourcePage("Titel@5");
    EXPECT_TRUE(anonymous.contains(opening + "5 anonyme Internetnutzer.</p>")) << anonymous.toStdString();
    const QString both = WikipediaSourcePage("Titel@Anna@3");
    EXPECT_TRUE(both.contains(">Anna</a>, sowie 3 anonyme Internetnutzer.")) << both.toStdString();

    // A title from the volume cannot add markup nor leave its address.
    const QString hostile = WikipediaSourcePage("<script>x</script>\"&b=c@0");
    EXPECT_FALSE(hostile.contains("<script>"));
    EXPECT_TRUE(hostile.contains("<strong>&lt;script&gt;x&lt;/script&gt;&quot;&amp;b=c</strong>"));
    EXPECT_TRUE(hostile.contains("/wiki/%3Cscript%3Ex%3C%2Fscript%3E%22%26b%3Dc\""));
    EXPECT_EQ(WikipediaAddress("A&B", 2), "https://de.wikipedia.org/w/wiki.phtml?title=A%26B&action=edit");
}

TEST(CopyPages, RunOnWordsJoinAcrossPages)
{
    // Three pages; the first ends in a word running on to the second.
    const QStringList joined = JoinPageLines({ { "Erste Zeile", "ein Wort+++" }, { "fortgesetzt hier", "Ende zwei" },
        { "Seite drei+++" } });
    EXPECT_EQ(joined, QStringList({ "Erste Zeile", "ein Wortfortgesetzt hier", "Ende zwei", "Seite drei" }));
    // An empty page between keeps the mark for the page after it.
    EXPECT_EQ(JoinPageLines({ { "a+++" }, {}, { "b" } }), QStringList({ "ab" }));
    EXPECT_EQ(MaxCopyPages(500, 1), 100);
    EXPECT_EQ(MaxCopyPages(500, 450), 51);
    EXPECT_EQ(MaxCopyPages(10, 10), 1);
}
