/*
 * Tests the table windows, the volume table tabs and the person search against a small calendar
 * volume built from tab-separated sources in a temporary library. `Library` builds the volume,
 * points the globals at the library and loads the volumes, so every test starts from the same
 * data. The table-file tests check the title split and window sizing as pure functions, then check
 * that `ShowTableFile` opens only files inside the volume's Tables folder. The `TabsFrame` tests
 * check that grids are made when a table is first shown, that rows outside the selection are grey,
 * and how picture columns and faulty definitions behave. The `PersonenFrame` tests check loading
 * on the first search, filtering, opening a page, and the user's volume selection as a search
 * scope.
 */
#include "annotations/Personen.h"
#include "app/GlobalUserData.h"
#include "app/Globals.h"
#include "authoring/VolumeBuilder.h"
#include "database/MDB.h"
#include "search/Fundstellen.h"
#include "support/ScriptedPrompts.h"
#include "support/TempSettings.h"
#include "volume/Baende.h"
#include "volume/Band.h"
#include "volume/Catalogue.h"
#include "app/BandUserData.h"
#include "app/Colours.h"
#include "windows/AuswahlForm.h"
#include "windows/MDBExtGrid.h"
#include "windows/MDBGrid.h"
#include "windows/NavBar.h"
#include "windows/PersonenFrame.h"
#include "windows/TabForm.h"
#include "windows/TabsFrame.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace folianto;
using folianto::testing::TempSettings;

namespace {

// Creates any missing parent folders, then writes the bytes. A failed open is a fatal failure that
// returns from this helper only.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The calendar volume in small: three persons on pages of their own, its
// three tables, a month table linked from the text.
void buildGedenktage(const QString& source, const QString& volume)
{
    // The `seite` column holds anchors such as `#bach`, which match the `\target` names in the
    // text, so each row can lead to its person's page.
    writeFile(source + "/personen.tsv", "name\tkurz\tgebdat\tgebdat1\tgebort\tsterbdat\tsterbdat1\tsterbort\tseite\n"
                                        "Bach, Johann Sebastian\tKomponist\t21.3.1685\t\tEisenach\t28.7.1750\t\tLeipzig\t#bach\n"
                                        "Händel, Georg Friedrich\tKomponist\t23.2.1685\t\tHalle\t14.4.1759\t\tLondon\t#haendel\n"
                                        "Heine, Heinrich\tSchriftsteller\t13.12.1797\t\tDüsseldorf\t17.2.1856\t\tParis\t#heine\n");
    writeFile(source + "/chronik.tsv", "datum\tdatum1\tereignis\tort\tart\tseite\n"
                                       "21.3.1685\t\tBach geboren\tEisenach\tGeburt\t#bach\n");
    writeFile(source + "/orte.tsv", "ort\tname\tart\tdatum\tdatum1\tseite\n"
                                    "Eisenach\tBach, Johann Sebastian\tgeboren\t21.3.1685\t\t#bach\n");
    // The first line carries the `{Titel}` tag, which `SplitTableFile` takes as the window title.
    writeFile(source + "/monat.txt", "{Titel}Gedenktage im März\n21.3. Bach\n");
    // Maps the three record tables and the month table file to their sources. After `---` come the
    // headings with their targets and a `\ref` to the month table.
    writeFile(source + "/band.fvs", "volume: 106\ntitle: Personen und Gedenktage\nbreak-level: 2\n"
                                    "record-table: tabelle0.tab | personen.tsv\n"
                                    "record-table: tabelle1.tab | chronik.tsv\n"
                                    "record-table: tabelle2.tab | orte.tsv\n"
                                    "table-file: Monat03.txt | monat.txt\n"
                                    "---\n= Personen\n\n== Bach\n\\target{bach}Bach.\n\n"
                                    "== Händel\n\\target{haendel}Händel.\n\n== Heine\n\\target{heine}Heine.\n\n"
                                    "\\ref{Monat03.txt}{März}\n");
    // On failure the builder's error message is printed with the assertion.
    const authoring::BuildResult result = authoring::BuildVolume(source + "/band.fvs", volume);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
}

// Members are destroyed in reverse order: prompts, then `baende`, then `core`, then `temp`. So the
// volume list goes before the globals it was built from, and the settings folder goes last.
struct Library
{
    TempSettings temp;
    std::unique_ptr<AppCore> core;
    std::unique_ptr<Baende> baende;
    folianto::testing::ScriptedPrompts prompts;

    Library()
    {
        core = temp.core();
        const QString root = temp.dir.filePath("Bibliothek");
        // The volume is built and the library path set before `Baende` is constructed from the
        // same globals.
        buildGedenktage(temp.dir.filePath("quelle"), root + "/Gedenktage");
        core->globals().SetHDPath(root);
        baende = std::make_unique<Baende>(&core->globals());
    }

    // Dereferences the lookup by the volume's folder name without a check; the built volume is
    // expected to be there.
    Band& gedenktage() { return *baende->ByCode("Gedenktage"); }
    GlobalUserData& user() { return core->globals().UserData(); }
};

}

TEST(TabForm, TitleLineAndSize)
{
    // A first line starting with the tag becomes the title, and the tag is matched without regard
    // to case, as "{TITEL}" shows; the remaining lines are the text.
    const TableFileText titled = SplitTableFile({ "{Titel}Einwohnerzahlen", "Berlin 3.850.809", "Hamburg" });
    EXPECT_EQ(titled.title, QStringLiteral("Einwohnerzahlen"));
    EXPECT_EQ(titled.lines, QStringList({ "Berlin 3.850.809", "Hamburg" }));
    EXPECT_EQ(SplitTableFile({ "{TITEL}Groß" }).title, QStringLiteral("Groß"));
    // The tag counts only on the first line; otherwise the title is a single blank and every line
    // is kept.
    const TableFileText plain = SplitTableFile({ "Zeile", "{Titel}spät" });
    EXPECT_EQ(plain.title, QStringLiteral(" "));
    EXPECT_EQ(plain.lines.size(), 2);

    struct Case
    {
        int width, lines, lineHeight;
        QSize client;
        bool horizontal, vertical;
    };
    const QSize work(1000, 800);
    // Work area 1000x800. With 400 pixels and 10 lines of 15, the client is 424x174 (150 + 24
    // high). With 60 lines (900 high), the height stops at 792 and the width takes another 24 for
    // the vertical bar: 448. With 2000 wide, the width stops at 992 and the height takes 24 for
    // the horizontal bar: 198.
    const Case cases[] = {
        { 400, 10, 15, { 424, 174 }, false, false },
        { 400, 60, 15, { 448, 792 }, false, true },   // too high: room for the vertical bar
        { 2000, 10, 15, { 992, 198 }, true, false },  // too wide: room for the horizontal bar
        { 2000, 60, 15, { 992, 792 }, true, true },
        { 968, 10, 15, { 992, 174 }, false, false },  // exactly as wide as the work area less 8
    };
    for (const Case& c : cases) {
        const TabFormGeometry g = TabFormSize(c.width, c.lines, c.lineHeight, work);
        EXPECT_EQ(g.client, c.client) << c.width << "x" << c.lines;
        EXPECT_EQ(g.horizontalScrollBar, c.horizontal) << c.width << "x" << c.lines;
        EXPECT_EQ(g.verticalScrollBar, c.vertical) << c.width << "x" << c.lines;
        // In every case the text view is inset 8 pixels on each side of the client area.
        EXPECT_EQ(g.view, QRect(8, 8, c.client.width() - 16, c.client.height() - 16));
    }
}

TEST(TabForm, TableFilesFromPagesStayInsideTheVolume)
{
    QTemporaryDir dir;
    const QString root = dir.filePath("Band");
    writeFile(root + "/Tables/Zahlen.txt", "{Titel}Einwohnerzahlen\r\nBerlin\r\nHamburg\r\n");
    writeFile(root + "/Tables/Lang.txt", QByteArray(3000, 'x') + "\r\nkurz\r\n");
    writeFile(dir.filePath("Geheim.txt"), "geheim");
    const VolumeFolder folder(root);
    QWidget owner;

    // "zahlen.TXT" finds Tables/Zahlen.txt, so names are matched without regard to case. The CRLF
    // lines after the title come out joined by "\n".
    QPointer<TabForm> form = ShowTableFile(&owner, folder, QStringLiteral("zahlen.TXT"));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Einwohnerzahlen"));
    EXPECT_EQ(form->view()->toPlainText(), QStringLiteral("Berlin\nHamburg"));
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(form->view()->font().family(), QStringLiteral("Courier New"));
    EXPECT_FALSE(form->geometryUsed().horizontalScrollBar);
    QTest::keyClick(form->view(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The form is null only once the deferred deletes have run, which shows that Escape closes the
    // form and frees it.
    EXPECT_TRUE(form.isNull()); // closed and freed

    // One very long line: a horizontal scroll bar and a window that, with its
    // frame, is as wide as the work area less 8.
    TabForm* wide = ShowTableFile(&owner, folder, QStringLiteral("Lang.txt"));
    ASSERT_NE(wide, nullptr);
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(wide->geometryUsed().horizontalScrollBar);
    // The client width lies in the 16 pixels below the work width less 8, without reaching it.
    EXPECT_LT(wide->geometryUsed().client.width(), work.width() - 8);
    EXPECT_GE(wide->geometryUsed().client.width(), work.width() - 8 - 16);
    EXPECT_EQ(wide->size(), wide->geometryUsed().client);

    // Names that climb out with either separator, a path into a subfolder, an absolute path and a
    // missing file all give no window.
    for (const QString& bad : { QStringLiteral("../Geheim.txt"), QStringLiteral("Tables/Zahlen.txt"),
             QStringLiteral("..\\Geheim.txt"), dir.filePath("Geheim.txt"), QStringLiteral("Fehlt.txt") })
        EXPECT_EQ(ShowTableFile(&owner, folder, bad), nullptr) << bad.toStdString();
}

TEST(TabsFrame, NamesGridsMadeOnFirstUseAndRowsThatShowTheirPage)
{
    Library library;
    Band& band = library.gedenktage();
    band.Open();
    TabsFrame tabs(band, library.prompts, library.user());
    tabs.resize(600, 400);
    tabs.show();
    // The spies are attached before `InitTables`, so they see all three `tableAdded` signals.
    QSignalSpy added(&tabs, &TabsFrame::tableAdded);
    QSignalSpy pages(&tabs, &TabsFrame::pageRequested);
    tabs.InitTables();
    EXPECT_EQ(tabs.Captions(), QStringList({ "Personen", "Chronik", "Orte" }));
    EXPECT_EQ(added.count(), 3);
    EXPECT_EQ(tabs.ShownTable(), 0);
    ASSERT_NE(tabs.GridOf(0), nullptr);
    EXPECT_EQ(tabs.GridOf(1), nullptr); // made when first chosen
    // A bold name label marks the table that is shown.
    EXPECT_TRUE(tabs.NameLabel(0)->font().bold());
    EXPECT_FALSE(tabs.NameLabel(1)->font().bold());

    MDBGrid* grid = tabs.GridOf(0)->Grid();
    ASSERT_EQ(grid->Table()->Count(), 3);
    EXPECT_EQ(grid->CellText(2, 0), QStringLiteral("Händel, Georg Friedrich"));
    grid->SetCurrentRow(2);
    ASSERT_GE(pages.count(), 1);
    // The first argument of `pageRequested` is the page of the chosen row, Händel's own page and
    // not page 1; the second argument is false.
    const int haendelPage = pages.last().at(0).toInt();
    EXPECT_GT(haendelPage, 1);
    EXPECT_FALSE(pages.last().at(1).toBool());

    // A row whose page lies outside the selection is grey.
    band.Selection()->Clear();
    band.Selection()->Add(haendelPage);
    QStyleOptionViewItem option;
    grid->OnCellColour(grid->RecordAt(1), false, option);
    EXPECT_EQ(option.palette.color(QPalette::Text), QColor(128, 128, 128));
    QStyleOptionViewItem inside;
    const QColor before = inside.palette.color(QPalette::Text);
    grid->OnCellColour(grid->RecordAt(2), false, inside);
    EXPECT_EQ(inside.palette.color(QPalette::Text), before);

    // The name of the table shown changes nothing; another makes its grid.
    QTest::mouseClick(tabs.NameLabel(0), Qt::LeftButton);
    EXPECT_EQ(tabs.ShownTable(), 0);
    QTest::mouseClick(tabs.NameLabel(2), Qt::LeftButton);
    EXPECT_EQ(tabs.ShownTable(), 2);
    ASSERT_NE(tabs.GridOf(2), nullptr);
    EXPECT_EQ(tabs.GridOf(2)->Grid()->CellText(1, 0), QStringLiteral("Eisenach"));
    // Releasing the tables leaves the frame with none.
    tabs.ReleaseTables();
    EXPECT_EQ(tabs.TableCount(), 0);
    band.Close();
}

TEST(TabsFrame, PictureColumnsAndFaultyDefinitions)
{
    Library library;
    // An extra record table in the volume's Data folder: the "$$" line, then two records, the
    // second with an empty picture field.
    writeFile(library.gedenktage().RootPath() + "Data/tabelle3.tab", "$$\r\nErstes\tmein bild\t2\r\nZweites\t\t2\r\n");
    const auto field = [](const char* name, int type) {
        FieldDef f;
        f.name = name;
        f.type = static_cast<std::uint8_t>(type);
        return f;
    };
    TableDefinition pictures;
    pictures.caption = QStringLiteral("Abbildungen");
    pictures.tableName = QStringLiteral("Bilder");
    pictures.file = QStringLiteral("tabelle3.tab");
    pictures.fileMode = 0;
    pictures.fields = { field("titel", 4), field("bild", 3), field("seite", 10) };
    pictures.columns = ";titel;bild;seite;";
    pictures.alignments = "lzr";
    pictures.widths = ";200;20;50;";
    pictures.pictureFields = { "bild" };
    pictures.upperFirstColumn = true;
    TableDefinition faulty = pictures;
    faulty.caption = QStringLiteral("Kaputt");
    // The faulty copy lists two widths for three columns.
    faulty.widths = ";200;20;";
    Edition edition;
    edition.major = 106;
    edition.code = QStringLiteral("Gedenktage");
    edition.tables = true;
    edition.tableSet = { TableSlot { { pictures } }, TableSlot { { faulty } } };
    const Catalogue catalogue({ edition });
    // A band made from the same folder with this catalogue, so its tables come from the two
    // definitions above; `LoadInfo` runs before `Open`.
    Band band(library.gedenktage().RootPath(), &library.core->globals(), catalogue);
    band.LoadInfo();
    band.Open();

    TabsFrame tabs(band, library.prompts, library.user());
    QSignalSpy opened(&tabs, &TabsFrame::pictureRequested);
    tabs.InitTables();
    MDBGrid* grid = tabs.GridOf(0)->Grid();
    // The first column is upper-cased, and a picture cell shows "x" only when its field has a
    // value.
    EXPECT_EQ(grid->CellText(1, 0), QStringLiteral("ERSTES"));
    EXPECT_EQ(grid->CellText(1, 1), QStringLiteral("x"));
    EXPECT_EQ(grid->CellText(2, 1), QString());
    // Of the three clicks, only the one on a filled picture cell emits `pictureRequested`, with
    // the blank in the name replaced by an underscore.
    emit grid->cellClicked(1, "mein bild", 1, 1);
    emit grid->cellClicked(2, "", 1, 1);
    emit grid->cellClicked(1, "Erstes", 0, 0);
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.first().at(0).toString(), QStringLiteral("mein_bild"));

    // A faulty definition gives its message in place of the grid, and no box.
    tabs.ShowTable(1);
    // Showing the faulty table makes no grid. The problem text names the column widths, and no
    // prompt is shown.
    EXPECT_EQ(tabs.GridOf(1), nullptr);
    EXPECT_TRUE(tabs.ProblemOf(1).contains(QStringLiteral("Spaltenbreiten"))) << tabs.ProblemOf(1).toStdString();
    EXPECT_TRUE(library.prompts.shown.isEmpty());
    band.Close();
}

TEST(PersonenFrame, LoadsOnFirstSearchFiltersAndOpensThePage)
{
    Library library;
    PersonenFrame frame(*library.baende, library.core->globals(), library.prompts);
    std::vector<std::pair<Band*, int>> open;
    QObject::connect(&frame, &PersonenFrame::openVolumeAt, [&open](Band* band, int page) { open.emplace_back(band, page); });
    EXPECT_EQ(frame.GeburtstagCB()->count(), 368);
    // Showing the panel sets scope 1 but loads nothing until the first search.
    frame.PanelShown();
    EXPECT_EQ(frame.Scope(), 1);
    EXPECT_FALSE(frame.Loaded());

    frame.ShowAll();
    // `ShowAll` starts the load, and `WaitForLoad` lets the test read the table only once it is
    // done.
    frame.WaitForLoad();
    ASSERT_TRUE(frame.Loaded());
    EXPECT_EQ(frame.Table().Count(), 3);
    EXPECT_EQ(frame.GridCaption(), QStringLiteral("3 Personendaten geladen"));
    // The band column shows the volume's title.
    EXPECT_EQ(frame.Grid()->Grid()->CellText(1, 6), QStringLiteral("Personen und Gedenktage"));
    // The columns share the grid's whole width, the band column last.
    MDBGrid& grid = *frame.Grid()->Grid();
    frame.resize(1200, 700);
    frame.show();
    QCoreApplication::processEvents();
    int columnsWidth = 0;
    for (int column = 0; column < grid.model()->columnCount(); ++column)
        columnsWidth += grid.columnWidth(column);
    // The column widths together may fall short of the viewport width by at most one pixel per
    // column.
    EXPECT_GE(columnsWidth, grid.viewport()->width() - grid.model()->columnCount());
    EXPECT_LE(columnsWidth, grid.viewport()->width());

    frame.NameEdit()->setText(QStringLiteral("  HÄNDEL "));
    frame.Search();
    // The search text is trimmed and lower-cased before it is used: "  HÄNDEL " becomes "händel".
    EXPECT_EQ(frame.NameEdit()->text(), QStringLiteral("händel"));
    EXPECT_EQ(frame.GridCaption(), QStringLiteral("3 Personendaten geladen, darunter 1 Treffer gefunden"));
    frame.Grid()->Grid()->SetCurrentRow(1);
    // Return on the single matching row emits `openVolumeAt` with the calendar volume and Händel's
    // page.
    QTest::keyClick(frame.Grid()->Grid(), Qt::Key_Return);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open.front().first, &library.gedenktage());
    EXPECT_GT(open.front().second, 1);

    // Birth years 1685 to 1685, the upper year included.
    frame.NameEdit()->clear();
    frame.GebVonEdit()->setText(QStringLiteral("1685"));
    frame.GebBisEdit()->setText(QStringLiteral("1685"));
    frame.Search();
    // Both bounds set to 1685 match Bach and Händel but not Heine (1797), so the upper year counts
    // as included.
    EXPECT_EQ(frame.Table().FilterCount(), 2);
    frame.GebBisEdit()->setText(QStringLiteral("irgendwann"));
    frame.Search();
    // Text that is not a date in a year field ends the search with a prompt that quotes the text.
    EXPECT_EQ(library.prompts.shown.last(), QStringLiteral("Problem: Ungültiges Datum : irgendwann"));

    // Another scope empties the grid until the next search.
    frame.SetScope(2);
    EXPECT_FALSE(frame.Loaded());
    EXPECT_EQ(frame.Table().Count(), 0);
    EXPECT_EQ(frame.GridCaption(), QStringLiteral("Personendaten"));
    frame.ShowAll();
    frame.WaitForLoad();
    EXPECT_EQ(frame.Table().Count(), 3);
    EXPECT_EQ(frame.GebVonEdit()->text(), QString());
}

TEST(PersonenFrame, TheUsersSelectionOfVolumesIsAScope)
{
    Library library;
    Band& gedenktage = library.gedenktage();
    // `Store` writes the choice into this user state, so it must exist.
    ASSERT_NE(gedenktage.UserState(), nullptr);
    AuswahlForm dialog(*library.baende, UIColours(32));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Auswahl festlegen"));
    QTreeWidgetItem* row = nullptr;
    // The row is found by the volume code in column 0; column 1 holds its title.
    for (int i = 0; i < dialog.list()->topLevelItemCount(); ++i) {
        if (dialog.list()->topLevelItem(i)->text(0) == QLatin1String("Gedenktage"))
            row = dialog.list()->topLevelItem(i);
    }
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text(1), QStringLiteral("Personen und Gedenktage"));
    EXPECT_EQ(row->checkState(0), Qt::Unchecked);

    PersonenFrame frame(*library.baende, library.core->globals(), library.prompts);
    frame.SetScope(3);
    frame.ShowAll();
    frame.WaitForLoad();
    // Scope 3 with no volume checked yet loads no persons.
    EXPECT_EQ(frame.Table().Count(), 0); // nothing selected yet

    row->setCheckState(0, Qt::Checked);
    dialog.Store();
    EXPECT_TRUE(gedenktage.UserState()->get(BandPrefs::InSelection));
    // Switching to another scope and back empties the loaded table, as shown above, so the next
    // search reads the selection again and finds all three persons.
    frame.SetScope(1);
    frame.SetScope(3);
    frame.ShowAll();
    frame.WaitForLoad();
    EXPECT_EQ(frame.Table().Count(), 3);
}
