// The library as the user meets it: covers of the installed volumes, a click
// that opens a volume window with its contents beside the page, entries that
// show their pages, a tree that follows page turns, and ticks that restrict
// navigation. With FOLIANTO_SCREENSHOTS naming a folder, the windows are
// saved there as pictures along the way (run under Xvfb for the manual).

#include "windows/ReadingVolume.h"
#include "windows/VolumeFixture.h"

#include "app/Globals.h"
#include "support/ScriptedPrompts.h"
#include "support/TempSettings.h"
#include "volume/Baende.h"
#include "volume/Band.h"
#include "volume/InhaltModel.h"
#include "windows/BandButton.h"
#include "windows/BandForm.h"
#include "windows/InhaltFrame.h"
#include "windows/LibForm.h"
#include "windows/LibInhaltFrame.h"
#include "windows/VolumeWindows.h"

#include <QAction>
#include <QApplication>
#include <QPixmap>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace folianto;
using namespace folianto::testing;

namespace {

// Titles and start pages of a small quotation collection of 30 pages.
const QByteArray QuotationsDki = "Zitate\r\n Antike\r\n  Cicero\r\n  Seneca\r\n Mittelalter\r\n"
                                 "  Walther von der Vogelweide\r\n Neuzeit\r\n  Goethe\r\n   Faust\r\n"
                                 "   Gedichte\r\n  Schiller\r\n  Heine\r\n";
const std::vector<int> QuotationsStarts = { 1, 3, 6, 9, 10, 13, 14, 15, 18, 21, 25, 31 };

const QByteArray LexiconDki = "Lexikon\r\n A\r\n  Aachen\r\n  Adler\r\n B\r\n  Bach\r\n  Berlin\r\n C\r\n";
const std::vector<int> LexiconStarts = { 1, 3, 6, 9, 10, 14, 18, 31 };

void writeSampleVolume(const QString& root, int major, const QByteArray& dki, const std::vector<int>& starts)
{
    ASSERT_TRUE(WriteReadingVolume(root, 30));
    writeFile(root + "/Data/Tree.dki", dki);
    writeFile(root + "/Data/Tree.dka", TreeDka(starts));
    authoring::VolumeInfoSource info;
    info.cdMajor = major;
    writeFile(root + "/Data/Tessaro.txt", authoring::WriteVolumeInfo(info));
}

void saveShot(QWidget& window, const char* name)
{
    const QString folder = qEnvironmentVariable("FOLIANTO_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QApplication::processEvents();
    window.grab().save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

}

TEST(LibraryAcceptance, CoversOpenVolumeWindowsWhoseContentsDriveThePages)
{
    TempSettings temp;
    auto core = temp.core();
    ScriptedPrompts prompts;
    const QString root = temp.dir.filePath("Bibliothek");
    writeSampleVolume(root + "/Zitate", 12, QuotationsDki, QuotationsStarts);
    writeSampleVolume(root + "/Lexikon", 2, LexiconDki, LexiconStarts);
    core->globals().SetHDPath(root);
    Baende baende(&core->globals());
    auto library = std::make_unique<LibForm>(core->globals(), baende, prompts);
    ConnectVolumeWindows(*library, core->globals(), prompts);
    library->resize(900, 640);
    library->show();
    library->LayoutButtons();
    ASSERT_EQ(library->buttons().size(), 2u);

    // The library's contents panel: the quotations opened a level deep.
    QTreeView& libraryTree = *library->contentsPanel()->tree();
    LibInhaltModel& libraryModel = *library->contentsPanel()->model();
    const int zitate = [&] {
        for (int row = 0; row < libraryModel.volumeCount(); ++row) {
            if (libraryModel.volumeAt(row) == baende.ByCode("Zitate"))
                return row;
        }
        return -1;
    }();
    libraryTree.expand(libraryModel.index(zitate, 0));
    libraryTree.expand(libraryModel.indexOf({ zitate, 6 }));
    libraryTree.setCurrentIndex(libraryModel.indexOf({ zitate, 7 }));
    saveShot(*library, "library-window");

    // A click on the cover opens the volume window with the tree beside the page.
    BandButton* cover = library->buttons().back();
    EXPECT_EQ(cover->toolTip(), QStringLiteral("Zitate und Sprichwörter"));
    cover->click();
    auto* window = qobject_cast<BandForm*>(cover->window());
    ASSERT_NE(window, nullptr);
    window->resize(1100, 760);
    QApplication::processEvents();
    auto* contents = qobject_cast<InhaltFrame*>(window->LeftPanelWidget(BandForm::InhaltPanel));
    ASSERT_NE(contents, nullptr);
    EXPECT_EQ(window->ShownLeftPanel(), static_cast<int>(BandForm::InhaltPanel));
    EXPECT_TRUE(contents->isVisible());

    // Choosing an entry shows its page; turning pages moves the tree along.
    contents->ShowLevel(2);
    contents->focusNode(8); // Faust
    EXPECT_EQ(window->CurrentPage(), 15);
    window->StepPage(3);
    EXPECT_EQ(contents->focusedNode(), 9); // Gedichte
    saveShot(*window, "volume-window-contents");

    // Ticks and the restriction: only the chosen works remain to turn through.
    window->action(QStringLiteral("InhaltCheckboxesAction"))->trigger();
    contents->model()->setNodeChecked(0, false);
    contents->model()->setNodeChecked(2, true); // Cicero, pages 3 to 5
    contents->model()->setNodeChecked(8, true); // Faust, pages 15 to 17
    saveShot(*window, "volume-window-ticks");
    window->action(QStringLiteral("InhaltAuswahlAction"))->trigger();
    contents->focusNode(2);
    EXPECT_EQ(window->CurrentPage(), 3);
    window->StepPage(2);
    EXPECT_EQ(window->CurrentPage(), 5);
    // On past what the half-ticked parts hold of their own text to Faust.
    window->StepPage(1);
    EXPECT_EQ(window->CurrentPage(), 13);
    window->StepPage(2);
    EXPECT_EQ(window->CurrentPage(), 15);
    window->StepPage(5);
    EXPECT_EQ(window->CurrentPage(), 15);
    saveShot(*window, "volume-window-restricted");

    // The library's double click on an entry opens the volume at its page.
    library->OpenVolumeAt(*baende.ByCode("Zitate"), 4);
    EXPECT_EQ(window->CurrentPage(), 4);

    library->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
