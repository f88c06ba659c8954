#pragma once

#include "app/OptionenModel.h"

#include <QDialog>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace folianto {

class Globals;
class Prompts;
class Shell;

// "Bandübergreifende Optionen": the preferences that hold for every volume,
// on the pages "Programm", "Seite", "Bildvorschau", "Updates" and "Diverses".
// The page font and colours are edited as a working copy that only OK stores.
class OptionenForm : public QDialog
{
    Q_OBJECT
public:
    enum Page { ProgrammPage, SeitePage, BildvorschauPage, UpdatesPage, DiversesPage };

    OptionenForm(Globals& globals, Prompts& prompts, Shell& shell, QWidget* parent = nullptr);

    // The controls as they stand, and setting them all.
    OptionenValues values() const;
    void setValues(const OptionenValues& values);

    QTabWidget* pages() const { return m_pages; }
    QPushButton* standardButton() const { return m_standardButton; }
    // The folder chosen and confirmed with "Installationsverzeichnis ändern";
    // empty when the folder stays.
    QString newInstallFolder() const { return m_newInstallFolder; }

    // Test seams for the sub-dialogs; by default they are shown modally.
    using FontPicker = std::function<bool(QString& fontName)>;
    using ColourPicker = std::function<bool(WinColour& background, std::array<WinColour, 11>& text)>;
    using FolderPicker = std::function<QString()>;
    void setFontPicker(FontPicker picker) { m_fontPicker = std::move(picker); }
    void setColourPicker(ColourPicker picker) { m_colourPicker = std::move(picker); }
    void setFolderPicker(FolderPicker picker) { m_folderPicker = std::move(picker); }

    void chooseFont();
    void chooseColours();
    // "Stan&dard" and its second choice: the working copy becomes the
    // standard look or the dark one.
    void resetToStandard();
    void resetToDark();
    void changeInstallFolder();

    // OK: writes every preference and closes.
    void accept() override;

private:
    QWidget* createProgrammPage();
    QWidget* createSeitePage();
    QWidget* createBildvorschauPage();
    QWidget* createUpdatesPage();
    QWidget* createDiversesPage();
    void updateEnabled();
    void showScheme();
    void resetScheme(const PageScheme& scheme);

    Globals& m_globals;
    Prompts& m_prompts;
    Shell& m_shell;
    PageScheme m_scheme;
    QString m_newInstallFolder;
    FontPicker m_fontPicker;
    ColourPicker m_colourPicker;
    FolderPicker m_folderPicker;

    QTabWidget* m_pages = nullptr;
    QCheckBox* m_autoImages = nullptr;
    QCheckBox* m_showHints = nullptr;
    QCheckBox* m_imagesNewWindow = nullptr;
    QCheckBox* m_autoLoadMarkers = nullptr;
    QCheckBox* m_autoSaveMarkers = nullptr;
    QCheckBox* m_rightJustified = nullptr;
    QCheckBox* m_originalPagination = nullptr;
    QCheckBox* m_showGreek = nullptr;
    QCheckBox* m_hardCR = nullptr;
    QPushButton* m_standardButton = nullptr;
    QLabel* m_schemeSample = nullptr;
    QRadioButton* m_fast = nullptr;
    QRadioButton* m_slower = nullptr;
    QSpinBox* m_thumbDim = nullptr;
    QLabel* m_thumbDimLabel = nullptr;
    QSpinBox* m_thumbLines = nullptr;
    QCheckBox* m_autoUpdate = nullptr;
    QComboBox* m_interval = nullptr;
    QLabel* m_intervalLabel = nullptr;
    QCheckBox* m_autoLoad = nullptr;
    QComboBox* m_trackbar = nullptr;
    QLabel* m_installFolder = nullptr;
};

// What the options dialog ended with.
struct OptionsOutcome
{
    bool confirmed = false;
    QString newInstallFolder; // confirmed for a move: the program must end
};

// The options dialog, modal, on the given page.
OptionsOutcome ShowOptions(QWidget* owner, Globals& globals, Prompts& prompts, Shell& shell, int startPage = 0);

}
