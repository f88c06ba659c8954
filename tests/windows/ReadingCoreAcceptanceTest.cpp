// The reading core as the user meets it in a volume window: a page with a
// picture in its normal size, a link to an HTML page of the volume, and in
// that page's window the picture, the register link, the web link, the source
// view, the find dialog and Esc.

#include "app/Shell.h"
#include "authoring/VolumeBuilder.h"
#include "support/ScriptedPrompts.h"
#include "support/TempSettings.h"
#include "volume/Band.h"
#include "windows/BandForm.h"
#include "windows/HTMLForm.h"
#include "windows/HtmlFindDialog.h"
#include "windows/PageCache.h"
#include "windows/SeiteWidget.h"
#include "windows/SeitenpanelFrame.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <gtest/gtest.h>

using namespace folianto;
using folianto::testing::TempSettings;

namespace {

// Volume source for the builder: a picture page, a link to the HTML page, and a register entry for
// Goethe that the HTML page's register link points at.
const char* Source = R"(volume: 9
title: Probeband
group: Personen
image: bild | bild.png | Ein Bild
html: seite.htm | seite.htm
---
= Bilder

Ein Bild der Sammlung:

\picture{bild}{900}{525}

Mehr dazu: \url{seite.htm}{Die Seite}.

= Personen

== Goethe
\entry{Goethe, Johann Wolfgang}
Von Goethe stammt dieser Satz.
)";

const char* Page = "<html><head><title>Die Seite</title></head><body>\n"
                   "<p><img src=\"/wiki_de/images/bild\"></p>\n"
                   "<p>Mehr von <a href=\"file:///reg_Goethe,_Johann_Wolfgang\">Goethe</a>\n"
                   "und im <a href=\"https://example.org/\">Netz</a>.</p>\n"
                   "</body></html>\n";

// Records each address instead of opening it and reports success, so the test can check which URL
// the web link hands on.
struct RecordingShell : Shell
{
    QList<QUrl> opened;
    bool Open(const QUrl& url) override
    {
        opened << url;
        return true;
    }
};

// Returns the screen centre of the first word atom (code 1) whose text equals word; the null point
// means not found, which the callers assert against.
QPoint wordPoint(SeiteWidget& page, const QByteArray& word)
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

// Returns the viewer position of the middle of the first match of text, so the click lands inside
// the link rather than on its edge.
QPoint textPoint(QTextBrowser& viewer, const QString& text)
{
    const QTextCursor found = viewer.document()->find(text);
    QTextCursor middle(viewer.document());
    middle.setPosition((found.selectionStart() + found.selectionEnd()) / 2);
    return viewer.cursorRect(middle).center();
}

}

TEST(ReadingCore, APictureOnThePageAndAnHtmlPageWithItsLinks)
{
    TempSettings temp;
    const std::unique_ptr<AppCore> core = temp.core();
    const QString src = temp.dir.filePath("src");
    QDir().mkpath(src);
    // The picture is 1200 x 700, wider than the 800 pixels the page and the HTML window are
    // expected to show.
    QImage picture(1200, 700, QImage::Format_RGB32);
    picture.fill(Qt::darkRed);
    ASSERT_TRUE(picture.save(src + "/bild.png"));
    QFile page(src + "/seite.htm");
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write(Page);
    page.close();
    QFile source(src + "/band.fvs");
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write(Source);
    source.close();
    const QString volume = temp.dir.filePath("Probeband");
    const authoring::BuildResult built = authoring::BuildVolume(src + "/band.fvs", volume);
    // The builder reports its error text, which is printed when the build fails.
    ASSERT_TRUE(built.ok) << built.error.toStdString();

    folianto::testing::ScriptedPrompts prompts;
    RecordingShell shell;
    // The band is declared before the scope of the form, so the window is destroyed while the
    // volume still exists.
    Band band(volume, &core->globals());
    // Resetting the placement state lets the HTML window's geometry be compared with the initial
    // placement for the temporary work area.
    HtmlPlacement::Reset();
    {
        BandForm form(core->globals(), prompts);
        form.SetShell(&shell);
        form.SetBand(band);
        form.resize(1200, 900);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

        // The page with the picture shows it in the normal size (800 pixels wide), not the thumbnail.
        form.RequestPage(nullptr, 2, false, 0, 0, 2);
        QApplication::processEvents();
        SeiteWidget& shown = *form.PagePanel()->FocusedPage();
        ASSERT_EQ(shown.PageNumber(), 2);
        EXPECT_EQ(form.PagePanel()->Cache().Picture(*shown.Page(), "bild").width(), 800);

        // The link of the page opens the HTML page in its window.
        const QPoint link = wordPoint(shown, "Seite");
        ASSERT_FALSE(link.isNull());
        QTest::mouseClick(&shown, Qt::LeftButton, Qt::NoModifier, link);
        QPointer<HTMLForm> html = form.findChild<HTMLForm*>();
        ASSERT_FALSE(html.isNull());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(html));
        EXPECT_EQ(html->windowTitle(), "Die Seite");
        // Because placement was reset, the first HTML window takes the initial rectangle.
        EXPECT_EQ(html->geometry(), HtmlPlacement::Initial(temp.workArea).rect);
        // The image is looked up as a document resource under the same path the HTML uses, proving
        // the viewer resolved it from the volume.
        const QVariant image = html->Viewer()->document()->resource(QTextDocument::ImageResource,
            QUrl("/wiki_de/images/bild"));
        EXPECT_EQ(image.value<QImage>().width(), 800);

        // The register link shows the keyword's page in the volume window.
        QTest::mouseClick(html->Viewer()->viewport(), Qt::LeftButton, Qt::NoModifier, textPoint(*html->Viewer(), "Goethe"));
        // The register link names the entry with capitals and underscores; the volume window goes
        // to the page of the lower-case keyword.
        EXPECT_EQ(form.CurrentPage(), band.RegisterKeywordPage("goethe, johann wolfgang"));
        EXPECT_GT(form.CurrentPage(), 2);

        // The web link asks first.
        prompts.onceAnswers = { { true, false } };
        QTest::mouseClick(html->Viewer()->viewport(), Qt::LeftButton, Qt::NoModifier, textPoint(*html->Viewer(), "Netz"));
        ASSERT_EQ(prompts.onceQuestions.size(), 1);
        EXPECT_EQ(prompts.onceQuestions[0].address, "https://example.org/");
        EXPECT_EQ(shell.opened, QList<QUrl>({ QUrl("https://example.org/") }));

        // Source view and find.
        html->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(html));
        // Ctrl+Q switches to the source view and, pressed in that view, back to the rendered page.
        QTest::keyClick(html->Viewer(), Qt::Key_Q, Qt::ControlModifier);
        EXPECT_TRUE(html->ShowsSource());
        EXPECT_TRUE(html->SourceView()->toPlainText().contains("file:///reg_Goethe"));
        QTest::keyClick(html->SourceView(), Qt::Key_Q, Qt::ControlModifier);
        EXPECT_FALSE(html->ShowsSource());
        // Starting at the top makes the search find the first "Netz".
        html->Viewer()->moveCursor(QTextCursor::Start);
        // Queued before Ctrl+F so it runs inside the find dialog's modal loop, fills in a
        // lower-case search with case matching off, and accepts.
        QTimer::singleShot(0, [] {
            auto* dialog = qobject_cast<HtmlFindDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->findChild<QLineEdit*>("SuchText")->setText("netz");
            dialog->findChild<QCheckBox*>("GrossKlein")->setChecked(false);
            dialog->accept();
        });
        QTest::keyClick(html->Viewer(), Qt::Key_F, Qt::ControlModifier);
        EXPECT_EQ(html->Viewer()->textCursor().selectedText(), "Netz");

        QTest::keyClick(html->Viewer(), Qt::Key_Escape);
        // Esc closes the window, which deletes itself later; flushing deferred deletes lets the
        // QPointer show it is gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(html.isNull());
        form.close();
    }
}
