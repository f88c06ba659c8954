// The notes and topics panels, the macro manager and the navigation history
// of the volume window, on a small volume of three chapters.
#include "annotations/History.h"
#include "annotations/Makros.h"
#include "annotations/Stellen.h"
#include "app/Globals.h"
#include "authoring/VolumeBuilder.h"
#include "database/Record.h"
#include "support/ScriptedPrompts.h"
#include "support/TempSettings.h"
#include "volume/Baende.h"
#include "volume/Band.h"
#include "windows/BandButton.h"
#include "windows/BandForm.h"
#include "windows/EditMRU.h"
#include "windows/LibForm.h"
#include "windows/MakroForm.h"
#include "windows/MakrosForm.h"
#include "windows/NotizenFrame.h"
#include "windows/SearchFrame.h"
#include "windows/StellenFrame.h"
#include "windows/StellenGrid.h"
#include "windows/ThemenFrame.h"
#include "windows/VolumeWindows.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace folianto;
using namespace folianto::testing;

namespace {

// Chapter 1 has "haus" three times on its first page, chapter 2 nothing of
// the topic, chapter 3 "haus" and "baum" once.
const char* const TopicSource
    = "volume: 9\ntitle: Themenprobe\n---\n= Erster Teil\n\n== Buch A\n\n=== Kapitel 1\n"
      "haus haus haus\n\n\\newpage\nbaum steht hier\n\n\\newpage\n=== Kapitel 2\nnichts davon\n\n"
      "\\newpage\nleer\n\n= Zweiter Teil\n\n== Buch B\n\n=== Kapitel 3\nhaus am baum\n";

// Returns true only when the file opens and every byte is written, so a short write counts as a
// failure just like a failed open.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// An empty array stands both for a file that could not be opened and for an empty file, so a
// caller comparing with an empty array cannot tell the two apart.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Builds a one-volume library from TopicSource in a temporary folder and opens that volume's
// window through the library window, as a user's click would.
struct TopicWindow
{
    // Declared before core because core is initialized from it; members are built in declaration
    // order and destroyed in reverse, so core goes away before the temporary settings do.
    TempSettings temp;
    std::unique_ptr<AppCore> core = temp.core();
    ScriptedPrompts prompts;
    std::unique_ptr<Baende> baende;
    std::unique_ptr<LibForm> libForm;
    // Not owned; null until open() succeeds, and not to be used after closeWindow() has let the
    // window be deleted.
    BandForm* form = nullptr;

    // Each step returns false on failure, so tests can ASSERT_TRUE on the whole setup; the library
    // holds only the volume built into its Probe folder, so exactly one cover must show.
    bool open()
    {
        const QString library = temp.dir.filePath(QStringLiteral("Bibliothek"));
        const QString source = temp.dir.filePath(QStringLiteral("band.fvs"));
        if (!writeFile(source, TopicSource))
            return false;
        if (!authoring::BuildVolume(source, library + QStringLiteral("/Probe")).ok)
            return false;
        core->globals().SetHDPath(library);
        baende = std::make_unique<Baende>(&core->globals());
        libForm = std::make_unique<LibForm>(core->globals(), *baende, prompts);
        // The factory captures this, so the fixture must stay at its address for as long as the
        // library window can open volumes.
        libForm->setVolumeWindowFactory(
            [this](Band& band) -> QWidget* { return MakeVolumeWindow(core->globals(), prompts, band); });
        libForm->show();
        if (libForm->buttons().size() != 1)
            return false;
        QTest::mouseClick(libForm->buttons().front(), Qt::LeftButton);
        // After the click, the cover's window is taken as the volume window; qobject_cast yields
        // null if it is not a BandForm, and open() then fails.
        form = qobject_cast<BandForm*>(libForm->buttons().front()->window());
        if (!form)
            return false;
        // Resizing comes before the wait, so the window is exposed at the size the panels are
        // tested with.
        form->resize(1280, 900);
        return QTest::qWaitForWindowExposed(form);
    }

    // Null when the panel widget is missing or of another type; tests check this before use.
    ThemenFrame* topics() const
    {
        return qobject_cast<ThemenFrame*>(form->LeftPanelWidget(BandForm::ThemenPanel));
    }
    NotizenFrame* notes() const
    {
        return qobject_cast<NotizenFrame*>(form->LeftPanelWidget(BandForm::NotizenPanel));
    }

    // Queues two "No" answers for the questions that closing may ask, then runs pending deferred
    // deletes so the window is gone before the fixture's members are destroyed.
    void closeWindow()
    {
        prompts.answers = { Answer::No, Answer::No };
        form->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// Waiting on the run makes the search finish before the caller reads the status label or the grid.
void runTopic(ThemenFrame& topics, const QString& definition)
{
    topics.editor()->setPlainText(definition);
    topics.RunTopicSearch();
    topics.Run().Wait();
}

// A picker that "chooses" the given file and records what it was offered.
struct FakePicker
{
    explicit FakePicker(QString chosen)
        : answer(std::move(chosen))
    {
    }
    QString answer;
    QString offered;
    bool confirm = true;
    // The returned callback captures this, so the FakePicker must outlive every use the frame
    // makes of it; it records the file name it was offered and, only when confirm is set, replaces
    // it with answer and reports success. offered stays empty if the callback is never called.
    FilePicker picker()
    {
        return [this](const QString&, const QString&, const QString&, QString& fileName, const QString&) {
            offered = fileName;
            if (confirm)
                fileName = answer;
            return confirm;
        };
    }
};

}

// With the definition "haus" and "baum", chapters 1 and 3 both have hits, while chapter 2 has none
// and gets no row.
TEST(TopicsPanel, ScoresContentsSectionsBestFirst)
{
    TopicWindow app;
    ASSERT_TRUE(app.open());
    app.form->action(QStringLiteral("ThemensucheAction"))->trigger();
    ThemenFrame* topics = app.topics();
    ASSERT_NE(topics, nullptr);
    // Contents sections are the default, and the pages-per-section box is enabled only once fixed
    // page sections are chosen.
    EXPECT_TRUE(topics->contentsButton()->isChecked());
    EXPECT_FALSE(topics->pagesPerSection()->isEnabled());
    runTopic(*topics, QStringLiteral("haus\nbaum"));
    EXPECT_EQ(topics->statusLabel()->text(), QStringLiteral("Bereit."));
    StellenGrid* grid = topics->Passages()->Grid();
    // Chapter 2 has no hit and is not listed.
    ASSERT_EQ(grid->Model().RecordCount(), 2);
    // Rows are counted from 1, and the best-scored section comes first with 100 percent.
    Record* best = grid->RecordAt(1);
    Record* second = grid->RecordAt(2);
    ASSERT_TRUE(best && second);
    EXPECT_EQ(best->GetInt(Stellen::FProzent), 100);
    EXPECT_LT(second->GetInt(Stellen::FProzent), 100);
    EXPECT_GT(second->GetInt(Stellen::FProzent), 0);
    // The window shows the best section's first page.
    QApplication::processEvents();
    EXPECT_EQ(app.form->CurrentPage(), best->GetInt(Stellen::FSeite));
    EXPECT_TRUE(topics->searchButton()->isEnabled());

    // A faulty third line is named; the passages of before stay.
    runTopic(*topics, QStringLiteral("haus\n\n(baum"));
    EXPECT_EQ(topics->statusLabel()->text(), QStringLiteral("Ungültiger Suchausdruck in Zeile 3."));
    EXPECT_EQ(grid->Model().RecordCount(), 2);

    // Fixed sections of one page: one passage per page with a hit.
    topics->pagesButton()->setChecked(true);
    EXPECT_TRUE(topics->pagesPerSection()->isEnabled());
    // QSpinBox clamps a value to its range, so 0 becomes the minimum, which the test expects to be
    // 1.
    topics->pagesPerSection()->setValue(0); // refused: at least one page
    EXPECT_EQ(topics->pagesPerSection()->value(), 1);
    // With one-page sections "haus" hits only chapter 1's first page and chapter 3's page, which
    // gives two rows.
    runTopic(*topics, QStringLiteral("haus"));
    EXPECT_EQ(grid->Model().RecordCount(), 2);
    EXPECT_EQ(grid->RecordAt(1)->GetInt(Stellen::FProzent), 100);
    app.closeWindow();
}

// The topic name is the file's base name without its suffix; lines are read without the CR LF and
// written back with a CR LF after each line, the last one included.
TEST(TopicsPanel, TopicFilesNameTheTopic)
{
    TopicWindow app;
    ASSERT_TRUE(app.open());
    ThemenFrame* topics = app.topics();
    ASSERT_NE(topics, nullptr);
    const QString folder = app.temp.dir.filePath(QStringLiteral("Eigene"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(writeFile(folder + QStringLiteral("/Recht.the"), "gesetz*\r\nrichter\r\n"));
    FakePicker open { folder + QStringLiteral("/Recht.the") };
    // Both pickers return the same file; the save dialog is expected to be offered the path of the
    // file that was loaded.
    FakePicker save { folder + QStringLiteral("/Recht.the") };
    topics->SetFilePickers(open.picker(), save.picker());
    topics->LoadTopic();
    EXPECT_EQ(topics->TopicName(), QStringLiteral("Recht"));
    EXPECT_EQ(topics->editor()->toPlainText(), QStringLiteral("gesetz*\nrichter"));
    topics->editor()->appendPlainText(QStringLiteral("urteil"));
    ASSERT_TRUE(topics->SaveTopic());
    EXPECT_EQ(save.offered, folder + QStringLiteral("/Recht.the"));
    EXPECT_EQ(
        readFile(folder + QStringLiteral("/Recht.the")), QByteArray("gesetz*\r\nrichter\r\nurteil\r\n"));
    // Clearing makes it "Thema" again.
    topics->ClearTopic();
    EXPECT_EQ(topics->TopicName(), QStringLiteral("Thema"));
    app.closeWindow();
}

// The default notes file lies in a Notizen folder; the open picker returns a folder, so any load
// that reaches the picker fails.
TEST(NotesPanel, UnsavedNotesAreNeverDroppedSilently)
{
    TopicWindow app;
    ASSERT_TRUE(app.open());
    app.form->action(QStringLiteral("NotizenAction"))->trigger();
    NotizenFrame* notes = app.notes();
    ASSERT_NE(notes, nullptr);
    EXPECT_TRUE(notes->NotesFileName().endsWith(QStringLiteral("/Notizen/Notiz.txt")));
    const QString file = app.temp.dir.filePath(QStringLiteral("Meine Notiz.txt"));
    FakePicker open { app.temp.dir.path() }; // a folder: cannot be read
    FakePicker save { file };
    notes->SetFilePickers(open.picker(), save.picker());
    // The dash and the German quotation marks are not ASCII, so the saved bytes show which
    // encoding the notes are written in.
    notes->editor()->insertPlainText(QStringLiteral("Wichtig: Seite 3 – „Haus“"));

    // Loading over unsaved notes asks; "Abbrechen" keeps them.
    app.prompts.answers = { Answer::Cancel };
    notes->LoadNotes();
    EXPECT_EQ(app.prompts.shown.size(), 1);
    EXPECT_TRUE(
        app.prompts.shown.value(0).startsWith(QStringLiteral("Frage: Die Notizen sind nicht gespeichert.")))
        << app.prompts.shown.join(QLatin1Char('\n')).toStdString();
    // Cancelling the question stops the load before the file picker is called.
    EXPECT_EQ(open.offered, QString()); // no dialog
    // "Nein" lets them go, but a file that cannot be read changes nothing.
    app.prompts.shown.clear();
    app.prompts.answers = { Answer::No };
    notes->LoadNotes();
    EXPECT_EQ(notes->editor()->toPlainText(), QStringLiteral("Wichtig: Seite 3 – „Haus“"));
    ASSERT_EQ(app.prompts.shown.size(), 2);
    EXPECT_TRUE(app.prompts.shown.value(1).contains(QStringLiteral("konnte nicht geladen werden")));

    // Closing asks: "Abbrechen" keeps the window open.
    app.prompts.shown.clear();
    app.prompts.answers = { Answer::Cancel };
    // close() returns false when the question about unsaved notes is cancelled.
    EXPECT_FALSE(app.form->close());
    EXPECT_TRUE(app.form->isVisible());
    // "Ja" saves (Windows-1252, CR LF) and closes.
    app.prompts.answers = { Answer::Yes };
    // "Yes" saves through the save picker's file before the window closes; the dash and the
    // quotation marks become single Windows-1252 bytes, and a CR LF ends the text.
    EXPECT_TRUE(app.form->close());
    EXPECT_EQ(readFile(file), QByteArray("Wichtig: Seite 3 \x96 \x84Haus\x93\r\n"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Macro files hold one "name=meaning" line per macro, each ended by CR LF.
TEST(MacroManager, NewEditDeleteAndTheFile)
{
    TempSettings temp;
    auto core = temp.core();
    ScriptedPrompts prompts;
    const QString file = temp.dir.filePath(QStringLiteral("makros.txt"));
    ASSERT_TRUE(writeFile(file, "zeit=jahr* ODER tag*\r\n"));
    Makros macros(file);
    MakrosForm form(macros, prompts);
    ASSERT_EQ(form.tree()->topLevelItemCount(), 1);
    // A queue of fill-ins, one per macro dialog, taken in the order the dialogs open; a dialog
    // that opens when the queue is empty is left alone.
    QList<std::function<void(MakroForm&)>> fillIns;
    QObject::connect(&form, &MakrosForm::macroDialogOpened, [&fillIns](QDialog* dialog) {
        // The zero timer runs only once control is back in an event loop, that is, once the dialog
        // is up; with the dialog as context it is dropped if the dialog is deleted first. The
        // dialog is expected to be a MakroForm.
        QTimer::singleShot(0, dialog, [dialog, &fillIns] {
            if (!fillIns.isEmpty())
                fillIns.takeFirst()(*qobject_cast<MakroForm*>(dialog));
        });
    });
    // A new macro; the meaning typed over two lines with many blanks.
    fillIns << [](MakroForm& d) {
        d.nameEdit()->setText(QStringLiteral("adel"));
        // The runs of blanks and the line break collapse into single spaces in the stored meaning.
        d.meaningEdit()->setPlainText(QStringLiteral("könig*  ODER\nfürst*   ODER graf*"));
        d.accept();
    };
    form.NewMacro();
    EXPECT_EQ(macros.MacroMeaning(QStringLiteral("adel")), QStringLiteral("könig* ODER fürst* ODER graf*"));
    EXPECT_TRUE(form.Modified());
    // Renaming onto another macro is refused and the dialog stays open.
    fillIns << [&prompts](MakroForm& d) {
        d.nameEdit()->setText(QStringLiteral("zeit"));
        d.accept();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(
            prompts.shown.value(0), QStringLiteral("Problem: Ein Makro mit diesem Namen existiert bereits."));
        d.nameEdit()->setText(QStringLiteral("a<b"));
        d.accept();
        EXPECT_TRUE(d.isVisible());
        d.reject();
    };
    form.tree()->setCurrentItem(form.tree()->topLevelItem(0));
    form.EditMacro();
    EXPECT_EQ(prompts.shown.size(), 2);
    // The dialog was rejected, so the existing "zeit" keeps its meaning.
    EXPECT_EQ(macros.MacroMeaning(QStringLiteral("zeit")), QStringLiteral("jahr* ODER tag*"));
    // "&OK" writes the list and picks the focused macro.
    form.tree()->setCurrentItem(form.tree()->topLevelItem(0));
    // Confirming writes the whole list in tree order, "adel" before "zeit", with ö and ü stored as
    // the single bytes F6 and FC, and takes the current item as the chosen name.
    form.Confirm();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.ChosenName(), QStringLiteral("adel"));
    EXPECT_EQ(
        readFile(file), QByteArray("adel=k\xf6nig* ODER f\xfcrst* ODER graf*\r\nzeit=jahr* ODER tag*\r\n"));

    // Deleting every macro can still be saved.
    MakrosForm again(macros, prompts);
    again.tree()->selectAll();
    again.DeleteMacros();
    EXPECT_EQ(again.tree()->topLevelItemCount(), 0);
    EXPECT_TRUE(again.okButton()->isEnabled());
    again.Confirm();
    EXPECT_EQ(readFile(file), QByteArray());
}

TEST(MacroManager, UnreadableFileIsKept)
{
    TempSettings temp;
    auto core = temp.core();
    ScriptedPrompts prompts;
    const QString file = temp.dir.filePath(QStringLiteral("makros.txt"));
    // Creating a directory at the macro file's path makes the file unreadable, so building the
    // manager shows one prompt.
    ASSERT_TRUE(QDir().mkpath(file));
    Makros macros(file);
    MakrosForm form(macros, prompts);
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_TRUE(prompts.shown.value(0).contains(QStringLiteral("nicht gelesen werden")));
    macros.AddMacro(QStringLiteral("neu"), QStringLiteral("x"));
    form.tree()->clear();
    new QTreeWidgetItem(form.tree(), { QStringLiteral("neu"), QStringLiteral("x") });
    form.tree()->setCurrentItem(form.tree()->topLevelItem(0));
    // The tree is refilled by hand only so that there is an item to delete, which sets the
    // modified flag and makes Confirm try to write.
    form.DeleteMacros(); // sets the modified flag
    form.Confirm();
    // The directory is left as it was, and the last prompt says the file was not overwritten.
    EXPECT_TRUE(QFileInfo(file).isDir());
    EXPECT_TRUE(prompts.shown.last().contains(QStringLiteral("nicht überschrieben")));
}

TEST(VolumeWindowHistory, BackAndForthThroughVisitedPages)
{
    TopicWindow app;
    ASSERT_TRUE(app.open());
    QAction* back = app.form->action(QStringLiteral("PrevHistoryAction"));
    QAction* forward = app.form->action(QStringLiteral("NextHistoryAction"));
    ASSERT_NE(app.form->NavigationHistory(), nullptr);
    EXPECT_FALSE(back->isEnabled());
    // SampleHistory is called by hand in place of the history's timer, so each requested page is
    // taken at once; visiting 3, 2 and 4 lets back go to 2 and then to 3.
    for (int page : { 3, 2, 4 }) {
        app.form->RequestPage(nullptr, 2, false, 0, 0, page);
        app.form->SampleHistory();
    }
    EXPECT_TRUE(back->isEnabled());
    back->trigger();
    EXPECT_EQ(app.form->CurrentPage(), 2);
    back->trigger();
    EXPECT_EQ(app.form->CurrentPage(), 3);
    // Sampling the page that back just went to adds no entry, so forward still leads to 2.
    app.form->SampleHistory(); // the timer sees the page it was sent to: nothing changes
    EXPECT_TRUE(forward->isEnabled());
    forward->trigger();
    EXPECT_EQ(app.form->CurrentPage(), 2);
    EXPECT_EQ(back->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Left));
    EXPECT_EQ(forward->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Right));
    app.closeWindow();
}

TEST(VolumeWindowMacros, SearchExpandsMacros)
{
    TopicWindow app;
    ASSERT_TRUE(app.open());
    const QString file = app.temp.dir.filePath(QStringLiteral("makros-fenster.txt"));
    ASSERT_TRUE(writeFile(file, "baumwort=baum\r\n"));
    // Sets the file of the shared macros; it is reset at the end so that later tests do not see
    // this macro.
    ProcessMacros().SetFileName(file);
    app.form->action(QStringLiteral("VolltextsucheAction"))->trigger();
    auto* search = qobject_cast<SearchFrame*>(app.form->LeftPanelWidget(BandForm::SuchePanel));
    ASSERT_NE(search, nullptr);
    // "<baumwort>" expands to "baum", which occurs on chapter 1's second page and on chapter 3's
    // page, hence two hits.
    search->ExpressionEdit()->setEditText(QStringLiteral("<baumwort>"));
    QEventLoop loop;
    QObject::connect(search, &SearchFrame::searchFinished, &loop, &QEventLoop::quit);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    search->StartSearch();
    // The loop runs only while the search is busy, so a search that finished during StartSearch
    // does not wait out the 20-second timer.
    if (search->Busy())
        loop.exec();
    EXPECT_EQ(search->Hits()->Grid()->Model().RecordCount(), 2);
    EXPECT_TRUE(app.prompts.shown.isEmpty()) << app.prompts.shown.join(QLatin1Char('\n')).toStdString();
    app.closeWindow();
    ProcessMacros().SetFileName({});
}

// The dialog's macro is accepted, then the manager is rejected: the macro can still be expanded in
// this session, while the file keeps its old contents.
TEST(MacroManager, CancelKeepsNewMacrosForTheSessionOnly)
{
    TempSettings temp;
    auto core = temp.core();
    ScriptedPrompts prompts;
    const QString file = temp.dir.filePath(QStringLiteral("makros.txt"));
    ASSERT_TRUE(writeFile(file, "zeit=jahr*\r\n"));
    Makros macros(file);
    MakrosForm form(macros, prompts);
    QObject::connect(&form, &MakrosForm::macroDialogOpened, [](QDialog* dialog) {
        QTimer::singleShot(0, dialog, [dialog] {
            auto* edit = qobject_cast<MakroForm*>(dialog);
            edit->nameEdit()->setText(QStringLiteral("adel"));
            edit->meaningEdit()->setPlainText(QStringLiteral("graf*"));
            edit->accept();
        });
    });
    form.NewMacro();
    form.reject();
    // An expanded macro is put in parentheses.
    EXPECT_EQ(macros.Expand(QStringLiteral("<adel>")).text, QStringLiteral("(graf*)"));
    EXPECT_EQ(readFile(file), QByteArray("zeit=jahr*\r\n"));
}
