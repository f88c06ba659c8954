#pragma once

#include "database/GridColumns.h"

#include <QDialog>

class QListWidget;
class QPushButton;
class QToolButton;

namespace folianto {

class GlobalUserData;
class MDB;
class Prompts;

// Which fields a record grid shows and in which order: a check list with
// arrows to move entries and "&Standard" for the owner's own layout.
class MDBGridColsForm : public QDialog
{
    Q_OBJECT
public:
    // True with the new columns text when the user confirmed.
    static bool ColumnsDialog(QWidget* owner, const MDB& table, const QByteArray& columnsText,
        const QByteArray& defaultColumnsText, Prompts& prompts, GlobalUserData* userData, QByteArray& result);

    MDBGridColsForm(QWidget* owner, const MDB& table, const QByteArray& columnsText, const QByteArray& defaultColumnsText,
        Prompts& prompts, GlobalUserData* userData);

    QListWidget* List() const { return m_list; }
    QToolButton* UpButton() const { return m_up; }
    QToolButton* DownButton() const { return m_down; }
    QPushButton* DefaultButton() const { return m_default; }
    QPushButton* OkButton() const { return m_ok; }
    // The columns text of the list as it stands.
    QByteArray Result() const;

private:
    void Fill(const QByteArray& columnsText);
    void Move(int step);
    void Confirm();

    const MDB& m_table;
    QByteArray m_defaultColumnsText;
    Prompts& m_prompts;
    GlobalUserData* m_userData;
    QListWidget* m_list = nullptr;
    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_default = nullptr;
};

}
