#pragma once

#include <QWidget>

#include <vector>

class QAction;
class QToolButton;
class QVBoxLayout;

namespace folianto {

// A side bar of collapsible groups. Each group has a header that expands or
// collapses it and holds either a list of actions (shown as flat link-like
// buttons, one of which may be marked as selected) or a widget of its own.
class NavBar : public QWidget
{
    Q_OBJECT
public:
    explicit NavBar(QWidget* parent = nullptr);

    int addGroup(const QString& caption);
    void addAction(int group, QAction* action);
    // The widget fills the group and, when `stretch`, takes the remaining
    // height of the bar; otherwise the group keeps the widget's own height
    // and scrolls when the bar has less room than that.
    void setGroupWidget(int group, QWidget* widget, bool stretch = true);

    void setGroupCaption(int group, const QString& caption);
    QString groupCaption(int group) const;
    bool isExpanded(int group) const;
    void setExpanded(int group, bool expanded);
    // Shows the action's item in the selected style and the group's others plain.
    void setSelectedAction(QAction* action);
    QToolButton* buttonFor(QAction* action) const;
    int groupCount() const { return static_cast<int>(m_groups.size()); }
    // The spacing between groups, in pixels.
    int groupSpacing() const;

signals:
    void groupToggled(int group, bool expanded);

private:
    struct Group
    {
        QToolButton* header;
        QWidget* body;
        QVBoxLayout* items;
        std::vector<QToolButton*> buttons;
    };

    std::vector<Group> m_groups;
    QVBoxLayout* m_layout;
};

}
