#pragma once

#include <QComboBox>

namespace folianto {

class MRUList;

// An editable combo box over an MRU list: its drop-down shows the list as it
// is when opened, and it remembers whether the text was changed. The text is
// only ever the user's own or an entry the user chose from the drop-down.
class EditMRU : public QComboBox
{
    Q_OBJECT
public:
    EditMRU(MRUList& list, QWidget* parent = nullptr);

    bool textChangedSinceCommit() const { return m_changed; }
    // Takes the current text into the list (see MRUList::Commit).
    void Commit();
    void showPopup() override;

private:
    void fillFromList();

    MRUList& m_list;
    bool m_changed = false;
};

}
