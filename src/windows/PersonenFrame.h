#pragma once

#include <QFutureWatcher>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace folianto {

class Band;
class Baende;
class Globals;
class MDBExtGrid;
class NavBar;
class Personen;
class Prompts;

// The persons panel of the library window: search fields for name,
// description, places, date ranges and birthdays above a grid of the persons
// of the volumes in scope. The table is loaded lazily (on the first search
// or "Alle" after a change of scope) on a worker thread, with a gauge and a
// cancel button; choosing a row opens the person's volume at the page.
class PersonenFrame : public QWidget
{
    Q_OBJECT
public:
    PersonenFrame(Baende& baende, Globals& globals, Prompts& prompts, QWidget* parent = nullptr);
    ~PersonenFrame() override;

    // "&Suchen": loads the table when needed, then filters it.
    void Search();
    // "&Alle": loads when needed, empties the fields, lifts the filter.
    void ShowAll();
    // 1 "Meine Bände", 2 "Alle Bände", 3 the user's selection; empties the table.
    void SetScope(int scope);
    int Scope() const { return m_scope; }
    // "Auswahl": the volume selection dialog; once confirmed, the selection is the scope.
    void ChooseSelection();
    // The panel was brought to the front: without a scope "Meine Bände" is chosen.
    void PanelShown();
    // Another panel is busy: the table's memory is given back.
    void ReleaseData();
    bool Loaded() const { return m_loaded; }
    bool Loading() const { return m_watcher.isRunning(); }
    // Waits for a load in progress (tests and shutdown).
    void WaitForLoad();

    Personen& Table() const { return *m_table; }
    MDBExtGrid* Grid() const { return m_grid; }
    NavBar* navBar() const { return m_navBar; }
    QString GridCaption() const;
    QLineEdit* NameEdit() const { return m_nameEdit; }
    QLineEdit* KurzEdit() const { return m_kurzEdit; }
    QLineEdit* GebOrtEdit() const { return m_gebOrtEdit; }
    QLineEdit* GebVonEdit() const { return m_gebVonEdit; }
    QLineEdit* GebBisEdit() const { return m_gebBisEdit; }
    QLineEdit* SterbOrtEdit() const { return m_sterbOrtEdit; }
    QLineEdit* SterbVonEdit() const { return m_sterbVonEdit; }
    QLineEdit* SterbBisEdit() const { return m_sterbBisEdit; }
    QComboBox* GeburtstagCB() const { return m_birthday; }
    QComboBox* TodestagCB() const { return m_deathday; }
    QPushButton* SuchenButton() const { return m_searchButton; }
    QPushButton* AlleAnzeigenButton() const { return m_allButton; }

signals:
    // A person was chosen: its volume is to be opened at the page.
    void openVolumeAt(folianto::Band* band, int page);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* createSearchGroup();
    void createGrid();
    void attachGrid();
    void ensureLoaded(std::function<void()> then);
    void loadFinished();
    void applySearch();
    void applyShowAll();
    void updateCaption();
    void choose();
    void scopeClicked(int scope);
    void emptyTable();

    Baende& m_baende;
    Globals& m_globals;
    Prompts& m_prompts;
    std::unique_ptr<Personen> m_table;
    NavBar* m_navBar = nullptr;
    int m_searchGroup = 0;
    int m_gridGroup = 1;
    MDBExtGrid* m_grid = nullptr;
    QLineEdit* m_nameEdit = nullptr;
    QLineEdit* m_kurzEdit = nullptr;
    QLineEdit* m_gebOrtEdit = nullptr;
    QLineEdit* m_gebVonEdit = nullptr;
    QLineEdit* m_gebBisEdit = nullptr;
    QLineEdit* m_sterbOrtEdit = nullptr;
    QLineEdit* m_sterbVonEdit = nullptr;
    QLineEdit* m_sterbBisEdit = nullptr;
    QComboBox* m_birthday = nullptr;
    QComboBox* m_deathday = nullptr;
    QPushButton* m_searchButton = nullptr;
    QPushButton* m_allButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QRadioButton* m_scopeButtons[3] = {};
    QLabel* m_auswahlLabel = nullptr;
    QProgressBar* m_gauge = nullptr;
    int m_scope = 0;
    bool m_loaded = false;
    std::function<void()> m_afterLoad;
    QFutureWatcher<bool> m_watcher;
    std::shared_ptr<std::atomic_bool> m_cancel;
    bool m_loadRequestedAgain = false;
};

}
