#pragma once

// The volume window's commands as data: every action with its caption,
// category, shortcut and icon, the menus and the tool bar made of them, and
// the rules that enable, show and check them as a function of what the window
// shows. The window only collects its state and applies the result, so the
// rules are tested without a window.

#include <QKeyCombination>
#include <QAnyStringView>
#include <QString>
#include <QUrl>

#include <array>
#include <optional>
#include <span>
#include <vector>

namespace folianto {

struct CommandRow
{
    const char* name;
    const char* caption;
    const char* category; // "" for the commands of no category
    QKeyCombination shortcut;
    // A name of the freedesktop icon theme, or null; `iconFile` (in the
    // program's own icon set) stands in where the theme lacks it.
    const char* themeIcon;
    const char* iconFile;
    bool checkable;
};

std::span<const CommandRow> BandCommands();
// The index of a command by name, or -1.
int BandCommandIndex(QAnyStringView name);

struct MenuEntryRow
{
    const char* command; // "-" a separator
    const char* caption; // the text with its accelerator as the menu shows it; empty: the command's caption
};
struct MenuRow
{
    const char* caption;
    std::vector<MenuEntryRow> entries;
};
const std::vector<MenuRow>& BandMenus();
// Tool bar entries in order; "-" a separator.
std::span<const char* const> BandToolbar();

// What the focused control is, for the edit commands.
enum class FocusKind { None, ContentsTree, Page, RecordGrid, KeywordField, ImageGrid, Other };
enum class EditCommand { Copy, Cut, Delete, Paste, SelectAll };
// Who carries out an edit command.
enum class EditTarget { Nobody, ContentsCopy, PageCopy, PageSelectAll, GridCommand, FieldCopy, FieldCut, FieldClear,
    FieldPaste, FieldSelectAll, ImagesSelectAll, Standard };

struct FocusFacts
{
    FocusKind kind = FocusKind::None;
    bool pageHasMarkedRange = false;
    bool fieldHasSelection = false;
    bool fieldReadOnly = false;
    bool clipboardHasText = false;
    // Record grid: whether its menu enables commands 0 (edit) to 5 (select all).
    std::array<bool, 6> gridEnabled {};
    // Any other control: whether the control offers copy, cut, delete, paste, select all.
    std::array<bool, 5> standardEnabled {};
};

struct EditRoute
{
    EditTarget target = EditTarget::Nobody;
    int gridCommand = -1; // for EditTarget::GridCommand
    bool enabled = false;
};
EditRoute RouteEdit(EditCommand command, const FocusFacts& focus);
// "Bearbeiten": edits the current record when a record grid has the focus.
EditRoute RouteEditRecord(const FocusFacts& focus);

// Everything the rules look at.
struct BandWindowState
{
    bool open = false;
    // Page ends: a selected page before / after the current one.
    bool pageBefore = false;
    bool pageAfter = false;
    // The contents panel's check boxes and restriction.
    bool checkBoxesShown = false;
    bool restricted = false;
    // Volume flags.
    bool hasRegister = false;
    bool hasTables = false;
    bool hasImages = false;
    bool hasFacsimiles = false;
    bool facsimileAtPosition = false;
    bool hasBookPages = false;
    bool encyclopedia = false;
    int forumNumber = 0;
    int screenWidth = 0;
    int biblioPage = 0;
    // View.
    bool compact = false;
    int layoutMode = 3; // the checked layout command: 2, 7, 3, 4; -1 none ("Mehr"/"Weniger Seiten")
    bool toolbarShown = true;
    bool quickSelectShown = true;
    int pen = 1; // 1..5
    bool printShown = false;
    bool historyBack = false;
    bool historyForward = false;
    bool hasBookmark = false;
    FocusFacts focus;
    // Commands whose handler is in place (a panel or dialog that carries them
    // out has arrived), by index of BandCommands(); commands not listed here
    // are disabled.
    std::vector<bool> handled;
};

struct CommandState
{
    bool enabled = true;
    bool visible = true;
    bool checked = false;
};
// One state per command, in the order of BandCommands().
std::vector<CommandState> BandCommandStates(const BandWindowState& state);

// "Suche Bildschirmseite": the digits of the input read as a number (no digits: 0);
// the page when it lies in 1..pageCount, none otherwise (also when the number
// would not fit any integer).
std::optional<int> ParseScreenPage(QStringView input, int pageCount);
// "Suche Buchseite": the book page typed (0 when it is not a number in 1..65535).
int ParseBookPage(QStringView input);
enum class BookPageOutcome { Found, NotFound, OutsideSelection };
// The outcome of a book page lookup that gave `screenPage` (0: none), with
// `inSelection` telling whether that page lies in the selection.
BookPageOutcome BookPageResult(int screenPage, bool inSelection);

// The online article of a title on the German-language Wikipedia: tag 0 the
// article, 1 its discussion, 2 its editor, 3 its versions. Invalid for an empty title.
QUrl WikipediaUrl(const QString& title, int tag);
// The discussion page of a volume on the maker's web site.
QUrl ForumUrl(const QString& volumeCode);

}
