// A walk through the volume window and the contents panels on the sample
// library, as a new reader would take it: the library's contents, the
// dictionary in one page, no page and two pages, the trackbar, compact mode,
// the selection commands, copying and the contents search in a small window.
//
// Runs only when FOLIANTO_SAMPLE_LIBRARY names the sample library (built by
// samples/build-samples.sh); meant for Xvfb with QT_QPA_PLATFORM=xcb and a
// 1600 x 1000 screen. With FOLIANTO_SCREENSHOTS naming a folder, the windows
// are saved there along the way (docs/images/ of the manual).

#include "app/Globals.h"
#include "support/ScriptedPrompts.h"
#include "support/TempSettings.h"
#include "volume/Baende.h"
#include "volume/Band.h"
#include "volume/InhaltModel.h"
#include "volume/LibInhaltModel.h"
#include "windows/BandButton.h"
#include "windows/BandForm.h"
#include "windows/EditMRU.h"
#include "windows/InhaltFrame.h"
#include "windows/LibForm.h"
#include "windows/LibInhaltFrame.h"
#include "windows/NavBar.h"
#include "windows/PaneRow.h"
#include "windows/SeiteWidget.h"
#include "windows/SeitenpanelFrame.h"
#include "windows/VolumeWindows.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QTreeView>
#include "support/Screenshots.h"
#include <gtest/gtest.h>

#include <functional>

using namespace folianto;
using namespace folianto::testing;

namespace {

struct WalkPrompts : ScriptedPrompts
{
    std::function<void()> whileAsked;
    OnceAnswer ShowOnce(const OnceQuestion& question) override
    {
        if (whileAsked)
            whileAsked();
        return ScriptedPrompts::ShowOnce(question);
    }
};

void saveShot(QWidget& window, const char* name)
{
    EXPECT_TRUE(SaveScreenshot(window, name));
}

// The window at its full size: with the X platform the window system decides,
// so the walk asks until the size is there.
void resizeTo(QWidget& window, QSize size)
{
    window.showNormal();
    window.resize(size);
    for (int i = 0; i < 50 && window.size() != size; ++i)
        QTest::qWait(20);
    Settle();
}

QRect inside(QWidget* widget, QWidget* ancestor)
{
    return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
}

}

TEST(SampleLibraryWalk, VolumeWindowAndContentsPanels)
{
    const QString samples = qEnvironmentVariable("FOLIANTO_SAMPLE_LIBRARY");
    if (samples.isEmpty() || !QFileInfo(samples + "/DeutschEnglisch/Data/Text.dki").exists())
        GTEST_SKIP() << "FOLIANTO_SAMPLE_LIBRARY does not name the sample library";

    TempSettings temp;
    auto core = temp.core();
    core->globals().SetHDPath(samples);
    WalkPrompts prompts;
    Baende baende(&core->globals());
    LibForm library(core->globals(), baende, prompts);
    ConnectVolumeWindows(library, core->globals(), prompts);
    resizeTo(library, QSize(1500, 900));
    library.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&library));

    // 7. First start: every volume's page count is there before any contents
    // are loaded, and the codes are not cut.
    LibInhaltModel& libraryModel = *library.contentsPanel()->model();
    QTreeView& libraryTree = *library.contentsPanel()->tree();
    ASSERT_GE(libraryModel.volumeCount(), 2);
    QFont bold = libraryTree.font();
    bold.setBold(true);
    for (int row = 0; row < libraryModel.volumeCount(); ++row) {
        Band* band = libraryModel.volumeAt(row);
        if (!band || band->Kind() != Band::KindText)
            continue;
        const QString code = libraryModel.index(row, LibInhaltModel::NumberColumn).data().toString();
        SCOPED_TRACE(code.toStdString());
        EXPECT_FALSE(libraryModel.entriesLoaded(row));
        EXPECT_FALSE(libraryModel.index(row, LibInhaltModel::PagesColumn).data().toString().isEmpty());
        EXPECT_GE(libraryTree.header()->sectionSize(LibInhaltModel::NumberColumn),
            QFontMetrics(bold).horizontalAdvance(code) + libraryTree.indentation());
    }
    saveShot(library, "sample-library");

    BandButton* dictionaryCover = nullptr;
    for (BandButton* cover : library.buttons()) {
        if (cover->band().GetFolderName() == QLatin1String("DeutschEnglisch"))
            dictionaryCover = cover;
    }
    ASSERT_NE(dictionaryCover, nullptr);
    QTest::mouseClick(dictionaryCover, Qt::LeftButton);
    auto* window = qobject_cast<BandForm*>(dictionaryCover->window());
    ASSERT_NE(window, nullptr);
    resizeTo(*window, QSize(1600, 1000));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    Settle();
    SeitenpanelFrame& panel = *window->PagePanel();
    auto* contents = qobject_cast<InhaltFrame*>(window->LeftPanelWidget(BandForm::InhaltPanel));
    ASSERT_NE(contents, nullptr);
    auto* row = window->findChild<PaneRow*>();
    QWidget* left = window->findChild<QWidget*>("LeftPane");
    QWidget* host = window->findChild<QWidget*>("PageHost");
    ASSERT_TRUE(row && left && host);

    // 1. One page: the pages at the right, as wide as they need; the left pane the rest.
    EXPECT_EQ(window->PageMode(), PageMode::OnePage);
    EXPECT_EQ(host->width(), panel.width());
    EXPECT_EQ(host->geometry().right(), row->width() - 1);
    EXPECT_EQ(left->width(), row->width() - SplitterWidth - host->width());
    const QString title = contents->model()->index(0, 0).data().toString();
    const int titleRoom = contents->tree()->header()->sectionSize(InhaltModel::TitleColumn);
    EXPECT_GT(titleRoom, QFontMetrics(contents->tree()->font()).horizontalAdvance(title) + 2 * contents->tree()->indentation())
        << "the volume title fits its column";
    saveShot(*window, "sample-volume-contents");

    // 3. The trackbar's first page at the top: a click below the knob pages on.
    QSlider& trackbar = *panel.Trackbar();
    ASSERT_TRUE(trackbar.isVisible());
    EXPECT_EQ(trackbar.orientation(), Qt::Vertical);
    EXPECT_EQ(trackbar.value(), trackbar.minimum());
    EXPECT_TRUE(trackbar.invertedAppearance());
    QTest::mouseClick(&trackbar, Qt::LeftButton, Qt::NoModifier, QPoint(trackbar.width() / 2, trackbar.height() - 10));
    EXPECT_GT(window->CurrentPage(), 1);
    window->RequestPage(nullptr, 2, false, 0, 0, 1);

    // 2. No page: the left pane takes the whole row.
    QTest::keyClick(window, Qt::Key_0, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(window->PageMode(), PageMode::NoPage);
    EXPECT_FALSE(host->isVisible());
    EXPECT_EQ(left->geometry(), QRect(0, 0, row->width(), row->height()));
    saveShot(*window, "sample-volume-no-page");

    // Two pages: as wide as they need, no empty margins beside them.
    QTest::keyClick(window, Qt::Key_2, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(window->PageMode(), PageMode::TwoPages);
    window->RequestPage(nullptr, 2, false, 0, 0, 16);
    Settle();
    EXPECT_EQ(host->width(), panel.width());
    EXPECT_EQ(left->width(), std::max(0, row->width() - SplitterWidth - host->width()));
    const PanelLayout& layout = panel.CurrentLayout();
    ASSERT_EQ(layout.slotCount(), 2);
    EXPECT_EQ(layout.pages[0].x(), 8);
    saveShot(*window, "sample-dictionary-two-pages");
    QTest::keyClick(window, Qt::Key_1, Qt::ControlModifier);
    Settle();

    // 10. and 4. Compact: not ticked while the question is open; a double
    // click on the page leaves it, and the trackbar is there at once.
    QAction* compact = window->action(QStringLiteral("CompactAction"));
    bool tickedWhileAsked = true;
    prompts.whileAsked = [&] { tickedWhileAsked = compact->isChecked(); };
    prompts.onceAnswers.push_back({ true, false });
    compact->trigger();
    prompts.whileAsked = nullptr;
    EXPECT_FALSE(tickedWhileAsked);
    EXPECT_TRUE(window->IsCompact());
    EXPECT_TRUE(compact->isChecked());
    Settle();
    QTest::mouseDClick(panel.FocusedPage(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
    panel.HandlePendingDoubleClick();
    Settle();
    EXPECT_FALSE(window->IsCompact());
    EXPECT_FALSE(compact->isChecked());
    EXPECT_TRUE(panel.Trackbar()->isVisible());
    resizeTo(*window, QSize(1600, 1000));

    // 5. and 6. The selection commands follow the check boxes.
    QAction* checkBoxes = window->action(QStringLiteral("InhaltCheckboxesAction"));
    QAction* restrict = window->action(QStringLiteral("InhaltAuswahlAction"));
    QAction* saveSelection = window->action(QStringLiteral("InhaltAuswahlSaveAction"));
    EXPECT_FALSE(restrict->isEnabled());
    EXPECT_FALSE(saveSelection->isEnabled());
    checkBoxes->trigger();
    EXPECT_TRUE(restrict->isEnabled());
    EXPECT_TRUE(saveSelection->isEnabled());
    InhaltModel& model = *contents->model();
    const QModelIndex titleNode = model.index(0, 0);
    int letterA = -1;
    for (int child = 0; child < model.rowCount(titleNode); ++child) {
        if (model.index(child, 0, titleNode).data().toString() == QLatin1String("A"))
            letterA = InhaltModel::nodeOf(model.index(child, 0, titleNode));
    }
    ASSERT_GT(letterA, 0);
    model.setNodeChecked(0, false);
    model.setNodeChecked(letterA, true);
    restrict->trigger();
    ASSERT_TRUE(contents->restricted());
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" [Unbenannte Auswahl]")));
    const int inA = window->CurrentPage();
    window->RequestPage(nullptr, 2, false, 0, 0, window->GetBand()->PageCount());
    EXPECT_EQ(window->CurrentPage(), inA) << "only the pages of A";
    checkBoxes->trigger();
    EXPECT_FALSE(contents->restricted());
    EXPECT_FALSE(contents->checkBoxesShown());
    EXPECT_FALSE(restrict->isChecked());
    EXPECT_FALSE(restrict->isEnabled());
    EXPECT_FALSE(saveSelection->isEnabled());
    EXPECT_FALSE(window->windowTitle().contains(QLatin1Char('[')));
    const int anyPage = window->GetBand()->PageCount();
    window->RequestPage(nullptr, 2, false, 0, 0, anyPage);
    EXPECT_EQ(window->CurrentPage(), anyPage) << "navigation is free again";

    // 9. "Kopieren" only with something to copy in the focused control.
    QAction* copy = window->action(QStringLiteral("EditCopyAction"));
    window->activateWindow();
    contents->navBar()->setExpanded(0, true);
    contents->keywordsEdit()->lineEdit()->clear();
    contents->keywordsEdit()->setFocus();
    Settle();
    window->IdleStep();
    EXPECT_FALSE(copy->isEnabled());
    panel.FocusedPage()->setFocus();
    Settle();
    window->IdleStep();
    EXPECT_FALSE(copy->isEnabled());
    contents->tree()->setFocus();
    Settle();
    window->IdleStep();
    EXPECT_TRUE(copy->isEnabled());

    // 8. A small window: the contents search's controls never lie over one another.
    resizeTo(*window, QSize(700, 230));
    window->action(QStringLiteral("SucheInhaltAction"))->trigger();
    Settle();
    QWidget* search = contents->keywordsEdit()->parentWidget();
    const QList<QWidget*> controls = { contents->keywordsEdit(), contents->undButton(), contents->tolerantBox(),
        contents->caseBox(), search->findChild<QPushButton*>() };
    std::vector<QRect> rects;
    for (QWidget* control : controls) {
        ASSERT_NE(control, nullptr);
        rects.push_back(inside(control, search));
        EXPECT_GE(control->height(), control->minimumSizeHint().height()) << control->metaObject()->className();
    }
    for (QLabel* label : search->findChildren<QLabel*>())
        rects.push_back(inside(label, search));
    for (std::size_t a = 0; a < rects.size(); ++a) {
        for (std::size_t b = a + 1; b < rects.size(); ++b)
            EXPECT_FALSE(rects[a].intersects(rects[b])) << a << " " << b;
    }
    saveShot(*window, "sample-contents-search-small");

    library.close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
