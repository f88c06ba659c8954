/*
 * Checks reading behaviour of a volume window and its page cache against a small volume built in a
 * temporary directory. writeVolume writes an info file, five pages of text with the last record
 * truncated, and one picture library; catalogue supplies a single edition row whose flags steer
 * soft breaks, large pictures and the article commands. CoreWindow bundles settings, volume and
 * window, shows pages on request and reads back mark fonts. Mouse events are sent synchronously
 * through send, so each check sees the state right after the event.
 */
#include "authoring/ImageLibraryWriter.h"
#include "authoring/PageTextBuilder.h"
#include "authoring/TextDkiWriter.h"
#include "display/PageLayout.h"
#include "app/Shell.h"
#include "display/PageRenderer.h"
#include "support/EncodedPicture.h"
#include "support/ScriptedPrompts.h"
#include "support/TempSettings.h"
#include "volume/Band.h"
#include "volume/Catalogue.h"
#include "windows/BandForm.h"
#include "windows/PageCache.h"
#include "windows/SeiteWidget.h"
#include "windows/PageLinks.h"
#include "windows/SeitenpanelFrame.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <gtest/gtest.h>

using namespace folianto;
using folianto::authoring::PageTextBuilder;
using folianto::testing::TempSettings;

namespace {

constexpr int Major = 5;

// Page 1: a word hyphenated at a soft line break. Page 2: a block picture.
// Page 3: text before the first book page boundary, book pages 17 and 18.
// Page 4: a reference to book page 18 on page 3. Page 5: a record cut short.
bool writeVolume(const QString& root, int build)
{
    // The old text file is removed first because each window writes the volume again with its own
    // build number.
    QFile::remove(root + "/Data/Text.dki");
    QDir().mkpath(root + "/Data");
    QFile info(root + "/Data/Tessaro.txt");
    if (!info.open(QIODevice::WriteOnly))
        return false;
    // The build number goes into the info file; the soft break test uses 0 to stand for an edition
    // without one.
    info.write("[Default]\r\nCDMajor=" + QByteArray::number(Major) + "\r\nCDSoftwareBuild=" + QByteArray::number(build)
        + "\r\n");
    info.close();

    std::vector<QByteArray> texts;
    PageTextBuilder one;
    // "Hau-" and "ses" are joined across a soft line break, which is what the copy test reads
    // back.
    one.Word("Ein", true).Word("Hau-").Code(21).Code(139).Word("ses", true).Word("Ende").EndOfPage();
    texts.push_back(one.text());
    PageTextBuilder two;
    two.Word("Bild").Code(2).Picture(false, 500, 300, "rose").Word("darunter", true);
    two.CodeText(162, "wa://Rose@Anna@3").Word("Artikel").Code(163).EndOfPage();
    texts.push_back(two.text());
    PageTextBuilder three;
    // The "AB" text and the book page marks 17 and 18 come after the first word, so the top of
    // page 3 has no book page in force.
    three.Word("Vorher", true).CodeText(19, "AB").CodeWord16(15, 17).Word("weiter", true).Word("im", true);
    three.Word("Text").Code(2).CodeWord16(15, 18).Word("Ende").EndOfPage();
    texts.push_back(three.text());
    PageTextBuilder four;
    // A reference to book page 18 on page 3, reached by clicking "Buchseite".
    four.Word("Siehe", true).BookPageReference(0, 18, 3).Word("Buchseite").Code(12).EndOfPage();
    texts.push_back(four.text());
    texts.push_back(PageTextBuilder().Word("Verloren").EndOfPage().text());
    QByteArray file = authoring::WriteTextDki(texts, 4);
    // Dropping three bytes cuts the fifth record short, so page 5 fails to load while pages 1 to 4
    // still load.
    file.chop(3); // the last record no longer fits the file
    if (!authoring::SaveFile(root + "/Data/Text.dki", file))
        return false;

    // The picture is stored at three sizes; with the normal resolution the cache yields 40 x 30,
    // with the largest 400 x 300.
    authoring::PictureSource rose;
    rose.name = "rose";
    rose.page = 2;
    rose.data[0] = folianto::testing::EncodedPicture(4, 3);
    rose.data[1] = folianto::testing::EncodedPicture(40, 30);
    rose.data[4] = folianto::testing::EncodedPicture(400, 300);
    return authoring::WriteImageLibrary(root + "/Images/images.lib", std::span(&rose, 1));
}

// One edition row for the test's major number; early keeps soft breaks and the other two flags
// choose large page pictures and the article commands.
Catalogue catalogue(bool early, bool largePictures, bool encyclopedia = false)
{
    Edition row;
    row.major = Major;
    row.code = "Probe";
    row.keepsSoftBreaks = early;
    row.largePagePictures = largePictures;
    row.encyclopedia = encyclopedia;
    return Catalogue({ row });
}

struct RecordingShell : Shell
{
    QList<QUrl> opened;
    bool Open(const QUrl& url) override
    {
        opened << url;
        return true;
    }
};

// Member order matters: the settings come before the core made from them and the volume before the
// window that shows it.
struct CoreWindow
{
    TempSettings temp;
    std::unique_ptr<AppCore> core = temp.core();
    folianto::testing::ScriptedPrompts prompts;
    Catalogue editions;
    std::unique_ptr<Band> band;
    std::unique_ptr<BandForm> form;

    RecordingShell shell;

    explicit CoreWindow(int build = 312, bool early = false, bool encyclopedia = false)
        : editions(catalogue(early, false, encyclopedia))
    {
        const QString root = temp.dir.filePath("Probe");
        // EXPECT keeps a failed write recorded while the constructor goes on.
        EXPECT_TRUE(writeVolume(root, build));
        band = std::make_unique<Band>(root, &core->globals(), editions);
        form = std::make_unique<BandForm>(core->globals(), prompts);
        form->SetShell(&shell);
        form->SetBand(*band);
        form->resize(1000, 900);
        form->show();
        QApplication::processEvents();
    }
    // The shell is declared after the form and so would be destroyed first; resetting the form
    // here removes the window while its shell and volume still exist.
    ~CoreWindow()
    {
        form->close();
        form.reset();
    }

    SeitenpanelFrame& panel() { return *form->PagePanel(); }
    SeiteWidget& page() { return *panel().FocusedPage(); }
    // Events are processed so the requested page is laid out before the test reads it.
    void show(int page)
    {
        form->RequestPage(nullptr, 2, false, 0, 0, page);
        QApplication::processEvents();
    }
    // The font byte of each book page mark of the shown page.
    std::vector<int> markFonts()
    {
        std::vector<int> fonts;
        const PageLayout* layout = page().Layout();
        for (int atom = 1; layout && atom <= layout->atomCount(); ++atom) {
            // Code 15 atoms are the book page marks written by CodeWord16(15, ...).
            if (page().Page()->model.atom(atom).code == 15)
                fonts.push_back(layout->atom(atom).font);
        }
        return fonts;
    }
};

QPoint centreOfWord(SeiteWidget& page, const QByteArray& word)
{
    const PageLayout* layout = page.Layout();
    for (int atom = 1; layout && atom <= layout->atomCount(); ++atom) {
        if (page.Page()->model.atom(atom).code == 1 && page.Page()->model.atomText(atom) == word) {
            const AtomLayout& a = layout->atom(atom);
            return { (a.screenLeft() + a.screenRight()) / 2, (a.top + a.bottom) / 2 };
        }
    }
    return {};
}

// Only a press carries the button in the held buttons; a release names the button with none held,
// a move neither. Events are delivered at once, not queued.
void send(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
    QMouseEvent event(type, at, widget.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button, buttons,
        Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

}

TEST(PagePictures, PagesShowTheNormalResolutionOrTheLargestForTheirEditions)
{
    // With the first flag set, widths up to 800 keep resolution 2 and 801 switches to 5; the third
    // flag gives 5 even at width 300 without the first.
    EXPECT_EQ(PagePictureResolution(false, 2000, false), 2);
    EXPECT_EQ(PagePictureResolution(true, 800, false), 2);
    EXPECT_EQ(PagePictureResolution(true, 801, false), 5);
    EXPECT_EQ(PagePictureResolution(false, 300, true), 5);

    TempSettings temp;
    const QString root = temp.dir.filePath("Probe");
    ASSERT_TRUE(writeVolume(root, 312));
    // Runs once per large-picture setting of the edition, with no globals and no window.
    for (const bool large : { false, true }) {
        const Catalogue editions = catalogue(false, large);
        Band band(root, nullptr, editions);
        band.LoadInfo();
        band.Open();
        PageCache cache;
        cache.SetBand(&band);
        const auto page = cache.Page(2);
        EXPECT_EQ(cache.Picture(*page, "rose").size(), large ? QSize(400, 300) : QSize(40, 30));
        // A name missing from the library gives a null image, not an error.
        EXPECT_TRUE(cache.Picture(*page, "fehlt").isNull());
        EXPECT_FALSE(page->loadFailed);
        EXPECT_TRUE(cache.Page(5)->loadFailed);
        // Page 6 lies past the five records, so it is empty rather than failed.
        EXPECT_FALSE(cache.Page(6)->loadFailed); // past the end: the empty page, no failure
    }
}

TEST(PagePictures, APageThatFailedToLoadShowsOnlyItsBackground)
{
    CoreWindow w;
    w.show(5);
    ASSERT_EQ(w.page().PageNumber(), 5);
    ASSERT_TRUE(w.page().Page()->loadFailed);
    const QImage shown = w.page().grab().toImage();
    const QRgb background = ToQColor(w.panel().Colours().background).rgb();
    int other = 0;
    // Counts every pixel differing from the panel background; a failed page must draw nothing on
    // it.
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x)
            other += shown.pixel(x, y) != background ? 1 : 0;
    }
    EXPECT_EQ(other, 0);
}

TEST(BookPages, TheHeaderShowsTheBookPageAtThePagesTopWhileThePointerIsElsewhere)
{
    CoreWindow w;
    w.show(3);
    SeitenkopfWidget* header = w.panel().HeaderAt(w.panel().FocusedSlot());
    ASSERT_NE(header, nullptr);
    // The first boundary stands after the first word: at the top no book page is in force.
    EXPECT_EQ(header->Kopf().KonkStr, "");
    // The pointer over "Ende", which stands after the mark for 18, shows that book page with its
    // "AB" text.
    send(w.page(), QEvent::MouseMove, centreOfWord(w.page(), "Ende"));
    EXPECT_EQ(header->Kopf().Sigel, "AB");
    EXPECT_EQ(header->Kopf().KonkStr, "18");
    // A point outside the page returns the header to the page's top, where no book page is in
    // force.
    send(w.page(), QEvent::MouseMove, QPoint(-5, -5));
    EXPECT_EQ(header->Kopf().KonkStr, "");
}

TEST(BookPages, AReferenceEmphasisesItsBookPageOnThePageItLeadsTo)
{
    CoreWindow w;
    w.show(3);
    // Without a reference both marks of page 3 (17 and 18) are hidden.
    EXPECT_EQ(w.markFonts(), std::vector<int>({ MarkFont::Hidden, MarkFont::Hidden }));
    w.show(4);
    const QPoint reference = centreOfWord(w.page(), "Buchseite");
    ASSERT_FALSE(reference.isNull());
    send(w.page(), QEvent::MouseButtonPress, reference);
    send(w.page(), QEvent::MouseButtonRelease, reference);
    QApplication::processEvents();
    EXPECT_EQ(w.form->CurrentPage(), 3);
    // Marks are shown while a book page is emphasised; "|:" for 18 only.
    EXPECT_EQ(w.markFonts(), std::vector<int>({ MarkFont::Shown, MarkFont::Emphasised }));
    // Clearing the marked book page hides the marks again.
    w.panel().SetMarkedBookPage(0, 0);
    EXPECT_EQ(w.markFonts(), std::vector<int>({ MarkFont::Hidden, MarkFont::Hidden }));
}

TEST(CopyText, SoftBreaksJoinAsTheVolumesDataAllow)
{
    struct Case
    {
        const char* name;
        int build;
        bool early;
        const char* expected;
    };
    // Soft breaks are joined unless the edition is early and its data has no build number.
    const std::vector<Case> cases = {
        { "build 312", 312, false, "Ein Hauses Ende\r\n" },
        { "early edition without build", 0, true, "Ein Hau-\r\nses Ende\r\n" },
        { "early edition with build", 312, true, "Ein Hauses Ende\r\n" },
    };
    for (const Case& c : cases) {
        // Each case gets its own window because the build number is written into the volume.
        CoreWindow w(c.build, c.early);
        w.show(1);
        w.page().SelectAll();
        // The selected text uses CRLF line ends; only its start is compared.
        EXPECT_TRUE(w.panel().SelectionText().startsWith(QString::fromLatin1(c.expected))) << c.name;
    }
}

TEST(OnlineArticle, TheArticleCommandsOpenTheAddressOfTheNextArticle)
{
    // Without the article flag the article commands are hidden.
    CoreWindow plain;
    EXPECT_FALSE(plain.form->action("WikipediaArtikelAction")->isVisible());

    CoreWindow w(312, false, true);
    QAction* discussion = w.form->action("WikipediaDiskussionAction");
    ASSERT_TRUE(discussion->isVisible());
    ASSERT_TRUE(discussion->isEnabled());
    w.prompts.onceAnswers = { { true, false } };
    // Page 1 holds no article, so the command looks ahead to the one on page 2, asks once and
    // opens its address.
    discussion->trigger(); // from page 1: the article of page 2
    ASSERT_EQ(w.shell.opened.size(), 1);
    EXPECT_EQ(w.shell.opened[0], QUrl(WikipediaAddress("Rose", 1)));
    ASSERT_EQ(w.prompts.onceQuestions.size(), 1);
    // From page 3 on no page holds an article: nothing happens.
    w.show(3);
    w.form->action("WikipediaArtikelAction")->trigger();
    EXPECT_EQ(w.shell.opened.size(), 1);
    EXPECT_EQ(w.prompts.onceQuestions.size(), 1);
}
