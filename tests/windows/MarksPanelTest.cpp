#include "annotations/Marker.h"
#include "annotations/Stellen.h"
#include "app/BandUserData.h"
#include "app/Globals.h"
#include "authoring/VolumeBuilder.h"
#include "display/PageLayout.h"
#include "support/ScriptedPrompts.h"
#include "support/TempSettings.h"
#include "volume/Baende.h"
#include "volume/Band.h"
#include "volume/PageTokens.h"
#include "windows/BandButton.h"
#include "windows/BandForm.h"
#include "windows/LibForm.h"
#include "windows/MarkingFixture.h"
#include "windows/SeiteWidget.h"
#include "windows/SeitenpanelFrame.h"
#include "windows/VolumeWindows.h"
#include "windows/MarkFrame.h"
#include "windows/SearchFrame.h"
#include "windows/EditMRU.h"
#include "search/FarbFilters.h"
#include <QEventLoop>
#include <QLabel>
#include "windows/StellenFrame.h"
#include "windows/StellenGrid.h"
#include "app/GlobalUserData.h"
#include "database/Record.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QPlainTextEdit>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace folianto;
using folianto::testing::TempSettings;
using namespace folianto::testing;

namespace {



// Runs `script` on the dialog that opens next (modal dialogs block the caller).
// Runs the script on the next modal dialog, waiting for it to come up.
void onNextDialog(std::function<void(QDialog&)> script, int tries = 200)
{
    QTimer::singleShot(50, [script, tries] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            script(*dialog);
        else if (tries > 0)
            onNextDialog(script, tries - 1);
    });
}

void openPageMenu(SeiteWidget& page, QPoint at, const QString& entryText)
{
    QTimer::singleShot(0, [entryText] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* entry : menu->actions())
                if (entry->text() == entryText && entry->isEnabled())
                    entry->trigger();
            menu->close();
        }
    });
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, page.mapToGlobal(at));
    QApplication::sendEvent(&page, &menuEvent);
    QApplication::processEvents();
}

StellenFrame* marksList(BandForm& form)
{
    auto* panel = qobject_cast<MarkFrame*>(form.LeftPanelWidget(BandForm::MarkerPanel));
    return panel ? panel->Passages() : nullptr;
}

}

// The marks panel shows the pens' marks; a mark gets a comment and a new
// colour from the page menu, the page shows the new colour, the list's rows
// can be deleted (their marks go) and pasted back, and all of it survives
// closing and opening the window.
TEST(MarksPanel, CommentColourDeletePasteAndReturn)
{
    MarksWindow app;
    ASSERT_TRUE(app.build());
    BandForm* form = openFromCover(*app.libForm);
    ASSERT_NE(form, nullptr);
    form->action(QStringLiteral("MarkStellenAction"))->trigger();
    StellenFrame* frame = marksList(*form);
    ASSERT_NE(frame, nullptr);
    SeiteWidget* page = form->PagePanel()->FocusedPage();
    ASSERT_NE(page, nullptr);
    for (const Stroke& stroke : { Strokes[0], Strokes[1] }) {
        form->action(QString::fromLatin1(stroke.action))->trigger();
        drag(*page, wordPoint(*page, stroke.first), wordPoint(*page, stroke.last));
    }
    StellenGrid* grid = frame->Grid();
    ASSERT_EQ(grid->Model().RecordCount(), 2);

    // Comment the red mark from the page and make it green.
    onNextDialog([](QDialog& dialog) {
        dialog.findChild<QPlainTextEdit*>(QStringLiteral("KommRE"))->setPlainText(QStringLiteral("Faust\nerste Zeile"));
        auto* colours = dialog.findChild<QComboBox*>(QStringLiteral("FarbeCB"));
        colours->setCurrentIndex(colours->findData(QStringLiteral("grün")));
        dialog.accept();
    });
    openPageMenu(*page, wordPoint(*page, "Habe"), QStringLiteral("&Markierung &kommentieren ..."));
    QApplication::processEvents();
    Stellen& marks = *form->GetBand()->Passages(Stellen::MarkKind);
    bool found = false;
    for (int row = 1; row <= grid->Model().RecordCount(); ++row) {
        Record* record = grid->RecordAt(row);
        if (record->GetField(Stellen::FKommentar) == "Faust\x01" "erste Zeile") {
            found = true;
            EXPECT_EQ(record->GetField(Stellen::FFarbe), "gr\xFCn");
        }
    }
    EXPECT_TRUE(found);
    page = form->PagePanel()->FocusedPage();
    int habe = 0;
    wordPoint(*page, "Habe", &habe);
    ASSERT_GT(habe, 0);
    EXPECT_EQ(page->Layout()->atom(habe).markerColour, MarkColour::Green);

    // Deleting the blue row takes its mark off the page; pasting brings it back.
    int blueRow = 0;
    for (int row = 1; row <= grid->Model().RecordCount(); ++row)
        if (grid->RecordAt(row)->GetField(Stellen::FFarbe) == "blau")
            blueRow = row;
    ASSERT_GT(blueRow, 0);
    grid->SetCurrentRow(blueRow);
    grid->RunMenuItem(GridCopy);
    grid->RunMenuItem(GridDelete);
    EXPECT_EQ(marks.Count(), 1);
    page = form->PagePanel()->FocusedPage();
    int philosophie = 0;
    wordPoint(*page, "Philosophie,", &philosophie);
    EXPECT_EQ(page->Layout()->atom(philosophie).markerColour, MarkColour::None);
    EXPECT_TRUE(grid->ItemEnabled(GridPaste));
    grid->RunMenuItem(GridPaste);
    EXPECT_EQ(marks.Count(), 2);
    page = form->PagePanel()->FocusedPage();
    EXPECT_EQ(page->Layout()->atom(philosophie).markerColour, MarkColour::Blue);

    form->close();
    QApplication::processEvents();
    form = openFromCover(*app.libForm);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(marksList(*form)->Grid()->Model().RecordCount(), 2);
    page = form->PagePanel()->FocusedPage();
    wordPoint(*page, "Habe", &habe);
    EXPECT_EQ(page->Layout()->atom(habe).markerColour, MarkColour::Green);
    EXPECT_TRUE(app.prompts.shown.isEmpty()) << app.prompts.shown.join(QLatin1Char('\n')).toStdString();
    form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A save that fails on closing offers to save again, to discard, or to keep
// the window open; the library's "close all" honours a window kept open.
TEST(MarksPanel, FailedSaveOnCloseOffersSaveDiscardCancel)
{
    MarksWindow app;
    ASSERT_TRUE(app.build());
    BandForm* form = openFromCover(*app.libForm);
    ASSERT_NE(form, nullptr);
    // The marker file's folder is a file: no save can succeed.
    QFile plain(app.temp.dir.filePath(QStringLiteral("keinOrdner")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    form->GetBand()->UserState()->SetLastMarkerFilename(plain.fileName() + QStringLiteral("/Stellen.tq05"));
    form->close();
    QApplication::processEvents();
    form = openFromCover(*app.libForm);
    ASSERT_NE(form, nullptr);
    Band& band = *form->GetBand();
    app.prompts.shown.clear();
    SeiteWidget* page = form->PagePanel()->FocusedPage();
    form->action(QStringLiteral("RotStiftAction"))->trigger();
    drag(*page, wordPoint(*page, "Habe"), wordPoint(*page, "ach!"));
    ASSERT_TRUE(band.Passages(Stellen::MarkKind)->Modified());

    // "Abbrechen": the window stays, with its marks.
    app.prompts.answers = { Answer::Cancel };
    EXPECT_FALSE(app.libForm->CloseAllVolumes());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(band.Passages(Stellen::MarkKind)->Count(), 1);
    EXPECT_TRUE(app.prompts.shown.join(QLatin1Char('\n')).contains(QStringLiteral("nicht gespeichert")));

    // "Ja" tries again (and fails again), then "Nein" discards.
    app.prompts.shown.clear();
    app.prompts.answers = { Answer::Yes, Answer::No };
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(app.prompts.answers.empty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// "Markierungen laden" over marks not saved yet asks first; "Nein" loads
// nothing, and a file that cannot be loaded gives the marks back, still
// unsaved, so that closing still asks for them.
TEST(MarksPanel, LoadOverUnsavedMarksAsksAndKeepsThemOnFailure)
{
    MarksWindow app;
    ASSERT_TRUE(app.build());
    BandForm* form = openFromCover(*app.libForm);
    ASSERT_NE(form, nullptr);
    form->action(QStringLiteral("MarkStellenAction"))->trigger();
    SeiteWidget* page = form->PagePanel()->FocusedPage();
    ASSERT_NE(page, nullptr);
    form->action(QString::fromLatin1(Strokes[0].action))->trigger();
    drag(*page, wordPoint(*page, Strokes[0].first), wordPoint(*page, Strokes[0].last));
    Stellen& marks = *form->GetBand()->Passages(Stellen::MarkKind);
    ASSERT_EQ(marks.Count(), 1);
    ASSERT_TRUE(marks.Modified());

    const QString broken = app.temp.dir.filePath(
        QStringLiteral("kaputt.") + Stellen::PassageExtension(form->GetBand()->GetVolumeNumber()));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("keine Stellendatei\r\n\x01\x02");
    file.close();
    const auto pickBroken = [&broken] {
        onNextDialog([broken](QDialog& dialog) {
            auto* files = qobject_cast<QFileDialog*>(&dialog);
            ASSERT_NE(files, nullptr);
            // Typed into the name field, as a user would.
            auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(broken);
            QMetaObject::invokeMethod(files, "accept");
        });
    };
    for (const Answer answer : { Answer::No, Answer::Yes }) {
        SCOPED_TRACE(answer == Answer::Yes ? "Ja" : "Nein");
        app.prompts.answers = { answer };
        pickBroken();
        form->action(QStringLiteral("LoadMarkerAction"))->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(app.prompts.answers.empty()); // the question was asked
        EXPECT_EQ(marks.Count(), 1);
        EXPECT_TRUE(marks.Modified());
        ASSERT_NE(form->GetBand()->MarkerState(), nullptr);
    }
    app.prompts.answers = { Answer::No }; // closing: discard
    form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The search panel keeps what was searched in its recent entries, but not an
// expression with a syntax error, which is reported; a search handed over
// with a row selects that hit.
TEST(SearchPanel, RecentEntriesSyntaxErrorAndHandedOverRow)
{
    MarksWindow app;
    ASSERT_TRUE(app.build());
    BandForm* form = openFromCover(*app.libForm);
    ASSERT_NE(form, nullptr);
    form->action(QStringLiteral("VolltextsucheAction"))->trigger();
    auto* search = qobject_cast<SearchFrame*>(form->LeftPanelWidget(BandForm::SuchePanel));
    ASSERT_NE(search, nullptr);
    QEventLoop loop;
    QObject::connect(search, &SearchFrame::searchFinished, &loop, &QEventLoop::quit);
    const auto run = [&](const QString& expression, int row) {
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        search->RunSearch(expression, false, false, 20, row);
        if (search->Busy())
            loop.exec();
    };
    run(QStringLiteral("(Philosophie"), 0);
    ASSERT_FALSE(app.prompts.shown.isEmpty());
    EXPECT_TRUE(app.prompts.shown.last().contains(QStringLiteral("Fehler im Ausdruck.")));
    EXPECT_EQ(search->ExpressionEdit()->findText(QStringLiteral("(Philosophie")), -1);

    run(QStringLiteral("und"), 2);
    StellenGrid* grid = search->Hits()->Grid();
    ASSERT_GE(grid->Model().RecordCount(), 2);
    EXPECT_EQ(grid->CurrentRow(), 2);
    EXPECT_EQ(form->CurrentPage(), grid->RecordAt(2)->GetInt(Stellen::FSeite));
    EXPECT_GE(search->ExpressionEdit()->findText(QStringLiteral("und")), 0);
    form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A search from the volume's search panel fills the hit list from the worker,
// shows the first hit's page with the hit highlighted and colours the searched
// word on the page (no stored colour filter needed).
TEST(SearchPanel, SearchFillsTheHitListAndShowsTheHit)
{
    MarksWindow app;
    ASSERT_TRUE(app.build());
    BandForm* form = openFromCover(*app.libForm);
    ASSERT_NE(form, nullptr);
    form->action(QStringLiteral("VolltextsucheAction"))->trigger();
    auto* search = qobject_cast<SearchFrame*>(form->LeftPanelWidget(BandForm::SuchePanel));
    ASSERT_NE(search, nullptr);
    search->ExpressionEdit()->setEditText(QStringLiteral("z.B. Philosophie"));
    QEventLoop loop;
    QObject::connect(search, &SearchFrame::searchFinished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    search->StartSearch();
    EXPECT_EQ(search->ExpressionEdit()->currentText(), QStringLiteral("zB Philosophie"));
    if (search->Busy())
        loop.exec();
    // "zB" is not in the text.
    EXPECT_EQ(search->Hits()->Grid()->Model().RecordCount(), 0);
    EXPECT_EQ(search->StatusLabel()->text(), QStringLiteral("Keine Fundstelle."));

    search->ExpressionEdit()->setEditText(QStringLiteral("Philosophie"));
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    search->StartSearch();
    if (search->Busy())
        loop.exec();
    StellenGrid* grid = search->Hits()->Grid();
    ASSERT_EQ(grid->Model().RecordCount(), 1);
    EXPECT_EQ(search->StatusLabel()->text(), QStringLiteral("1 Fundstelle"));
    Record* hit = grid->RecordAt(1);
    EXPECT_EQ(form->CurrentPage(), hit->GetInt(Stellen::FSeite));
    SeiteWidget* page = form->PagePanel()->FocusedPage();
    int atom = 0;
    wordPoint(*page, "Philosophie,", &atom);
    ASSERT_GT(atom, 0);
    EXPECT_EQ(hit->GetInt(Stellen::FAtomvon), atom);
    EXPECT_EQ(page->Layout()->atom(atom).filterColour & 0x7F, ColourFilters().SearchColor());
    if (const QByteArray path = qgetenv("FOLIANTO_SCREENSHOT_SEARCH"); !path.isEmpty()) {
        EXPECT_TRUE(form->grab().save(QString::fromLocal8Bit(path), "PNG"));
    }
    // The window is deleted after its volume closed: the hit list must have
    // let go of the volume's hit table by then.
    form->close();
    EXPECT_EQ(grid->Table(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
