#pragma once

#include <QAccessibleWidget>

namespace folianto {

class SeiteWidget;
class SeitenkopfWidget;

// What assistive technology sees of a page control: a read-only document
// whose text is the screen page as running text, with the caret, the
// selection (or the hit shown) and where each character is drawn.
class PageAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit PageAccessible(SeiteWidget* page);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text kind) const override;
    QAccessible::State state() const override;
    QList<std::pair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation match = QAccessible::AllRelations) const override;

    // QAccessibleTextInterface
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    SeiteWidget* page() const;
};

// The header above a page: its label, read as one line (screen page, heading, siglum and book page).
class PageHeaderAccessible : public QAccessibleWidget
{
public:
    explicit PageHeaderAccessible(SeitenkopfWidget* header);
    QString text(QAccessible::Text kind) const override;
    QList<std::pair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation match = QAccessible::AllRelations) const override;
};

// Makes Qt ask for the interfaces above; may be called any number of times.
void InstallPageAccessibility();

}
