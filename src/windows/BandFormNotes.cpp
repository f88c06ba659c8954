// The volume window's notes and topics panels, its macro command, and the
// questions before their unsaved work goes with the window.
#include "windows/BandForm.h"

#include "annotations/Stellen.h"
#include "volume/Band.h"
#include "windows/EditMRU.h"
#include "windows/MakrosForm.h"
#include "windows/NavBar.h"
#include "windows/NotesPanels.h"
#include "windows/NotizenFrame.h"
#include "windows/ThemenFrame.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>

namespace folianto {

// Appends a pair of callbacks in registration order: mayClose answers whether the window may go,
// and release, which may be empty, frees what the panel holds.
void BandForm::AddCloseGuard(std::function<bool()> mayClose, std::function<void()> release)
{
    m_closeGuards.emplace_back(std::move(mayClose), std::move(release));
}

namespace {

    // A command that first shows its panel, then runs.
    void bindPanelCommand(BandForm& window, const char* name, const char* showAction, QObject* receiver,
        std::function<void()> command, NavBar* bar)
    {
        // A command the window does not have is skipped, so its panel gets neither a connection
        // nor a bar entry.
        QAction* entry = window.action(QString::fromLatin1(name));
        if (!entry)
            return;
        MarkHandled(entry);
        // The panel is the receiver, so the connection ends with the panel; the window is captured
        // by reference and has to outlive it.
        QObject::connect(
            entry, &QAction::triggered, receiver, [&window, showAction, command = std::move(command)] {
                // Triggering the show action first brings the panel up before the command acts on
                // it; without that action the command still runs.
                if (QAction* show = window.action(QString::fromLatin1(showAction)))
                    show->trigger();
                command();
            });
        // The command is also put on the panel's own bar when it has one.
        if (bar)
            bar->addAction(0, entry);
    }

}

NotizenFrame* AddNotesPanel(BandForm& window, Globals& globals, Prompts& prompts)
{
    // The panel becomes the window's notes panel; all three of its commands use NotizenAction to
    // show it first.
    auto* notes = new NotizenFrame(globals, prompts);
    window.SetLeftPanel(BandForm::NotizenPanel, notes);
    bindPanelCommand(
        window, "ClearNotizenAction", "NotizenAction", notes, [notes] { notes->ClearNotes(); },
        notes->navBar());
    bindPanelCommand(
        window, "LoadNotizenAction", "NotizenAction", notes, [notes] { notes->LoadNotes(); },
        notes->navBar());
    bindPanelCommand(
        window, "SaveNotizenAction", "NotizenAction", notes, [notes] { notes->SaveNotes(); },
        notes->navBar());
    // The context menu: the window's edit commands (they act on the focused
    // editor), then the three notes commands.
    QMenu* popup = notes->popupMenu();
    // The "-" entry becomes a separator, and a name the window lacks is left out of the menu.
    for (const char* name : { "EditCopyAction", "EditCutAction", "EditDeleteAction", "EditPasteAction",
             "EditSelectAllAction", "-", "ClearNotizenAction", "LoadNotizenAction", "SaveNotizenAction" }) {
        if (QString::fromLatin1(name) == QLatin1String("-"))
            popup->addSeparator();
        else if (QAction* entry = window.action(QString::fromLatin1(name)))
            popup->addAction(entry);
    }
    // The notes panel can veto closing but registers no release step.
    window.AddCloseGuard([notes] { return notes->MayClose(); }, {});
    return notes;
}

ThemenFrame* AddTopicsPanel(BandForm& window, Band& band, Globals& globals, Prompts& prompts)
{
    // Without an open volume or a topic passage table, no panel is made and nullptr is returned,
    // so callers have to check.
    if (!band.IsOpen() || !band.Passages(Stellen::ThemKind))
        return nullptr;
    auto* topics = new ThemenFrame(band, globals, prompts);
    window.SetLeftPanel(BandForm::ThemenPanel, topics);
    // Passages chosen in the topics panel are requested with the panel as sender, so they meet
    // RequestPage's range and selection checks.
    QObject::connect(topics, &ThemenFrame::showPassage, &window,
        [&window, topics](int mode, bool toText, int from, int to, int page) {
            window.RequestPage(topics, mode, toText, from, to, page);
        });
    bindPanelCommand(
        window, "ClearThemenAction", "ThemensucheAction", topics, [topics] { topics->ClearTopic(); },
        topics->navBar());
    bindPanelCommand(
        window, "LoadThemenAction", "ThemensucheAction", topics, [topics] { topics->LoadTopic(); },
        topics->navBar());
    bindPanelCommand(
        window, "SaveThemenAction", "ThemensucheAction", topics, [topics] { topics->SaveTopic(); },
        topics->navBar());
    // Unlike the notes panel, the topics panel also releases its table through the second
    // callback.
    window.AddCloseGuard([topics] { return topics->MayClose(); }, [topics] { topics->ReleaseTable(); });
    return topics;
}

void BindMacroAction(BandForm& window, Prompts& prompts)
{
    QAction* macros = window.action(QStringLiteral("MakroAction"));
    // The command works on the expression field of the search panel; it is not bound without the
    // action, the panel or the field.
    QWidget* search = window.LeftPanelWidget(BandForm::SuchePanel);
    auto* field = search ? search->findChild<EditMRU*>(QStringLiteral("SuchausdruckEdit")) : nullptr;
    if (!macros || !field)
        return;
    MarkHandled(macros);
    QObject::connect(macros, &QAction::triggered, field, [&window, &prompts, field] {
        // No name means the macro manager was left without a choice, so the field stays as it is.
        const std::optional<QString> name = ShowMacroManager(&window, prompts);
        if (!name)
            return;
        if (QAction* show = window.action(QStringLiteral("VolltextsucheAction")))
            show->trigger();
        // The macro is appended in angle brackets to the current text; for example "abc" with
        // macro "x" becomes "abc<x>", and the cursor is then put at the end.
        field->setEditText(field->currentText() + QLatin1Char('<') + *name + QLatin1Char('>'));
        field->setFocus();
        if (QLineEdit* line = field->lineEdit())
            line->end(false);
    });
}

}
