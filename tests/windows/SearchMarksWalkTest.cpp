// A walk through searching and marking on the sample library: a search in the
// dictionary fills the hit list, a chosen hit shows its page with the hit and
// the searched words coloured; marks made with the pens appear in the marks
// panel, get a comment and a new colour, and are there again after closing
// and opening the window.
//
// Runs only when FOLIANTO_SAMPLE_LIBRARY names the sample library; meant for
// Xvfb with QT_QPA_PLATFORM=xcb. With FOLIANTO_SCREENSHOTS naming a folder,
// the windows are saved there.
#include "annotations/Stellen.h"
#include "app/AppCore.h"
#include "database/Record.h"
#include "display/PageLayout.h"
#include "search/FarbFilters.h"
#include "support/SampleLibraryWalk.h"
#include "support/ScriptedPrompts.h"
#include "support/TempSettings.h"
#include "volume/Baende.h"
#include "volume/Band.h"
#include "volume/PageTokens.h"
#include "windows/BandButton.h"
#include "windows/BandForm.h"
#include "windows/EditMRU.h"
#include "windows/LibForm.h"
#include "windows/LibSucheFrame.h"
#include "windows/SuchbereichFrame.h"
#include "windows/MarkFrame.h"
#include "windows/SearchFrame.h"
#include "windows/SeiteWidget.h"
#include "windows/SeitenpanelFrame.h"
#include "windows/StellenFrame.h"
#include "windows/StellenGrid.h"
#include "windows/VolumeWindows.h"

#include <functional>
#include <memory>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "support/Screenshots.h"
#include <gtest/gtest.h>

using namespace folianto;
using namespace folianto::testing;

namespace {

void saveShot(QWidget& window, const char* name)
{
    EXPECT_TRUE(SaveScreenshot(window, name));
}

// The first two word atoms of the page (with text longer than 3 characters).
std::vector<int> wordAtoms(SeiteWidget& page)
{
    std::vector<int> atoms;
    const PageModel& model = page.Page()->model;
    for (int n = 1; n <= model.AtomCount(); ++n)
        if (model.atom(n).code == Token::Word && model.atomText(n).size() > 3)
            atoms.push_back(n);
    return atoms;
}

QPoint centre(SeiteWidget& page, int atom)
{
    const AtomLayout& a = page.Layout()->atom(atom);
    return QPoint((a.screenLeft() + a.screenRight()) / 2, (a.top + a.bottom) / 2);
}

}

TEST(SearchMarksWalk, DictionarySearchAndMarks)
{
    SampleLibrary sample;
    if (!sample.open())
        GTEST_SKIP() << "FOLIANTO_SAMPLE_LIBRARY does not name the sample library";
    LibForm& library = *sample.library;
    ScriptedPrompts& prompts = sample.prompts;
    library.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&library));
    BandForm* window = sample.openVolume(QStringLiteral("DeutschEnglisch"), QSize(1600, 1000));
    ASSERT_NE(window, nullptr);

    // Search: the hit list fills, the first hit's page is shown.
    window->action(QStringLiteral("VolltextsucheAction"))->trigger();
    auto* search = qobject_cast<SearchFrame*>(window->LeftPanelWidget(BandForm::SuchePanel));
    ASSERT_NE(search, nullptr);
    search->ExpressionEdit()->setEditText(QStringLiteral("Haus"));
    QEventLoop loop;
    QObject::connect(search, &SearchFrame::searchFinished, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    // As the user starts it: with the panel's button.
    auto* button = search->findChild<QPushButton*>(QStringLiteral("SuchenButton"));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    if (search->Busy())
        loop.exec();
    StellenGrid* hits = search->Hits()->Grid();
    ASSERT_GT(hits->Model().RecordCount(), 10);
    // Choosing the 5th hit shows its page with its words highlighted and coloured.
    hits->setFocus();
    hits->SetCurrentRow(5);
    Settle();
    Record* hit = hits->RecordAt(5);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(window->CurrentPage(), hit->GetInt(Stellen::FSeite));
    SeiteWidget* page = window->PagePanel()->FocusedPage();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->Layout(), nullptr);
    EXPECT_EQ(page->Layout()->atom(hit->GetInt(Stellen::FAtomvon)).filterColour & 0x7F, ColourFilters().SearchColor());
    saveShot(*window, "search-hit-list");
    // A click on a word in the search colour drops the colouring of the search.
    ASSERT_NE(ColourFilters().SearchFilter(), nullptr);
    QTest::mouseClick(page, Qt::LeftButton, Qt::NoModifier, centre(*page, hit->GetInt(Stellen::FAtomvon)));
    Settle();
    EXPECT_EQ(ColourFilters().SearchFilter(), nullptr);
    ASSERT_NE(page->Layout(), nullptr);
    EXPECT_NE(page->Layout()->atom(hit->GetInt(Stellen::FAtomvon)).filterColour & 0x7F, 8);

    // Marks: two pens on the page, the marks panel lists them.
    const std::vector<int> words = wordAtoms(*page);
    ASSERT_GE(words.size(), 4u);
    const auto drag = [page](QPoint from, QPoint to) {
        QTest::mousePress(page, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(page, to);
        QTest::mouseRelease(page, Qt::LeftButton, Qt::NoModifier, to);
    };
    window->action(QStringLiteral("RotStiftAction"))->trigger();
    drag(centre(*page, words[0]), centre(*page, words[1]));
    window->action(QStringLiteral("BlauStiftAction"))->trigger();
    drag(centre(*page, words[2]), centre(*page, words[3]));
    window->action(QStringLiteral("MarkStellenAction"))->trigger();
    Settle();
    auto* marksPanel = qobject_cast<MarkFrame*>(window->LeftPanelWidget(BandForm::MarkerPanel));
    ASSERT_NE(marksPanel, nullptr);
    StellenGrid* marks = marksPanel->Passages()->Grid();
    ASSERT_EQ(marks->Model().RecordCount(), 2);

    // A comment and a new colour for the first mark.
    QTimer::singleShot(100, [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        dialog->findChild<QPlainTextEdit*>(QStringLiteral("KommRE"))->setPlainText(QStringLiteral("Zum Nachschlagen"));
        auto* colours = dialog->findChild<QComboBox*>(QStringLiteral("FarbeCB"));
        colours->setCurrentIndex(colours->findData(QStringLiteral("gelb")));
        dialog->accept();
    });
    marks->SetCurrentRow(1);
    marks->RunMenuItem(GridEdit);
    Settle();
    EXPECT_EQ(marks->RecordAt(1)->GetField(Stellen::FFarbe), "gelb");
    EXPECT_EQ(marks->RecordAt(1)->GetField(Stellen::FKommentar), "Zum Nachschlagen");
    saveShot(*window, "marks-panel");

    // Closing saves the marks, opening brings them back.
    const int markedPage = page->PageNumber();
    window->close();
    Settle();
    window = sample.openVolume(QStringLiteral("DeutschEnglisch"), QSize(1600, 1000));
    ASSERT_NE(window, nullptr);
    window->action(QStringLiteral("MarkStellenAction"))->trigger();
    marksPanel = qobject_cast<MarkFrame*>(window->LeftPanelWidget(BandForm::MarkerPanel));
    ASSERT_NE(marksPanel, nullptr);
    marks = marksPanel->Passages()->Grid();
    ASSERT_EQ(marks->Model().RecordCount(), 2);
    // Choosing a row shows its page (both marks lie on one page).
    marks->SetCurrentRow(2);
    Settle();
    EXPECT_EQ(window->CurrentPage(), markedPage);
    saveShot(*window, "marks-panel-reopened");
    EXPECT_TRUE(prompts.shown.isEmpty()) << prompts.shown.join(QLatin1Char('\n')).toStdString();
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The library's full-text search over the sample volumes: one node per volume
// with hits, in volume order; opening a volume node lists its hits with context
// below the contents entries of their pages; opening a hit runs the search in
// the volume's window with that hit's row selected.
TEST(SearchMarksWalk, LibrarySearchOverBothVolumes)
{
    SampleLibrary sample;
    if (!sample.open())
        GTEST_SKIP() << "FOLIANTO_SAMPLE_LIBRARY does not name the sample library";
    LibForm& library = *sample.library;
    ScriptedPrompts& prompts = sample.prompts;
    Baende& baende = *sample.baende;
    library.showNormal();
    library.resize(1500, 900);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&library));
    library.panelAction(2)->trigger(); // "Volltext"
    LibSucheFrame* search = library.searchPanel();
    ASSERT_NE(search, nullptr);
    search->rangePanel()->setText(QStringLiteral("Leben"));
    QEventLoop loop;
    QObject::connect(search, &LibSucheFrame::searchFinished, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    search->Search();
    if (search->Busy())
        loop.exec();
    // One node per installed text volume of the sample library, in volume
    // order (the picture volume has no running text with the word).
    QTreeWidget* tree = search->tree();
    QStringList titles;
    for (int i = 0; i < baende.Count(); ++i)
        if (baende.At(i)->Kind() == Band::KindText && baende.At(i)->GetFolderName() != QLatin1String("Bildersammlung"))
            titles << baende.At(i)->GetTitle();
    ASSERT_EQ(tree->topLevelItemCount(), titles.size());
    for (int i = 0; i < titles.size(); ++i)
        EXPECT_EQ(tree->topLevelItem(i)->text(0), titles.value(i));
    // The dictionary: its hits grouped by the letters of its contents.
    QTreeWidgetItem* dictionary = nullptr;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->text(0).contains(QStringLiteral("Englisch")))
            dictionary = tree->topLevelItem(i);
    ASSERT_NE(dictionary, nullptr);
    prompts.answers = { Answer::Yes };
    dictionary->setExpanded(true);
    for (int i = 0; i < 200 && dictionary->childCount() == 0; ++i)
        QTest::qWait(25);
    ASSERT_GT(dictionary->childCount(), 0);
    // Every hit is a leaf "... context ..."; the entries above it count the hits below them.
    std::vector<QTreeWidgetItem*> hits;
    const std::function<int(QTreeWidgetItem*)> countLeaves = [&](QTreeWidgetItem* node) {
        if (node->childCount() == 0) {
            EXPECT_TRUE(node->text(0).startsWith(QStringLiteral("... "))) << node->text(0).toStdString();
            hits.push_back(node);
            return 1;
        }
        int leaves = 0;
        for (int c = 0; c < node->childCount(); ++c)
            leaves += countLeaves(node->child(c));
        EXPECT_EQ(QLocale(QLocale::German).toInt(node->text(1)), leaves) << node->text(0).toStdString();
        return leaves;
    };
    countLeaves(dictionary);
    ASSERT_GE(hits.size(), 3u);
    EXPECT_FALSE(dictionary->child(0)->text(0).startsWith(QStringLiteral("... ")));
    tree->expandAll();
    tree->scrollToItem(hits[2]);
    tree->setCurrentItem(hits[2]);
    saveShot(library, "library-search");

    // Opening the third hit: the dictionary's window searches and selects row 3.
    emit tree->itemDoubleClicked(hits[2], 0);
    BandForm* window = nullptr;
    for (BandButton* cover : library.buttons())
        if (cover->band().GetFolderName() == QLatin1String("DeutschEnglisch"))
            window = qobject_cast<BandForm*>(cover->window());
    ASSERT_NE(window, nullptr);
    auto* volumeSearch = qobject_cast<SearchFrame*>(window->LeftPanelWidget(BandForm::SuchePanel));
    ASSERT_NE(volumeSearch, nullptr);
    for (int i = 0; i < 400 && volumeSearch->Busy(); ++i)
        QTest::qWait(25);
    Settle();
    EXPECT_EQ(volumeSearch->ExpressionEdit()->currentText(), QStringLiteral("Leben"));
    StellenGrid* rows = volumeSearch->Hits()->Grid();
    EXPECT_EQ(rows->Model().RecordCount(), static_cast<int>(hits.size()));
    EXPECT_EQ(rows->CurrentRow(), 3);
    Record* chosen = rows->RecordAt(3);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(window->CurrentPage(), chosen->GetInt(Stellen::FSeite));
}

// "Auswahl" opens the selection dialog: cancelled, the scope stays; confirmed
// with only the dictionary ticked, the library search looks at the dictionary
// alone. The distance field and "&Makros" belong to the full-text form only.
TEST(SearchMarksWalk, LibrarySearchSelectionScope)
{
    SampleLibrary sample;
    if (!sample.open())
        GTEST_SKIP() << "FOLIANTO_SAMPLE_LIBRARY does not name the sample library";
    LibForm& library = *sample.library;
    library.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&library));
    library.panelAction(2)->trigger();
    LibSucheFrame* search = library.searchPanel();
    SuchbereichFrame* range = search->rangePanel();
    EXPECT_TRUE(range->distanceBox()->isVisibleTo(range));
    EXPECT_TRUE(range->macrosButton()->isVisibleTo(range));

    // Ticks only the dictionary in the dialog once it is up, then answers it.
    const auto answerDialog = [](bool confirm) {
        QTimer::singleShot(0, [confirm] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            if (auto* list = dialog->findChild<QTreeWidget*>()) {
                for (int i = 0; i < list->topLevelItemCount(); ++i) {
                    QTreeWidgetItem* row = list->topLevelItem(i);
                    row->setCheckState(0, row->text(1).contains(QStringLiteral("Englisch")) ? Qt::Checked : Qt::Unchecked);
                }
            }
            if (confirm) {
                for (QPushButton* button : dialog->findChildren<QPushButton*>())
                    if (button->text() == QStringLiteral("&OK"))
                        button->click();
            } else {
                dialog->reject();
            }
        });
    };
    answerDialog(false);
    range->clickScope(3);
    EXPECT_EQ(range->scope(), 1);
    answerDialog(true);
    range->clickScope(3);
    EXPECT_EQ(range->scope(), 3);

    range->setText(QStringLiteral("Leben"));
    QEventLoop loop;
    QObject::connect(search, &LibSucheFrame::searchFinished, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    search->Search();
    if (search->Busy())
        loop.exec();
    ASSERT_EQ(search->tree()->topLevelItemCount(), 1);
    EXPECT_TRUE(search->tree()->topLevelItem(0)->text(0).contains(QStringLiteral("Englisch")));
}
