// The registers of the sample library as a user meets them: the library's
// merged register filtered by a word, an entry that opens its volume at its
// page, and the dictionary's own register panel with type-ahead. With
// FOLIANTO_SCREENSHOTS naming a folder, both panels are saved there.
#include "app/Globals.h"
#include "search/Lemmata.h"
#include "search/RegisterModels.h"
#include "support/Screenshots.h"
#include "support/ScriptedPrompts.h"
#include "support/TempSettings.h"
#include "volume/Baende.h"
#include "volume/Band.h"
#include "windows/BandButton.h"
#include "windows/BandForm.h"
#include "windows/LemmataFrame.h"
#include "windows/LibForm.h"
#include "windows/LibRegisterFrame.h"
#include "windows/NavBar.h"
#include "windows/SuchbereichFrame.h"
#include "windows/VolumeWindows.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace folianto;

namespace {

// The folder of the sample library, as the test command builds it.
QString SampleLibrary()
{
    for (const QString& folder : qEnvironmentVariable("FOLIANTO_FIT_VOLUMES").split(QLatin1Char(':')))
        if (folder.endsWith(QLatin1String("DeutschEnglisch")))
            return QFileInfo(folder).path();
    return {};
}

void SaveShot(QWidget& window, const char* name)
{
    folianto::testing::SaveScreenshot(window, name);
}

}

TEST(RegisterAcceptance, MergedRegisterAndTheDictionarysPanel)
{
    const QString library = SampleLibrary();
    if (library.isEmpty())
        GTEST_SKIP() << "the sample library is built by the test command";
    folianto::testing::TempSettings temp;
    auto core = temp.core();
    folianto::testing::ScriptedPrompts prompts;
    core->globals().SetHDPath(library);
    Baende baende(&core->globals());
    auto form = std::make_unique<LibForm>(core->globals(), baende, prompts);
    ConnectVolumeWindows(*form, core->globals(), prompts);
    form->resize(1200, 760);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));

    // The register panel of the library: a search builds the merged register
    // of both sample volumes and keeps the entries with the word.
    form->findChild<QAction*>(QStringLiteral("SucheRegisterAction"))->trigger();
    LibRegisterFrame& panel = *form->registerPanel();
    ASSERT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.navBar()->groupCaption(1), QStringLiteral("Stichwörter"));
    panel.rangePanel()->setText(QStringLiteral("goethe"));
    panel.rangePanel()->searchButton()->click();
    LibRegisterModel& model = *panel.model();
    const int total = model.Register().Count();
    EXPECT_GT(total, 200000); // the dictionary's headwords and the quotations' authors
    ASSERT_GT(model.rowCount(), 0);
    EXPECT_LT(model.rowCount(), total);
    for (int row = 0; row < model.rowCount(); ++row)
        EXPECT_TRUE(model.data(model.index(row, 0), Qt::DisplayRole).toString().contains(QStringLiteral("goethe"), Qt::CaseInsensitive));
    EXPECT_TRUE(panel.navBar()->groupCaption(1).contains(QStringLiteral("Stichwörter geladen, darunter")));
    SaveShot(*form, "library-register");

    // Enter on an entry opens its volume at the entry's page.
    const int item = model.ItemAt(0);
    const int page = model.Register().Page(item);
    const QString title = model.data(model.index(0, 2), Qt::DisplayRole).toString();
    panel.list()->setCurrentIndex(model.index(0, 0));
    QTest::keyClick(panel.list(), Qt::Key_Return);
    BandForm* window = nullptr;
    for (BandButton* button : form->buttons())
        if (auto* w = qobject_cast<BandForm*>(button->window()); w && w->GetBand()->GetTitle() == title)
            window = w;
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->CurrentPage(), page);

    // "&Alle" shows every entry again.
    panel.allButton()->click();
    EXPECT_EQ(model.rowCount(), total);

    // The dictionary's own register panel: typing goes to the first keyword
    // at or after the text, and choosing one shows its page.
    Band* dictionary = baende.ByCode(QStringLiteral("DeutschEnglisch"));
    ASSERT_NE(dictionary, nullptr);
    form->OpenVolume(*dictionary);
    BandForm* dictWindow = nullptr;
    for (BandButton* button : form->buttons())
        if (&button->band() == dictionary)
            dictWindow = qobject_cast<BandForm*>(button->window());
    ASSERT_NE(dictWindow, nullptr);
    dictWindow->resize(1400, 900);
    dictWindow->action(QStringLiteral("RegisterAction"))->trigger();
    auto* reg = qobject_cast<LemmataFrame*>(dictWindow->LeftPanelWidget(BandForm::RegisterPanel));
    ASSERT_NE(reg, nullptr);
    ASSERT_TRUE(reg->isVisible());
    ASSERT_NE(reg->groupBox(0), nullptr);
    EXPECT_EQ(reg->groupBox(0)->text(), QStringLiteral("Stichwörter"));
    EXPECT_EQ(reg->model().rowCount(), dictionary->Register().GroupSize(0));
    reg->typeAheadField()->setFocus();
    QTest::keyClicks(reg->typeAheadField(), QStringLiteral("Hausbo"));
    const QModelIndex current = reg->list()->currentIndex();
    ASSERT_TRUE(current.isValid());
    EXPECT_TRUE(current.data().toString().startsWith(QStringLiteral("Hausboot"), Qt::CaseInsensitive));
    EXPECT_EQ(dictWindow->CurrentPage(), reg->model().PageAt(current.row()));
    SaveShot(*dictWindow, "volume-register");

    // The "&Register" menu offers the group; choosing it shows only that group.
    QMenu* registerMenu = nullptr;
    for (QAction* entry : dictWindow->menuBar()->actions())
        if (entry->text() == QLatin1String("&Register"))
            registerMenu = entry->menu();
    ASSERT_NE(registerMenu, nullptr);
    EXPECT_EQ(registerMenu->actions().back()->text(), QStringLiteral("Stichwörter"));
    EXPECT_EQ(registerMenu->actions().back()->data().toInt(), 1);

    // Unchecking the only group empties the list; the choice is kept.
    reg->groupBox(0)->setChecked(false);
    EXPECT_EQ(reg->model().rowCount(), 0);
    reg->groupBox(0)->setChecked(true);

    for (BandButton* button : form->buttons())
        if (QWidget* w = button->window())
            w->close();
}
