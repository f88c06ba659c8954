/*
 * Runs the column-layout dialog. ColumnsDialog builds the form, shows it modally and, only when it
 * is accepted, hands back the list's state as a columns text. The constructor lays out a check
 * list with up and down arrow buttons and OK, cancel and default buttons, then fills the list from
 * the given text through ColumnChoicesFor; the default button refills it from the default text.
 * Each list item carries its field number, so Result can rebuild the choices in list order and
 * turn them into text with ColumnsTextFromChoices.
 */
#include "windows/MDBGridColsForm.h"

#include "app/AskOnce.h"
#include "database/MDB.h"
#include "windows/FocusReturn.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

namespace folianto {

namespace {

// Item data role that holds each entry's field number. Fill writes it and Result reads it back, so
// moving an item keeps its field and caption together.
constexpr int FieldRole = Qt::UserRole;

}

bool MDBGridColsForm::ColumnsDialog(QWidget* owner, const MDB& table, const QByteArray& columnsText,
    const QByteArray& defaultColumnsText, Prompts& prompts, GlobalUserData* userData, QByteArray& result)
{
    // Held for the whole call, so whatever it does when destroyed happens after the dialog closes,
    // whether it was accepted or cancelled.
    const FocusReturnOnExit focusBack(owner);
    MDBGridColsForm dialog(owner, table, columnsText, defaultColumnsText, prompts, userData);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Written only on acceptance; on cancel the caller's variable keeps its old value.
    result = dialog.Result();
    return true;
}

MDBGridColsForm::MDBGridColsForm(QWidget* owner, const MDB& table, const QByteArray& columnsText,
    const QByteArray& defaultColumnsText, Prompts& prompts, GlobalUserData* userData)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_table(table)
    , m_defaultColumnsText(defaultColumnsText)
    , m_prompts(prompts)
    , m_userData(userData)
{
    setWindowTitle(QStringLiteral("Spalten anordnen"));
    auto* layout = new QGridLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("CheckListBox"));
    layout->addWidget(m_list, 0, 0, 3, 1);
    m_up = new QToolButton(this);
    m_up->setObjectName(QStringLiteral("SpeedButtonUp"));
    m_up->setArrowType(Qt::UpArrow);
    m_up->setToolTip(QStringLiteral("Nach oben"));
    m_up->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Up));
    m_down = new QToolButton(this);
    m_down->setObjectName(QStringLiteral("SpeedButtonDown"));
    m_down->setArrowType(Qt::DownArrow);
    m_down->setToolTip(QStringLiteral("Nach unten"));
    m_down->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Down));
    layout->addWidget(m_up, 0, 1);
    layout->addWidget(m_down, 1, 1);
    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    m_ok->setObjectName(QStringLiteral("OKButton"));
    m_ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("&Abbrechen"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    m_default = buttons->addButton(QStringLiteral("&Standard"), QDialogButtonBox::ResetRole);
    m_default->setObjectName(QStringLiteral("DefaultButton"));
    layout->addWidget(buttons, 3, 0, 1, 2);
    layout->setRowStretch(2, 1);
    connect(m_up, &QToolButton::clicked, this, [this] { Move(-1); });
    connect(m_down, &QToolButton::clicked, this, [this] { Move(1); });
    connect(m_ok, &QPushButton::clicked, this, &MDBGridColsForm::Confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Refills the list from the default text and discards the user's checks and order; the dialog
    // stays open.
    connect(m_default, &QPushButton::clicked, this, [this] { Fill(m_defaultColumnsText); });
    Fill(columnsText);
    // A fixed dialog: no minimise or maximise buttons, no resizing.
    setFixedSize(sizeHint().expandedTo(QSize(239, 247)));
}

void MDBGridColsForm::Fill(const QByteArray& columnsText)
{
    // Cleared first so that a refill by the default button replaces the entries instead of
    // appending to them.
    m_list->clear();
    for (const ColumnChoice& choice : ColumnChoicesFor(m_table, columnsText)) {
        auto* item = new QListWidgetItem(choice.caption, m_list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(choice.checked ? Qt::Checked : Qt::Unchecked);
        item->setData(FieldRole, choice.field);
    }
    // Makes the first row current so the arrow buttons work without a click; an empty list has no
    // current row, and Move then does nothing.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
}

void MDBGridColsForm::Move(int step)
{
    const int row = m_list->currentRow();
    const int target = row + step;
    // Example: with 5 items, moving row 4 down gives target 5, which is not below the count, so
    // nothing happens. A row of -1 means nothing is selected.
    if (row < 0 || target < 0 || target >= m_list->count())
        return;
    // takeItem removes the item without deleting it, so the same item, with its check state and
    // field role, is inserted again and stays current.
    QListWidgetItem* item = m_list->takeItem(row);
    m_list->insertItem(target, item);
    m_list->setCurrentRow(target);
}

QByteArray MDBGridColsForm::Result() const
{
    // Choices are collected in list order, so an entry's place in the list becomes its column's
    // place in the text.
    std::vector<ColumnChoice> choices;
    for (int row = 0; row < m_list->count(); ++row) {
        const QListWidgetItem* item = m_list->item(row);
        choices.push_back({ item->data(FieldRole).toInt(), item->text(), item->checkState() == Qt::Checked });
    }
    return ColumnsTextFromChoices(m_table, choices);
}

void MDBGridColsForm::Confirm()
{
    // Without user data no prompt is asked, and the dialog is accepted directly.
    if (m_userData)
        AskOnce(m_prompts, *m_userData, QStringLiteral("TableCols"));
    accept();
}

}
