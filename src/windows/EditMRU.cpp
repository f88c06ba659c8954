#include "windows/EditMRU.h"

#include "app/MRUList.h"

#include <QLineEdit>

namespace folianto {

EditMRU::EditMRU(MRUList& list, QWidget* parent)
    : QComboBox(parent)
    , m_list(list)
{
    setEditable(true);
    // What is searched is exactly what the user typed: no completion writes
    // a recent entry (or another case of it) into the field, and Enter does
    // not swap the text for a list entry that matches it regardless of case.
    // The recent entries are offered in the drop-down list only.
    setCompleter(nullptr);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(m_list.maxCount());
    fillFromList();
    setEditText({});
    connect(this, &QComboBox::editTextChanged, this, [this] { m_changed = true; });
}

void EditMRU::fillFromList()
{
    const QString text = currentText();
    const QSignalBlocker blocker(this);
    clear();
    addItems(m_list.entries());
    setEditText(text);
}

void EditMRU::showPopup()
{
    fillFromList();
    QComboBox::showPopup();
}

void EditMRU::Commit()
{
    m_list.Commit(currentText());
    fillFromList();
    m_changed = false;
}

}
