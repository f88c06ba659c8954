#pragma once

#include <QDialog>

#include <optional>

class QPushButton;
class QTreeWidget;

namespace folianto {

class Makros;
class Prompts;

// "Makroverwaltung": the macros of the process in a list, with new, edit and
// delete. "&OK" writes the changes to the macro file and picks the focused
// macro; changes made before "&Abbrechen" stay in the running program only.
class MakrosForm : public QDialog
{
    Q_OBJECT
public:
    MakrosForm(Makros& macros, Prompts& prompts, QWidget* parent = nullptr);

    // The macro picked with "&OK" (empty when the dialog closed without one).
    const QString& ChosenName() const { return m_chosen; }
    bool Modified() const { return m_modified; }

    void NewMacro();
    void EditMacro();
    void DeleteMacros();
    void Confirm();

    QTreeWidget* tree() const { return m_tree; }
    QPushButton* newButton() const { return m_new; }
    QPushButton* editButton() const { return m_edit; }
    QPushButton* deleteButton() const { return m_delete; }
    QPushButton* okButton() const { return m_ok; }

signals:
    // The macro dialog is about to show (tests fill it in from here).
    void macroDialogOpened(QDialog* dialog);

private:
    void fillTree(const QString& focusName);
    QString focusedName() const;
    void updateControlStates();
    void setModified(bool modified);

    Makros& m_macros;
    Prompts& m_prompts;
    QTreeWidget* m_tree = nullptr;
    QPushButton* m_new = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_ok = nullptr;
    QString m_chosen;
    bool m_modified = false;
};

// Opens the manager for the process's macros; the name picked with "&OK".
std::optional<QString> ShowMacroManager(QWidget* owner, Prompts& prompts);

}
