#pragma once

#include <QWidget>

#include <functional>

class QMenu;
class QPlainTextEdit;

namespace folianto {

class Globals;
class NavBar;
class Prompts;

// The program's file dialogs as the text panels use them; tests put in their own.
using FilePicker = std::function<bool(const QString& title, const QString& filter,
    const QString& defaultExtension, QString& fileName, const QString& initialFolder)>;

// Whether unsaved text may go: nothing to lose, or the user chose "Ja" (and
// `save` succeeded) or "Nein". Cancel, or a save that failed or was given
// up, keeps the text.
bool MayDropText(Prompts& prompts, const QString& question, const std::function<bool()>& save);

// The notes panel of the volume window: a plain-text editor beside the
// volume, with commands to empty it, load a text file into it and save it.
// Notes are kept nowhere by themselves; whatever would drop unsaved notes
// (emptying, loading, closing the window) asks first.
class NotizenFrame : public QWidget
{
    Q_OBJECT
public:
    NotizenFrame(Globals& globals, Prompts& prompts, QWidget* parent = nullptr);

    void ClearNotes();
    void LoadNotes();
    // False when the notes were not written (dialog cancelled or write error).
    bool SaveNotes();
    // Asks before unsaved notes go; false keeps them (and the window open).
    bool MayClose();

    QPlainTextEdit* editor() const { return m_editor; }
    NavBar* navBar() const { return m_navBar; }
    QMenu* popupMenu() const { return m_popup; }
    const QString& NotesFileName() const { return m_fileName; }
    bool IsModified() const;
    // Text kept from a session that did not end normally: shown as unsaved
    // work of the file it belonged to.
    void RestoreUnsaved(const QString& fileName, const QString& text);
    void SetFilePickers(FilePicker open, FilePicker save);

private:
    bool maySaveFirst();

    Globals& m_globals;
    Prompts& m_prompts;
    NavBar* m_navBar = nullptr;
    QPlainTextEdit* m_editor = nullptr;
    QMenu* m_popup = nullptr;
    QString m_fileName;
    FilePicker m_pickOpen;
    FilePicker m_pickSave;
};

}
