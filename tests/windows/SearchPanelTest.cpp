// The search panels as a reader meets them: the fields keep what was typed,
// a library search stops when asked and says so, a volume window waits for
// its search before it closes, the page menu's hit list searches the marked
// words, and a damaged contents tree is reported by the volume window.
#include "annotations/Makros.h"
#include "annotations/Stellen.h"
#include "app/GlobalUserData.h"
#include "app/MRUList.h"
#include "authoring/VolumeInfoWriter.h"
#include "database/Record.h"
#include "volume/Band.h"
#include "volume/Inhalt.h"
#include "windows/InhaltFrame.h"
#include "windows/LibSucheFrame.h"
#include "windows/MarkingFixture.h"
#include "windows/NavBar.h"
#include "windows/ReadingVolume.h"
#include "windows/SearchFrame.h"
#include "windows/SuchbereichFrame.h"
#include "windows/EditMRU.h"
#include "windows/SeitenpanelFrame.h"
#include "windows/StellenFrame.h"
#include "windows/StellenGrid.h"
#include "windows/VolumeFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QDialog>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <functional>

#include <gtest/gtest.h>

using namespace folianto;
using namespace folianto::testing;

namespace {

// Waits (at most ten seconds) until `done` holds.
bool waitUntil(const std::function<bool()>& done)
{
    for (int i = 0; i < 1000 && !done(); ++i)
        QTest::qWait(10);
    return done();
}

SearchFrame* showSearchPanel(BandForm& form)
{
    form.action(QStringLiteral("VolltextsucheAction"))->trigger();
    return qobject_cast<SearchFrame*>(form.LeftPanelWidget(BandForm::SuchePanel));
}

}

// Every search field with recent entries shows exactly what was typed: no
// recent entry is completed into it (not in another case either), and Enter
// searches the typed text. The entries stay in the drop-down list.
TEST(SearchFields, WhatIsTypedStaysAndIsSearched)
{
    MarksWindow app;
    MRUList& recent = app.core->globals().UserData().MRU();
    recent.clear();
    recent.append(QStringLiteral("Haus&Garten"));
    recent.append(QStringLiteral("Hauses"));
    ASSERT_TRUE(app.build());
    BandForm* form = openFromCover(*app.libForm);
    ASSERT_NE(form, nullptr);
    QList<EditMRU*> fields = app.libForm->findChildren<EditMRU*>();
    fields += form->findChildren<EditMRU*>();
    // The library's contents, register, full text and pictures; the volume's contents and full text.
    ASSERT_GE(fields.size(), 6);
    for (EditMRU* field : fields) {
        const std::string name = field->objectName().toStdString() + " in "
            + field->parentWidget()->metaObject()->className();
        QLineEdit* line = field->lineEdit();
        ASSERT_NE(line, nullptr) << name;
        // The drop-down offers the recent entries.
        field->showPopup();
        EXPECT_EQ(field->count(), 2) << name;
        field->hidePopup();
        field->setEditText({});
        // As when the reader clicks into the field (a completer acts on a
        // field with the focus only); the panel itself may be hidden.
        QFocusEvent focusIn(QEvent::FocusIn, Qt::MouseFocusReason);
        QApplication::sendEvent(line, &focusIn);
        QTest::keyClicks(line, QStringLiteral("Ha"));
        EXPECT_EQ(field->currentText().toStdString(), "Ha") << name;
        field->setEditText({});
        QTest::keyClicks(line, QStringLiteral("haus"));
        EXPECT_EQ(field->currentText().toStdString(), "haus") << name;
        field->setEditText({});
    }

    SearchFrame* search = showSearchPanel(*form);
    ASSERT_NE(search, nullptr);
    QByteArray searched;
    QObject::connect(search, &SearchFrame::searchStarted,
        [&searched](const QByteArray& expression, bool, bool) { searched = expression; });
    search->CaseBox()->setChecked(true);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    QLineEdit* line = search->ExpressionEdit()->lineEdit();
    line->setFocus();
    ASSERT_TRUE(line->hasFocus());
    QTest::keyClicks(line, QStringLiteral("haus"));
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_EQ(searched, QByteArray("haus"));
    EXPECT_EQ(search->ExpressionEdit()->currentText(), QStringLiteral("haus"));
    EXPECT_TRUE(waitUntil([search] { return !search->Busy(); }));
    form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// "&Suchen" reads "&Abbrechen" while the library is searched and then stops
// the search: the button is "&Suchen" again, the status says the search was
// stopped. Loading a volume's hits can be stopped the same way.
TEST(LibrarySearch, TheButtonCancelsAndTheStatusSaysSo)
{
    MarksWindow app;
    ASSERT_TRUE(app.build());
    app.libForm->panelAction(2)->trigger();
    LibSucheFrame* search = app.libForm->searchPanel();
    ASSERT_NE(search, nullptr);
    SuchbereichFrame* range = search->rangePanel();
    QPushButton* button = range->searchButton();
    auto* status = search->findChild<QLabel*>(QStringLiteral("SuchStatusLabel"));
    ASSERT_NE(status, nullptr);

    range->setText(QStringLiteral("und"));
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(search->Busy());
    EXPECT_EQ(button->text(), QStringLiteral("&Abbrechen"));
    EXPECT_TRUE(range->gauge()->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([search] { return !search->Busy(); }));
    EXPECT_EQ(button->text(), QStringLiteral("&Suchen"));
    EXPECT_TRUE(status->text().contains(QStringLiteral("abgebrochen"))) << status->text().toStdString();
    EXPECT_FALSE(range->gauge()->isVisible());

    // Searched to its end, the status tells the volumes done.
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([search] { return !search->Busy(); }));
    EXPECT_EQ(status->text(), QStringLiteral("Durchsucht: 1 von 1 Bänden"));
    ASSERT_EQ(search->tree()->topLevelItemCount(), 1);
    QTreeWidgetItem* volume = search->tree()->topLevelItem(0);

    // Opening the volume loads its hits; meanwhile the button cancels.
    volume->setExpanded(true);
    EXPECT_TRUE(search->Busy());
    EXPECT_EQ(button->text(), QStringLiteral("&Abbrechen"));
    ASSERT_TRUE(waitUntil([search] { return !search->Busy(); }));
    EXPECT_EQ(button->text(), QStringLiteral("&Suchen"));
    EXPECT_GT(volume->childCount(), 0);
}

// Closing a volume window while its search runs stops the search first; the
// window closes once it has stopped, with the hits found so far in the list.
TEST(SearchPanel, ClosingWhileSearchingWaitsForTheSearch)
{
    MarksWindow app;
    ASSERT_TRUE(app.build());
    QPointer<BandForm> form = openFromCover(*app.libForm);
    ASSERT_NE(form, nullptr);
    SearchFrame* search = showSearchPanel(*form);
    ASSERT_NE(search, nullptr);
    search->ExpressionEdit()->setEditText(QStringLiteral("und"));
    search->StartSearch();
    ASSERT_TRUE(search->Busy());
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(waitUntil([&form] { return !form || !form->isVisible(); }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(app.prompts.shown.isEmpty()) << app.prompts.shown.join(QLatin1Char('\n')).toStdString();
}

// "&Fundstellenliste aufbauen" searches the marked words without the stop
// words, so that the marked passage itself is found.
TEST(SearchPanel, HitListOfMarkedWordsLeavesStopWordsOut)
{
    MarksWindow app;
    ASSERT_TRUE(app.build());
    BandForm* form = openFromCover(*app.libForm);
    ASSERT_NE(form, nullptr);
    SeiteWidget* page = form->PagePanel()->FocusedPage();
    ASSERT_NE(page, nullptr);
    const QPoint from = wordPoint(*page, "Philosophie,");
    const QPoint to = wordPoint(*page, "Medizin,");
    ASSERT_FALSE(from.isNull());
    ASSERT_FALSE(to.isNull());
    drag(*page, from, to);
    ASSERT_TRUE(page->HasMarkedRange());
    QTimer::singleShot(0, [] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* entry : menu->actions())
                if (entry->text() == QStringLiteral("&Fundstellenliste aufbauen"))
                    entry->trigger();
            menu->close();
        }
    });
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, to, page->mapToGlobal(to));
    QApplication::sendEvent(page, &menuEvent);
    auto* search = qobject_cast<SearchFrame*>(form->LeftPanelWidget(BandForm::SuchePanel));
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->ExpressionEdit()->currentText(), QStringLiteral("Philosophie & Juristerei & Medizin"));
    ASSERT_TRUE(waitUntil([search] { return !search->Busy(); }));
    StellenGrid* hits = search->Hits()->Grid();
    ASSERT_EQ(hits->Model().RecordCount(), 1);
    EXPECT_EQ(hits->RecordAt(1)->GetInt(Stellen::FSeite), page->PageNumber());
    EXPECT_TRUE(app.prompts.shown.isEmpty()) << app.prompts.shown.join(QLatin1Char('\n')).toStdString();
    form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A contents tree that breaks off at a damaged line shows the entries before
// it, and the volume window says why the rest is missing.
TEST(VolumeWindowContents, DamagedTreeIsReported)
{
    TempSettings temp;
    std::unique_ptr<AppCore> core = temp.core();
    ScriptedPrompts prompts;
    const QString root = temp.dir.filePath(QStringLiteral("Romane"));
    ASSERT_TRUE(WriteReadingVolume(root, 12));
    writeFile(root + "/Data/Tree.dki", "Titel\r\n Romane\r\n   Zu tief\r\n Briefe\r\n");
    writeFile(root + "/Data/Tree.dka", TreeDka({ 1, 3, 5, 9 }));
    authoring::VolumeInfoSource info;
    info.title = QStringLiteral("Romane");
    writeFile(root + "/Data/Tessaro.txt", authoring::WriteVolumeInfo(info));
    Band band(root, &core->globals());
    std::unique_ptr<BandForm> form(MakeVolumeWindow(core->globals(), prompts, band));
    form->show();
    ASSERT_TRUE(waitUntil([&prompts] { return !prompts.shown.isEmpty(); }));
    EXPECT_EQ(prompts.shown, QStringList { QStringLiteral("Problem: Baum korrupt") });
    EXPECT_EQ(band.Contents().EntryCount(), 1);
    form->close();
}

// A search that cannot start (a syntax error) leaves no count of an earlier
// search in the status line.
TEST(SearchPanel, SyntaxErrorClearsTheStatus)
{
    MarksWindow app;
    ASSERT_TRUE(app.build());
    BandForm* form = openFromCover(*app.libForm);
    ASSERT_NE(form, nullptr);
    SearchFrame* search = showSearchPanel(*form);
    ASSERT_NE(search, nullptr);
    search->RunSearch(QStringLiteral("Philosophie"), false, false, 20, 0);
    ASSERT_TRUE(waitUntil([search] { return !search->Busy(); }));
    EXPECT_EQ(search->StatusLabel()->text(), QStringLiteral("1 Fundstelle"));
    search->RunSearch(QStringLiteral("(Philosophie"), false, false, 20, 0);
    ASSERT_TRUE(waitUntil([search] { return !search->Busy(); }));
    EXPECT_EQ(app.prompts.shown, QStringList { QStringLiteral("Problem: Fehler im Ausdruck.") });
    EXPECT_EQ(search->StatusLabel()->text().toStdString(), "");
    form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Opening a hit of the library search: the volume window's quick-select
// marks "Suche", and the hit's row is the chosen, visible row of the list.
// The quick-select item "Text" belongs to compact mode only.
TEST(LibrarySearch, OpenedHitIsTheChosenRowUnderSuche)
{
    MarksWindow app;
    ASSERT_TRUE(app.build());
    // As the program connects them: the library hands searches to the volume windows.
    ConnectVolumeWindows(*app.libForm, app.core->globals(), app.prompts);
    app.libForm->panelAction(2)->trigger();
    LibSucheFrame* search = app.libForm->searchPanel();
    ASSERT_NE(search, nullptr);
    search->rangePanel()->setText(QStringLiteral("und"));
    search->Search();
    ASSERT_TRUE(waitUntil([search] { return !search->Busy(); }));
    ASSERT_EQ(search->tree()->topLevelItemCount(), 1);
    QTreeWidgetItem* volume = search->tree()->topLevelItem(0);
    volume->setExpanded(true);
    ASSERT_TRUE(waitUntil([search] { return !search->Busy(); }));
    std::vector<QTreeWidgetItem*> leaves;
    for (QTreeWidgetItemIterator it(volume); *it; ++it)
        if ((*it)->childCount() == 0 && (*it)->text(0).startsWith(QStringLiteral("... ")))
            leaves.push_back(*it);
    ASSERT_GE(leaves.size(), 3u);
    emit search->tree()->itemDoubleClicked(leaves[2], 0);
    auto* form = qobject_cast<BandForm*>(app.libForm->buttons().front()->window());
    ASSERT_NE(form, nullptr);
    auto* volumeSearch = qobject_cast<SearchFrame*>(form->LeftPanelWidget(BandForm::SuchePanel));
    ASSERT_NE(volumeSearch, nullptr);
    StellenGrid* rows = volumeSearch->Hits()->Grid();
    ASSERT_TRUE(waitUntil([volumeSearch, rows] { return !volumeSearch->Busy() && rows->Model().RecordCount() >= 3; }));
    QApplication::processEvents();
    EXPECT_EQ(rows->CurrentRow(), 3);
    EXPECT_TRUE(rows->visualRect(rows->currentIndex()).intersects(rows->viewport()->rect()));
    const auto bold = [form](const char* item) {
        QAction* action = form->findChild<QAction*>(QStringLiteral("Schnellwahl%1").arg(QLatin1String(item)));
        QToolButton* button = action ? form->QuickSelect()->buttonFor(action) : nullptr;
        return button && button->font().bold();
    };
    EXPECT_TRUE(bold("Suche"));
    EXPECT_FALSE(bold("Inhalt"));
    QAction* text = form->findChild<QAction*>(QStringLiteral("SchnellwahlText"));
    ASSERT_NE(text, nullptr);
    ASSERT_NE(form->QuickSelect()->buttonFor(text), nullptr);
    EXPECT_FALSE(form->QuickSelect()->buttonFor(text)->isVisibleTo(form));
    form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The word-form list shows each form with its count apart from it, the
// counts of all forms adding up to the hits; "Gehe zu" searches the form.
TEST(SearchPanel, WordFormsKeepTheirCountsApart)
{
    MarksWindow app;
    ASSERT_TRUE(app.build());
    BandForm* form = openFromCover(*app.libForm);
    ASSERT_NE(form, nullptr);
    SearchFrame* search = showSearchPanel(*form);
    ASSERT_NE(search, nullptr);
    search->WordListBox()->setChecked(true);
    search->RunSearch(QStringLiteral("*e*"), false, false, 20, 0);
    ASSERT_TRUE(waitUntil([search] { return !search->Busy(); }));
    QListWidget* forms = search->WordForms();
    ASSERT_GE(forms->count(), 4);
    int counted = 0;
    for (int row = 0; row < forms->count(); ++row) {
        const QListWidgetItem* item = forms->item(row);
        EXPECT_FALSE(item->text().contains(QLatin1Char('\t'))) << item->text().toStdString();
        EXPECT_GT(item->data(SearchFrame::FormCountRole).toInt(), 0) << item->text().toStdString();
        counted += item->data(SearchFrame::FormCountRole).toInt();
    }
    EXPECT_EQ(counted, search->Hits()->Grid()->Model().RecordCount());
    if (const QString folder = qEnvironmentVariable("FOLIANTO_SCREENSHOTS"); !folder.isEmpty())
        forms->grab().save(folder + QStringLiteral("/word-forms.png"));

    forms->setCurrentRow(1);
    const QString chosen = forms->currentItem()->text();
    form->findChild<QPushButton*>(QStringLiteral("WortlisteGeheZuButton"))->click();
    ASSERT_TRUE(waitUntil([search] { return !search->Busy(); }));
    EXPECT_EQ(search->ExpressionEdit()->currentText(), chosen);
    EXPECT_GT(search->Hits()->Grid()->Model().RecordCount(), 0);
    form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// "Auswahl" becomes the scope only when its dialog is confirmed: while the
// dialog is open, and after it was cancelled, the old scope is shown.
TEST(LibrarySearch, SelectionScopeChangesOnlyOnOk)
{
    MarksWindow app;
    ASSERT_TRUE(app.build());
    app.libForm->panelAction(2)->trigger();
    SuchbereichFrame* range = app.libForm->searchPanel()->rangePanel();
    QRadioButton* mine = nullptr;
    QRadioButton* selection = nullptr;
    for (QRadioButton* button : range->findChildren<QRadioButton*>()) {
        if (button->text() == QStringLiteral("Meine Bände"))
            mine = button;
        if (button->text() == QStringLiteral("Auswahl"))
            selection = button;
    }
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(selection, nullptr);
    for (const bool confirm : { false, true }) {
        bool shownDuringDialog = true;
        bool dialogSeen = false;
        // Answers the dialog once it is up (the click lets events in before it opens it).
        QTimer answer;
        answer.setInterval(20);
        QObject::connect(&answer, &QTimer::timeout, [&, confirm] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            answer.stop();
            dialogSeen = true;
            shownDuringDialog = selection->isChecked() || !mine->isChecked();
            if (confirm)
                dialog->accept();
            else
                dialog->reject();
        });
        answer.start();
        selection->click(); // checks the button and reports the click, as the mouse does
        answer.stop();
        ASSERT_TRUE(dialogSeen);
        EXPECT_FALSE(shownDuringDialog) << "confirm " << confirm;
        EXPECT_EQ(range->scope(), confirm ? 3 : 1);
        EXPECT_EQ(selection->isChecked(), confirm);
        EXPECT_EQ(mine->isChecked(), !confirm);
    }
}

// "Markierungen löschen/laden/speichern" show the marks panel before they act.
TEST(MarksPanel, MarkerCommandsBringTheMarksPanelIntoView)
{
    MarksWindow app;
    ASSERT_TRUE(app.build());
    BandForm* form = openFromCover(*app.libForm);
    ASSERT_NE(form, nullptr);
    QWidget* marks = form->LeftPanelWidget(BandForm::MarkerPanel);
    ASSERT_NE(marks, nullptr);
    // The file dialogs of loading and saving are cancelled as they come up.
    QTimer cancel;
    cancel.setInterval(20);
    bool panelShownAtDialog = true;
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            panelShownAtDialog = panelShownAtDialog && marks->isVisible();
            dialog->reject();
        }
    });
    cancel.start();
    for (const char* command : { "ClearMarkerAction", "LoadMarkerAction", "SaveMarkerAction" }) {
        form->action(QStringLiteral("InhaltAction"))->trigger();
        ASSERT_FALSE(marks->isVisible());
        form->action(QString::fromLatin1(command))->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(marks->isVisible()) << command;
    }
    cancel.stop();
    EXPECT_TRUE(panelShownAtDialog);
    form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A macro that cannot be expanded (unknown, or a cycle) gives its one
// message, and the hits and the highlight of the last search stay.
TEST(SearchPanel, FailedMacroKeepsTheLastResults)
{
    MarksWindow app;
    ASSERT_TRUE(app.build());
    BandForm* form = openFromCover(*app.libForm);
    ASSERT_NE(form, nullptr);
    SearchFrame* search = showSearchPanel(*form);
    ASSERT_NE(search, nullptr);
    Makros& macros = ProcessMacros();
    macros.LoadMacros();
    macros.AddMacro(QStringLiteral("henne"), QStringLiteral("<ei>"));
    macros.AddMacro(QStringLiteral("ei"), QStringLiteral("<henne>"));
    search->RunSearch(QStringLiteral("Philosophie"), false, false, 20, 0);
    ASSERT_TRUE(waitUntil([search] { return !search->Busy(); }));
    ASSERT_EQ(search->Hits()->Grid()->Model().RecordCount(), 1);
    int started = 0;
    QObject::connect(search, &SearchFrame::searchStarted, [&started] { ++started; });
    for (const char* expression : { "<gibtsnicht> Medizin", "<henne>" }) {
        app.prompts.shown.clear();
        search->RunSearch(QString::fromLatin1(expression), false, false, 20, 0);
        ASSERT_TRUE(waitUntil([search] { return !search->Busy(); }));
        EXPECT_EQ(app.prompts.shown.size(), 1) << expression << ": " << app.prompts.shown.join('|').toStdString();
        EXPECT_FALSE(app.prompts.shown.join('|').contains(QStringLiteral("Fehler im Ausdruck."))) << expression;
        EXPECT_EQ(search->Hits()->Grid()->Model().RecordCount(), 1) << expression;
        EXPECT_EQ(search->StatusLabel()->text(), QStringLiteral("1 Fundstelle")) << expression;
    }
    EXPECT_EQ(started, 0) << "no search, so the words of the last one stay coloured";
    macros.DeleteMacro(QStringLiteral("henne"));
    macros.DeleteMacro(QStringLiteral("ei"));
    form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
