/*
 * Checks the command table of the volume window and the rules built on it: each command's caption,
 * category and shortcut, the menus and tool bar that name commands, and how enabled, visible and
 * checked states follow a BandWindowState. It also covers how edit commands are routed to the
 * focused control, how screen and book page entries are parsed, and how online addresses are
 * built. Helpers start from an open window in which every command has a handler. They look
 * commands and their states up by name through BandCommandIndex, so state vectors line up with
 * BandCommands() by position.
 */
#include "app/BandCommands.h"

#include <QKeySequence>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace folianto;

namespace {

// Finds a command row by name; an unknown name fails the expectation and falls back to row 0, so
// the returned reference still points into the table.
const CommandRow& command(const char* name)
{
    const int index = BandCommandIndex(QLatin1String(name));
    EXPECT_GE(index, 0) << name;
    return BandCommands()[static_cast<std::size_t>(std::max(index, 0))];
}

// A window with an open volume whose every command has its handler.
BandWindowState openWindow()
{
    BandWindowState state;
    state.open = true;
    // One handled flag per command, in table order; a case can clear a single flag to model a
    // command whose handler is not there.
    state.handled.assign(BandCommands().size(), true);
    // Wider than 640 pixels, the width at which the cases below expect the Wikipedia commands to
    // be hidden and disabled.
    state.screenWidth = 1600;
    return state;
}

// Computes the states of all commands for the window and picks the one at the named command's
// table position.
CommandState stateOf(const BandWindowState& window, const char* name)
{
    return BandCommandStates(window)[static_cast<std::size_t>(BandCommandIndex(QLatin1String(name)))];
}

}

TEST(BandCommands, EveryCommandHasItsCaptionCategoryAndShortcut)
{
    struct Expected
    {
        const char* name;
        const char* caption;
        const char* category;
        QKeySequence shortcut;
    };
    const Expected expected[] = {
        { "InhaltAction", "Inhaltsverzeichnis einblenden", "Inhalt", {} },
        { "SucheInhaltAction", "Im &Inhaltsverzeichnis suchen", "Inhalt", QKeySequence(Qt::Key_F2) },
        { "InhaltCheckboxesAction", "Auswahl ermöglichen", "Inhalt", {} },
        { "InhaltAuswahlAction", "Auf Auswahl beschränken", "Inhalt", {} },
        { "InhaltAuswahlLoadAction", "Auswahl laden", "Inhalt", {} },
        { "InhaltAuswahlSaveAction", "Auswahl speichern", "Inhalt", {} },
        { "RegisterAction", "Register einblenden", "Register", {} },
        { "TabellenAction", "Tabellen einblenden", "Tabellen", {} },
        { "AbbildungenAction", "Abbildungsvorschau einblenden", "Abbildungen", {} },
        { "FaksimileAction", "Faksimile", "Abbildungen", {} },
        { "SucheAbbildungenAction", "In Abbildungen suchen", "Abbildungen", {} },
        { "VolltextsucheAction", "Volltextsuche einblenden", "Suche", {} },
        { "MakroAction", "Makros", "Suche", {} },
        { "FarbfilterAction", "Farbfilter", "Suche", {} },
        { "SucheFilterAction", "Filter und Optionen", "Suche", {} },
        { "ClearFundstellenAction", "Fundstellen löschen", "Suche", {} },
        { "LoadFundstellenAction", "Fundstellen laden", "Suche", {} },
        { "SaveFundstellenAction", "Fundstellen speichern", "Suche", {} },
        { "SucheBildschirmseiteAction", "Suche Bildschirmseite", "Suche", {} },
        { "SucheBuchseiteAction", "Suche Buchseite", "Suche", {} },
        { "MarkStellenAction", "Markierungsliste einblenden", "Marker", {} },
        { "ClearMarkerAction", "Markierungen löschen", "Marker", {} },
        { "LoadMarkerAction", "Markierungen laden", "Marker", {} },
        { "SaveMarkerAction", "Markierungen speichern", "Marker", {} },
        { "TempStiftAction", "Temporärer Markierstift", "Marker", {} },
        { "RotStiftAction", "Roter Markierstift", "Marker", {} },
        { "BlauStiftAction", "Blauer Markierstift", "Marker", {} },
        { "GruenStiftAction", "Grüner Markierstift", "Marker", {} },
        { "GelbStiftAction", "Gelber Markierstift", "Marker", {} },
        { "ThemensucheAction", "Themensuche einblenden", "Themen", {} },
        { "ClearThemenAction", "Themendefinition löschen", "Themen", {} },
        { "LoadThemenAction", "Themendefinition laden", "Themen", {} },
        { "SaveThemenAction", "Themendefinition speichern", "Themen", {} },
        { "NotizenAction", "Notizen einblenden", "Notizen", {} },
        { "ClearNotizenAction", "Notizen löschen", "Notizen", {} },
        { "LoadNotizenAction", "Notizen laden", "Notizen", {} },
        { "SaveNotizenAction", "Notizen speichern", "Notizen", {} },
        { "CompactAction", "Kompakt", "Ansicht", QKeySequence(Qt::CTRL | Qt::Key_K) },
        { "KeineSeiteAction", "Keine Seite", "Ansicht", QKeySequence(Qt::CTRL | Qt::Key_0) },
        { "HalbeSeiteAction", "Halbe Seite", "Ansicht", {} },
        { "EineSeiteAction", "Eine Seite", "Ansicht", QKeySequence(Qt::CTRL | Qt::Key_1) },
        { "ZweiSeitenAction", "Zwei Seiten", "Ansicht", QKeySequence(Qt::CTRL | Qt::Key_2) },
        { "SeitenVerkleinernAction", "Mehr Seiten", "Ansicht", QKeySequence(Qt::CTRL | Qt::Key_3) },
        { "SeitenVergroessernAction", "Weniger Seiten", "Ansicht", QKeySequence(Qt::CTRL | Qt::Key_4) },
        { "SymbolleisteAction", "Symbolleiste", "Ansicht", QKeySequence(Qt::CTRL | Qt::Key_NumberSign) },
        { "SchnellwahlAction", "Schnellwahl", "Ansicht", QKeySequence(Qt::CTRL | Qt::Key_Period) },
        { "PrevPageAction2", "Vorhergehende Seite", "Blaettern", {} },
        { "NextPageAction2", "Nächste Seite", "Blaettern", {} },
        { "PrevHistoryAction", "Im Verlauf zurück", "Band", QKeySequence(Qt::ALT | Qt::Key_Left) },
        { "NextHistoryAction", "Im Verlauf vor", "Band", QKeySequence(Qt::ALT | Qt::Key_Right) },
        { "LesezeichenSetzenAction", "Lesezeichen setzen", "Band", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_L) },
        { "ZumLesezeichenGehenAction", "Zum Lesezeichen springen", "Band", QKeySequence(Qt::CTRL | Qt::Key_L) },
        { "InNeuemFensterAction", "In neuem Fenster öffnen", "Band", {} },
        { "PrintAction", "Drucken ...", "Drucken", {} },
        { "Action17", "Drucker einrichten ...", "Drucken", {} },
        { "OptionenAction", "Optionen", "Band", {} },
        { "SchliessenAction", "&Schließen", "Band", QKeySequence(Qt::Key_Escape) },
        { "EditEditAction", "&Bearbeiten", "Bearbeiten", {} },
        { "EditCopyAction", "&Kopieren", "Bearbeiten", QKeySequence(Qt::CTRL | Qt::Key_C) },
        { "EditCutAction", "&Ausschneiden", "Bearbeiten", QKeySequence(Qt::CTRL | Qt::Key_X) },
        { "EditDeleteAction", "&Löschen", "Bearbeiten", QKeySequence(Qt::Key_Delete) },
        { "EditPasteAction", "&Einfügen", "Bearbeiten", QKeySequence(Qt::CTRL | Qt::Key_V) },
        { "EditSelectAllAction", "Alles &markieren", "Bearbeiten", QKeySequence(Qt::CTRL | Qt::Key_A) },
        { "BiblioAction", "Bibliographische Notiz", "", {} },
        { "CompactShowTextAction", "Text", "", {} },
        { "HilfeAction", "Hilfe", "Hilfe", QKeySequence(Qt::Key_F1) },
        { "AboutAction", "Über ...", "Hilfe", {} },
        { "ForumAction", "Onlinedikussion zu diesem Band", "Hilfe", {} },
        { "WikipediaArtikelAction", "Online Wikipedia: Artikel", "Wikipedia", {} },
        { "WikipediaDiskussionAction", "Online Wikipedia: Diskussion", "Wikipedia", {} },
        { "WikipediaBearbeitenAction", "Online Wikipedia: Bearbeiten", "Wikipedia", {} },
        { "WikipediaVersionenAction", "Online Wikipedia: Versionen", "Wikipedia", {} },
        { "BigInhaltAction", "Inhalt", "Big", {} },
        { "BigRegisterAction", "Register", "Big", {} },
        { "Action1", "Tabellen", "Big", {} },
        { "Action2", "Bilder", "Big", {} },
        { "Action3", "Suche", "Big", {} },
        { "Action4", "Markierungen", "Big", {} },
        { "Action5", "Notizen", "Big", {} },
        { "Action6", "Themen", "Big", {} },
        { "DummyAction", "Stift", "Big", {} },
    };
    // The table must hold exactly the listed commands, so a command added to BandCommands needs a
    // row here as well.
    EXPECT_EQ(BandCommands().size(), std::size(expected));
    for (const Expected& e : expected) {
        const CommandRow& c = command(e.name);
        EXPECT_EQ(QString::fromUtf8(c.caption), QString::fromUtf8(e.caption)) << e.name;
        EXPECT_STREQ(c.category, e.category) << e.name;
        // A row whose shortcut key is Qt::Key_unknown has no shortcut and compares as an empty
        // sequence.
        const QKeySequence shortcut = c.shortcut.key() == Qt::Key_unknown ? QKeySequence() : QKeySequence(c.shortcut);
        EXPECT_EQ(shortcut, e.shortcut) << e.name;
    }

    std::map<QKeySequence, const char*> owners;
    for (const CommandRow& c : BandCommands()) {
        if (c.shortcut.key() == Qt::Key_unknown)
            continue;
        // emplace keeps the first owner of a sequence; when it returns false, at points at that
        // owner for the failure message.
        const auto [at, fresh] = owners.emplace(QKeySequence(c.shortcut), c.name);
        EXPECT_TRUE(fresh) << c.name << " shares its shortcut with " << at->second;
    }
}

TEST(BandCommands, MenusAndToolbarNameExistingCommandsInTheirOrder)
{
    // Menu captions in the order BandMenus lists them, each with its own accelerator letter.
    const char* const captions[] = { "&Band", "B&earbeiten", "&Inhalt", "&Register", "&Tabellen", "Bi&lder", "&Suche",
        "&Marker", "T&hemen", "&Notizen", "&Ansicht", "Hil&fe" };
    ASSERT_EQ(BandMenus().size(), std::size(captions));
    std::set<std::string> inMenus;
    for (std::size_t i = 0; i < BandMenus().size(); ++i) {
        const MenuRow& menu = BandMenus()[i];
        EXPECT_STREQ(menu.caption, captions[i]);
        std::set<QChar> accelerators;
        for (const MenuEntryRow& entry : menu.entries) {
            // A "-" entry is a separator and names no command.
            if (QByteArrayView(entry.command) == "-")
                continue;
            EXPECT_GE(BandCommandIndex(QLatin1String(entry.command)), 0) << entry.command;
            // A command may appear in only one entry across all menus.
            EXPECT_TRUE(inMenus.insert(entry.command).second) << entry.command << " twice";
            // One accelerator per letter within a menu, or Alt+letter is ambiguous.
            const QString text = QString::fromUtf8(*entry.caption ? entry.caption : command(entry.command).caption);
            const qsizetype amp = text.indexOf(QLatin1Char('&'));
            // An ampersand at the very end has no letter after it and is skipped;
            // InNeuemFensterAction is left out of this check.
            if (amp >= 0 && amp + 1 < text.size() && entry.command != std::string("InNeuemFensterAction")) {
                // Lower-cased, so &S and &s count as the same letter.
                EXPECT_TRUE(accelerators.insert(text.at(amp + 1).toLower()).second) << menu.caption << ": " << entry.command;
            }
        }
    }
    int separators = 0;
    for (const char* name : BandToolbar()) {
        if (QByteArrayView(name) == "-") {
            ++separators;
            continue;
        }
        // Every tool bar button must have an icon file of its own.
        EXPECT_NE(command(name).iconFile, nullptr) << name << " has no icon of its own in the tool bar";
    }
    // Five separators split the bar, which runs from going back in the history to the next page.
    EXPECT_EQ(separators, 5);
    EXPECT_EQ(BandToolbar().front(), std::string("PrevHistoryAction"));
    EXPECT_EQ(BandToolbar().back(), std::string("NextPageAction2"));
}

TEST(BandCommands, EnablingFollowsTheWindowState)
{
    struct Case
    {
        const char* what;
        // Changes a fresh open window before the states are read, so each case alters only what it
        // names.
        void (*change)(BandWindowState&);
        const char* command;
        bool enabled;
        bool visible;
    };
    // pageAfter alone means pages follow but none come before, as on the first page; pageBefore
    // alone is the last page. Forum number 0 hides the forum command. The Wikipedia commands need
    // a screen wider than 640 pixels, as the 640 and 641 pair shows. A command whose handler is
    // missing stays visible but disabled.
    const Case cases[] = {
        { "first page: nothing before", [](BandWindowState& s) { s.pageAfter = true; }, "PrevPageAction2", false, true },
        { "first page: pages after", [](BandWindowState& s) { s.pageAfter = true; }, "NextPageAction2", true, true },
        { "last page: nothing after", [](BandWindowState& s) { s.pageBefore = true; }, "NextPageAction2", false, true },
        { "restriction needs check boxes", [](BandWindowState&) {}, "InhaltAuswahlAction", false, true },
        { "restriction with check boxes", [](BandWindowState& s) { s.checkBoxesShown = true; }, "InhaltAuswahlAction", true, true },
        { "saving a selection needs check boxes", [](BandWindowState&) {}, "InhaltAuswahlSaveAction", false, true },
        { "loading a selection does not", [](BandWindowState&) {}, "InhaltAuswahlLoadAction", true, true },
        { "no register", [](BandWindowState&) {}, "RegisterAction", false, true },
        { "a register", [](BandWindowState& s) { s.hasRegister = true; }, "RegisterAction", true, true },
        { "no tables", [](BandWindowState&) {}, "TabellenAction", false, true },
        { "tables", [](BandWindowState& s) { s.hasTables = true; }, "TabellenAction", true, true },
        { "no pictures", [](BandWindowState&) {}, "SucheAbbildungenAction", false, true },
        { "pictures", [](BandWindowState& s) { s.hasImages = true; }, "AbbildungenAction", true, true },
        { "no facsimiles: hidden", [](BandWindowState&) {}, "FaksimileAction", false, false },
        { "facsimiles, none here", [](BandWindowState& s) { s.hasFacsimiles = true; }, "FaksimileAction", false, true },
        { "facsimile at the position", [](BandWindowState& s) { s.hasFacsimiles = s.facsimileAtPosition = true; },
            "FaksimileAction", true, true },
        { "forum 0: hidden", [](BandWindowState&) {}, "ForumAction", false, false },
        { "forum 7", [](BandWindowState& s) { s.forumNumber = 7; }, "ForumAction", true, true },
        { "not an encyclopedia", [](BandWindowState&) {}, "WikipediaArtikelAction", false, false },
        { "encyclopedia, wide screen", [](BandWindowState& s) { s.encyclopedia = true; }, "WikipediaVersionenAction", true, true },
        { "encyclopedia, 640 pixels", [](BandWindowState& s) { s.encyclopedia = true; s.screenWidth = 640; },
            "WikipediaDiskussionAction", false, false },
        { "encyclopedia, 641 pixels", [](BandWindowState& s) { s.encyclopedia = true; s.screenWidth = 641; },
            "WikipediaBearbeitenAction", true, true },
        { "no book pages: hidden", [](BandWindowState&) {}, "SucheBuchseiteAction", false, false },
        { "book pages", [](BandWindowState& s) { s.hasBookPages = true; }, "SucheBuchseiteAction", true, true },
        { "quick select in compact mode", [](BandWindowState& s) { s.compact = true; }, "SchnellwahlAction", false, true },
        { "\"Text\" outside compact mode: hidden", [](BandWindowState&) {}, "CompactShowTextAction", true, false },
        { "\"Text\" in compact mode", [](BandWindowState& s) { s.compact = true; }, "CompactShowTextAction", true, true },
        { "history at its start", [](BandWindowState& s) { s.historyForward = true; }, "PrevHistoryAction", false, true },
        { "history can go on", [](BandWindowState& s) { s.historyForward = true; }, "NextHistoryAction", true, true },
        { "no bibliographic note", [](BandWindowState&) {}, "BiblioAction", false, false },
        { "a bibliographic note", [](BandWindowState& s) { s.biblioPage = 12; }, "BiblioAction", true, true },
        { "never a new window", [](BandWindowState&) {}, "InNeuemFensterAction", false, false },
        { "a panel not there yet", [](BandWindowState& s) { s.handled[static_cast<std::size_t>(BandCommandIndex(u"NotizenAction"))] = false; },
            "NotizenAction", false, true },
        { "closed volume: no page search", [](BandWindowState& s) { s.open = false; }, "SucheBildschirmseiteAction", false, true },
        { "closed volume: options stay", [](BandWindowState& s) { s.open = false; }, "OptionenAction", true, true },
    };
    for (const Case& c : cases) {
        // Each case starts again from openWindow, so no change leaks into the next case.
        BandWindowState window = openWindow();
        c.change(window);
        const CommandState state = stateOf(window, c.command);
        // Enabled and visible are checked separately: CompactShowTextAction, for one, is enabled
        // while hidden outside compact mode.
        EXPECT_EQ(state.enabled, c.enabled) << c.what;
        EXPECT_EQ(state.visible, c.visible) << c.what;
    }
}

TEST(BandCommands, ChecksShowModesPensAndPanels)
{
    BandWindowState window = openWindow();
    // In this mapping layoutMode 4 checks Zwei Seiten and pen 3 checks the blue pen, as the
    // expectations below show.
    window.layoutMode = 4;
    window.pen = 3;
    // Check boxes and the restriction to the selection are both on, so both their commands show as
    // checked.
    window.checkBoxesShown = window.restricted = true;
    // With the tool bar hidden, its command is unchecked.
    window.toolbarShown = false;
    window.printShown = true;
    auto checked = [&window](const char* name) { return stateOf(window, name).checked; };
    EXPECT_TRUE(checked("ZweiSeitenAction"));
    EXPECT_FALSE(checked("EineSeiteAction"));
    EXPECT_TRUE(checked("BlauStiftAction"));
    EXPECT_FALSE(checked("TempStiftAction"));
    EXPECT_TRUE(checked("InhaltCheckboxesAction"));
    EXPECT_TRUE(checked("InhaltAuswahlAction"));
    EXPECT_FALSE(checked("SymbolleisteAction"));
    EXPECT_TRUE(checked("SchnellwahlAction"));
    EXPECT_TRUE(checked("PrintAction"));

    // Compact mode checks only itself; "Mehr Seiten" leaves no layout checked.
    window.compact = true;
    EXPECT_TRUE(checked("CompactAction"));
    EXPECT_FALSE(checked("ZweiSeitenAction"));
    window.compact = false;
    // A layout mode of -1 matches none of the four layout commands.
    window.layoutMode = -1;
    for (const char* name : { "KeineSeiteAction", "HalbeSeiteAction", "EineSeiteAction", "ZweiSeitenAction" })
        EXPECT_FALSE(checked(name)) << name;
}

TEST(BandCommands, EditCommandsGoToTheFocusedControl)
{
    using C = EditCommand;
    using T = EditTarget;
    struct Case
    {
        const char* what;
        FocusFacts focus;
        EditCommand command;
        EditTarget target;
        // The grid command number, or -1 when the target is not the record grid.
        int grid;
        bool enabled;
    };
    FocusFacts tree { FocusKind::ContentsTree };
    FocusFacts page { FocusKind::Page };
    FocusFacts marked { FocusKind::Page };
    marked.pageHasMarkedRange = true;
    FocusFacts grid { FocusKind::RecordGrid };
    // Enable flags for grid commands 0 to 5, which the cases below number as edit, copy, cut,
    // delete, paste and select all; here cut and paste are off.
    grid.gridEnabled = { true, true, false, true, false, true };
    FocusFacts field { FocusKind::KeywordField };
    FocusFacts selected { FocusKind::KeywordField };
    selected.fieldHasSelection = selected.clipboardHasText = true;
    FocusFacts readOnly = selected;
    readOnly.fieldReadOnly = true;
    FocusFacts images { FocusKind::ImageGrid };
    FocusFacts other { FocusKind::Other };
    // The Standard target takes its enabling from these flags of the control itself; the cases
    // expect copy on and cut off.
    other.standardEnabled = { true, false, false, true, true };
    // The contents tree always copies and does nothing else. A page copies only with a marked
    // range and always selects all. A field cuts only with a selection and when it is not
    // read-only, and pastes only with text on the clipboard. No focus routes to nobody.
    const Case cases[] = {
        { "tree copies always", tree, C::Copy, T::ContentsCopy, -1, true },
        { "tree cuts never", tree, C::Cut, T::Nobody, -1, false },
        { "tree selects nothing", tree, C::SelectAll, T::Nobody, -1, false },
        { "page without a marked range", page, C::Copy, T::PageCopy, -1, false },
        { "page with a marked range", marked, C::Copy, T::PageCopy, -1, true },
        { "page selects all", page, C::SelectAll, T::PageSelectAll, -1, true },
        { "page pastes nothing", marked, C::Paste, T::Nobody, -1, false },
        { "grid copy is command 1", grid, C::Copy, T::GridCommand, 1, true },
        { "grid cut is command 2", grid, C::Cut, T::GridCommand, 2, false },
        { "grid delete is command 3", grid, C::Delete, T::GridCommand, 3, true },
        { "grid paste is command 4", grid, C::Paste, T::GridCommand, 4, false },
        { "grid select all is command 5", grid, C::SelectAll, T::GridCommand, 5, true },
        { "field without selection", field, C::Copy, T::FieldCopy, -1, false },
        { "field with selection cuts", selected, C::Cut, T::FieldCut, -1, true },
        { "field with selection clears", selected, C::Delete, T::FieldClear, -1, true },
        { "field pastes clipboard text", selected, C::Paste, T::FieldPaste, -1, true },
        { "field with empty clipboard", field, C::Paste, T::FieldPaste, -1, false },
        { "read-only field copies", readOnly, C::Copy, T::FieldCopy, -1, true },
        { "read-only field does not cut", readOnly, C::Cut, T::FieldCut, -1, false },
        { "field selects all", field, C::SelectAll, T::FieldSelectAll, -1, true },
        { "images select all", images, C::SelectAll, T::ImagesSelectAll, -1, true },
        { "images copy nothing", images, C::Copy, T::Nobody, -1, false },
        { "other control: its own copy", other, C::Copy, T::Standard, -1, true },
        { "other control: no cut", other, C::Cut, T::Standard, -1, false },
        { "no focus", FocusFacts {}, C::Copy, T::Nobody, -1, false },
    };
    for (const Case& c : cases) {
        const EditRoute route = RouteEdit(c.command, c.focus);
        EXPECT_EQ(route.target, c.target) << c.what;
        EXPECT_EQ(route.gridCommand, c.grid) << c.what;
        EXPECT_EQ(route.enabled, c.enabled) << c.what;
    }
    // Editing a record is grid command 0 and takes the first grid flag; a focused page offers no
    // record to edit.
    EXPECT_EQ(RouteEditRecord(grid).gridCommand, 0);
    EXPECT_TRUE(RouteEditRecord(grid).enabled);
    EXPECT_FALSE(RouteEditRecord(marked).enabled);

    // The window's edit commands follow the route.
    BandWindowState window = openWindow();
    window.focus = grid;
    // With the grid focused, the window's edit commands take the grid's flags: edit and delete on,
    // cut off.
    EXPECT_TRUE(stateOf(window, "EditEditAction").enabled);
    EXPECT_FALSE(stateOf(window, "EditCutAction").enabled);
    EXPECT_TRUE(stateOf(window, "EditDeleteAction").enabled);
    // A page without a marked range disables copying and has no record to edit.
    window.focus = page;
    EXPECT_FALSE(stateOf(window, "EditEditAction").enabled);
    EXPECT_FALSE(stateOf(window, "EditCopyAction").enabled);
}

TEST(BandCommands, ScreenPageEntries)
{
    struct Case
    {
        const char* input;
        std::optional<int> page;
    };
    // Non-digit characters are skipped and the remaining digits are read as one number, so " S.
    // 1-2 " gives 12 and "007" gives 7. The page must lie between 1 and the given maximum, and
    // empty or digit-free input gives no page.
    const Case cases[] = {
        { "12", 12 }, { "12a", 12 }, { " S. 1-2 ", 12 }, { "007", 7 }, { "", std::nullopt }, { "abc", std::nullopt },
        { "0", std::nullopt }, { "500", 500 }, { "501", std::nullopt },
        // Past 32 bits: 2^32 + 12 must not wrap round to page 12.
        { "4294967308", std::nullopt }, { "2147483648", std::nullopt },
        { "99999999999999999999999999999999", std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseScreenPage(QString::fromLatin1(c.input), 500), c.page) << c.input;
    // A maximum of 0 leaves no valid page at all.
    EXPECT_EQ(ParseScreenPage(u"1", 0), std::nullopt);
}

TEST(BandCommands, BookPageEntriesAndOutcomes)
{
    // Book pages allow surrounding blanks but no other characters and must not exceed 65535; any
    // invalid entry gives 0.
    EXPECT_EQ(ParseBookPage(u" 42 "), 42);
    EXPECT_EQ(ParseBookPage(u"42a"), 0);
    EXPECT_EQ(ParseBookPage(u""), 0);
    EXPECT_EQ(ParseBookPage(u"65535"), 65535);
    EXPECT_EQ(ParseBookPage(u"65536"), 0);
    EXPECT_EQ(ParseBookPage(u"99999999999"), 0);
    // Page 0 is not found, whatever the flag says; a page found with the flag false lies outside
    // the selection.
    EXPECT_EQ(BookPageResult(0, true), BookPageOutcome::NotFound);
    EXPECT_EQ(BookPageResult(17, false), BookPageOutcome::OutsideSelection);
    EXPECT_EQ(BookPageResult(17, true), BookPageOutcome::Found);
}

TEST(BandCommands, OnlineAddressesKeepTitlesInOnePiece)
{
    // Titles with characters that carry meaning in a URL: ampersand, hash, question mark, plus,
    // percent, equals sign, slash, blanks and umlauts.
    const QString titles[] = { QStringLiteral("Goethe"), QStringLiteral("Rock & Roll"), QStringLiteral("C#"),
        QStringLiteral("Wer?"), QStringLiteral("C++"), QStringLiteral("100 %"), QStringLiteral("a=b&action=delete"),
        QStringLiteral("Müller-Lüdenscheidt"), QStringLiteral("AC/DC") };
    for (const QString& title : titles) {
        // Tag 0 builds the article address, tag 1 the discussion page, and tags 2 and 3 the edit
        // and history forms.
        const QUrl article = WikipediaUrl(title, 0);
        ASSERT_TRUE(article.isValid()) << title.toStdString();
        EXPECT_EQ(article.scheme(), "https");
        EXPECT_EQ(article.host(), "de.wikipedia.org");
        // The decoded path must hold the whole title, so a slash stays in the path and a hash or
        // question mark never starts a fragment or query.
        EXPECT_EQ(article.path(QUrl::FullyDecoded), "/wiki/" + title) << title.toStdString();
        EXPECT_FALSE(article.hasQuery()) << title.toStdString();
        EXPECT_FALSE(article.hasFragment()) << title.toStdString();
        // Re-read from its text, as a browser gets it.
        EXPECT_EQ(QUrl(article.toString(QUrl::FullyEncoded)).path(QUrl::FullyDecoded), "/wiki/" + title);
        EXPECT_EQ(WikipediaUrl(title, 1).path(QUrl::FullyDecoded), "/wiki/Diskussion:" + title);

        for (int tag : { 2, 3 }) {
            // The edit and history forms are parsed back from their encoded text before they are
            // checked.
            const QUrl edit(WikipediaUrl(title, tag).toString(QUrl::FullyEncoded));
            EXPECT_EQ(edit.path(), "/w/wiki.phtml");
            EXPECT_FALSE(edit.hasFragment()) << title.toStdString();
            const QString encodedQuery = edit.query(QUrl::FullyEncoded);
            EXPECT_FALSE(encodedQuery.contains(QLatin1Char('+'))) << "a plus reads as a blank: " << title.toStdString();
            const QUrlQuery query(edit);
            // Exactly two items: an ampersand or equals sign in the title must stay encoded inside
            // the title value, as "a=b&action=delete" tests.
            ASSERT_EQ(query.queryItems().size(), 2) << title.toStdString();
            EXPECT_EQ(query.queryItemValue(QStringLiteral("title"), QUrl::FullyDecoded), title);
            EXPECT_EQ(query.queryItemValue(QStringLiteral("action")), tag == 2 ? "edit" : "history");
        }
    }
    // An empty title gives no valid address.
    EXPECT_FALSE(WikipediaUrl(QString(), 0).isValid());

    // The forum address puts the given name into a fixed path over https.
    const QUrl forum = ForumUrl(QStringLiteral("DeutschEnglisch"));
    EXPECT_EQ(forum.scheme(), "https");
    EXPECT_EQ(forum.path(), "/Foren/DeutschEnglisch.html");
}
