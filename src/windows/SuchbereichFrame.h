#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;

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
    // "Abstand", shown in the full-text form only (1 to 500, 20 at first).
    int distance() const;
    void setFullTextMode(bool on);
    QSpinBox* distanceBox() const { return m_distance; }
    int scope() const { return m_scope; }
    // Asked before a click changes the scope: "Alle Bände" shows its notice,
    // "Auswahl" lets the user choose the volumes first. False keeps the scope.
    using ScopeGate = std::function<bool(int scope)>;
    void setScopeGate(ScopeGate gate) { m_gate = std::move(gate); }
    // As a click on a scope button, through the gate.
    void clickScope(int scope);
    // Reports the change like a click would.
    void setScope(int scope);

    QProgressBar* gauge() const { return m_gauge; }
    QPushButton* searchButton() const { return m_searchButton; }
    EditMRU* searchEdit() const { return m_edit; }
    QCheckBox* tolerantBox() const { return m_tolerant; }
    QCheckBox* caseBox() const { return m_case; }
    // "&Makros" of the full-text form: shown once the owner says how a macro is picked.
    QPushButton* macrosButton() const { return m_macrosButton; }
    void setMacroPicker(std::function<std::optional<QString>()> picker);
    // The owner is at work that "&Suchen" (then reading "&Abbrechen") stops,
    // started by the owner itself rather than by the button.
    void SearchBusy();
    // The owner is done searching: the progress bar may go.
    void SearchDone();

signals:
    void searchRequested();
    // "&Suchen" pressed while the owner is busy: the running work is to stop.
    void cancelRequested();
    void scopeChanged(int scope);

private:
    void startSearch();

    EditMRU* m_edit;
    QCheckBox* m_tolerant;
    QCheckBox* m_case;
    QPushButton* m_searchButton;
    QProgressBar* m_gauge;
    QSpinBox* m_distance = nullptr;
    QPushButton* m_macrosButton = nullptr;
    std::function<std::optional<QString>()> m_macroPicker;
    QLabel* m_distanceLabel = nullptr;
    QRadioButton* m_scopeButtons[3];
    ScopeGate m_gate;
    int m_scope = 1;
    bool m_busy = false;
};

}
