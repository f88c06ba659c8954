/*
 * Tests LibInhaltFrame, the library's contents panel. It is a tree with one row per catalogue
 * volume, filtered by the scope of the range panel. A volume's entries load on first expansion and
 * can be dropped again by UnloadUnused. SearchTitles walks the shown volumes in order, and Enter
 * emits openVolumeAt. The fixture gives Lexikon its own six-line title tree and start pages and
 * installs Zitate with generated data. The catalogue also holds volumes that are not installed,
 * such as "Klassiker", which appear under the wider scopes.
 */
#include "windows/ReadingVolume.h"
#include "windows/VolumeFixture.h"

#include "app/BandUserData.h"
#include "app/Globals.h"
#include "support/ScriptedPrompts.h"
#include "support/TempSettings.h"
#include "volume/Baende.h"
#include "volume/Band.h"
#include "volume/Inhalt.h"
#include "volume/LibInhaltModel.h"
#include "windows/LibInhaltFrame.h"
#include "windows/SuchbereichFrame.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QProgressBar>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace folianto;
using namespace folianto::testing;

namespace {

// The library folder holds "Lexikon" (major 2) and "Zitate" (major 12); the
// other editions of the catalogue are not installed.
struct Library
{
    TempSettings temp;
    std::unique_ptr<AppCore> core;
    ScriptedPrompts prompts;
    std::unique_ptr<Baende> baende;
    std::unique_ptr<LibInhaltFrame> frame;

    Library()
    {
        core = temp.core();
        const QString root = temp.dir.filePath("Bibliothek");
        VolumeFiles lexikon = novels(2);
        // Each line is one title, nested by one leading space per level, so Rom and Griechenland
        // sit under Altertum.
        lexikon.dki = "Lexikon\r\n Altertum\r\n  Rom\r\n  Griechenland\r\n Neuzeit\r\n  Romantik und Geschichte\r\n";
        lexikon.dka = TreeDka({ 1, 3, 5, 7, 9, 21 });
        writeVolume(root + "/Lexikon", lexikon);
        writeVolume(root + "/Zitate", novels(12));
        core->globals().SetHDPath(root);
        baende = std::make_unique<Baende>(&core->globals());
        frame = std::make_unique<LibInhaltFrame>(*baende, core->globals(), prompts);
        frame->resize(500, 700);
    }
    ~Library() { frame.reset(); }

    LibInhaltModel& model() const { return *frame->model(); }
    // Finds a volume's model row by the code shown in column 0, or -1 when no row has that code.
    int rowOf(const char* code) const
    {
        for (int row = 0; row < model().volumeCount(); ++row) {
            if (model().index(row, 0).data().toString() == QLatin1String(code))
                return row;
        }
        return -1;
    }
    // Codes of the rows the frame currently shows, in model order, so a scope change can be
    // checked as one list.
    QStringList shownCodes() const
    {
        QStringList codes;
        for (int row = 0; row < model().volumeCount(); ++row) {
            if (frame->volumeShown(row))
                codes << model().index(row, 0).data().toString();
        }
        return codes;
    }
    // Turns the tree's current index into a volume-and-entry place for comparison.
    LibInhaltModel::Place focused() const { return model().placeOf(frame->tree()->currentIndex()); }
};

}

// The table reads as follows. Scope 1 admits only text volumes, whatever their mark; scope 2
// admits every volume; scope 3 admits only marked ones, so an unmarked text volume is out and a
// marked uninstalled one is in.
TEST(LibInhaltFrame, ScopeShowsInstalledAllOrMarkedVolumes)
{
    struct Case
    {
        int scope;
        int kind;
        bool marked;
        bool inScope;
    };
    const Case cases[] = {
        { 1, Band::KindText, false, true }, { 1, Band::KindIndexOnly, true, false }, { 1, Band::KindNone, true, false },
        { 2, Band::KindNone, false, true }, { 3, Band::KindText, false, false }, { 3, Band::KindNone, true, true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(VolumeInScope(c.scope, c.kind, c.marked), c.inScope) << c.scope << " " << c.kind;

    Library library;
    EXPECT_EQ(library.shownCodes(), QStringList({ "Lexikon", "Zitate" }));
    // At start, focus rests on the first shown volume's root entry.
    EXPECT_EQ(library.focused(), (LibInhaltModel::Place { library.rowOf("Lexikon"), 0 }));
    library.frame->rangePanel()->setScope(2);
    // Scope 2 shows every row of the model, installed or not.
    EXPECT_EQ(library.shownCodes().size(), library.model().volumeCount());
    library.baende->ByCode("Zitate")->UserState()->set(BandPrefs::InSelection, true);
    // The mark is set on Klassiker too, although it is not installed, to show that scope 3 ignores
    // installation.
    library.baende->ByCode("Klassiker")->UserState()->set(BandPrefs::InSelection, true);
    library.frame->rangePanel()->setScope(3);
    EXPECT_EQ(library.shownCodes(), QStringList({ "Klassiker", "Zitate" }));
    // When the scope changes, focus moves to the first row the new scope shows.
    EXPECT_EQ(library.focused().volume, library.rowOf("Klassiker"));

    // Marks changed while another panel was in front are read when it comes back.
    library.baende->ByCode("Klassiker")->UserState()->set(BandPrefs::InSelection, false);
    // Marks changed behind the frame's back are read only after MarkScopeStale and the next
    // RefreshOnShow.
    library.frame->MarkScopeStale();
    library.frame->RefreshOnShow();
    EXPECT_EQ(library.shownCodes(), QStringList({ "Zitate" }));
}

TEST(LibInhaltFrame, VolumesLoadOnFirstExpansionAndUnloadWhenUnused)
{
    Library library;
    LibInhaltModel& model = library.model();
    const int lexikon = library.rowOf("Lexikon");
    const int zitate = library.rowOf("Zitate");
    const QModelIndex lexikonIndex = model.index(lexikon, 0);
    EXPECT_TRUE(model.hasChildren(lexikonIndex));
    // Before loading, a volume row reports children but zero rows, so the view draws an expander
    // without reading the volume.
    EXPECT_EQ(model.rowCount(lexikonIndex), 0);
    EXPECT_EQ(model.index(lexikon, 2).data().toString(), QString()); // no page count known yet

    // Expanding the row is what loads its entries.
    library.frame->tree()->expand(lexikonIndex);
    EXPECT_TRUE(model.entriesLoaded(lexikon));
    EXPECT_EQ(model.rowCount(lexikonIndex), 2);
    const QModelIndex rome = model.index(0, 0, model.index(0, 0, lexikonIndex));
    EXPECT_EQ(rome.data().toString(), QStringLiteral("Rom"));
    EXPECT_EQ(model.index(rome.row(), 2, rome.parent()).data().toString(), QStringLiteral("2"));
    EXPECT_EQ(rome.data(Qt::ToolTipRole).toString(), QStringLiteral("Konversationslexikon\n  Altertum\n    Rom"));
    // Once loaded, the volume's page count appears in column 2.
    EXPECT_EQ(model.index(lexikon, 2).data().toString(), QStringLiteral("20"));

    // A volume window that closes leaves the panel's entries loaded.
    Band& zitateBand = *library.baende->ByCode("Zitate");
    zitateBand.Open();
    library.frame->tree()->expand(model.index(zitate, 0));
    // The panel still holds the contents after the window's Open/Close pair, so they stay loaded.
    zitateBand.Close();
    EXPECT_TRUE(zitateBand.Contents().IsLoaded());

    // Minimizing drops all but the focused volume's and those windows use.
    Band& lexikonBand = *library.baende->ByCode("Lexikon");
    lexikonBand.Open();
    // Focus goes to Klassiker, so neither Zitate nor Lexikon is focused. Lexikon is then kept only
    // because its band is open.
    library.frame->tree()->setCurrentIndex(model.index(library.rowOf("Klassiker"), 0));
    library.frame->UnloadUnused();
    EXPECT_FALSE(model.entriesLoaded(zitate));
    EXPECT_FALSE(zitateBand.Contents().IsLoaded());
    // An unloaded row still reports children, so it can be expanded again.
    EXPECT_TRUE(model.hasChildren(model.index(zitate, 0)));
    EXPECT_TRUE(model.entriesLoaded(lexikon));
    lexikonBand.Close();
    library.frame->tree()->expand(model.index(zitate, 0));
    library.frame->tree()->doItemsLayout(); // where the view asks for the rows
    // After the view has asked for the rows, Zitate's entries are back.
    EXPECT_EQ(model.rowCount(model.index(zitate, 0)), 2);
}

TEST(LibInhaltFrame, TitleSearchWalksTheVolumesOfTheScopeInOrder)
{
    Library library;
    SuchbereichFrame& range = *library.frame->rangePanel();
    // The words match in any order and also inside a word: "geschichte rom" hits "Romantik und
    // Geschichte" at entry 5. The entry "Rom" at 2 lacks "geschichte" and is skipped.
    range.setText(QStringLiteral("geschichte rom"));
    // With no current index, the search starts at the first volume of the scope.
    library.frame->tree()->setCurrentIndex({});
    EXPECT_TRUE(library.frame->SearchTitles());
    EXPECT_EQ(library.focused(), (LibInhaltModel::Place { library.rowOf("Lexikon"), 5 }));
    EXPECT_TRUE(library.frame->SearchTitles());
    EXPECT_EQ(library.focused(), (LibInhaltModel::Place { library.rowOf("Zitate"), 3 }));
    EXPECT_TRUE(library.prompts.shown.isEmpty());
    // The third call finds nothing more. It returns false, shows the notice once and leaves the
    // gauge full.
    EXPECT_FALSE(library.frame->SearchTitles());
    EXPECT_EQ(library.prompts.shown, QStringList({ "Hinweis: Keine weitere Fundstelle." }));
    EXPECT_EQ(range.gauge()->value(), range.gauge()->maximum());

    // Nothing focused and nothing found: the notice all the same.
    library.prompts.shown.clear();
    range.setText(QStringLiteral("Nirgendwo"));
    library.frame->tree()->setCurrentIndex({});
    EXPECT_FALSE(library.frame->SearchTitles());
    EXPECT_EQ(library.prompts.shown, QStringList({ "Hinweis: Keine weitere Fundstelle." }));

    library.prompts.shown.clear();
    // An unbalanced bracket makes the expression invalid, which gives a problem message rather
    // than the not-found notice.
    range.setText(QStringLiteral("[x"));
    EXPECT_FALSE(library.frame->SearchTitles());
    EXPECT_EQ(library.prompts.shown, QStringList({ "Problem: Ungültiger Suchausdruck." }));
}

TEST(LibInhaltFrame, EnterOpensTheVolumeAtTheFocusedEntry)
{
    Library library;
    std::vector<std::pair<Band*, int>> opened;
    QObject::connect(library.frame.get(), &LibInhaltFrame::openVolumeAt,
        [&opened](Band* band, int page) { opened.emplace_back(band, page); });
    LibInhaltModel& model = library.model();
    const int lexikon = library.rowOf("Lexikon");
    QTreeView& tree = *library.frame->tree();
    // Enter on a volume's root emits page 1. After expanding, Enter on entry 4 emits page 7.
    tree.setCurrentIndex(model.index(lexikon, 0));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(&tree, &enter);
    tree.expand(model.index(lexikon, 0));
    tree.setCurrentIndex(model.indexOf({ lexikon, 4 }));
    QCoreApplication::sendEvent(&tree, &enter);
    Band* band = library.baende->ByCode("Lexikon");
    EXPECT_EQ(opened, (std::vector<std::pair<Band*, int>> { { band, 1 }, { band, 7 } }));

    // Ctrl+Enter folds instead.
    tree.setCurrentIndex(model.index(lexikon, 0));
    QKeyEvent ctrlEnter(QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier);
    // With Ctrl held, Return collapses the expanded root and emits nothing.
    QCoreApplication::sendEvent(&tree, &ctrlEnter);
    EXPECT_FALSE(tree.isExpanded(model.index(lexikon, 0)));
    EXPECT_EQ(opened.size(), 2u);
}

// At the first start nothing is loaded and nothing remembered: the page counts
// come from the page texts' headers, and the columns are as wide as the codes
// and counts need.
TEST(LibInhaltFrame, CodesAndPageCountsShowInFullFromTheStart)
{
    TempSettings temp;
    auto core = temp.core();
    ScriptedPrompts prompts;
    const QString root = temp.dir.filePath("Bibliothek");
    writeVolume(root + "/Lexikon", novels(2));
    // The page text is written with 1234 pages, which the column shows as "1.234" with a dot for
    // thousands. The value is taken without loading entries or opening the band.
    ASSERT_TRUE(WriteReadingVolume(root + "/Lexikon", 1234));
    core->globals().SetHDPath(root);
    Baende baende(&core->globals());
    LibInhaltFrame frame(baende, core->globals(), prompts);
    frame.resize(500, 700);
    LibInhaltModel& model = *frame.model();
    int lexikon = -1;
    for (int row = 0; row < model.volumeCount(); ++row) {
        if (model.index(row, 0).data().toString() == QLatin1String("Lexikon"))
            lexikon = row;
    }
    ASSERT_GE(lexikon, 0);
    EXPECT_EQ(model.index(lexikon, LibInhaltModel::PagesColumn).data().toString(), QStringLiteral("1.234"));
    EXPECT_FALSE(model.entriesLoaded(lexikon));
    EXPECT_FALSE(baende.ByCode("Lexikon")->IsOpen());

    QFont bold = frame.tree()->font();
    bold.setBold(true);
    // Widths are measured in the bold version of the tree font; the code column must also fit the
    // tree's indentation.
    const QFontMetrics metrics(bold);
    const QHeaderView& header = *frame.tree()->header();
    for (int row = 0; row < model.volumeCount(); ++row) {
        const QString code = model.index(row, LibInhaltModel::NumberColumn).data().toString();
        const QString pages = model.index(row, LibInhaltModel::PagesColumn).data().toString();
        EXPECT_GE(header.sectionSize(LibInhaltModel::NumberColumn),
            metrics.horizontalAdvance(code) + frame.tree()->indentation())
            << code.toStdString();
        EXPECT_GE(header.sectionSize(LibInhaltModel::PagesColumn), metrics.horizontalAdvance(pages));
    }
}
