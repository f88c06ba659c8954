// The volume window's commands brought up to date from what the window shows,
// the edit commands sent to the focused control, help and the forum page.
#include "windows/BandForm.h"

#include "annotations/History.h"
#include "app/BandCommands.h"
#include "app/Globals.h"
#include "app/HelpTopics.h"
#include "app/ScreenInfo.h"
#include "volume/Band.h"
#include "volume/ImageLibrary.h"
#include "volume/Sigels.h"
#include "windows/EditMRU.h"
#include "windows/HelpForm.h"
#include "windows/ImageGrid.h"
#include "windows/InhaltFrame.h"
#include "windows/MDBGrid.h"
#include "windows/NavBar.h"
#include "windows/PrintForm.h"
#include "windows/SeiteWidget.h"
#include "windows/SeitenpanelFrame.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTextEdit>
#include <QToolBar>

namespace folianto {

namespace {

// Property names kept on actions: "handled" is set by MarkHandled, and "provider" holds the panel
// action that gates it.
constexpr char HandledProperty[] = "handled";
constexpr char ProviderProperty[] = "provider";

// Walks up from the widget itself through its parents and stops before `stop`. It returns the
// nearest widget of type T, or nullptr when `stop` or the top is reached first.
template <typename T>
T* ancestorOf(QWidget* widget, QWidget* stop)
{
    for (QWidget* w = widget; w && w != stop; w = w->parentWidget()) {
        if (auto* found = qobject_cast<T*>(w))
            return found;
    }
    return nullptr;
}

// The text control behind a focused widget: a combo box stands for its line edit.
QWidget* textControl(QWidget* focus)
{
    // An editable combo box stands for its line edit. A combo box that is not editable has no line
    // edit, so the result is nullptr.
    if (auto* combo = qobject_cast<QComboBox*>(focus); combo && combo->lineEdit())
        return combo->lineEdit();
    if (qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus))
        return focus;
    return nullptr;
}

// Asked every time the commands are brought up to date: the answer is kept
// and renewed when the clipboard changes, as reading another program's
// clipboard is a round trip to it.
bool clipboardHasText()
{
    // The static state is set up on the first call only. Without a clipboard object, watching
    // stays false and the answer is always false; otherwise the connection renews hasText on every
    // change.
    static bool hasText = false;
    static const bool watching = [] {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (!clipboard)
            return false;
        QObject::connect(clipboard, &QClipboard::dataChanged, clipboard,
            [clipboard] { hasText = !clipboard->text().isEmpty(); });
        hasText = !clipboard->text().isEmpty();
        return true;
    }();
    return watching && hasText;
}

// The five standard commands of a text control: copy, cut, delete, paste, select all.
std::array<bool, 5> standardEditing(QWidget* control)
{
    // Starts from no selection, read-only and empty. Anything that is not a line or text edit,
    // including nullptr, returns all false. Example: a password field (echo mode not Normal) with
    // selected text reports no selection, so copy, cut and delete stay off. Select all needs text
    // only, even in a read-only control.
    bool selection = false;
    bool readOnly = true;
    bool hasText = false;
    if (auto* line = qobject_cast<QLineEdit*>(control)) {
        selection = line->hasSelectedText() && line->echoMode() == QLineEdit::Normal;
        readOnly = line->isReadOnly();
        hasText = !line->text().isEmpty();
    } else if (auto* text = qobject_cast<QTextEdit*>(control)) {
        selection = text->textCursor().hasSelection();
        readOnly = text->isReadOnly();
        hasText = !text->document()->isEmpty();
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
        selection = plain->textCursor().hasSelection();
        readOnly = plain->isReadOnly();
        hasText = !plain->document()->isEmpty();
    } else {
        return {};
    }
    const bool paste = !readOnly && clipboardHasText();
    return { selection, selection && !readOnly, selection && !readOnly, paste, hasText };
}

}

// A null action is ignored. If the action's parent is a volume window, its commands are recomputed
// at once; UpdateCommands itself returns early while that window is being created or closed.
void MarkHandled(QAction* action, QAction* provider)
{
    if (!action)
        return;
    action->setProperty(HandledProperty, true);
    if (provider)
        action->setProperty(ProviderProperty, QVariant::fromValue<QObject*>(provider));
    if (auto* window = qobject_cast<BandForm*>(action->parent()))
        window->UpdateCommands();
}

namespace {

// Checks the kinds in this order: page, contents tree, record grid, image grid, keyword field,
// then other. The first match wins, and a focus that is null or in another window yields the
// default facts. For a record grid, its items 0 to 5 are asked one by one.
FocusFacts focusFacts(QWidget* focus, QWidget* window)
{
    FocusFacts facts;
    if (!focus || focus->window() != window)
        return facts;
    if (auto* page = ancestorOf<SeiteWidget>(focus, window)) {
        facts.kind = FocusKind::Page;
        facts.pageHasMarkedRange = page->HasMarkedRange();
        return facts;
    }
    if (ancestorOf<InhaltTree>(focus, window)) {
        facts.kind = FocusKind::ContentsTree;
        return facts;
    }
    if (auto* grid = ancestorOf<MDBGrid>(focus, window)) {
        facts.kind = FocusKind::RecordGrid;
        for (int command = 0; command < 6; ++command)
            facts.gridEnabled[static_cast<std::size_t>(command)] = grid->ItemEnabled(command);
        return facts;
    }
    if (ancestorOf<ImageGrid>(focus, window)) {
        facts.kind = FocusKind::ImageGrid;
        return facts;
    }
    if (auto* field = qobject_cast<EditMRU*>(focus); field && field->lineEdit()) {
        const std::array<bool, 5> editing = standardEditing(field->lineEdit());
        facts.kind = FocusKind::KeywordField;
        facts.fieldHasSelection = editing[0];
        facts.fieldReadOnly = field->lineEdit()->isReadOnly();
        // editing[3] already requires a writable field and clipboard text, so this repeats the
        // read-only test.
        facts.clipboardHasText = !facts.fieldReadOnly && editing[3];
        return facts;
    }
    facts.kind = FocusKind::Other;
    facts.standardEnabled = standardEditing(textControl(focus));
    return facts;
}

}

// Focus in this window, other than on the menu bar or tool bar, is remembered in the mutable
// m_editFocus and returned. Otherwise the remembered control is returned while it still exists and
// is visible, or else nullptr.
QWidget* BandForm::commandFocus() const
{
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus->window() == this && !qobject_cast<QMenuBar*>(focus) && !qobject_cast<QToolBar*>(focus)) {
        m_editFocus = focus;
        return focus;
    }
    return m_editFocus && m_editFocus->isVisible() ? m_editFocus.data() : nullptr;
}

// Does nothing while the window is being created or closed. The volume's offers are read on the
// first call after it is open and reused from then on. The state is then gathered,
// BandCommandStates turns it into one state per command, and these are applied by index.
void BandForm::UpdateCommands()
{
    if (m_creating || m_closing)
        return;
    const bool open = m_band && m_band->IsOpen();
    if (open && !m_offers.known) {
        m_offers.known = true;
        m_offers.hasRegister = !m_band->RegisterGroups().isEmpty() || m_band->HasRegister();
        m_offers.hasTables = m_band->HasTables();
        m_offers.hasImages = m_band->GetHasImagePreview() && m_band->Images().IsContainer() && m_band->Images().Count() > 0;
        m_offers.hasBookPages = m_band->Sigla() && m_band->Sigla()->HasBookPages();
        m_offers.encyclopedia = m_band->IsEncyclopedia();
    }

    BandWindowState state;
    state.open = open;
    if (open && m_currentPage > 0) {
        // PreviousSelectedPage and NextSelectedPage return the same page when there is no other,
        // so comparing them with the current page tells whether a step is possible. Both are
        // checked only for pages above 0.
        state.pageBefore = m_band->PreviousSelectedPage(m_currentPage, 1) != m_currentPage;
        state.pageAfter = m_band->NextSelectedPage(m_currentPage, 1) != m_currentPage;
    }
    state.hasRegister = m_offers.hasRegister;
    // The tables panel marks its command handled only when a table was found.
    state.hasTables = m_offers.hasTables;
    state.hasImages = m_offers.hasImages;
    state.hasBookPages = m_offers.hasBookPages;
    state.encyclopedia = m_offers.encyclopedia;
    state.forumNumber = m_band ? m_band->ForumNumber() : 0;
    state.screenWidth = m_globals.Screen().workArea.width();
    state.biblioPage = m_biblioPage;
    state.compact = m_compact;
    state.layoutMode = m_checkedLayout;
    // In compact mode the tick follows m_savedToolbarVisible, not whether the tool bar is hidden
    // at the moment.
    state.toolbarShown = m_compact ? m_savedToolbarVisible : !m_toolbar->isHidden();
    state.quickSelectShown = !m_navBar->isHidden();
    state.pen = m_pagePanel->Pen();
    state.printShown = m_printForm && m_printForm->isVisible();
    state.historyBack = m_history && m_history->CanGoBack();
    state.historyForward = m_history && m_history->CanGoForward();
    state.focus = focusFacts(commandFocus(), this);

    const std::span<const CommandRow> commands = BandCommands();
    state.handled.resize(commands.size());
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const QAction* a = m_commandActions[i];
        bool handled = a->property(HandledProperty).toBool();
        // A command with a provider counts as handled only while the provider is enabled. Two
        // checkable providers also report their ticks, for the check boxes and for the selection
        // restriction.
        if (auto* provider = qobject_cast<QAction*>(a->property(ProviderProperty).value<QObject*>())) {
            handled = handled && provider->isEnabled();
            // The panel's own command knows whether it is ticked.
            if (provider->isCheckable()) {
                if (commands[i].name == std::string_view("InhaltCheckboxesAction"))
                    state.checkBoxesShown = provider->isChecked();
                else if (commands[i].name == std::string_view("InhaltAuswahlAction"))
                    state.restricted = provider->isChecked();
            }
        }
        state.handled[i] = handled;
    }

    // Each state applies to the action at the same index; only checkable actions take the checked
    // value.
    const std::vector<CommandState> states = BandCommandStates(state);
    for (std::size_t i = 0; i < commands.size(); ++i) {
        QAction* a = m_commandActions[i];
        a->setEnabled(states[i].enabled);
        a->setVisible(states[i].visible);
        if (a->isCheckable())
            a->setChecked(states[i].checked);
    }
}

// command is the index 0 to 4 set in createActions. RouteEdit decides whether it runs and where.
// The field and standard targets fall through to the text control behind the focus, and nothing
// happens when there is none.
void BandForm::runEdit(int command)
{
    QWidget* focus = commandFocus();
    const FocusFacts facts = focusFacts(focus, this);
    const EditRoute route = RouteEdit(static_cast<EditCommand>(command), facts);
    if (!route.enabled)
        return;
    QWidget* text = textControl(focus);
    auto* line = qobject_cast<QLineEdit*>(text);
    switch (route.target) {
    case EditTarget::Nobody:
        return;
    case EditTarget::ContentsCopy:
        if (auto* tree = ancestorOf<InhaltTree>(focus, this))
            tree->copy();
        return;
    case EditTarget::PageCopy:
        m_pagePanel->CopySelection();
        return;
    case EditTarget::PageSelectAll:
        if (auto* page = ancestorOf<SeiteWidget>(focus, this))
            page->SelectAll();
        return;
    case EditTarget::GridCommand:
        if (auto* grid = ancestorOf<MDBGrid>(focus, this))
            grid->RunMenuItem(route.gridCommand);
        return;
    case EditTarget::ImagesSelectAll:
        if (auto* grid = ancestorOf<ImageGrid>(focus, this)) {
            // The model is selected whole and the view repainted, and selectionChanged is emitted
            // so that listeners learn of the new selection.
            grid->model().SelectAll();
            grid->viewport()->update();
            emit grid->selectionChanged();
        }
        return;
    case EditTarget::FieldCopy:
    case EditTarget::FieldCut:
    case EditTarget::FieldClear:
    case EditTarget::FieldPaste:
    case EditTarget::FieldSelectAll:
    case EditTarget::Standard:
        break;
    }
    // Text controls: the command by its place in the edit menu.
    if (line) {
        switch (command) {
        case 0: line->copy(); break;
        case 1: line->cut(); break;
        // QLineEdit::del removes the selection if there is one, otherwise the character right of
        // the cursor.
        case 2: line->del(); break;
        case 3: line->paste(); break;
        default: line->selectAll(); break;
        }
        return;
    }
    auto run = [command](auto* edit) {
        switch (command) {
        case 0: edit->copy(); break;
        case 1: edit->cut(); break;
        // In text edits, delete removes only the selection; without one it does nothing.
        case 2: edit->textCursor().removeSelectedText(); break;
        case 3: edit->paste(); break;
        default: edit->selectAll(); break;
        }
    };
    if (auto* edit = qobject_cast<QTextEdit*>(text))
        run(edit);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(text))
        run(plain);
}

// Runs the record command only when the focus lies inside a record grid and RouteEditRecord
// enables it.
void BandForm::editRecord()
{
    QWidget* focus = commandFocus();
    const EditRoute route = RouteEditRecord(focusFacts(focus, this));
    if (!route.enabled)
        return;
    if (auto* grid = ancestorOf<MDBGrid>(focus, this))
        grid->RunMenuItem(route.gridCommand);
}

HelpContext BandForm::HelpTopic() const
{
    // The panel that holds the focus; the pages (or nothing focused) are the window's own help.
    QWidget* focus = commandFocus();
    // A focus inside the left pane gives the help page of the pane's current panel index.
    if (focus && m_leftPane->isAncestorOf(focus))
        return HelpContextOfVolumePanel(m_leftPane->currentIndex());
    return HelpContext::VolumeWindow;
}

void BandForm::showHelp()
{
    ShowHelp(this, HelpTopic(), m_prompts, m_globals.UserData());
}

void BandForm::openForum()
{
    // Nothing happens without a volume or without a positive forum number.
    if (!m_band || m_band->ForumNumber() <= 0)
        return;
    // The forum address is built from the volume's folder name and opened fully encoded through
    // shellOpen.
    shellOpen(ForumUrl(m_band->GetFolderName()).toString(QUrl::FullyEncoded));
}

}
