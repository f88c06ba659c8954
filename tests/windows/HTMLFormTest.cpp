/*
 * Tests for the window that shows a volume's HTML pages. HtmlVolume builds a temporary volume with
 * a loose page, a packed store written by WriteHtmlStore and pictures inside and outside the Html
 * folder. ShowHtml opens an HTMLForm with services that only record which pictures, register words
 * and web addresses were asked for. The tests check that pages are looked up in the file before
 * the store, how windows are titled and placed, where links and pictures are routed, and the find,
 * copy, source and Escape actions. Each test first calls HtmlPlacement::Reset, because the
 * placement a closed window leaves behind carries over to the next window. Forms are deleted later
 * through deleteLater, so the tests flush deferred deletes before checking that a form is gone.
 */
#include "authoring/HtmlStoreWriter.h"
#include "support/EncodedPicture.h"
#include "volume/Band.h"
#include "windows/HTMLForm.h"
#include "windows/HtmlFindDialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPixmap>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <gtest/gtest.h>

using namespace folianto;

namespace {

void put(const QString& path, const QByteArray& bytes)
{
    // The paths name subfolders such as "Html/", which do not exist yet in a fresh temporary
    // folder.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // An ASSERT inside a void helper only leaves put; the caller keeps running, and the test still
    // counts as failed.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A volume with HTML pages: "seite.htm" both as a file and packed (the file
// wins), "gepackt.htm" only packed, a picture beside the pages and one
// outside the folder.
struct HtmlVolume
{
    // Members are destroyed in reverse order, so the folder is removed only after band, the lists
    // and owner are gone.
    QTemporaryDir dir;
    std::unique_ptr<Band> band;
    QStringList webLinks;
    QList<QByteArray> registerWords;
    QList<QByteArray> pictures;
    // Parent of every form shown; as the last member it is destroyed first, and with it any form
    // still open, while band and the service lists still exist.
    QWidget owner;

    HtmlVolume()
    {
        // The loose page has its own title. The store below packs a page of the same name with a
        // different title, so the window title shows which of the two was read.
        put(dir.filePath("Html/seite.htm"), "<html><head><title>Aus der Datei</title></head><body>"
                                           "<p>Gr\xFC\xDF" "e</p></body></html>");
        // Sizes 7x5 and 9x9 are checked by the picture test; "geheim.png" lies outside the Html
        // folder and must never be reached from a page.
        put(dir.filePath("Html/bild.png"), folianto::testing::EncodedPicture(7, 5));
        put(dir.filePath("geheim.png"), folianto::testing::EncodedPicture(9, 9));
        const std::vector<authoring::HtmlPage> packed = {
            { "seite.htm", "<title>Gepackt</title>" },
            { "gepackt.htm", "<p>Nur <b>gepackt</b></p>" },
        };
        // The store goes into the same Html folder as the loose files.
        EXPECT_TRUE(authoring::WriteHtmlStore(dir.filePath("Html"), packed));
        band = std::make_unique<Band>(dir.path());
        // The band is opened before any show call, which needs its HtmlFolder.
        band->Open();
    }

    HtmlServices services()
    {
        HtmlServices s;
        // Records every name asked for; only "Rose.png" gets bytes (an 11x6 BMP) and returns true,
        // all others return false.
        s.image = [this](const QByteArray& name, QByteArray& stream) {
            pictures << name;
            if (name != "Rose.png")
                return false;
            stream = folianto::testing::EncodedPicture(11, 6, "BMP");
            return true;
        };
        // Records each register word and reports it as found.
        s.registerLink = [this](const QByteArray& word) {
            registerWords << word;
            return true;
        };
        // Web addresses are only recorded, so nothing leaves the test.
        s.webLink = [this](const QString& address) { webLinks << address; };
        return s;
    }

    HTMLForm* show(const QString& html, const QString& page)
    {
        // A fresh set of services for each window; the lambdas capture this, so the volume must
        // outlive every form it shows.
        return ShowHtml(&owner, band.get(), band->HtmlFolder(), services(), html, page);
    }
};

// The centre of the first occurrence of a text in the viewer, in viewport coordinates.
QPoint textPoint(QTextBrowser& viewer, const QString& text)
{
    // A cursor that selects the first match, or a null cursor when the text is missing.
    const QTextCursor found = viewer.document()->find(text);
    if (found.isNull())
        return {};
    QTextCursor middle(viewer.document());
    // The midpoint of the match, for example 10 for a match from 8 to 12, keeps the click away
    // from the neighbouring text.
    middle.setPosition((found.selectionStart() + found.selectionEnd()) / 2);
    return viewer.cursorRect(middle).center();
}

}

TEST(HTMLForm, PagesComeFromTheFileThenTheStoreAndAreTitled)
{
    HtmlPlacement::Reset();
    HtmlVolume v;
    struct Case
    {
        QString html;
        QString page;
        QString title;
        QString text;
    };
    // The title is the page's own title, else the page name. A missing page or one outside the
    // folder shows no text. Given HTML is shown as it is, and with an empty page name its own
    // title names the window.
    const std::vector<Case> cases = {
        { QString(), "seite.htm", "Aus der Datei", QString::fromUtf8("Grüße") },
        { QString(), "gepackt.htm", "gepackt.htm", "Nur gepackt" },
        { QString(), "fehlt.htm", "fehlt.htm", "" },
        { QString(), "../geheim.png", "../geheim.png", "" },
        { "<p>Ohne Titel</p>", "quelle", "quelle", "Ohne Titel" },
        { "<title>Quelle</title><p>Text</p>", "", "Quelle", "Text" },
    };
    for (const Case& c : cases) {
        QPointer<HTMLForm> form = v.show(c.html, c.page);
        // QPointer stays null if no window was made, so the checks below never touch a dangling
        // form.
        ASSERT_NE(form, nullptr) << c.page.toStdString();
        EXPECT_EQ(form->windowTitle(), c.title) << c.page.toStdString();
        EXPECT_EQ(form->Viewer()->toPlainText().trimmed(), c.text) << c.page.toStdString();
        EXPECT_EQ(form->parentWidget(), &v.owner);
        form->close();
        // Runs the pending deleteLater, after which the QPointer must be null, which proves close
        // deletes the window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(form.isNull());
    }
}

TEST(HTMLForm, WindowsOpenWhereTheLastOneClosed)
{
    HtmlPlacement::Reset();
    // Three quarters of the screen, centred: 1600x1000 gives 1200x750 at (1600-1200)/2 = 200 and
    // (1000-750)/2 = 125.
    const HtmlPlacement initial = HtmlPlacement::Initial(QRect(0, 0, 1600, 1000));
    EXPECT_EQ(initial.rect, QRect(200, 125, 1200, 750));
    EXPECT_FALSE(initial.maximized);
    // The screen's origin is added: 800x600 at (100,40) gives 600x450 at 100+100 = 200 and 40+75 =
    // 115.
    EXPECT_EQ(HtmlPlacement::Initial(QRect(100, 40, 800, 600)).rect, QRect(200, 115, 600, 450));

    HtmlVolume v;
    HTMLForm* first = v.show("<p>eins</p>", "eins");
    EXPECT_EQ(first->geometry(), HtmlPlacement::Current().rect);
    first->setGeometry(QRect(50, 60, 500, 400));
    first->close();
    // Closing stores the window's last geometry as the shared placement, and the next window opens
    // there.
    EXPECT_EQ(HtmlPlacement::Current().rect, QRect(50, 60, 500, 400));
    HTMLForm* second = v.show("<p>zwei</p>", "zwei");
    EXPECT_EQ(second->geometry(), QRect(50, 60, 500, 400));
    second->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(HTMLForm, LinksGoToTheShellTheRegisterOrTheNextPage)
{
    HtmlPlacement::Reset();
    HtmlVolume v;
    HTMLForm* form = v.show(QStringLiteral("<title>Links</title>"
                                           "<p><a href=\"https://example.org/\">Netz</a> "
                                           "<a href=\"ftp://ftp.example.org/\">Ftp</a> "
                                           "<a href=\"mailto:leser@example.org\">Post</a> "
                                           "<a href=\"file:///reg_Anna_Maria%20Mustermann\">Anna</a> "
                                           "<a href=\"file:///reg_a%zzb\">Kaputt</a> "
                                           "<a href=\"gepackt.htm\">Weiter</a></p>"),
        "links");
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    // Clicks on the links as the viewer delivers them.
    for (const char* text : { "Netz", "Ftp", "Post", "Anna", "Kaputt" }) {
        // Clicked through the viewport so the links reach the form the way the viewer reports
        // them.
        const QPoint at = textPoint(*form->Viewer(), QString::fromLatin1(text));
        ASSERT_FALSE(at.isNull()) << text;
        QTest::mouseClick(form->Viewer()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    // https, ftp and mailto all go to webLink, in the order they were clicked.
    EXPECT_EQ(v.webLinks, QStringList({ "https://example.org/", "ftp://ftp.example.org/", "mailto:leser@example.org" }));
    EXPECT_EQ(v.registerWords, QList<QByteArray>({ "anna maria mustermann", "a b" }));

    // Other links: pages beside this one, never outside the folder or other kinds of address.
    form->FollowLink("javascript:alert(1)");
    form->FollowLink("../geheim.png");
    // Neither of the two links above changed the page, so the title is still the original one.
    EXPECT_EQ(form->windowTitle(), "Links");
    QTest::mouseClick(form->Viewer()->viewport(), Qt::LeftButton, Qt::NoModifier, textPoint(*form->Viewer(), "Weiter"));
    // A relative link loads the packed page, and SourceText gives the stored HTML unchanged.
    EXPECT_EQ(form->Viewer()->toPlainText().trimmed(), "Nur gepackt");
    EXPECT_EQ(form->SourceText(), "<p>Nur <b>gepackt</b></p>");
    form->FollowLink("seite.htm#unten");
    // The fragment is dropped when the page is looked up, and the loose file wins over the store,
    // hence its title.
    EXPECT_EQ(form->windowTitle(), "Aus der Datei");
    form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(HTMLForm, PicturesComeFromTheLibraryOrFromBesideThePage)
{
    HtmlPlacement::Reset();
    HtmlVolume v;
    HTMLForm* form = v.show(QStringLiteral("<p><img src=\"/wiki_de/images/Rose.png\"> <img src=\"/WIKI_DE/images/fehlt\">"
                                           " <img src=\"bild.png\"> <img src=\"../geheim.png\">"
                                           " <img src=\"http://example.org/x.png\"></p>"),
        "bilder");
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    QTextDocument& document = *form->Viewer()->document();
    // The viewer keeps what it was given as it likes: a picture, or the file's bytes.
    auto image = [&document](const char* reference) {
        const QVariant resource = document.resource(QTextDocument::ImageResource, QUrl(QString::fromLatin1(reference)));
        if (resource.canConvert<QImage>() && !resource.value<QImage>().isNull())
            return resource.value<QImage>();
        if (resource.canConvert<QPixmap>() && !resource.value<QPixmap>().isNull())
            return resource.value<QPixmap>().toImage();
        return QImage::fromData(resource.toByteArray());
    };
    // Only the two "/wiki_de/images/" references reach the service, matched without regard to case
    // and with the prefix dropped; the others are never asked for.
    EXPECT_EQ(v.pictures, QList<QByteArray>({ "Rose.png", "fehlt" }));
    EXPECT_EQ(image("/wiki_de/images/Rose.png").size(), QSize(11, 6));
    EXPECT_TRUE(image("/WIKI_DE/images/fehlt").isNull());
    // Found beside the page in the Html folder, without the service.
    EXPECT_EQ(image("bild.png").size(), QSize(7, 5));
    EXPECT_TRUE(image("../geheim.png").isNull());
    EXPECT_TRUE(image("http://example.org/x.png").isNull());
    form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(HTMLForm, CopyFindSourceAndEscape)
{
    HtmlPlacement::Reset();
    HtmlVolume v;
    QPointer<HTMLForm> form = v.show(QStringLiteral("<title>Suche</title><p>Ein Haus, ein haus, ein HAUS.</p>"), "suche");
    ASSERT_NE(form, nullptr);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    EXPECT_EQ(form->KopierenAction()->text(), "Kopieren");
    EXPECT_EQ(form->KopierenAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
    EXPECT_EQ(form->SuchenAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    EXPECT_EQ(form->QuelltextAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    // The two actions are added to both views, so their shortcuts work whether the page or its
    // source is in front.
    EXPECT_TRUE(form->Viewer()->actions().contains(form->QuelltextAction()));
    EXPECT_TRUE(form->SourceView()->actions().contains(form->SuchenAction()));

    // "Suchen": the dialog asks, the viewer finds from where it stands, with case when asked.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<HtmlFindDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QLineEdit*>("SuchText")->setText("HAUS");
        dialog->findChild<QCheckBox*>("GrossKlein")->setChecked(true);
        dialog->accept();
    });
    form->SuchenAction()->trigger();
    // Case-sensitive, so of the three spellings only the last, "HAUS", matches.
    EXPECT_EQ(form->Viewer()->textCursor().selectedText(), "HAUS");
    // The dialog's last text and case setting are kept in statics that outlive the dialog.
    EXPECT_EQ(HtmlFindDialog::LastText(), "HAUS");
    EXPECT_TRUE(HtmlFindDialog::LastCaseSensitive());
    form->Viewer()->moveCursor(QTextCursor::Start);
    // Back at the start and ignoring case, the first match is "Haus" at offset 4.
    EXPECT_TRUE(form->FindText("haus", false));
    EXPECT_EQ(form->Viewer()->textCursor().selectedText(), "Haus");
    EXPECT_TRUE(form->FindText("haus", true));
    // Case-sensitive and searching on from the current selection, the match is the "haus" that
    // starts at offset 14 of "Ein Haus, ein haus".
    EXPECT_EQ(form->Viewer()->textCursor().selectionStart(), 14);
    // A failed search returns false and keeps the previous selection, which the copy below relies
    // on.
    EXPECT_FALSE(form->FindText("Palast", false));
    // The dialog offers the last text again.
    HtmlFindDialog again;
    EXPECT_EQ(again.Text(), "HAUS");
    EXPECT_TRUE(again.CaseSensitive());

    // "Kopieren" copies what is selected.
    form->KopierenAction()->trigger();
    // The selection left by the last successful search is what gets copied.
    EXPECT_EQ(QApplication::clipboard()->text(), "haus");

    // "Quelltext" shows the page's source and back.
    form->QuelltextAction()->trigger();
    EXPECT_TRUE(form->ShowsSource());
    EXPECT_EQ(form->SourceView()->toPlainText(), "<title>Suche</title><p>Ein Haus, ein haus, ein HAUS.</p>");
    // While the source is shown, FindText searches the source view.
    EXPECT_TRUE(form->FindText("title", false));
    form->QuelltextAction()->trigger();
    EXPECT_FALSE(form->ShowsSource());

    // Escape closes the window, and the deferred delete then removes it.
    QTest::keyClick(form->Viewer(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
}
