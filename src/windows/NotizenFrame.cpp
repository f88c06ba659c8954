/*
 * Implements the notes panel: a plain-text editor placed in the second group of a NavBar, with
 * commands to empty, load and save it. Clearing, loading and closing all go through maySaveFirst
 * first. It asks through MayDropText, but only when IsModified reports work to lose. The open and
 * save pickers are function objects that default to the program's file dialogs and can be replaced
 * through SetFilePickers. Loading and saving record the chosen folder in Globals as the notes path
 * and the file name in m_fileName, which the next save proposes.
 */
#include "windows/NotizenFrame.h"

#include "annotations/UserTextFile.h"
#include "app/Globals.h"
#include "app/Lookup.h"
#include "app/Prompts.h"
#include "windows/FileDialogs.h"
#include "windows/NavBar.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace folianto {

namespace {

    // Caption and pattern pairs separated by '|', handed unchanged to both pickers.
    const QString NotesFilter = QStringLiteral("Textdateien|*.txt|Alle Dateien|*.*");

    // Returns the absolute folder with exactly one trailing slash. For "/x/a.txt" that gives
    // "/x/", and for a file at the root the "/" that absolutePath returns is kept without being
    // doubled.
    QString folderOf(const QString& fileName)
    {
        QString folder = QFileInfo(fileName).absolutePath();
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        return folder;
    }

}

bool MayDropText(Prompts& prompts, const QString& question, const std::function<bool()>& save)
{
    // Loops so that a "Ja" whose save fails or is cancelled asks the same question again instead
    // of dropping the text. Any answer other than "Ja" or "Nein" keeps the text.
    for (;;) {
        const Answer answer = prompts.Ask(question);
        if (answer == Answer::No)
            return true;
        if (answer != Answer::Yes)
            return false;
        if (save())
            return true;
    }
}

// The starting file name is "Notiz.txt" appended to the stored notes path.
NotizenFrame::NotizenFrame(Globals& globals, Prompts& prompts, QWidget* parent)
    : QWidget(parent)
    , m_globals(globals)
    , m_prompts(prompts)
    , m_fileName(globals.GetNotesPath() + QStringLiteral("Notiz.txt"))
    , m_pickOpen(PickFileToOpen)
    , m_pickSave(PickFileToSave)
{
    setObjectName(QStringLiteral("NotizenFrame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_navBar = new NavBar(this);
    layout->addWidget(m_navBar);
    m_navBar->addGroup(Lookup("notizen_verwalten", QStringLiteral("Notizen verwalten")));
    // addGroup returns the group's index. The first group, at index 0, is collapsed below and this
    // one is expanded.
    const int notes = m_navBar->addGroup(Lookup("notizen", QStringLiteral("Notizen")));
    m_editor = new QPlainTextEdit(this);
    m_editor->setObjectName(QStringLiteral("RichViewEdit"));
    m_editor->setAccessibleName(QStringLiteral("Notizen"));
    m_editor->setFrameShape(QFrame::NoFrame);
    m_editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_editor->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // A custom menu policy replaces the editor's own context menu with m_popup. The requested
    // point is given in viewport coordinates, which is why the viewport maps it to the screen.
    m_editor->setContextMenuPolicy(Qt::CustomContextMenu);
    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("NotizenPopup"));
    connect(m_editor, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& at) { m_popup->popup(m_editor->viewport()->mapToGlobal(at)); });
    m_navBar->setGroupWidget(notes, m_editor, true);
    m_navBar->setExpanded(0, false);
    m_navBar->setExpanded(notes, true);
}

void NotizenFrame::SetFilePickers(FilePicker open, FilePicker save)
{
    m_pickOpen = std::move(open);
    m_pickSave = std::move(save);
}

void NotizenFrame::RestoreUnsaved(const QString& fileName, const QString& text)
{
    m_fileName = fileName;
    m_editor->setPlainText(text);
    // Setting the modified flag after the text is loaded makes a later clear, load or close ask
    // before this restored text can go.
    m_editor->document()->setModified(true);
}

bool NotizenFrame::IsModified() const
{
    // Text typed and deleted again leaves nothing to lose.
    return m_editor->document()->isModified() && !m_editor->document()->isEmpty();
}

bool NotizenFrame::maySaveFirst()
{
    if (!IsModified())
        return true;
    return MayDropText(m_prompts,
        Lookup("notizen_nicht_gespeichert_frage",
            QStringLiteral(
                "Die Notizen sind nicht gespeichert. Sollen sie gespeichert werden?\n\nJa: speichern\n"
                "Nein: die Notizen verwerfen\nAbbrechen: die Notizen behalten")),
        [this] { return SaveNotes(); });
}

bool NotizenFrame::MayClose()
{
    return maySaveFirst();
}

void NotizenFrame::ClearNotes()
{
    if (!maySaveFirst())
        return;
    m_editor->clear();
    // Resetting the flag after clearing means that only text typed from now on counts as unsaved.
    m_editor->document()->setModified(false);
}

void NotizenFrame::LoadNotes()
{
    if (!maySaveFirst())
        return;
    const QString folder = m_globals.GetNotesPath();
    // Creates the folder so that the picker can start in it even the first time.
    QDir().mkpath(folder);
    QString fileName;
    // The name starts empty and the picker fills it in; false means the user cancelled and nothing
    // changes.
    if (!m_pickOpen(QString(), NotesFilter, QStringLiteral("txt"), fileName, folder))
        return;
    // The folder and the file name are taken before the file is read, so they are kept even when
    // the read then fails.
    m_globals.SetNotesPath(folderOf(fileName));
    m_fileName = fileName;
    // All or nothing: a file that cannot be read whole leaves the notes as they were.
    const std::optional<QStringList> lines = ReadUserTextLines(fileName);
    if (!lines) {
        m_prompts.ShowProblem(LookupFormat("datei_nicht_geladen",
            QStringLiteral("Die Datei %1 konnte nicht geladen werden."), QDir::toNativeSeparators(fileName)));
        return;
    }
    // Lines are joined with '\n', and SaveNotes splits on '\n' again, so text makes the round trip
    // line by line.
    m_editor->setPlainText(lines->join(QLatin1Char('\n')));
    m_editor->document()->setModified(false);
}

// Saving does not go through maySaveFirst. It always lets the picker confirm or change the name,
// starting from m_fileName.
bool NotizenFrame::SaveNotes()
{
    const QString folder = m_globals.GetNotesPath();
    QDir().mkpath(folder);
    EnsureFolderOf(m_fileName);
    QString fileName = m_fileName;
    if (!m_pickSave(QString(), NotesFilter, QStringLiteral("txt"), fileName, folder))
        return false;
    m_globals.SetNotesPath(folderOf(fileName));
    // Creates the chosen file's folder, which may differ from the one created above if the user
    // picked another place.
    QDir().mkpath(folderOf(fileName));
    if (!WriteUserTextLines(fileName, m_editor->toPlainText().split(QLatin1Char('\n')))) {
        m_prompts.ShowProblem(LookupFormat("datei_nicht_gespeichert",
            QStringLiteral("Die Datei %1 konnte nicht gespeichert werden."),
            QDir::toNativeSeparators(fileName)));
        return false;
    }
    // Clearing the flag only after a successful write lets the next clear, load or close go ahead
    // without asking.
    m_editor->document()->setModified(false);
    return true;
}

}
