/*
 * Keeps a vertical list of groups in one layout, each a checkable header button above a body
 * widget. A stretch at the end holds the groups at the top. addGroup inserts a header and body
 * before that stretch and ties the header's toggle to setExpanded, which keeps the header's check,
 * its arrow and the body's visibility in step. A group holds action buttons, restyled by
 * setSelectedAction, or one widget that is scrolled or stretched. Methods taking a group index use
 * at(), which throws std::out_of_range on a bad index; the caption methods ignore one instead.
 */
#include "windows/NavBar.h"

#include <QAction>
#include <QScrollArea>
#include <algorithm>
#include <QToolButton>
#include <QVBoxLayout>

namespace folianto {

NavBar::NavBar(QWidget* parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(4, 4, 4, 4);
    m_layout->setSpacing(6);
    // This stretch must stay the last item, which is why addGroup inserts before it.
    m_layout->addStretch(1);
}

int NavBar::groupSpacing() const
{
    return m_layout->spacing();
}

void NavBar::setGroupCaption(int group, const QString& caption)
{
    if (group >= 0 && group < groupCount())
        m_groups[static_cast<size_t>(group)].header->setText(caption);
}

QString NavBar::groupCaption(int group) const
{
    return group >= 0 && group < groupCount() ? m_groups[static_cast<size_t>(group)].header->text() : QString();
}

int NavBar::addGroup(const QString& caption)
{
    auto* header = new QToolButton(this);
    header->setText(caption);
    header->setCheckable(true);
    header->setChecked(true);
    header->setArrowType(Qt::DownArrow);
    header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);

    auto* body = new QWidget(this);
    auto* items = new QVBoxLayout(body);
    items->setContentsMargins(8, 2, 2, 2);
    items->setSpacing(2);

    // Groups go before the trailing stretch.
    const int at = m_layout->count() - 1;
    // Example: the first group sees a count of 1, just the stretch, so its header goes to 0 and
    // its body to 1. The second group sees 3 and goes to 2 and 3.
    m_layout->insertWidget(at, header);
    m_layout->insertWidget(at + 1, body);
    const int index = static_cast<int>(m_groups.size());
    // The index is the group's position in m_groups. No method removes a group, so the index
    // captured by the lambda stays valid.
    m_groups.push_back({ header, body, items, {} });
    connect(header, &QToolButton::toggled, this, [this, index](bool expanded) { setExpanded(index, expanded); });
    return index;
}

void NavBar::addAction(int group, QAction* action)
{
    Group& g = m_groups.at(static_cast<std::size_t>(group));
    auto* button = new QToolButton(g.body);
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setCursor(Qt::PointingHandCursor);
    g.items->addWidget(button, 0, Qt::AlignLeft);
    g.buttons.push_back(button);
}

void NavBar::setGroupWidget(int group, QWidget* widget, bool stretch)
{
    Group& g = m_groups.at(static_cast<std::size_t>(group));
    if (!stretch) {
        // A group of controls keeps the room its layout needs: with too little
        // height or width it scrolls instead of pressing them over one another.
        auto* scroll = new QScrollArea(g.body);
        // For example, a widget named "Form" gets an area named "FormScroll".
        scroll->setObjectName(widget->objectName() + QStringLiteral("Scroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        // Tab goes to the controls inside, which the area scrolls into view;
        // the area itself is no stop of its own.
        scroll->setFocusPolicy(Qt::NoFocus);
        scroll->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // setWidget makes the scroll area the widget's parent.
        scroll->setWidget(widget);
        g.items->addWidget(scroll, 0);
        return;
    }
    widget->setParent(g.body);
    g.items->addWidget(widget, 1);
    // A group with a widget of its own takes the room the others leave.
    const int at = m_layout->indexOf(g.body);
    m_layout->setStretch(at, 1);
    // The trailing stretch drops to 0 so it no longer competes for the spare height.
    m_layout->setStretch(m_layout->count() - 1, 0);
}

bool NavBar::isExpanded(int group) const
{
    // isVisibleTo(this) reports the group's own state even while the bar or its window is hidden.
    return m_groups.at(static_cast<std::size_t>(group)).body->isVisibleTo(this);
}

void NavBar::setExpanded(int group, bool expanded)
{
    Group& g = m_groups.at(static_cast<std::size_t>(group));
    // Nothing is set or emitted when the header and the body already show the requested state.
    if (g.body->isVisibleTo(this) == expanded && g.header->isChecked() == expanded)
        return;
    // Checking the header emits toggled, whose connection calls this method again before the steps
    // below run.
    g.header->setChecked(expanded);
    g.header->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    g.body->setVisible(expanded);
    emit groupToggled(group, expanded);
}

void NavBar::setSelectedAction(QAction* action)
{
    for (Group& g : m_groups) {
        // Only groups that contain the action are restyled; the other groups keep their bold
        // button.
        const bool holds = std::any_of(g.buttons.begin(), g.buttons.end(),
            [action](QToolButton* b) { return b->defaultAction() == action; });
        if (!holds)
            continue;
        for (QToolButton* button : g.buttons) {
            QFont font = button->font();
            font.setBold(button->defaultAction() == action);
            button->setFont(font);
        }
    }
}

QToolButton* NavBar::buttonFor(QAction* action) const
{
    for (const Group& g : m_groups) {
        for (QToolButton* button : g.buttons) {
            // The first button bound to the action is returned, searching the groups in order.
            if (button->defaultAction() == action)
                return button;
        }
    }
    return nullptr;
}

}
