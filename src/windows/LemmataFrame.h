#pragma once

#include <QWidget>

#include <memory>
#include <vector>

class QCheckBox;
class QLineEdit;
class QTreeView;

namespace folianto {

class Band;
class LemmataListModel;
class NavBar;

// A volume's register panel: its keyword groups as check boxes with their
// sizes, and the keywords of the checked groups whose pages lie in the
// volume's selection, with a type-ahead field. Choosing a keyword shows its
// page; Enter or a double click goes there.
class LemmataFrame : public QWidget
{
    Q_OBJECT
public:
    explicit LemmataFrame(Band& band, QWidget* parent = nullptr);
    ~LemmataFrame() override;

    // False when the volume has no register groups: the panel stays hidden.
    bool Init();
    // Refills the list, e.g. after the selection changed.
    void FillList();
    // Checks only this group (from 0) and refills.
    void ShowSingleGroup(int group);
    unsigned CheckedGroups() const;

    QLineEdit* typeAheadField() const { return m_typeAhead; }
    QTreeView* list() const { return m_list; }
    NavBar* navBar() const { return m_navBar; }
    QCheckBox* groupBox(int group) const;
    const LemmataListModel& model() const { return *m_model; }

signals:
    void pageRequested(int page, bool toText);
    // The group names as the panel learnt them, for the window's menu.
    void groupsKnown(const QStringList& names);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateGroupCaption();
    void TypeAhead(const QString& text);
    void StoreCheckedGroups();

    Band& m_band;
    NavBar* m_navBar = nullptr;
    int m_groupsGroup = 0;
    QWidget* m_groupsBox = nullptr;
    std::vector<QCheckBox*> m_groupBoxes;
    QLineEdit* m_typeAhead = nullptr;
    QTreeView* m_list = nullptr;
    std::unique_ptr<LemmataListModel> m_model;
    bool m_filling = false;
};

}
