/*
 * Declares the install dialog. The public accessors expose the wizard and the three navigation
 * buttons, so callers can drive the dialog without clicks. The private page builders run once in
 * the constructor, and refresh, act, startCopy and showProgress keep the widgets in step with the
 * wizard.
 */
#pragma once

#include "volume/InstallWizard.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace folianto {

class Baende;
class Globals;
class Prompts;

// The installation wizard "Band hinzufügen" / "Datenpaket hinzufügen": five
// pages over the InstallWizard logic. The copy runs on a worker thread while
// the window keeps answering (progress, "&Abbrechen").
class CDForm : public QDialog
{
    Q_OBJECT
public:
    CDForm(Globals& globals, Baende& baende, Prompts& prompts, const QString& packageFile = {},
        QWidget* parent = nullptr);
    ~CDForm() override;

    // Gives direct access to the wizard. State changed through it shows only after the next
    // refresh.
    InstallWizard& logic() { return *m_wizard; }
    QPushButton* nextButton() const { return m_next; }
    QPushButton* backButton() const { return m_back; }
    QPushButton* cancelButton() const { return m_cancel; }
    // The wizard's page number, which is also the index in the page stack.
    int currentPage() const;

    // Shows the wizard modally; the result the library window acts on.
    static WizardResult Run(Globals& globals, Baende& baende, Prompts& prompts, const QString& packageFile,
        QWidget* parent);

public slots:
    void goNext();
    void goBack();
    void cancelClicked();
    // "Ordner wählen ...": a copied disc or a mounted image.
    void chooseFolder();

protected:
    void reject() override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeInsertPage();
    QWidget* makeRecognisePage();
    QWidget* makeChoosePage();
    QWidget* makeCopyPage();
    QWidget* makeFinishedPage();
    void act(InstallWizard::Step step);
    void refresh();
    void showProgress();
    void startCopy();

    Globals& m_globals;
    // Owned here and created before any page, because the page builders query it.
    std::unique_ptr<InstallWizard> m_wizard;
    // Set only when the wizard answers CloseOk; Run passes it to the wizard's Result.
    bool m_closedOk = false;
    // Makes showEvent refresh on the first show only.
    bool m_started = false;

    QLabel* m_header = nullptr;
    QStackedWidget* m_pages = nullptr;
    QComboBox* m_drives = nullptr;
    QLabel* m_noDrive = nullptr;
    QLabel* m_description = nullptr;
    QLabel* m_cover = nullptr;
    QCheckBox* m_copyVolume = nullptr;
    QCheckBox* m_copySearchData = nullptr;
    QCheckBox* m_copyImages = nullptr;
    QLabel* m_copyVolumeSize = nullptr;
    QLabel* m_copyVolumeText = nullptr;
    QLabel* m_searchDataSize = nullptr;
    QLabel* m_searchDataText = nullptr;
    QLabel* m_imagesSize = nullptr;
    QLabel* m_freeSpace = nullptr;
    QLabel* m_status = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_finishedText = nullptr;
    QRadioButton* m_openNow = nullptr;
    QRadioButton* m_addAnother = nullptr;
    QRadioButton* m_backToLibrary = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_cancel = nullptr;
};

}
