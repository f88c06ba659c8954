#pragma once

#include "search/HitSearchRun.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace folianto {

class Band;
class HitPassages;
class EditMRU;
class FormCountDelegate;
class Globals;
class IDs;
class NavBar;
class Prompts;
class StellenFrame;

// The full-text search of a volume window: the expression with its recent
// entries, the options, the search over the volume's page selection on a
// worker thread, and the hit list (the volume's "such" passages) that fills
// while the search runs. The window never waits for the search: hits arrive
// in batches, the cancel button stops it.
class SearchFrame : public QWidget
{
    Q_OBJECT
public:
    // The count of a word form in the word-form list.
    static constexpr int FormCountRole = Qt::UserRole + 1;

    SearchFrame(Band& band, Globals& globals, Prompts& prompts, QWidget* parent = nullptr);
    ~SearchFrame() override;

    StellenFrame* Hits() const { return m_hits; }
    EditMRU* ExpressionEdit() const { return m_expression; }
    HitSearchRun& Run() { return *m_run; }
    QLabel* StatusLabel() const { return m_status; }
    bool Busy() const { return m_run && m_run->Busy(); }

    // "S&uchen": the expression without full stops, trimmed, searched.
    void StartSearch();
    void CancelSearch();
    // A complete search handed over (from the library search): the row to
    // select once it has arrived (0: none).
    void RunSearch(const QString& expression, bool phonetic, bool caseSensitive, int distance, int row);
    // False while a search runs, which is then cancelled; closeAllowed()
    // follows once it has stopped.
    bool MayClose();

    // Settings of the panel, for tests and the window.
    QCheckBox* PhoneticBox() const { return m_phonetic; }
    QCheckBox* CaseBox() const { return m_case; }
    QSpinBox* DistanceBox() const { return m_distance; }
    QCheckBox* WordListBox() const { return m_wordList; }
    QListWidget* WordForms() const { return m_forms; }
    QComboBox* MaxHitsBox() const { return m_maxHits; }

signals:
    void showPassage(int mode, bool toText, int atomFrom, int atomTo, int page);
    // A search started: the words to colour on the pages.
    void searchStarted(const QByteArray& expression, bool caseSensitive, bool phonetic);
    void searchFinished(int hits);
    // A close refused by MayClose may go ahead: the search has stopped.
    void closeAllowed();

private:
    void setBusy(bool busy);
    void started(int code);
    void addHits(const HitBatch& hits, int firstNumber);
    void finished(const HitListOutcome& outcome);
    void goToForm();
    void restrictionToggled(bool on);
    void kindChosen(int index);

    Band& m_band;
    Globals& m_globals;
    Prompts& m_prompts;
    HitSearchRun* m_run = nullptr;
    NavBar* m_navBar = nullptr;
    EditMRU* m_expression = nullptr;
    QPushButton* m_searchButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QProgressBar* m_gauge = nullptr;
    QLabel* m_status = nullptr;
    QCheckBox* m_wordList = nullptr;
    QListWidget* m_forms = nullptr;
    FormCountDelegate* m_formsDelegate = nullptr;
    QPushButton* m_goTo = nullptr;
    QCheckBox* m_phonetic = nullptr;
    QComboBox* m_maxHits = nullptr;
    QCheckBox* m_case = nullptr;
    QSpinBox* m_distance = nullptr;
    QCheckBox* m_restricted = nullptr;
    QComboBox* m_kinds = nullptr;
    QLineEdit* m_filterExpression = nullptr;
    QComboBox* m_subKinds = nullptr;
    StellenFrame* m_hits = nullptr;
    std::unique_ptr<IDs> m_ids;
    // The passages of the running search's hits, made page by page.
    std::unique_ptr<HitPassages> m_passageMaker;
    int m_subKindBase = -1;
    int m_rowWanted = 0;
    int m_hitCount = 0;
    bool m_firstShown = false;
    bool m_closeWanted = false;
    bool m_startFailed = false;
};

}
