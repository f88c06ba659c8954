#pragma once

#include <QMainWindow>

#include <functional>
#include <vector>

class QAction;
class QLabel;
class QScrollArea;
class QStackedWidget;

namespace folianto {

class Band;
class BandButton;
class Baende;
class Globals;
class NavBar;
class Prompts;

// Makes the window of a volume; the library window owns nothing of it but keeps
// track of it until it is destroyed.
using VolumeWindowFactory = std::function<QWidget*(Band& band)>;

// The library window, the program's main window: the research panels, the
// library management and the cover buttons of the installed volumes.
class LibForm : public QMainWindow
{
    Q_OBJECT
public:
    static inline const QString Caption = QStringLiteral("Folianto 4.0 - Bibliotheksverwaltung");

    LibForm(Globals& globals, Baende& baende, Prompts& prompts, QWidget* parent = nullptr);
    ~LibForm() override;

    void setVolumeWindowFactory(VolumeWindowFactory factory) { m_windowFactory = std::move(factory); }

    // Shows the volume's window, opening it when needed.
    QWidget* OpenVolume(Band& band);
    void CloseAllVolumes();
    // Closes the volume's window and deletes the volume from the installation
    // folder. Nothing is deleted while its window stays open.
    void RemoveVolume(Band& band);

    const std::vector<BandButton*>& buttons() const { return m_buttons; }
    int shownPanel() const { return m_shownPanel; }
    NavBar* navBar() const { return m_navBar; }
    QAction* panelAction(int index) const { return m_panelActions.at(static_cast<std::size_t>(index)); }

    // Lays the cover buttons out now (normally done on the next idle step).
    void LayoutButtons();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createActions();
    void createMenus();
    void createNavBar();
    void createButtons();
    void showPanel(int index);
    void volumeWindowClosed(BandButton* button);
    BandButton* buttonOf(const Band& band) const;
    void scheduleLayout();
    void showAbout();
    void restorePlacement();
    void savePlacement();

    Globals& m_globals;
    Baende& m_baende;
    Prompts& m_prompts;
    VolumeWindowFactory m_windowFactory;
    NavBar* m_navBar = nullptr;
    QStackedWidget* m_panels = nullptr;
    QScrollArea* m_coverBox = nullptr;
    QWidget* m_coverArea = nullptr;
    QLabel* m_openLabel = nullptr;
    QLabel* m_closedLabel = nullptr;
    std::vector<BandButton*> m_buttons;
    std::vector<QAction*> m_panelActions;
    int m_shownPanel = -1;
    bool m_layoutPending = false;

    QAction* m_optionsAction = nullptr;
    QAction* m_closeAllAction = nullptr;
    QAction* m_quitAction = nullptr;
    QAction* m_addVolumeAction = nullptr;
    QAction* m_addPackageAction = nullptr;
    QAction* m_startFromCDAction = nullptr;
    QAction* m_checkUpdatesAction = nullptr;
    QAction* m_helpAction = nullptr;
    QAction* m_aboutAction = nullptr;
};

}
