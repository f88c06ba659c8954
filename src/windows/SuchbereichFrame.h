#pragma once

#include <QWidget>

class QCheckBox;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace folianto {

class EditMRU;
class MRUList;

// The search field with its options and the volume scope of the library's
// searches, in its plain form for the contents of all volumes: the keywords,
// "Tolerant", "Groß-/Kleinschreibung", "&Suchen", a progress bar and the scope
// "Meine Bände" (1), "Alle Bände" (2) or "Auswahl" (3).
class SuchbereichFrame : public QWidget
{
    Q_OBJECT
public:
    SuchbereichFrame(MRUList& history, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    bool tolerant() const;
    bool caseSensitive() const;
    int scope() const { return m_scope; }
    // Reports the change like a click would.
    void setScope(int scope);

    QProgressBar* gauge() const { return m_gauge; }
    QPushButton* searchButton() const { return m_searchButton; }
    EditMRU* searchEdit() const { return m_edit; }
    QCheckBox* tolerantBox() const { return m_tolerant; }
    QCheckBox* caseBox() const { return m_case; }
    // The owner is done searching: the progress bar may go.
    void SearchDone();

signals:
    void searchRequested();
    void scopeChanged(int scope);

private:
    void startSearch();

    EditMRU* m_edit;
    QCheckBox* m_tolerant;
    QCheckBox* m_case;
    QPushButton* m_searchButton;
    QProgressBar* m_gauge;
    QRadioButton* m_scopeButtons[3];
    int m_scope = 1;
    bool m_busy = false;
};

}
