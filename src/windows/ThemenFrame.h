#pragma once

#include "annotations/TopicSearch.h"
#include "windows/NotizenFrame.h"

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace folianto {

class Band;
class Globals;
class NavBar;
class Prompts;
class StellenFrame;

// The topics panel of the volume window: a topic is a list of search
// expressions, the most important first. The topic search divides the volume
// into sections (its contents entries or a fixed number of pages), scores
// every section by the weighted hits of the lines and lists the sections that
// scored, best first, as topic passages. The search runs on a worker; the
// window stays usable and "&Abbrechen" stops it.
class ThemenFrame : public QWidget
{
    Q_OBJECT
public:
    ThemenFrame(Band& band, Globals& globals, Prompts& prompts, QWidget* parent = nullptr);
    ~ThemenFrame() override;

    void ClearTopic();
    void LoadTopic();
    // False when the definition was not written.
    bool SaveTopic();
    void RunTopicSearch();
    void CancelSearch();
    // Asks before an unsaved definition goes; false keeps it (and the window open).
    bool MayClose();
    // The window closes: the search stops and the list lets go of the table.
    void ReleaseTable();

    bool Busy() const { return m_busy; }
    bool IsModified() const;
    // The file the topic definition is saved to by default.
    QString TopicFile() const { return proposedFile(); }
    // A definition kept from a session that did not end normally: shown as
    // unsaved work of the file it belonged to.
    void RestoreUnsaved(const QString& fileName, const QString& text);
    const QString& TopicName() const { return m_topicName; }
    StellenFrame* Passages() const { return m_passages; }
    NavBar* navBar() const { return m_navBar; }
    QPlainTextEdit* editor() const { return m_editor; }
    QRadioButton* contentsButton() const { return m_byContents; }
    QRadioButton* pagesButton() const { return m_byPages; }
    QSpinBox* pagesPerSection() const { return m_pagesPerSection; }
    QPushButton* searchButton() const { return m_searchButton; }
    QLabel* statusLabel() const { return m_status; }
    TopicSearchRun& Run() { return *m_run; }
    void SetFilePickers(FilePicker open, FilePicker save);

signals:
    void showPassage(int mode, bool toText, int atomFrom, int atomTo, int page);

private:
    bool maySaveFirst();
    void setBusy(bool busy);
    void finished(const TopicOutcome& outcome);
    void listPassages(const TopicOutcome& outcome);
    QString proposedFile() const;

    Band& m_band;
    Globals& m_globals;
    Prompts& m_prompts;
    QString m_topicName;
    bool m_busy = false;
    bool m_byContentsRun = false;
    NavBar* m_navBar = nullptr;
    QPlainTextEdit* m_editor = nullptr;
    QRadioButton* m_byContents = nullptr;
    QRadioButton* m_byPages = nullptr;
    QSpinBox* m_pagesPerSection = nullptr;
    QPushButton* m_searchButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QProgressBar* m_gauge = nullptr;
    QLabel* m_status = nullptr;
    StellenFrame* m_passages = nullptr;
    TopicSearchRun* m_run = nullptr;
    FilePicker m_pickOpen;
    FilePicker m_pickSave;
};

}
