/*
 * Keeps the volume window's commands, menus and tool bar as static data, and turns a snapshot of
 * the window's state into an enabled, visible and checked flag for each command. Menus and tool
 * bar refer to commands by name. BandCommandIndex maps a name to its row in the command table, and
 * that row number also indexes BandWindowState::handled and the returned states. RouteEdit picks
 * who carries out each edit command from the focus facts, and BandCommandStates reuses it to
 * enable those commands. Page-number parsing and the Wikipedia and forum addresses serve the
 * search and help commands.
 */
#include "app/BandCommands.h"

#include "app/AskOnce.h"

#include <QUrlQuery>

#include <limits>

namespace folianto {

namespace {

// An empty key combination, for the rows that have no shortcut.
constexpr QKeyCombination None {};

// Icons: a theme name where the freedesktop theme has a fitting one, and our
// own picture in every case the tool bar shows, so the bar never goes blank.
const CommandRow Commands[] = {
    { "InhaltAction", "Inhaltsverzeichnis einblenden", "Inhalt", None, nullptr, nullptr, false },
    { "SucheInhaltAction", "Im &Inhaltsverzeichnis suchen", "Inhalt", Qt::Key_F2, "edit-find", nullptr, false },
    { "InhaltCheckboxesAction", "Auswahl ermöglichen", "Inhalt", None, nullptr, nullptr, true },
    { "InhaltAuswahlAction", "Auf Auswahl beschränken", "Inhalt", None, nullptr, nullptr, true },
    { "InhaltAuswahlLoadAction", "Auswahl laden", "Inhalt", None, "document-open", nullptr, false },
    { "InhaltAuswahlSaveAction", "Auswahl speichern", "Inhalt", None, "document-save", nullptr, false },
    { "RegisterAction", "Register einblenden", "Register", None, nullptr, nullptr, false },
    { "TabellenAction", "Tabellen einblenden", "Tabellen", None, nullptr, nullptr, false },
    { "AbbildungenAction", "Abbildungsvorschau einblenden", "Abbildungen", None, "image-x-generic", nullptr, false },
    { "FaksimileAction", "Faksimile", "Abbildungen", None, nullptr, nullptr, false },
    { "SucheAbbildungenAction", "In Abbildungen suchen", "Abbildungen", None, nullptr, nullptr, false },
    { "VolltextsucheAction", "Volltextsuche einblenden", "Suche", None, "edit-find", nullptr, false },
    { "MakroAction", "Makros", "Suche", None, nullptr, nullptr, false },
    { "FarbfilterAction", "Farbfilter", "Suche", None, nullptr, nullptr, false },
    { "SucheFilterAction", "Filter und Optionen", "Suche", None, nullptr, nullptr, true },
    { "ClearFundstellenAction", "Fundstellen löschen", "Suche", None, "edit-clear", nullptr, false },
    { "LoadFundstellenAction", "Fundstellen laden", "Suche", None, "document-open", nullptr, false },
    { "SaveFundstellenAction", "Fundstellen speichern", "Suche", None, "document-save", nullptr, false },
    { "SucheBildschirmseiteAction", "Suche Bildschirmseite", "Suche", None, "go-jump", nullptr, false },
    { "SucheBuchseiteAction", "Suche Buchseite", "Suche", None, nullptr, nullptr, false },
    { "MarkStellenAction", "Markierungsliste einblenden", "Marker", None, nullptr, nullptr, false },
    { "ClearMarkerAction", "Markierungen löschen", "Marker", None, "edit-clear", nullptr, false },
    { "LoadMarkerAction", "Markierungen laden", "Marker", None, "document-open", nullptr, false },
    { "SaveMarkerAction", "Markierungen speichern", "Marker", None, "document-save", nullptr, false },
    { "TempStiftAction", "Temporärer Markierstift", "Marker", None, nullptr, "pen-temporary", true },
    { "RotStiftAction", "Roter Markierstift", "Marker", None, nullptr, "pen-red", true },
    { "BlauStiftAction", "Blauer Markierstift", "Marker", None, nullptr, "pen-blue", true },
    { "GruenStiftAction", "Grüner Markierstift", "Marker", None, nullptr, "pen-green", true },
    { "GelbStiftAction", "Gelber Markierstift", "Marker", None, nullptr, "pen-yellow", true },
    { "ThemensucheAction", "Themensuche einblenden", "Themen", None, nullptr, nullptr, false },
    { "ClearThemenAction", "Themendefinition löschen", "Themen", None, "edit-clear", nullptr, false },
    { "LoadThemenAction", "Themendefinition laden", "Themen", None, "document-open", nullptr, false },
    { "SaveThemenAction", "Themendefinition speichern", "Themen", None, "document-save", nullptr, false },
    { "NotizenAction", "Notizen einblenden", "Notizen", None, nullptr, nullptr, false },
    { "ClearNotizenAction", "Notizen löschen", "Notizen", None, "edit-clear", nullptr, false },
    { "LoadNotizenAction", "Notizen laden", "Notizen", None, "document-open", nullptr, false },
    { "SaveNotizenAction", "Notizen speichern", "Notizen", None, "document-save", nullptr, false },
    { "CompactAction", "Kompakt", "Ansicht", Qt::CTRL | Qt::Key_K, nullptr, "compact", true },
    { "KeineSeiteAction", "Keine Seite", "Ansicht", Qt::CTRL | Qt::Key_0, nullptr, "no-page", true },
    { "HalbeSeiteAction", "Halbe Seite", "Ansicht", None, nullptr, "half-page", true },
    { "EineSeiteAction", "Eine Seite", "Ansicht", Qt::CTRL | Qt::Key_1, nullptr, "one-page", true },
    { "ZweiSeitenAction", "Zwei Seiten", "Ansicht", Qt::CTRL | Qt::Key_2, nullptr, "two-pages", true },
    { "SeitenVerkleinernAction", "Mehr Seiten", "Ansicht", Qt::CTRL | Qt::Key_3, "zoom-out", "more-pages", false },
    { "SeitenVergroessernAction", "Weniger Seiten", "Ansicht", Qt::CTRL | Qt::Key_4, "zoom-in", "fewer-pages", false },
    { "SymbolleisteAction", "Symbolleiste", "Ansicht", Qt::CTRL | Qt::Key_NumberSign, nullptr, nullptr, true },
    { "SchnellwahlAction", "Schnellwahl", "Ansicht", Qt::CTRL | Qt::Key_Period, nullptr, nullptr, true },
    { "PrevPageAction2", "Vorhergehende Seite", "Blaettern", None, "go-up", "page-previous", false },
    { "NextPageAction2", "Nächste Seite", "Blaettern", None, "go-down", "page-next", false },
    { "PrevHistoryAction", "Im Verlauf zurück", "Band", Qt::ALT | Qt::Key_Left, "go-previous", "history-back", false },
    { "NextHistoryAction", "Im Verlauf vor", "Band", Qt::ALT | Qt::Key_Right, "go-next", "history-forward", false },
    { "LesezeichenSetzenAction", "Lesezeichen setzen", "Band", Qt::CTRL | Qt::ALT | Qt::Key_L, "bookmark-new", nullptr, false },
    { "ZumLesezeichenGehenAction", "Zum Lesezeichen springen", "Band", Qt::CTRL | Qt::Key_L, "go-jump", nullptr, false },
    { "InNeuemFensterAction", "In neuem Fenster öffnen", "Band", None, nullptr, nullptr, false },
    { "PrintAction", "Drucken ...", "Drucken", None, "document-print", "print", true },
    { "Action17", "Drucker einrichten ...", "Drucken", None, "document-properties", nullptr, false },
    { "OptionenAction", "Optionen", "Band", None, "preferences-system", nullptr, false },
    { "SchliessenAction", "&Schließen", "Band", Qt::Key_Escape, "window-close", nullptr, false },
    { "EditEditAction", "&Bearbeiten", "Bearbeiten", None, "document-edit", nullptr, false },
    { "EditCopyAction", "&Kopieren", "Bearbeiten", Qt::CTRL | Qt::Key_C, "edit-copy", "copy", false },
    { "EditCutAction", "&Ausschneiden", "Bearbeiten", Qt::CTRL | Qt::Key_X, "edit-cut", "cut", false },
    { "EditDeleteAction", "&Löschen", "Bearbeiten", Qt::Key_Delete, "edit-delete", "delete", false },
    { "EditPasteAction", "&Einfügen", "Bearbeiten", Qt::CTRL | Qt::Key_V, "edit-paste", "paste", false },
    { "EditSelectAllAction", "Alles &markieren", "Bearbeiten", Qt::CTRL | Qt::Key_A, "edit-select-all", nullptr, false },
    { "BiblioAction", "Bibliographische Notiz", "", None, nullptr, nullptr, false },
    { "CompactShowTextAction", "Text", "", None, nullptr, nullptr, false },
    { "HilfeAction", "Hilfe", "Hilfe", Qt::Key_F1, "help-contents", nullptr, false },
    { "AboutAction", "Über ...", "Hilfe", None, "help-about", nullptr, false },
    { "ForumAction", "Onlinedikussion zu diesem Band", "Hilfe", None, nullptr, nullptr, false },
    { "WikipediaArtikelAction", "Online Wikipedia: Artikel", "Wikipedia", None, nullptr, "wikipedia-article", false },
    { "WikipediaDiskussionAction", "Online Wikipedia: Diskussion", "Wikipedia", None, nullptr, "wikipedia-talk", false },
    { "WikipediaBearbeitenAction", "Online Wikipedia: Bearbeiten", "Wikipedia", None, nullptr, "wikipedia-edit", false },
    { "WikipediaVersionenAction", "Online Wikipedia: Versionen", "Wikipedia", None, nullptr, "wikipedia-history", false },
    // Captions of the large quick-select buttons: no effect of their own.
    { "BigInhaltAction", "Inhalt", "Big", None, nullptr, nullptr, false },
    { "BigRegisterAction", "Register", "Big", None, nullptr, nullptr, false },
    { "Action1", "Tabellen", "Big", None, nullptr, nullptr, false },
    { "Action2", "Bilder", "Big", None, nullptr, nullptr, false },
    { "Action3", "Suche", "Big", None, nullptr, nullptr, false },
    { "Action4", "Markierungen", "Big", None, nullptr, nullptr, false },
    { "Action5", "Notizen", "Big", None, nullptr, nullptr, false },
    { "Action6", "Themen", "Big", None, nullptr, nullptr, false },
    { "DummyAction", "Stift", "Big", None, nullptr, nullptr, false },
};

// Command names in tool bar order, with "-" as a separator; every other entry matches a name in
// Commands.
const char* const Toolbar[] = { "PrevHistoryAction", "NextHistoryAction", "-", "EditCopyAction", "EditCutAction",
    "EditDeleteAction", "EditPasteAction", "-", "CompactAction", "KeineSeiteAction", "HalbeSeiteAction",
    "EineSeiteAction", "ZweiSeitenAction", "SeitenVerkleinernAction", "SeitenVergroessernAction", "-",
    "TempStiftAction", "RotStiftAction", "BlauStiftAction", "GruenStiftAction", "GelbStiftAction", "-", "PrintAction",
    "WikipediaArtikelAction", "WikipediaDiskussionAction", "WikipediaBearbeitenAction", "WikipediaVersionenAction", "-",
    "PrevPageAction2", "NextPageAction2" };

// Narrow screens have no room for the article commands.
constexpr int ArticleScreenWidth = 640;

// Only the path and query of the address change with the title and tag; the host is always this
// one.
const QString WikipediaHost = QStringLiteral("de.wikipedia.org");

}

// The table's order defines the command indices used by handled and by the result of
// BandCommandStates.
std::span<const CommandRow> BandCommands()
{
    return Commands;
}

int BandCommandIndex(QAnyStringView name)
{
    // Compares case-sensitively with each row's Latin-1 name, and the first match wins. For
    // example, "InhaltAction" gives 0 and an unknown name gives -1.
    for (std::size_t i = 0; i < std::size(Commands); ++i) {
        if (QAnyStringView::compare(name, QLatin1String(Commands[i].name)) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

const std::vector<MenuRow>& BandMenus()
{
    // Built on the first call and kept for the whole run; C++ initializes a function-local static
    // once, even with several threads. The "Marker" menu starts with a separator.
    static const std::vector<MenuRow> list = {
        { "&Band", { { "InNeuemFensterAction", "&In neuem Fenster öffnen" }, { "LesezeichenSetzenAction", "&Lesezeichen setzen" },
                       { "ZumLesezeichenGehenAction", "&Zum Lesezeichen springen" }, { "-", "" },
                       { "PrevHistoryAction", "I&m Verlauf zurück" }, { "NextHistoryAction", "Im &Verlauf vor" }, { "-", "" },
                       { "Action17", "D&rucker einrichten ..." }, { "PrintAction", "&Drucken ..." }, { "-", "" },
                       { "OptionenAction", "&Optionen" }, { "-", "" }, { "SchliessenAction", "" } } },
        { "B&earbeiten", { { "EditEditAction", "" }, { "EditCopyAction", "" }, { "EditCutAction", "" },
                             { "EditDeleteAction", "" }, { "EditPasteAction", "" }, { "EditSelectAllAction", "" } } },
        { "&Inhalt", { { "InhaltAction", "&Inhaltsverzeichnis einblenden" }, { "-", "" },
                         { "SucheInhaltAction", "I&m Inhaltsverzeichnis suchen" }, { "-", "" },
                         { "InhaltCheckboxesAction", "&Auswahl ermöglichen" }, { "InhaltAuswahlAction", "A&uf Auswahl beschränken" },
                         { "InhaltAuswahlLoadAction", "Au&swahl laden" }, { "InhaltAuswahlSaveAction", "Auswa&hl speichern" } } },
        { "&Register", { { "RegisterAction", "&Register einblenden" }, { "-", "" } } },
        { "&Tabellen", { { "TabellenAction", "&Tabellen einblenden" }, { "-", "" } } },
        { "Bi&lder", { { "AbbildungenAction", "&Abbildungsvorschau einblenden" }, { "FaksimileAction", "&Faksimile" },
                         { "-", "" }, { "SucheAbbildungenAction", "&In Abbildungen suchen" } } },
        { "&Suche", { { "VolltextsucheAction", "&Volltextsuche einblenden" }, { "-", "" }, { "MakroAction", "&Makros" },
                        { "FarbfilterAction", "&Farbfilter" }, { "-", "" }, { "ClearFundstellenAction", "F&undstellen löschen" },
                        { "LoadFundstellenAction", "Fu&ndstellen laden" }, { "SaveFundstellenAction", "Fun&dstellen speichern" },
                        { "-", "" }, { "SucheBildschirmseiteAction", "&Suche Bildschirmseite" },
                        { "SucheBuchseiteAction", "Su&che Buchseite" } } },
        { "&Marker", { { "-", "" }, { "MarkStellenAction", "&Markierungsliste einblenden" }, { "-", "" },
                         { "ClearMarkerAction", "M&arkierungen löschen" }, { "LoadMarkerAction", "Ma&rkierungen laden" },
                         { "SaveMarkerAction", "Mar&kierungen speichern" }, { "-", "" }, { "TempStiftAction", "&Temporärer Markierstift" },
                         { "GelbStiftAction", "&Gelber Markierstift" }, { "GruenStiftAction", "Gr&üner Markierstift" },
                         { "BlauStiftAction", "&Blauer Markierstift" }, { "RotStiftAction", "R&oter Markierstift" } } },
        { "T&hemen", { { "ThemensucheAction", "&Themensuche einblenden" }, { "-", "" },
                         { "ClearThemenAction", "Themendefinition &löschen" }, { "LoadThemenAction", "Themendefinition l&aden" },
                         { "SaveThemenAction", "Themendefinition &speichern" } } },
        { "&Notizen", { { "NotizenAction", "&Notizen einblenden" }, { "-", "" }, { "ClearNotizenAction", "Notizen &löschen" },
                          { "LoadNotizenAction", "Notizen l&aden" }, { "SaveNotizenAction", "Notizen &speichern" } } },
        { "&Ansicht", { { "CompactAction", "K&ompakt" }, { "KeineSeiteAction", "&Keine Seite" }, { "HalbeSeiteAction", "&Halbe Seite" },
                          { "EineSeiteAction", "E&ine Seite" }, { "ZweiSeitenAction", "&Zwei Seiten" }, { "-", "" },
                          { "SeitenVerkleinernAction", "&Mehr Seiten" }, { "SeitenVergroessernAction", "&Weniger Seiten" },
                          { "-", "" }, { "SymbolleisteAction", "&Symbolleiste" }, { "SchnellwahlAction", "S&chnellwahl" } } },
        { "Hil&fe", { { "HilfeAction", "&Hilfe" }, { "-", "" }, { "ForumAction", "&Onlinedikussion zu diesem Band" },
                        { "WikipediaArtikelAction", "Online Wikipedia: &Artikel" },
                        { "WikipediaDiskussionAction", "Online Wikipedia: &Diskussion" },
                        { "WikipediaBearbeitenAction", "Online Wikipedia: B&earbeiten" },
                        { "WikipediaVersionenAction", "Online Wikipedia: &Versionen" }, { "-", "" },
                        { "AboutAction", "Ü&ber ..." } } },
    };
    return list;
}

std::span<const char* const> BandToolbar()
{
    return Toolbar;
}

// Chooses by focus kind first, then by command. A default EditRoute means Nobody, grid command -1
// and disabled.
EditRoute RouteEdit(EditCommand command, const FocusFacts& focus)
{
    // The enum position, Copy 0 to SelectAll 4, indexes standardEnabled directly and, shifted up
    // by one, gridEnabled.
    const int index = static_cast<int>(command);
    switch (focus.kind) {
    case FocusKind::None:
        return {};
    case FocusKind::ContentsTree:
        // The tree copies itself as a whole, selected or not.
        return command == EditCommand::Copy ? EditRoute { EditTarget::ContentsCopy, -1, true } : EditRoute {};
    // A page handles only Copy and SelectAll. Copy needs a marked range, while SelectAll is always
    // enabled.
    case FocusKind::Page:
        if (command == EditCommand::Copy)
            return { EditTarget::PageCopy, -1, focus.pageHasMarkedRange };
        if (command == EditCommand::SelectAll)
            return { EditTarget::PageSelectAll, -1, true };
        return {};
    // Every edit command goes to the grid. For example, Paste (3) becomes grid command 4 and is
    // enabled by gridEnabled[4]; entry 0 is left for RouteEditRecord.
    case FocusKind::RecordGrid:
        // The grid's menu numbers its commands from "Bearbeiten" (0) on.
        return { EditTarget::GridCommand, index + 1, focus.gridEnabled[static_cast<std::size_t>(index + 1)] };
    case FocusKind::KeywordField: {
        // Cut, Delete and Paste change the field, so they also need it writable. Copy and
        // SelectAll work on a read-only field as well, and Copy and Cut need a selection.
        const bool writable = !focus.fieldReadOnly;
        switch (command) {
        case EditCommand::Copy:
            return { EditTarget::FieldCopy, -1, focus.fieldHasSelection };
        case EditCommand::Cut:
            return { EditTarget::FieldCut, -1, focus.fieldHasSelection && writable };
        case EditCommand::Delete:
            return { EditTarget::FieldClear, -1, focus.fieldHasSelection && writable };
        case EditCommand::Paste:
            return { EditTarget::FieldPaste, -1, focus.clipboardHasText && writable };
        case EditCommand::SelectAll:
            return { EditTarget::FieldSelectAll, -1, true };
        }
        // Reached only when command holds a value outside the five enumerators.
        return {};
    }
    // The image grid takes part only in select all.
    case FocusKind::ImageGrid:
        return command == EditCommand::SelectAll ? EditRoute { EditTarget::ImagesSelectAll, -1, true } : EditRoute {};
    case FocusKind::Other:
        // Any other control carries out the command itself, enabled by what it offers at that
        // command's position.
        return { EditTarget::Standard, -1, focus.standardEnabled[static_cast<std::size_t>(index)] };
    }
    return {};
}

// Entry 0 of gridEnabled is the grid's edit command; with any other focus, "Bearbeiten" is routed
// nowhere and disabled.
EditRoute RouteEditRecord(const FocusFacts& focus)
{
    if (focus.kind != FocusKind::RecordGrid)
        return {};
    return { EditTarget::GridCommand, 0, focus.gridEnabled[0] };
}

// Starts from whether each command has a handler and then only narrows enabled with AND, so no
// rule can enable an unhandled command. visible and checked are set directly. The assignment for
// InNeuemFensterAction clears all three flags whatever the state.
std::vector<CommandState> BandCommandStates(const BandWindowState& state)
{
    // Default states are enabled, visible and unchecked, one per command in table order.
    std::vector<CommandState> states(std::size(Commands));
    // Every name passed must be in Commands, because an index of -1 would be used as a vector
    // position.
    auto set = [&states](const char* name) -> CommandState& {
        return states[static_cast<std::size_t>(BandCommandIndex(QLatin1String(name)))];
    };
    // Commands beyond the end of a shorter handled vector start disabled.
    for (std::size_t i = 0; i < states.size(); ++i)
        states[i].enabled = i < state.handled.size() && state.handled[i];

    // Calls for one command accumulate. For example, SucheBuchseiteAction ends up enabled only if
    // it is handled, a volume is open and hasBookPages is set.
    auto need = [&set](const char* name, bool condition) { set(name).enabled = set(name).enabled && condition; };
    for (const char* name : { "SucheBildschirmseiteAction", "SucheBuchseiteAction", "LesezeichenSetzenAction",
             "ZumLesezeichenGehenAction", "TempStiftAction", "RotStiftAction", "BlauStiftAction", "GruenStiftAction",
             "GelbStiftAction", "CompactAction", "KeineSeiteAction", "HalbeSeiteAction", "EineSeiteAction",
             "ZweiSeitenAction", "SeitenVerkleinernAction", "SeitenVergroessernAction" })
        need(name, state.open);

    set("InhaltCheckboxesAction").checked = state.checkBoxesShown;
    // Restricting to the selection and saving it make sense only while the check boxes are shown.
    // The restriction's check mark follows restricted even when the command is disabled.
    need("InhaltAuswahlAction", state.checkBoxesShown);
    set("InhaltAuswahlAction").checked = state.restricted;
    need("InhaltAuswahlSaveAction", state.checkBoxesShown);

    // Panels a volume lacks stay visible but disabled.
    need("RegisterAction", state.hasRegister);
    need("TabellenAction", state.hasTables);
    need("AbbildungenAction", state.hasImages);
    need("SucheAbbildungenAction", state.hasImages);
    set("FaksimileAction").visible = state.hasFacsimiles;
    // Facsimile is hidden for volumes without facsimiles. Where it is shown, it is enabled only
    // when a facsimile exists at the current position.
    need("FaksimileAction", state.hasFacsimiles && state.facsimileAtPosition);
    set("SucheBuchseiteAction").visible = state.hasBookPages;
    need("SucheBuchseiteAction", state.hasBookPages);

    const char* const pens[] = { "TempStiftAction", "RotStiftAction", "BlauStiftAction", "GruenStiftAction", "GelbStiftAction" };
    // Pen 1 checks TempStiftAction and pen 5 GelbStiftAction; any value outside 1..5 leaves all
    // five pens unchecked.
    for (int pen = 1; pen <= 5; ++pen)
        set(pens[pen - 1]).checked = state.pen == pen;

    set("CompactAction").checked = state.compact;
    // The quick-select item "Text" brings the page to the front in compact mode only.
    set("CompactShowTextAction").visible = state.compact;
    // Pairs each layout command with its layoutMode value. In compact mode, or with layoutMode -1,
    // no layout command is checked.
    const std::pair<const char*, int> layouts[] = { { "KeineSeiteAction", 2 }, { "HalbeSeiteAction", 7 },
        { "EineSeiteAction", 3 }, { "ZweiSeitenAction", 4 } };
    for (const auto& [name, mode] : layouts)
        set(name).checked = !state.compact && state.layoutMode == mode;
    set("SymbolleisteAction").checked = state.toolbarShown;
    set("SchnellwahlAction").checked = state.quickSelectShown;
    // Quick select cannot be toggled while compact mode is on.
    need("SchnellwahlAction", !state.compact);

    // Stepping pages needs an open volume and a selected page in that direction.
    need("PrevPageAction2", state.open && state.pageBefore);
    need("NextPageAction2", state.open && state.pageAfter);
    need("PrevHistoryAction", state.historyBack);
    need("NextHistoryAction", state.historyForward);

    set("InNeuemFensterAction") = { false, false, false };
    set("PrintAction").checked = state.printShown;
    set("BiblioAction").visible = state.biblioPage > 0;
    // The bibliographic note appears and works only when biblioPage is positive; 0 or a negative
    // value hides it. The forum command follows the same rule with forumNumber.
    need("BiblioAction", state.biblioPage > 0);

    set("ForumAction").visible = state.forumNumber > 0;
    need("ForumAction", state.forumNumber > 0);
    // The four Wikipedia commands need an encyclopedia and a width above ArticleScreenWidth, so a
    // width of exactly 640 hides them.
    const bool articles = state.encyclopedia && state.screenWidth > ArticleScreenWidth;
    for (const char* name : { "WikipediaArtikelAction", "WikipediaDiskussionAction", "WikipediaBearbeitenAction",
             "WikipediaVersionenAction" }) {
        set(name).visible = articles;
        need(name, articles);
    }

    // The edit commands take their enabled flag from RouteEditRecord and RouteEdit, still gated by
    // handled, so the menu reflects where each command would be routed.
    need("EditEditAction", RouteEditRecord(state.focus).enabled);
    const std::pair<const char*, EditCommand> edits[] = { { "EditCopyAction", EditCommand::Copy },
        { "EditCutAction", EditCommand::Cut }, { "EditDeleteAction", EditCommand::Delete },
        { "EditPasteAction", EditCommand::Paste }, { "EditSelectAllAction", EditCommand::SelectAll } };
    for (const auto& [name, command] : edits)
        need(name, RouteEdit(command, state.focus).enabled);
    return states;
}

// Keeps every decimal digit and skips all other characters, so "12a3" reads as 123 and " 7 " as 7.
// With no digits the number stays 0, which is rejected.
std::optional<int> ParseScreenPage(QStringView input, int pageCount)
{
    // Any number of digits may be typed: the value stops growing once it is
    // past every page, so that no input can overflow into a valid page.
    constexpr qint64 Beyond = std::numeric_limits<int>::max() + qint64(1);
    qint64 number = 0;
    for (QChar c : input) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            continue;
        // Capped at Beyond, one more than the largest int, which is past any pageCount. Since
        // Beyond * 10 + 9 still fits in qint64, the next step cannot overflow either.
        number = std::min(Beyond, number * 10 + (c.unicode() - '0'));
    }
    // Also rejects every input when pageCount is 0 or negative.
    if (number < 1 || number > pageCount)
        return std::nullopt;
    return static_cast<int>(number);
}

int ParseBookPage(QStringView input)
{
    bool numeric = false;
    // Unlike ParseScreenPage, the whole trimmed text must be an integer: "12" gives 12, while "1
    // 2", "12a", "0" and "70000" all give 0.
    const int number = input.trimmed().toInt(&numeric);
    return numeric && number > 0 && number <= 0xFFFF ? number : 0;
}

BookPageOutcome BookPageResult(int screenPage, bool inSelection)
{
    // A screen page of 0 or below means the lookup found nothing; a page that was found is still
    // reported as outside when it lies beyond the selection.
    if (screenPage <= 0)
        return BookPageOutcome::NotFound;
    return inSelection ? BookPageOutcome::Found : BookPageOutcome::OutsideSelection;
}

QUrl WikipediaUrl(const QString& title, int tag)
{
    // An empty title gives a default-constructed, invalid QUrl, which callers can test with
    // isValid or isEmpty.
    if (title.isEmpty())
        return {};
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(WikipediaHost);
    // Encoded in full, a title stays one piece of the address whatever it
    // holds: "/", "?", "#", "&", "=" or "+" can neither start a query or a
    // fragment nor add parameters.
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(title));
    // Tag 0 and any unknown tag give the article and tag 1 the discussion; tags 2 and 3 share one
    // path and differ only in the action parameter.
    switch (tag) {
    case 1:
        // StrictMode takes the already percent-encoded title as it is, so "AC/DC" becomes the path
        // "/wiki/Diskussion:AC%2FDC" instead of gaining another path segment.
        url.setPath(QStringLiteral("/wiki/Diskussion:") + encoded, QUrl::StrictMode);
        break;
    case 2:
    case 3: {
        url.setPath(QStringLiteral("/w/wiki.phtml"));
        QUrlQuery query;
        query.setQueryItems({ { QStringLiteral("title"), encoded },
            { QStringLiteral("action"), tag == 2 ? QStringLiteral("edit") : QStringLiteral("history") } });
        url.setQuery(query);
        break;
    }
    default:
        url.setPath(QStringLiteral("/wiki/") + encoded, QUrl::StrictMode);
        break;
    }
    return url;
}

QUrl ForumUrl(const QString& volumeCode)
{
    // Keeps the scheme and host of MakerWebSite and replaces its path. The volume code is passed
    // decoded, so QUrl encodes whatever needs it; code "ABC" gives the path "/Foren/ABC.html", and
    // an empty code gives "/Foren/.html".
    QUrl url(MakerWebSite);
    url.setPath(QStringLiteral("/Foren/") + volumeCode + QStringLiteral(".html"), QUrl::DecodedMode);
    return url;
}

}
